/*
 * Lets an admin search the catalogue in a dialog and returns the title that was tapped. The picker
 * widget replaces its loader whenever the trimmed query changes, and the loader turns the found
 * page into tappable rows. A tap first stores the title through the pick callback and then closes
 * the dialog with a true result. pickTitle waits for that result and reads the stored title only
 * when it is true, so the order of those two steps matters.
 */
#include "admin/picker/title_picker.h"

#include "admin/kit/admin_parts.h"
#include "admin/kit/admin_search_box.h"
#include "admin/kit/admin_thumbnail.h"
#include "core/base/digits.h"
#include "core/service/api_client_scope.h"
#include "core/service/catalogue_api.h"
#include "kit/controls/hover_card.h"
#include "kit/layers/dialog_route.h"
#include "kit/lists/empty_state.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/style/app_theme.h"
#include "kit/style/transparent_scroll.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
constexpr int kThumbWidth = 36;
constexpr int kThumbHeight = 54;
constexpr qreal kThumbRadius = 6;
constexpr int kRowPadding = 8;
constexpr qreal kRowRadius = 14;
constexpr int kRowGap = 8;
constexpr int kThumbGap = 12;
constexpr int kSearchGap = 12;
constexpr qreal kMetaSize = 12.5;

QWidget* buildRow(const Title& title, const TitlePicker::Pick& onPick)
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kThumbGap);
    row->addWidget(new AdminThumbnail(title.posterUrl.value_or(QString()), kThumbWidth, kThumbHeight, kThumbRadius,
                                      title.titleEn),
                   0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new TextView(isolateText(title.titleEn), TypeScale::titleSmall().withWeight(700));
    name->setObjectName(QStringLiteral("titlePickerName"));
    name->setMaxLines(1);
    // The isolated name sits in a paragraph of the page's direction, at its start.
    name->setDirection(QGuiApplication::layoutDirection());
    auto* meta = new TextView(titlePickerMetaText(title),
                              TypeScale::bodySmall().withSize(kMetaSize).withColor(Palette::textMuted));
    meta->setObjectName(QStringLiteral("titlePickerMeta"));
    meta->setMaxLines(1);
    texts->addStretch(1);
    texts->addWidget(name);
    texts->addWidget(meta);
    texts->addStretch(1);
    row->addLayout(texts, 1);

    // The closure needs its own copy: `title` refers into the page that is local to buildResults
    // and is gone once the rows are shown.
    const Title chosen = title;
    auto* card = new HoverCard(content, [onPick, chosen] {
        if (onPick)
            onPick(chosen);
    }, QMargins(kRowPadding, kRowPadding, kRowPadding, kRowPadding), kRowRadius);
    card->setAccentColor(Palette::brandRed);
    card->setObjectName(QStringLiteral("titlePickerRow"));
    card->setAccessibleName(title.titleEn);
    return card;
}
} // namespace

// A film with year 0 gives "فیلم · —", while a series from year 1 onwards shows its year in
// Persian digits after "سریال".
QString titlePickerMetaText(const Title& title)
{
    const QString kind = title.isSeries() ? QStringLiteral("سریال") : QStringLiteral("فیلم");
    const QString year = title.year < 1 ? QStringLiteral("—") : formatPersianDigits(title.year);
    return kind + QStringLiteral(" · ") + year;
}

// The first loader is created here with the empty query, so the picker starts with a listing
// before anything is typed.
TitlePicker::TitlePicker(Search search, Pick onPick, QWidget* parent)
    : QWidget(parent), m_search(std::move(search)), m_onPick(std::move(onPick))
{
    setObjectName(QStringLiteral("TitlePicker"));
    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(kSearchGap);
    // The search callback goes through a guarded pointer, so a call that arrives after the picker
    // is destroyed is ignored.
    QPointer<TitlePicker> self(this);
    m_searchBox = new AdminSearchBox(
        QStringLiteral("جستجو کنید و Enter بزنید"),
        [self](const QString& query) {
            if (self)
                self->submit(query);
        },
        true);
    m_box->addWidget(m_searchBox);
    // Comes last because it uses m_box and has to be placed below the search box that was just
    // added.
    buildLoader();
}

QSize TitlePicker::sizeHint() const { return QSize(int(kMaxWidth), kBodyHeight); }

// Queries are compared after trimming: with "dune" current, " dune " keeps the loader and its
// results, while "" starts a new listing. Spaces typed into a fresh picker equal the initial empty
// query and change nothing.
void TitlePicker::submit(const QString& query)
{
    const QString trimmed = query.trimmed();
    if (trimmed == m_query)
        return;
    m_query = trimmed;
    buildLoader();
}

