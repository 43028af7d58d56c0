/*
 * Builds the scrolling body of the title editor and updates it in place when the records are
 * reloaded. setRecords() turns the admin and public records into an ordered list of parts and
 * hands it to the column. A part has a key, a JSON value standing for what it shows, a builder and
 * sometimes an entrance animation. The action bar is created once and goes into every list as the
 * same widget. While the pointer is over the page, parts and buttons that go may keep their place;
 * when it leaves, the hold's callback lets the column and the bar close up.
 */
#include "admin/title_editor/title_editor_view.h"

#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/kit/admin_parts.h"
#include "admin/title_editor/held_column.h"
#include "admin/title_editor/title_editor_actions.h"
#include "admin/title_editor/title_editor_header.h"
#include "admin/title_editor/title_editor_model.h"
#include "admin/title_editor/title_links_section.h"
#include "core/models/models_json.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/status_chip.h"
#include "kit/controls/surface_panel.h"
#include "kit/lists/pointer_hold.h"
#include "kit/lists/wrap_layout.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/paint/icon_badge.h"
#include "kit/style/transparent_scroll.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int kHeaderRise = 14;
constexpr int kHeaderMs = 600;
// The header enters without a delay, so the buttons follow it by 80 ms and the locked panel by 120
// ms.
constexpr int kButtonsDelayMs = 80;
constexpr int kLockedDelayMs = 120;
constexpr int kBlockGap = 16;
constexpr int kSectionTop = 24;
constexpr int kSectionBottom = 12;

// A part's content with room above it (the room belongs to the part, so a
// gap it leaves behind keeps it too).
QWidget* spaced(QWidget* content, int above)
{
    // Without room to add, the content comes back unwrapped. Otherwise the new box becomes its
    // parent and owns it from then on.
    if (above <= 0)
        return content;
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, above, 0, 0);
    column->setSpacing(0);
    column->addWidget(content);
    return box;
}

std::function<FadeSlideIn*(QWidget*)> entering(int delayMs)
{
    // The delay is captured by value, because the returned function is called later, once there is
    // content to animate.
    return [delayMs](QWidget* content) { return new FadeSlideIn(content, delayMs, kHeaderRise, kHeaderMs); };
}

std::function<FadeSlideIn*(QWidget*)> staggered(int index)
{
    return [index](QWidget* content) { return staggeredFadeIn(index, content); };
}

// Expects at least one key; editorParts() leaves the whole panel out when nothing is locked.
QWidget* lockedPanel(const QStringList& keys)
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new IconBadge(Icon("lock"), Palette::warning, 34), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(new TextView(QStringLiteral("فیلد‌های قفل\u200Cشده"), textStyle(15, 800)));
    column->addWidget(new TextView(QStringLiteral("کرالر این مقادیر را تغییر نمی\u200Cدهد."),
                                   textStyle(12.5, 400, Palette::textMuted)));
    column->addSpacing(10);
    auto* chips = new QWidget;
    auto* wrap = new WrapLayout(chips, Spacing::s, Spacing::s);
    for (const QString& key : keys)
        wrap->addWidget(new StatusChip(lockedFieldLabel(key), Tone::warning, Icon("lock_outlined")));
    column->addWidget(chips);
    row->addLayout(column, 1);
    auto* panel = new SurfacePanel(content, QMargins(14, 14, 14, 14));
    panel->setRadius(18);
    panel->setBorderColor(withAlpha(Palette::warning, 0.35));
    panel->setObjectName(QStringLiteral("lockedFields"));
    return panel;
}

