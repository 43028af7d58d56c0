// Scenes of the administration panel: the admin kit's parts in their states,
// the dashboard against a running service (as the admin or the moderator),
// and the title picker (optionally after a search).
#include "gallery/gallery.h"
#include "gallery/scene_root.h"

#include "admin/dashboard/admin_dashboard.h"
#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_filter_chips.h"
#include "admin/kit/admin_grid.h"
#include "admin/kit/admin_label.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/kit/admin_parts.h"
#include "admin/kit/admin_search_box.h"
#include "admin/kit/admin_thumbnail.h"
#include "admin/kit/admin_toolbar.h"
#include "admin/kit/fact_line.h"
#include "admin/kit/json_details.h"
#include "admin/kit/more_menu_button.h"
#include "admin/kit/stat_card.h"
#include "admin/kit/status_pill.h"
#include "admin/picker/title_picker.h"
#include "admin/title_editor/admin_title_editor.h"
#include "admin/titles/admin_titles_page.h"
#include "kit/lists/paged_list.h"
#include "core/base/launch.h"
#include "core/shell/shell_destinations.h"
#include "core/state/app_state.h"
#include "core/state/local_store.h"
#include "core/service/secret_store.h"
#include "kit/controls/status_chip.h"
#include "kit/layers/navigator.h"
#include "kit/style/app_theme.h"
#include "kit/style/transparent_scroll.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"
#include "library/downloads/downloads_folder.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QKeyEvent>
#include <QUuid>
#include <QVBoxLayout>
#include <iostream>

namespace {
using Gallery::SceneRoot;

TextView* caption(const QString& text)
{
    return new TextView(text, TypeScale::labelMedium().withColor(Palette::textMuted));
}

// A box of a fixed width holding `child`, under a caption.
QWidget* sized(const QString& label, int width, QWidget* child)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(caption(label));
    child->setFixedWidth(width);
    // The child's width is fixed while the box may be given more room. The leading alignment keeps
    // the child at the edge where reading starts (the right one here, as the gallery lays out
    // right to left); without it the layout would centre the child.
    column->addWidget(child, 0, Qt::AlignLeading);
    return box;
}

QWidget* iconAction(const char* icon, const char* tip)
{
    return new ToolbarIconButton(Icon(icon), QString::fromUtf8(tip), [] {});
}

// Builds a row of sample data in which actions selects the buttons: 0 gives none, 1 the copy icon,
// 2 or more the copy icon and the overflow menu. menu is written only when that overflow menu is
// built, so a caller passing it should start from nullptr.
AdminListTile* sampleTile(int actions, const Json& status, MoreMenuButton** menu = nullptr)
{
    AdminListTile::Fields f;
    f.title = QStringLiteral("باغ شیشه‌ای");
    f.leading = new AdminThumbnail(QString(), 44, 66, 8, QStringLiteral("باغ شیشه‌ای"));
    f.chips = {new StatusPill(status), new StatusChip(adminLabel(Json("movie")), Tone::info)};
    f.meta = {QStringLiteral("شناسه ۴۲"), QString(), QStringLiteral("۲ روز پیش")};
    f.body = QStringLiteral("https://filmnet.example/watch/42\nhttps://mirror.example/42");
    f.bodyLtr = true;
    f.bodyMaxLines = 2;
    if (actions >= 1)
        f.actions.push_back(iconAction("content_copy", "کپی شناسه"));
    if (actions >= 2) {
        auto* more = new MoreMenuButton({{QStringLiteral("ویرایش"), Icon("edit"), [] {}, false},
                                         {QStringLiteral("نمایش JSON"), Icon("data_object"), [] {}, false},
                                         {QStringLiteral("حذف"), Icon("delete_outline"), [] {}, true},
                                         {QStringLiteral("حذف همه‌ی لینک‌ها"), Icon("delete_sweep"), [] {}, true}});
        f.actions.push_back(more);
        if (menu)
            *menu = more;
    }
    return new AdminListTile(std::move(f));
}

// Builds a new toolbar on each call because a widget can sit in only one parent, and admin-kit
// shows the bar twice. The search and the chips get empty callbacks, so the picture shows the
// starting state, with pending as the chosen filter.
AdminToolbar* sampleToolbar()
{
    auto* search = new AdminSearchBox(QStringLiteral("جستجوی عنوان…"), [](const QString&) {});
    auto* chips = new AdminFilterChips({{QString(), QStringLiteral("همه")},
                                        {QStringLiteral("pending"), adminLabel(Json("pending"))},
                                        {QStringLiteral("approved"), adminLabel(Json("approved"))}},
                                       QStringLiteral("pending"), [](const QString&) {});
    return new AdminToolbar(search, chips,
                            {new AdminActionButton(QStringLiteral("عنوان جدید"), [] {}, Icon("add"), Tone::accent),
                             iconAction("refresh", "تازه‌سازی")});
}
} // namespace