void TitlePicker::buildLoader()
{
    // deleteLater leaves the old loader alive until control returns to the event loop. Taking it
    // out of the layout and hiding it keeps it from showing beside its replacement in the
    // meantime.
    if (m_loader) {
        m_box->removeWidget(m_loader);
        m_loader->hide();
        m_loader->deleteLater();
    }
    // The loader gets copies of the search and the query, so a repeated load uses the query it was
    // made for, whatever m_query has become, and does not need the picker to be alive.
    const Search search = m_search;
    const QString query = m_query;
    QPointer<TitlePicker> self(this);
    m_loader = new RecordLoader<TitlePage>(
        [search, query]() -> QCoro::Task<TitlePage> {
            // Thrown inside the coroutine, so a missing search reaches the loader as a failed load
            // and not as an exception from buildLoader.
            if (!search)
                throw std::runtime_error("The title picker has no search");
            TitlePage page = co_await search(query);
            co_return page;
        },
        [self](const TitlePage& page, RecordLoaderView::ReloadCallback) -> QWidget* {
            return self ? self->buildResults(page) : nullptr;
        });
    m_loader->setObjectName(QStringLiteral("titlePickerLoader"));
    m_box->addWidget(m_loader, 1);
}

// The left-out id is read when results are built, not when the search is sent, so it can be set
// after construction. If the search finds just that one title, the filtered page is empty and the
// empty state is shown.
QWidget* TitlePicker::buildResults(const TitlePage& found)
{
    TitlePage page = found;
    if (!m_leftOut.isEmpty())
        page.items.removeIf([this](const Title& t) { return t.id == m_leftOut; });
    if (page.items.isEmpty())
        return new EmptyState(Icon("search_off"), QStringLiteral("عنوانی پیدا نشد"), QString());
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kRowGap);
    int index = 0;
    for (const Title& title : page.items)
        column->addWidget(staggeredFadeIn(index++, buildRow(title, m_onPick)));
    column->addStretch(1);
    QScrollArea* area = transparentScrollArea();
    setTransparentScrollContent(area, list);
    area->setObjectName(QStringLiteral("titlePickerResults"));
    return area;
}

// The card is created without a body because the picker's callback needs a pointer to the card;
// the finished picker is put in afterwards.
QWidget* buildTitlePickerCard(TitlePicker::Search search, TitlePicker::Pick onPick, const QString& leftOut)
{
    auto* cancel = new QPushButton(QStringLiteral("انصراف"));
    cancel->setObjectName(QStringLiteral("titlePickerCancel"));
    setButtonVariant(cancel, ButtonVariant::text);
    auto* card = new AdminDialog(QStringLiteral("انتخاب عنوان"), nullptr, {cancel}, Icon("movie_filter"),
                                 Palette::brandRed, TitlePicker::kMaxWidth);
    const QPointer<AdminDialog> guard(card);
    auto* picker = new TitlePicker(std::move(search), [guard, onPick](const Title& title) {
        if (!guard)
            return;
        // The title is handed over before the dialog is popped, since pickTitle reads it as soon
        // as the dialog's result arrives.
        if (onPick)
            onPick(title);
        popTrue(guard);
    });
    picker->setLeftOut(leftOut);
    picker->setFixedHeight(TitlePicker::kBodyHeight);
    card->setBody(picker);
    // Closes without the true result of a pick, which pickTitle reports as no choice.
    QObject::connect(cancel, &QPushButton::clicked, card, [guard] {
        if (guard)
            closeDialog(guard);
    });
    return card;
}

QCoro::Task<std::optional<Title>> pickTitle(QWidget* context, TitlePicker::Search search, QString leftOut)
{
    if (!search) {
        // The default search can run again for later queries while the dialog is open, so the
        // client is guarded and checked on each search.
        const QPointer<ApiClient> client(apiClientOf(context));
        search = [client](QString query) -> QCoro::Task<TitlePage> {
            if (!client)
                throw std::runtime_error("The title picker has no service client");
            TitlePage page = co_await fetchSearchTitlePage(*client, query);
            co_return page;
        };
    }
    // Shared ownership lets the pick callback inside the dialog and this coroutine use the same
    // slot, whichever of them goes away first.
    auto chosen = std::make_shared<std::optional<Title>>();
    const RouteResult result = co_await showAppDialog(context, [search, chosen, leftOut]() -> QWidget* {
        return buildTitlePickerCard(search, [chosen](const Title& title) { *chosen = title; }, leftOut);
    });
    std::optional<Title> picked;
    // A stored title does not count by itself; the dialog must also have closed with a true
    // result.
    if (isTrueResult(result))
        picked = *chosen;
    co_return picked;
}
