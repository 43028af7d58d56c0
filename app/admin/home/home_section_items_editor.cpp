/*
 * Edits the ordered titles of one section on a working list in memory. The first show loads the
 * list; moves, removals and picked titles change it locally and redraw the content, and nothing
 * reaches the service until the save button sends the ids. What is drawn depends on two optionals,
 * m_error and m_items: an error banner, a skeleton while both are unset, or the list. Coroutines
 * check that the editor is still open after each wait before they write to it.
 */
#include "admin/home/home_section_items_editor.h"

#include "admin/home/home_parts.h"
#include "admin/kit/admin_actions.h"
#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/kit/admin_toolbar.h"
#include "admin/kit/fact_line.h"
#include "admin/picker/title_picker.h"
#include "core/base/api_error.h"
#include "core/base/launch.h"
#include "core/service/admin_home_api.h"
#include "core/state/app_state.h"
#include "kit/controls/notice_box.h"
#include "kit/controls/primary_button.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/run_with_snack.h"
#include "kit/lists/empty_state.h"
#include "kit/lists/skeleton_list.h"
#include "kit/media/page_scaffold.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/style/transparent_scroll.h"
#include "kit/text/persian.h"
#include "kit/tokens/tokens.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr int kSide = 16;
constexpr int kGap = 8;
constexpr int kBottom = 48;
} // namespace

HomeSectionItemsEditor::HomeSectionItemsEditor(AppState* state, Json sectionId, QString sectionTitle, QWidget* parent)
    : QWidget(parent), m_state(state), m_sectionId(std::move(sectionId)), m_sectionTitle(std::move(sectionTitle))
{
    setObjectName(QStringLiteral("HomeSectionItemsEditor"));
    // The picker is held as a function, so addPickedTitle depends on its result and not on a
    // particular dialog.
    m_picker = [](QWidget* context) { return pickTitle(context); };
    m_scroll = transparentScrollArea();
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PageScaffoldSpec spec;
    spec.title = m_sectionTitle;
    spec.subtitle = HomeText::itemsSubtitle;
    spec.icon = Icon("view_carousel");
    spec.body = m_scroll;
    spec.maxContentWidth = kMaxContentWidth;
    m_frame = new PageScaffold(std::move(spec));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_frame);
    // Neither the items nor an error is set yet, so this first call draws the skeleton. It needs
    // m_scroll, so it comes after the scroll area is made.
    rebuild();
}

void HomeSectionItemsEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    // Set before the launch, so hiding and showing the editor again does not load a second time
    // and overwrite unsaved changes. It also stays set after a failed load.
    m_started = true;
    launchDetached(loadSectionItems(), "Load a section's titles");
}

QCoro::Task<> HomeSectionItemsEditor::loadSectionItems()
{
    // Everything needed across the wait is copied into locals, since the members go away with the
    // editor.
    const QPointer<HomeSectionItemsEditor> self(this);
    const QPointer<AppState> state = m_state;
    const Json id = m_sectionId;
    try {
        const Json reply = co_await sendAdminRequest(state, HomeRequests::sectionItems(id));
        if (!isScreenOpen(QPointer<QWidget>(self.data())))
            co_return;
        self->m_items = readSectionItems(reply);
    } catch (const ApiError& e) {
        // The failure also arrives after the wait, so it needs the same check before the error is
        // stored. m_items then stays unset, which makes moving, removing, adding and saving do
        // nothing.
        if (!isScreenOpen(QPointer<QWidget>(self.data())))
            co_return;
        self->m_error = e.message();
    }
    self->rebuild();
}

void HomeSectionItemsEditor::moveItem(int index, int delta)
{
    if (!m_items)
        return;
    // The index and the target are checked by moveSectionItem, which returns the list unchanged
    // for a move past either end.
    m_items = moveSectionItem(std::move(*m_items), index, delta);
    rebuild();
}

void HomeSectionItemsEditor::removeItem(int index)
{
    // Unlike a move, the erase below has no check of its own, so the index is tested here.
    if (!m_items || index < 0 || index >= int(m_items->size()))
        return;
    m_items->erase(m_items->begin() + index);
    rebuild();
}

QCoro::Task<> HomeSectionItemsEditor::addPickedTitle()
{
    const QPointer<HomeSectionItemsEditor> self(this);
    // The local copy keeps the function and anything it captured alive while its coroutine is
    // suspended, even if the editor is destroyed.
    const Picker picker = m_picker;
    const std::optional<Title> picked = co_await picker(this);
    if (!picked || !isScreenOpen(QPointer<QWidget>(self.data())) || !self->m_items)
        co_return;
    // The title goes to the end of the list as it stands now, not as it was when the picker
    // opened. A duplicate changes nothing and so needs no redraw.
    if (addPickedItem(*self->m_items, *picked))
        self->rebuild();
}

QCoro::Task<bool> HomeSectionItemsEditor::saveItems()
{
    if (!m_items)
        co_return false;
    const QPointer<AppState> state = m_state;
    // The request is built before the wait and holds the ids of this moment; a move made while it
    // is running goes out with the next save.
    const ServiceRequest request = HomeRequests::saveSectionItems(m_sectionId, sectionItemIds(*m_items));
    const bool saved = co_await runWithSnack(
        this, std::function<QCoro::Task<Json>()>([state, request] { return sendAdminRequest(state, request); }),
        HomeText::saved);
    co_return saved;
}