QWidget* sourceRow(const Json& source)
{
    const QString name = idText(memberOf(source, "source"));
    const Json& error = memberOf(source, "has_error");
    // Only a boolean true marks a failure; a null or any other type shows the success chip. The
    // type is tested first because get<bool>() throws on a value that is not a boolean.
    const bool failed = error.is_boolean() && error.get<bool>();
    AdminListTile::Fields f;
    f.title = isolateText(name);
    // The badge colour derives from the name, so a source keeps its colour from one reload to the
    // next.
    f.leading = new IconBadge(Icon("language"), colorForText(name), 40);
    f.chips.push_back(failed ? new StatusChip(QStringLiteral("آخرین دریافت ناموفق بود"), Tone::danger)
                             : new StatusChip(QStringLiteral("سالم"), Tone::success));
    f.body = idText(memberOf(source, "url"));
    f.bodyLtr = true;
    f.bodyMaxLines = 2;
    auto* tile = new AdminListTile(std::move(f));
    tile->setObjectName(QStringLiteral("sourceRow"));
    return tile;
}

// The key of a row: its id, else its place (a record without an id).
QString rowKey(const char* kind, const Json& record, size_t index)
{
    const QString id = idText(memberOf(record, "id"));
    // An id of 42 gives "link:42", and a first link without an id gives "link#0". The different
    // separators keep an id of 0 apart from place 0, and the kind keeps a link and an episode with
    // the same id apart.
    return QString::fromLatin1(kind) + (id.isEmpty() ? QStringLiteral("#") + QString::number(index) : QLatin1Char(':') + id);
}

HeldColumn::Part emptyPart(const QString& key, const QString& text, const Icon& icon)
{
    // The content value is a constant null because the text is fixed; the part comes and goes only
    // with its key.
    return {key, Json(), [text, icon] { return static_cast<QWidget*>(new AdminEmptyState(text, icon)); }, {}};
}