// admin-kit [--texts]: the kit's parts in their states, with a row menu open.
QV_GALLERY_SCENE("admin-kit", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    // Needs no sign-in, as the parts are filled with values written here. They go into one column
    // in a scroll area, since together they may be taller than the view; then the page is shown,
    // given time to move, and the row menu is opened last.
    applyAppTheme(*qApp);
    SceneRoot root = Gallery::makeSceneRoot(args, QStringLiteral("admin"));
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    QScrollArea* area = transparentScrollArea();
    outer->addWidget(area);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 16, 24, 32);
    column->setSpacing(14);

    column->addWidget(new AdminSectionHeader(QStringLiteral("ردیف‌ها"), {iconAction("open_in_new", "باز کردن")},
                                             Icon("view_list"), QStringLiteral("پهن و باریک")));
    MoreMenuButton* menu = nullptr;
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(16);
    // The same two-action row at 460 and 459 pixels, one pixel apart, so that the wide and the
    // narrow layout stand side by side. Only the first passes &menu, so it is the row whose menu
    // opens later.
    tiles->addWidget(sized(QStringLiteral("۴۶۰ پیکسل، دو کار"), 460, sampleTile(2, Json("running"), &menu)), 0, Qt::AlignTop);
    tiles->addWidget(sized(QStringLiteral("۴۵۹ پیکسل، دو کار"), 459, sampleTile(2, Json("pending"))), 0, Qt::AlignTop);
    tiles->addStretch(1);
    column->addLayout(tiles);
    auto* tiles2 = new QHBoxLayout;
    tiles2->setSpacing(16);
    tiles2->addWidget(sized(QStringLiteral("۴۵۹ پیکسل، یک کار"), 459, sampleTile(1, Json("failed"))), 0, Qt::AlignTop);
    tiles2->addWidget(sized(QStringLiteral("۷۰۰ پیکسل، بدون کار"), 700, sampleTile(0, Json("approved"))), 0, Qt::AlignTop);
    tiles2->addStretch(1);
    column->addLayout(tiles2);

    auto* pills = new QHBoxLayout;
    pills->setSpacing(8);
    for (const char* s : {"running", "pending", "approved", "failed", "closed", "stale", "dead", "custom_state"})
        pills->addWidget(new StatusPill(Json(s)));
    pills->addWidget(new FactLine(Icon("schedule"), QStringLiteral("۳ ساعت پیش")));
    pills->addWidget(new AdminActionButton(QStringLiteral("حذف"), [] {}, Icon("delete_outline"), Tone::danger));
    pills->addStretch(1);
    column->addLayout(pills);

    // Like the rows, the toolbar is drawn at two widths one pixel apart, so a layout change at 640
    // shows as a difference between neighbours.
    column->addWidget(sized(QStringLiteral("نوار ابزار در ۶۳۹ پیکسل"), 639, sampleToolbar()));
    column->addWidget(sized(QStringLiteral("نوار ابزار در ۶۴۰ پیکسل"), 640, sampleToolbar()));

    std::vector<QWidget*> cards;
    const std::vector<std::tuple<QString, double, const char*, QColor>> figures = {
        {QStringLiteral("عنوان‌ها"), 1284, "movie", Palette::brandRed},
        {QStringLiteral("کاربران"), 5230, "group", QColor(0x38, 0xBD, 0xF8)},
        {QStringLiteral("لینک‌های خراب"), 12, "link_off", QColor(0xF4, 0x3F, 0x5E)},
        {QStringLiteral("نظر‌ها"), 18342, "forum", QColor(0x8B, 0x5C, 0xF6)},
        {QStringLiteral("گزارش‌های باز"), 7, "flag", QColor(0xF5, 0x9E, 0x0B)},
        {QStringLiteral("ژانر‌ها"), 24, "category", QColor(0x46, 0xD3, 0x69)},
        {QStringLiteral("crawler_runs"), 3, "analytics", QColor(0xB3, 0xB3, 0xBD)}};
    for (const auto& [label, value, icon, colour] : figures) {
        auto* card = new StatCard(label, value, Icon(icon), colour);
        card->setCountMs(4000);   // still counting when the picture is taken
        cards.push_back(card);
    }
    auto* grid = new AdminGrid(std::move(cards), 250, 6, 1);
    // The height is worked out for 800 because sized() fixes the grid to that width below; change
    // the two together, or the height may belong to another number of columns. By the caption,
    // seven cards in three columns make rows of 3, 3 and 1.
    grid->setFixedHeight(grid->heightForWidth(800));
    column->addWidget(sized(QStringLiteral("شبکه در ۸۰۰ پیکسل: ۳ ستون، ۷ خانه"), 800, grid));

    auto* dialogs = new QHBoxLayout;
    dialogs->setSpacing(16);
    auto* dialogBody = new TextView(QStringLiteral("این عنوان در بخش‌های صفحه‌ی اصلی هم هست."),
                                    TypeScale::bodyMedium().withColor(Palette::textSecondary));
    dialogBody->setSoftWrap(true);
    // The dialog is placed in the page as an ordinary widget and not opened through the navigator,
    // so it can stand beside the other parts. Its 420 is given again to sized(), and the two
    // should stay equal.
    auto* dialog = new AdminDialog(QStringLiteral("ادغام عنوان"), dialogBody,
                                   {new AdminActionButton(QStringLiteral("انصراف"), [] {}, Icon("close")),
                                    new AdminActionButton(QStringLiteral("ادغام"), [] {}, Icon("merge"), Tone::accent)},
                                   Icon("merge"), QColor(0x8B, 0x5C, 0xF6), 420);
    dialogs->addWidget(sized(QStringLiteral("کارت گفتگو"), 420, dialog), 0, Qt::AlignTop);
    const Json record = parseJsonBytes(R"({"id":42,"title_fa":"باغ شیشه‌ای","year":2023,"links":[{"id":7,"quality":"1080p"}],"locked_fields":[],"meta":{}})");
    dialogs->addWidget(sized(QStringLiteral("نمایش JSON"), 600, buildJsonDetailsCard(QStringLiteral("جزئیات عنوان"), record)), 0, Qt::AlignTop);
    dialogs->addStretch(1);
    column->addLayout(dialogs);
    column->addWidget(new AdminEmptyState(QStringLiteral("موردی برای بررسی نیست"), Icon("check_circle_outline")));
    column->addStretch(1);
    setTransparentScrollContent(area, content);

    co_await Gallery::showFirstPage(root, page);
    // With the defaults, 1200 + 400 + the gallery's own 150 make 1750 ms, well short of the cards'
    // 4000 ms count. A --count-ms near 4000 would let the figures finish.
    co_await Gallery::settle(args.intValue(QStringLiteral("count-ms"), 1200));
    // The menu is opened only once the page has been shown and had time to lay out its rows; the
    // 400 ms that follow leave room for the opening itself.
    if (menu && !args.flag(QStringLiteral("no-menu")))
        menu->open();
    co_await Gallery::settle(400);
    // root.view is a member and not a local variable, so returning it does not move it implicitly;
    // a unique_ptr cannot be copied, hence the explicit move.
    co_return std::move(root.view);
});