void HomeSectionItemsEditor::rebuild()
{
    // Read before the content is swapped and set again at the end, because the new column would
    // otherwise not know the old scroll position.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    QWidget* next = nullptr;
    // The error is tested first: after a failed load m_items is unset as well, and the skeleton
    // would stay up for good.
    if (m_error) {
        auto* holder = new QWidget;
        auto* box = new QVBoxLayout(holder);
        box->setContentsMargins(kSide, kSide, kSide, kSide);
        box->addWidget(new ErrorBanner(*m_error));
        box->addStretch(1);
        next = holder;
    } else if (!m_items) {
        auto* holder = new QWidget;
        auto* box = new QVBoxLayout(holder);
        box->setContentsMargins(kSide, kSide, kSide, kSide);
        box->addWidget(new SkeletonList(kSkeletonRows, kSkeletonHeight));
        box->addStretch(1);
        next = holder;
    } else {
        next = buildList();
    }
    // The old column may hold the button whose tap is running now: it goes
    // once control is back in the event loop.
    if (QWidget* old = m_scroll->takeWidget())
        old->deleteLater();
    setTransparentScrollContent(m_scroll, next);
    m_view = next;
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

// Call only with m_items set, as rebuild does. The column is made anew after each change, so the
// count, the badges and the arrows need no separate updating.
QWidget* HomeSectionItemsEditor::buildList()
{
    const QPointer<HomeSectionItemsEditor> self(this);
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("sectionItemsColumn"));
    auto* box = new QVBoxLayout(column);
    box->setContentsMargins(0, 0, 0, kBottom);
    box->setSpacing(kGap);

    auto* save = new PrimaryButton(HomeText::saveItems);
    save->setIcon(Icon("save"));
    save->setObjectName(QStringLiteral("saveItemsButton"));
    save->setOnTap([self] {
        // The wrapper drops the bool, since launchDetached gets a task without a result here. It
        // takes the task as a parameter, which lives in the coroutine's own frame; a capture would
        // die with the temporary lambda.
        if (self)
            launchDetached([](QCoro::Task<bool> t) -> QCoro::Task<> { co_await std::move(t); }(self->saveItems()),
                           "Save a section's titles");
    });
    auto* add = new AdminActionButton(HomeText::addTitle, [self] {
        if (self)
            launchDetached(self->addPickedTitle(), "Add a title to a section");
    }, Icon("add"), Tone::neutral);
    add->setObjectName(QStringLiteral("addTitleButton"));
    auto* count = new FactLine(Icon("movie"), sectionItemCountText(int(m_items->size())));
    count->setObjectName(QStringLiteral("itemCount"));
    box->addWidget(new AdminToolbar(nullptr, nullptr, {save, add, count}));

    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(kSide, 0, kSide, 0);
    rows->setSpacing(kGap);
    if (m_items->empty()) {
        // The kind chooses just the message; titles can be added to either sort of row.
        auto* empty = isFilledByService(m_kind)
                          ? new EmptyState(Icon("auto_awesome"), HomeText::filledByService, filledByServiceHint(m_kind))
                          : new EmptyState(Icon("playlist_add"), HomeText::emptyRow, HomeText::emptyRowHint);
        empty->setObjectName(QStringLiteral("emptyRow"));
        rows->addWidget(empty);
    }
    // Each row is known by its title id: one that was not shown yet enters at its index.
    QSet<QString> shown;
    for (int i = 0; i < int(m_items->size()); ++i) {
        const QString id = (*m_items)[size_t(i)].id;
        QWidget* row = buildRow(i);
        // With A, B, C on screen, adding D fades in D alone, at index 3. A move fades in nothing,
        // as its ids were already shown.
        rows->addWidget(m_shownIds.contains(id) ? row : static_cast<QWidget*>(staggeredFadeIn(i, row)));
        shown.insert(id);
    }
    // Replaced rather than merged, so a title that was taken out and later added again fades in as
    // new.
    m_shownIds = shown;
    box->addLayout(rows);
    box->addStretch(1);
    return column;
}

// The closures capture the index, not the title. That holds because a change to the list goes
// through rebuild, which replaces the rows with ones carrying fresh indexes.
QWidget* HomeSectionItemsEditor::buildRow(int index)
{
    const QPointer<HomeSectionItemsEditor> self(this);
    const SectionItem& item = (*m_items)[size_t(index)];
    const int count = int(m_items->size());
    AdminListTile::Fields f;
    f.title = isolateText(item.label);
    // The badge counts from one: index 0 shows 1.
    f.leading = new PositionBadge(index + 1);
    // The first row gets no up button and the last no down button, so a single title can just be
    // taken out.
    if (index > 0) {
        auto* up = new ToolbarIconButton(Icon("arrow_upward"), HomeText::up, [self, index] {
            if (self)
                self->moveItem(index, -1);
        });
        up->setObjectName(QStringLiteral("moveUp"));
        f.actions.push_back(up);
    }
    if (index < count - 1) {
        auto* down = new ToolbarIconButton(Icon("arrow_downward"), HomeText::down, [self, index] {
            if (self)
                self->moveItem(index, 1);
        });
        down->setObjectName(QStringLiteral("moveDown"));
        f.actions.push_back(down);
    }
    auto* remove = new ToolbarIconButton(Icon("close"), HomeText::takeOut, [self, index] {
        if (self)
            self->removeItem(index);
    }, Palette::danger);
    remove->setObjectName(QStringLiteral("takeOut"));
    f.actions.push_back(remove);
    auto* tile = new AdminListTile(std::move(f));
    tile->setObjectName(QStringLiteral("sectionItemRow"));
    // The id stays with the title while its index changes, so a row can be told apart by it after
    // a move.
    tile->setProperty("titleId", item.id);
    return tile;
}