// Every part of the column for a pair of records, in order.
std::vector<HeldColumn::Part> editorParts(AdminTitleEditor* editor, TitleEditorActionBar* bar, const TitleRecords& records)
{
    // These references hold only during this call, while the builders below may run after it. The
    // builders therefore capture copies of the JSON and guarded pointers to the widgets.
    const Json& admin = records.first;
    const Json& pub = records.second;
    const QPointer<AdminTitleEditor> page(editor);
    // The actions builder puts this one bar into a new box, which then owns it. That part's
    // content value is always null, so a reload gives the column no reason to build it a second
    // time.
    const QPointer<TitleEditorActionBar> buttons(bar);
    std::vector<HeldColumn::Part> parts;

    const Json genres = memberOf(pub, "genres");
    // The header shows only these fields: a reload that changes nothing of them leaves it be.
    Json shown = Json::array({genres});
    // A field newly shown in the header has to be listed here too, or a reload that changes only
    // that field would leave the old header standing. The genres come from the public record,
    // these fields from the admin one.
    for (const char* key : {"title_en", "title_fa", "poster_url", "kind", "year", "is_active", "overview"})
        shown.push_back(memberOf(admin, key));
    parts.push_back({QStringLiteral("header"), shown, [page, admin, genres] {
                         return static_cast<QWidget*>(new TitleEditorHeader(admin, genres, page));
                     }, entering(0)});
    // The bar stays for the page's life; only its unlock button follows the records.
    parts.push_back({QStringLiteral("actions"), Json(), [buttons] { return spaced(buttons.data(), kBlockGap); },
                     entering(kButtonsDelayMs)});
    const QStringList locked = lockedKeys(admin);
    if (!locked.isEmpty()) {
        // The keys are the panel's content value, so locking or releasing one field renews the
        // panel, and releasing the last one drops the part from the list.
        Json keys = Json::array();
        for (const QString& k : locked)
            keys.push_back(toStd(k));
        parts.push_back({QStringLiteral("locked"), keys, [locked] { return spaced(lockedPanel(locked), kBlockGap); },
                         entering(kLockedDelayMs)});
    }

    // Runs on through links, episodes and sources, so the stagger continues across sections: after
    // three links and two episodes, the first source has index 5.
    int rowIndex = 0;
    const std::vector<Json> links = objectsOf(pub, "links");
    // The count alone stands for the header's content, so editing a link leaves the header be,
    // while adding or deleting one renews it.
    parts.push_back({QStringLiteral("linksHeader"), Json(links.size()),
                     [page, n = int(links.size())] { return buildLinksHeader(page, n); }, {}});
    if (links.empty())
        parts.push_back(emptyPart(QStringLiteral("linksEmpty"), QStringLiteral("لینکی ثبت نشده"), Icon("link_off")));
    for (size_t i = 0; i < links.size(); ++i) {
        const Json link = links[i];
        // The whole link is the content value, so a change to any of its members renews this row
        // under the same key.
        parts.push_back({rowKey("link", link, i), link, [page, link] { return spaced(buildLinkRow(page, link), Spacing::s); },
                         staggered(rowIndex++)});
    }

    const std::vector<Json> episodes = objectsOf(pub, "episodes");
    parts.push_back({QStringLiteral("episodesHeader"), Json(episodes.size()),
                     [page, n = int(episodes.size())] { return buildEpisodesHeader(page, n); }, {}});
    if (episodes.empty())
        parts.push_back(
            emptyPart(QStringLiteral("episodesEmpty"), QStringLiteral("قسمتی ثبت نشده"), Icon("video_library_outlined")));
    for (size_t i = 0; i < episodes.size(); ++i) {
        const Json episode = episodes[i];
        // Works as for links: the id finds the row again and the full record tells whether it
        // changed.
        parts.push_back({rowKey("episode", episode, i), episode,
                         [page, episode] { return spaced(buildEpisodeRow(page, episode), Spacing::s); },
                         staggered(rowIndex++)});
    }

    parts.push_back({QStringLiteral("sourcesHeader"), Json(), [] {
                         auto* header = new AdminSectionHeader(QStringLiteral("یافت\u200Cشده در"), {}, Icon("travel_explore"),
                                                               QString(), QMargins(0, kSectionTop, 0, kSectionBottom));
                         header->setObjectName(QStringLiteral("sourcesHeader"));
                         return static_cast<QWidget*>(header);
                     }, {}});
    // Sources are read from the admin record, unlike links and episodes, which come from the
    // public one.
    const std::vector<Json> sources = objectsOf(admin, "sources");
    if (sources.empty())
        parts.push_back(
            emptyPart(QStringLiteral("sourcesEmpty"), QStringLiteral("از هیچ منبعی دریافت نشده"), Icon("hub_outlined")));
    for (size_t i = 0; i < sources.size(); ++i) {
        const Json source = sources[i];
        // Sources have no id: the name and address tell them apart.
        const QString key = QStringLiteral("source:") + idText(memberOf(source, "source")) + QLatin1Char('\n') +
                            idText(memberOf(source, "url")) + QLatin1Char('\n') + QString::number(i);
        // The place at the end of the key separates two sources with the same name and address; it
        // also means that a source which moves in the list gets a new key.
        parts.push_back({key, source, [source] { return spaced(sourceRow(source), Spacing::s); }, staggered(rowIndex++)});
    }
    return parts;
}
} // namespace

TitleEditorActionBar::TitleEditorActionBar(AdminTitleEditor* editor, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("editorActions"));
    auto* wrap = new WrapLayout(this, 8, 8);
    wrap->setLineAlignment(WrapLayout::LineAlignment::center);

    auto* edit = new PrimaryButton(QStringLiteral("ویرایش"));
    edit->setIcon(Icon("edit"));
    // The handler is bound to the editor and not to a record. The actions read the latest records
    // when they run, so the bar needs no new handlers after a reload.
    edit->setOnTap(onEditor(editor, editTitleFields, "Edit title"));
    wrap->addWidget(edit);
    // Returns the button so that the caller can keep it; only the unlock button is kept, since it
    // is the only one that is later shown or hidden.
    auto add = [&](const QString& label, const Icon& icon, Tone tone, std::function<QCoro::Task<>(AdminTitleEditor*)> action,
                   const char* what) {
        auto* button = new AdminActionButton(label, onEditor(editor, std::move(action), what), icon, tone);
        wrap->addWidget(button);
        return button;
    };
    add(QStringLiteral("ژانر‌ها"), Icon("category"), Tone::neutral, chooseTitleGenres, "Title genres");
    // An action takes only the editor, so the lambda fixes the flag. Showing and hiding are both
    // offered, whatever the title's present state.
    add(QStringLiteral("نمایش"), Icon("visibility"), Tone::success,
        [](AdminTitleEditor* e) { return setTitleVisible(e, true); }, "Show title");
    add(QStringLiteral("پنهان کردن"), Icon("visibility_off"), Tone::warning,
        [](AdminTitleEditor* e) { return setTitleVisible(e, false); }, "Hide title");
    m_unlock = add(QStringLiteral("باز کردن قفل"), Icon("lock_open"), Tone::neutral, unlockTitleField, "Unlock fields");
    add(QStringLiteral("تاریخچهٔ ادغام"), Icon("history"), Tone::neutral, showTitleMerges, "Merge history");
    add(QStringLiteral("ادغام در…"), Icon("merge_type"), Tone::info, mergeTitleInto, "Merge title");
    add(QStringLiteral("حذف"), Icon("delete"), Tone::danger, deleteTitle, "Delete title");
}