// admin-dashboard --origin URL [--as admin|moderator] [--texts]
QV_GALLERY_SCENE("admin-dashboard", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    SceneRoot root = Gallery::makeSceneRoot(args, QStringLiteral("admin"));
    const bool moderator = args.value(QStringLiteral("as")) == QLatin1String("moderator");
    co_await Gallery::signInAs(root.state, moderator ? QStringLiteral("moderator") : QStringLiteral("staff"),
                    moderator ? QStringLiteral("moderator-pass-1") : QStringLiteral("staff-pass-1"));
    auto* page = new AdminDashboard;
    co_await Gallery::showFirstPage(root, page);
    // Checks every 50 ms for about 5 seconds at most, then goes on without an error, so a service
    // that is too slow gives a picture of the page still loading.
    for (int waited = 0; waited < 5000 && page->isLoading(); waited += 50)
        co_await Gallery::settle(50);
    co_await Gallery::settle(1400);
    co_return std::move(root.view);
});

// title-picker --origin URL [--query Q] [--texts]: the picker over a blank
// page, with Q typed and submitted.
QV_GALLERY_SCENE("title-picker", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    SceneRoot root = Gallery::makeSceneRoot(args, QStringLiteral("admin"));
    // This scene does not sign in, so it waits itself for the app state to be restored before a
    // page is shown.
    co_await root.state->restored().wait();
    co_await Gallery::showFirstPage(root, new QWidget);
    // Started without being awaited: the picker must stay open for the picture, and waiting for a
    // choice here would hold the scene up. The navigator goes in as a parameter, not a capture,
    // because the lambda object is gone after this statement while its coroutine may run on;
    // parameters are kept in the coroutine frame.
    launchDetached([](QWidget* context) -> QCoro::Task<> { co_await pickTitle(context); }(root.navigator),
                   "Open the title picker");
    // Looks the picker up anew on each turn, since the detached task may not have created it yet.
    // It returns null if none appears in about 5 seconds, and a picker that is still loading if
    // only the results are late.
    auto waitForResults = [](QWidget* view) -> QCoro::Task<TitlePicker*> {
        TitlePicker* picker = nullptr;
        for (int waited = 0; waited < 5000; waited += 50) {
            picker = view->findChild<TitlePicker*>();
            if (picker && !picker->loader()->state()->isLoading())
                break;
            co_await Gallery::settle(50);
        }
        co_return picker;
    };
    TitlePicker* picker = co_await waitForResults(root.view.get());
    if (picker && args.named.contains(QStringLiteral("query"))) {
        if (QLineEdit* edit = picker->searchBox()->findChild<QLineEdit*>()) {
            edit->setText(args.value(QStringLiteral("query")));
            // setText does not submit, so Return is pressed and released by hand. sendEvent
            // delivers at once and does not take ownership, which is why the events can live on
            // the stack; postEvent would need them on the heap.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(edit, &press);
            QCoreApplication::sendEvent(edit, &release);
        }
        // Gives the search time to start loading. Without the pause the loader could still show
        // the finished first load, and the next wait would return with the old results at once.
        co_await Gallery::settle(100);
        picker = co_await waitForResults(root.view.get());
    }
    co_await Gallery::settle(900);
    co_return std::move(root.view);
});

