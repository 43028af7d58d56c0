/*
 * Lays out a scrolling column whose middle holds one kind of content at a time: title rows, a text
 * line with an optional button, or a supplied view. The setters go through clearRows(), so what
 * was shown is deleted before new content goes in, and updateInsets() derives the margins and the
 * headline's visibility from whether a bleed view is set. Filling starts apart from construction:
 * once the app state is in reach, start() subscribes to it and calls refresh(), which a subclass
 * overrides to choose the content.
 */
#include "core/chrome/title_list_page.h"
#include "kit/style/transparent_scroll.h"

#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/base/launch.h"
#include "core/chrome/destinations.h"
#include "kit/controls/pressable.h"
#include "kit/layers/navigator.h"
#include "core/chrome/tab.h"
#include "kit/layers/fade_scale_route.h"
#include "kit/text/persian.h"
#include "kit/tokens/tokens.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// A line of plain text in its own direction, lined up at the page's start edge.
TextView* plainText(const QString& text, const TextStyle& style, QWidget* parent)
{
    auto* view = new TextView(text, style, parent);
    view->setAlign(startAlignFor(QGuiApplication::layoutDirection()));
    return view;
}
} // namespace

TitleListPage::TitleListPage(ScrollController* controller, const QString& heading, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = transparentScrollArea(this);
    outer->addWidget(m_scroll);

    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(m_content);
    m_column->setSpacing(0);
    m_topRoom = new QWidget(m_content);
    m_column->addWidget(m_topRoom);
    m_heading = plainText(heading, displayFontStyle(38), m_content);
    m_column->addWidget(m_heading);
    m_headingGap = new QWidget(m_content);
    m_headingGap->setFixedHeight(Spacing::xl);
    m_column->addWidget(m_headingGap);
    m_rows = new QWidget(m_content);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(Spacing::m);
    m_column->addWidget(m_rows);
    m_column->addStretch(1);
    m_bottomRoom = new QWidget(m_content);
    m_column->addWidget(m_bottomRoom);
    setTransparentScrollContent(m_scroll, m_content);
    m_content->setAutoFillBackground(false); // setWidget turned it on

    if (controller)
        controller->attach(m_scroll);
    updateInsets();
    // start() calls the virtuals watchedAreas() and refresh(), which during this constructor would
    // still resolve to the base versions.
    startInScope(this, [this](AppState&) { start(); });
}

TitleListPage::~TitleListPage()
{
    // m_scroll still exists here, since child widgets are deleted later by the QWidget destructor,
    // so detach() can match it against its attached view.
    if (m_controller)
        m_controller->detach(m_scroll);
}

void TitleListPage::clearRows()
{
    m_emptyView = nullptr;
    // The pointer is cleared before updateInsets() reads it, which brings back the gutters and the
    // headline.
    if (m_bleedView) {
        m_bleedView = nullptr;
        updateInsets();
    }
    // takeAt() only removes the item from the layout, so the widget and the item are each deleted
    // here. m_message is left to the callers.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_rowCount = 0;
}

void TitleListPage::setEmptyView(QWidget* view)
{
    // This deletes the widget on display, so the view passed in must not be the one already shown.
    clearRows();
    m_message.clear();
    m_emptyView = view;
    view->setParent(m_rows);
    m_rowsLayout->addWidget(view, 0, Qt::AlignHCenter);
}

void TitleListPage::setBleedView(QWidget* view)
{
    clearRows();
    m_message.clear();
    m_bleedView = view;
    view->setParent(m_rows);
    m_rowsLayout->addWidget(view);
    updateInsets();
}

void TitleListPage::setMessage(const QString& text, const QString& actionLabel, std::function<void()> action)
{
    clearRows();
    m_message = text;
    m_rowsLayout->addWidget(plainText(text, textStyle(15, 500, Palette::textSecondary), m_rows));
    if (!actionLabel.isEmpty()) {
        auto* button = new QPushButton(actionLabel, m_rows);
        button->setObjectName(QStringLiteral("messageAction"));
        QObject::connect(button, &QPushButton::clicked, this, [action] {
            if (action)
                action();
        });
        m_rowsLayout->addWidget(button, 0, Qt::AlignLeading);
    }
}

void TitleListPage::setTitles(const QList<Title>& titles, const QString& emptyText)
{
    if (titles.isEmpty()) {
        setMessage(emptyText);
        return;
    }
    clearRows();
    m_message.clear();
    for (const Title& title : titles) {
        // A tap on a row opens the title's page.
        auto* row = new Pressable(m_rows);
        row->setHoverScale(1);
        row->setPressScale(0.98);
        row->setRingRadius(Radius::control);
        // The title is copied into the handler, which therefore does not depend on the list, and
        // the destinations are looked up at the moment of the tap.
        row->setOnTap([row, title] {
            if (Destinations* destinations = destinationsOf(row))
                launchDetached(destinations->openTitle(row, title, std::nullopt), "Open a title page");
        });
        auto* rowColumn = new QVBoxLayout(row);
        rowColumn->setContentsMargins(0, Spacing::s, 0, Spacing::s);
        rowColumn->setSpacing(Spacing::xxs);
        rowColumn->addWidget(plainText(title.titleEn, textStyle(16, 700), row));
        // Only known parts are joined: a film with year 0 and no extra text gives a single word
        // and no separator.
        QStringList meta;
        meta << (title.isSeries() ? QStringLiteral("سریال") : QStringLiteral("فیلم"));
        if (title.year > 0)
            meta << formatPersianDigits(title.year);
        const QString extra = titleMetaText(title);
        if (!extra.isEmpty())
            meta << extra;
        rowColumn->addWidget(plainText(meta.join(QStringLiteral(" · ")), textStyle(13, 400, Palette::textMuted), row));
        m_rowsLayout->addWidget(row);
        ++m_rowCount;
    }
}

// Three layouts come out of this. Without a bleed view there are gutters, top room, headline and
// gap. A bleed view that stays below the bar drops the gutters and the headline but keeps the top
// room and the gap. One that goes under the bar drops all four and starts at height 0. The call
// from the constructor does not reach the virtual bleedsUnderTopBar(), since m_bleedView is null
// then and both conditions stop early.
void TitleListPage::updateInsets()
{
    const int gutter = m_bleedView ? 0 : int(pageGutter(ScreenMetrics::of(this)));
    m_column->setContentsMargins(gutter, 0, gutter, 0);
    m_heading->setVisible(!m_bleedView);
    m_headingGap->setVisible(!m_bleedView || !bleedsUnderTopBar());
    m_topRoom->setFixedHeight(m_bleedView && bleedsUnderTopBar() ? 0 : int(std::lround(topContentPadding(this))));
    m_bottomRoom->setFixedHeight(safeAreaInsetsOf(this).bottom() + Spacing::page);
    m_heading->setStyle(headlineStyle(ScreenMetrics::of(this)));
}

void TitleListPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateInsets();
}

void TitleListPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Being placed in the root view can change the metrics and the safe area without a resize, so
    // they are read again on show.
    updateInsets();
}

void TitleListPage::start()
{
    // Pages are built before the shell is placed in the root view, so they
    // find the state when they are first shown inside it.
    QPointer<TitleListPage> self(this);
    m_state = watchAppState(this, watchedAreas(), [self] {
        if (self)
            self->refresh();
    });
    // The watch reports later changes, so the first fill is asked for here, after m_state is set
    // and appState() can answer.
    refresh();
}