void TitleEditorActionBar::setUnlockShown(bool shown, bool held)
{
    // The visibility test below must run before setVisible(), which would change its answer.
    // isVisibleTo() asks about the button relative to the bar, so it also works while the page
    // itself is not on screen.
    QSizePolicy policy = m_unlock->sizePolicy();
    // A button that goes while the pointer is over the page keeps its slot (inert and unseen).
    policy.setRetainSizeWhenHidden(!shown && held && m_unlock->isVisibleTo(this));
    m_unlock->setSizePolicy(policy);
    m_unlock->setVisible(shown);
    updateGeometry();
}

void TitleEditorActionBar::release()
{
    // Without a kept slot there is nothing to close, and returning here spares a layout pass. Only
    // the empty slot goes; whether the button is shown does not change.
    if (!m_unlock->sizePolicy().retainSizeWhenHidden())
        return;
    QSizePolicy policy = m_unlock->sizePolicy();
    policy.setRetainSizeWhenHidden(false);
    m_unlock->setSizePolicy(policy);
    updateGeometry();
}

TitleEditorView::TitleEditorView(AdminTitleEditor* editor, const TitleRecords& records, QWidget* parent)
    : QScrollArea(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("titleEditorView"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // The content is resized to the viewport's width, so rows wrap or shorten instead of scrolling
    // sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 48);
    column->setSpacing(0);
    // Made without a parent; it gets one when the actions part places it in the column.
    m_bar = new TitleEditorActionBar(editor);
    m_column = new HeldColumn;
    column->addWidget(m_column);
    // Takes up the height left over when the parts are shorter than the viewport, so they stay at
    // the top.
    column->addStretch(1);
    setTransparentScrollContent(this, content);
    // The pointer left: whatever kept its place for it may close up now.
    m_hold = new PointerHold(viewport(), PointerHold::Clicks::pass, [this] {
        m_column->setHeld(false);
        m_bar->release();
    });
    // Has to come last, because it uses the bar, the column and the hold created above.
    setRecords(records);
}

bool TitleEditorView::isPointerOver() const { return m_hold->isPointerOver(); }

void TitleEditorView::setRecords(const TitleRecords& records)
{
    // The hold is asked once and its answer goes to both the column and the bar, so they agree on
    // whether places are kept. If the last lock is released while the pointer is over the page,
    // the unlock button's slot stays open until the pointer leaves.
    const bool held = m_hold->hold();
    // Set before setParts(), so the column already knows whether to keep the place of parts
    // missing from the new list.
    m_column->setHeld(held);
    // With no pointer to protect, a slot left from an earlier reload closes before the button's
    // new state is set.
    if (!held)
        m_bar->release();
    m_bar->setUnlockShown(!lockedKeys(records.first).isEmpty(), held);
    m_column->setParts(editorParts(m_editor, m_bar, records));
    // The column's height changed under the scroll area: it measures its content again.
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}