// admin-title --origin URL --id ID [--action LABEL] [--texts]: the title
// editor, signed in as staff; --action taps the toolbar's action of that
// label (--action ژانر‌ها opens the genres dialog).
QV_GALLERY_SCENE("admin-title", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    SceneRoot root = Gallery::makeSceneRoot(args, QStringLiteral("admin"));
    co_await Gallery::signInAs(root.state, QStringLiteral("staff"), QStringLiteral("staff-pass-1"));
    auto* page = new AdminTitleEditor(args.value(QStringLiteral("id"), QStringLiteral("t01")));
    co_await Gallery::showFirstPage(root, page);
    for (int waited = 0; waited < 5000 && (!page->loader() || page->loader()->state()->isLoading()); waited += 50)
        co_await Gallery::settle(50);
    co_await Gallery::settle(1400);
    if (args.named.contains(QStringLiteral("action"))) {
        const QString label = args.value(QStringLiteral("action"));
        const QList<AdminActionButton*> buttons = page->findChildren<AdminActionButton*>();
        const auto it = std::find_if(buttons.begin(), buttons.end(), [&](AdminActionButton* b) {
            return b->label() == label;
        });
        // Throwing makes render end with code 1 and write no picture, so a mistyped label cannot
        // pass for a picture of the plain editor.
        if (it == buttons.end())
            throw std::runtime_error("the title editor has no action of that label");
        (*it)->activate();
        // The editor is the navigator's first page, so a depth above 1 means that the action has
        // put something on top of it. The lambda can hold root by reference because root lives in
        // this coroutine's frame across the wait.
        co_await Gallery::waitUntil([&root] { return root.navigator->depth() > 1; }, 5000);
        co_await Gallery::settle(600);
    }
    co_return std::move(root.view);
});

// admin-titles --origin URL [--query Q] [--texts]: the titles list, with Q
// typed and submitted.
QV_GALLERY_SCENE("admin-titles", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    SceneRoot root = Gallery::makeSceneRoot(args, QStringLiteral("admin"));
    co_await Gallery::signInAs(root.state, QStringLiteral("staff"), QStringLiteral("staff-pass-1"));
    auto* page = new AdminTitlesPage;
    co_await Gallery::showFirstPage(root, page);
    // The query is submitted without waiting for the first list to load, so the one loading loop
    // below serves both the plain and the searched list.
    if (args.named.contains(QStringLiteral("query"))) {
        if (QLineEdit* edit = page->searchBox()->findChild<QLineEdit*>()) {
            edit->setText(args.value(QStringLiteral("query")));
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(edit, &press);
            QCoreApplication::sendEvent(edit, &release);
        }
        co_await Gallery::settle(100);
    }
    for (int waited = 0; waited < 5000 && page->list()->state()->isLoading(); waited += 50)
        co_await Gallery::settle(50);
    co_await Gallery::settle(1400);
    co_return std::move(root.view);
});
