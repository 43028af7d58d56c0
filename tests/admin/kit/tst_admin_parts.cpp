// The width rules of the panel's parts (list tile, toolbar, grid), the meta
// line, the more menu's dividers, the status pill, the filter chips, and what
// assistive technology reads of every painted part.
#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_filter_chips.h"
#include "admin/kit/admin_grid.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/kit/admin_parts.h"
#include "admin/kit/admin_search_box.h"
#include "admin/kit/admin_thumbnail.h"
#include "admin/kit/admin_toolbar.h"
#include "admin/kit/fact_line.h"
#include "admin/kit/more_menu_button.h"
#include "admin/kit/stat_card.h"
#include "admin/kit/status_pill.h"
#include "kit/controls/hover_card.h"
#include "kit/controls/search_field.h"
#include "kit/text/text_view.h"
#include "kit/tokens/fonts.h"

#include <QAccessible>
#include <QLineEdit>
#include <QtTest>

namespace {
QWidget* action() { return new QWidget; }

// Builds a tile with the given number of actions, which is what the width rule counts besides the
// width itself.
AdminListTile* tile(int actions, QWidget* parent)
{
    AdminListTile::Fields f;
    f.title = QStringLiteral("عنوان");
    f.meta = {QStringLiteral("a")};
    for (int i = 0; i < actions; ++i) {
        QWidget* a = action();
        // A bare QWidget has no size hint, so without a fixed size the actions would take up no
        // dependable room in the tile.
        a->setFixedSize(36, 36);
        f.actions.push_back(a);
    }
    return new AdminListTile(std::move(f), parent);
}
// One painted part of the kit, and the view of it that assistive technology reads.
struct ReadCase
{
    // Doubles as the name of the test row, so it should differ from case to case for a failure to
    // be traceable.
    const char* name;
    // Returns the widget to be read, which may be a child of the one created, such as a card, chip
    // or menu entry. What is created must be parented to the host, which destroys it at the end of
    // the row.
    std::function<QWidget*(QWidget* host)> make;
    QAccessible::Role role;
    QString text;
    // Whether a press action is offered, which is separate from the role: an action button without
    // a handler is still a button but cannot be pressed.
    bool pressable;
};

const std::vector<ReadCase>& readCases()
{
    // Built once on first use and kept for the whole run. The data function stores plain indexes
    // into this vector and the test holds a reference into it, so its order and contents must not
    // change between calls.
    static const std::vector<ReadCase> cases = {
        {"action button", [](QWidget* h) { return new AdminActionButton(QStringLiteral("تازه\u200cسازی"), [] {}, Icon("refresh"), Tone::neutral, h); },
         QAccessible::Button, QStringLiteral("تازه\u200cسازی"), true},
        {"inert action button", [](QWidget* h) { return new AdminActionButton(QStringLiteral("حذف"), {}, Icon("delete"), Tone::danger, h); },
         QAccessible::Button, QStringLiteral("حذف"), false},
        {"toolbar icon button", [](QWidget* h) { return new ToolbarIconButton(Icon("edit"), QStringLiteral("ویرایش"), [] {}, std::nullopt, h); },
         QAccessible::Button, QStringLiteral("ویرایش"), true},
        {"more button", [](QWidget* h) { return new MoreMenuButton({{QStringLiteral("حذف"), Icon("delete"), [] {}, true}}, h); },
         QAccessible::Button, QStringLiteral("گزینه\u200cهای بیشتر"), true},
        {"menu entry", [](QWidget* h) {
             // The panel itself is not what is read. It lives on under the host, and its first
             // entry is handed back.
             auto* panel = new MoreMenuPanel({{QStringLiteral("کپی شناسه"), Icon("content_copy"), [] {}, false}}, [](int) {}, h);
             return panel->entryAt(0);
         }, QAccessible::Button, QStringLiteral("کپی شناسه"), true},
        {"filter chip", [](QWidget* h) {
             return (new AdminFilterChips({{"", "همه"}, {"open", "باز"}}, QStringLiteral("open"), [](const QString&) {}, h))->chipAt(1);
         }, QAccessible::Button, QStringLiteral("باز"), true},
        {"tappable row", [](QWidget* h) {
             AdminListTile::Fields f;
             // The title carries the isolate marks that raw values have on screen, while the
             // expected name is the bare text. This case shows that the marks are stripped for the
             // reader.
             f.title = QChar(0x2066) + QStringLiteral("admin.user_delete") + QChar(0x2069);
             // The tap handler is what turns the row's card into a pressable button. The next case
             // has none, and there the tile itself is read as a list item.
             f.onTap = [] {};
             return static_cast<QWidget*>((new AdminListTile(std::move(f), h))->card());
         }, QAccessible::Button, QStringLiteral("admin.user_delete"), true},
        {"row", [](QWidget* h) {
             AdminListTile::Fields f;
             f.title = QStringLiteral("فیلم‌باز");
             return new AdminListTile(std::move(f), h);
         }, QAccessible::ListItem, QStringLiteral("فیلم‌باز"), false},
        {"stat card", [](QWidget* h) {
             // No handler is given, so the card keeps the button role without a press action. The
             // name joins label and value, with 3.0 read as the Persian digit ۳ and no decimals.
             return static_cast<QWidget*>((new StatCard(QStringLiteral("کاربران"), 3.0, Icon("people"), Palette::info, {}, h))->card());
         }, QAccessible::Button, QStringLiteral("کاربران، ۳"), false},
        {"running pill", [](QWidget* h) { return new StatusPill(Json("running"), h); }, QAccessible::StaticText,
         QStringLiteral("در حال اجرا"), false},
        {"status pill", [](QWidget* h) { return new StatusPill(Json("failed"), h); }, QAccessible::StaticText,
         QStringLiteral("ناموفق"), false},
        {"fact", [](QWidget* h) { return new FactLine(Icon("public"), QStringLiteral("۱۲ عنوان"), h); },
         QAccessible::StaticText, QStringLiteral("۱۲ عنوان"), false},
        {"thumbnail", [](QWidget* h) { return new AdminThumbnail(QString(), 44, 66, 8, QStringLiteral("باغ شیشه‌ای"), h); },
         QAccessible::Graphic, QStringLiteral("باغ شیشه‌ای"), false},
        {"empty box", [](QWidget* h) { return new AdminEmptyState(QStringLiteral("لینکی ثبت نشده"), Icon("link_off"), h); },
         QAccessible::StaticText, QStringLiteral("لینکی ثبت نشده"), false},
    };
    return cases;
}
} // namespace

class TestAdminParts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tileActionsRule_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("actions");
        QTest::addColumn<bool>("under");
        // The actions move under the text when the tile is narrower than 460 and has at least two
        // of them. 459 with two moves them, while 460 with two or 459 with one does not.
        QTest::newRow("459, two") << 459 << 2 << true;
        QTest::newRow("459, one") << 459 << 1 << false;
        QTest::newRow("460, two") << 460 << 2 << false;
        QTest::newRow("300, three") << 300 << 3 << true;
        QTest::newRow("300, none") << 300 << 0 << false;
    }
    void tileActionsRule()
    {
        QFETCH(int, width);
        QFETCH(int, actions);
        QFETCH(bool, under);
        // The rule is checked first as a bare function and then on a real tile of the same width,
        // so a tile that stopped following the rule would be noticed.
        QCOMPARE(AdminListTile::actionsUnder(width, actions), under);
        QWidget host;
        AdminListTile* t = tile(actions, &host);
        t->resize(width, 120);
        host.show();
        QCOMPARE(t->areActionsUnder(), under);
    }

    // Latin lines of a row (an English name, an e-mail, an address) start
    // at the row's start edge, under the title beside the icon, not at the
    // far edge under the actions.
    void latinLinesStartAtTheRowStart_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("meta") << "meta";
        QTest::newRow("left-to-right body") << "body";
    }
    void latinLinesStartAtTheRowStart()
    {
        QFETCH(QString, line);
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        // The layout direction belongs to the whole application. The guard puts it back even when
        // a failed check returns early; otherwise the tests that follow would run mirrored.
        const auto back = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
        registerAppFonts();
        AdminListTile::Fields f;
        f.title = QStringLiteral("مدیر دوم");
        if (line == QLatin1String("meta"))
            f.meta = {QStringLiteral("admin2@quorvane.test")};
        else {
            f.body = QStringLiteral("https://media.quorvane.test/a.mp4");
            // The address goes into the body, flagged as left-to-right text. The flag concerns the
            // direction of the text, and the line must still begin at the row's right edge.
            f.bodyLtr = true;
        }
        // At a width of 800 two actions stay beside the text, since that is above the 460 limit.
        // They then occupy the far edge, the side to which a wrongly aligned line would drift.
        for (int i = 0; i < 2; ++i) {
            QWidget* a = action();
            a->setFixedSize(36, 36);
            f.actions.push_back(a);
        }
        QWidget host;
        host.resize(800, 160);
        auto* t = new AdminListTile(std::move(f), &host);
        t->resize(800, 160);
        host.show();
        QCoreApplication::processEvents();
        TextView* view = line == QLatin1String("meta") ? t->metaView() : t->bodyView();
        // A view only as wide as its text would have ink at its right edge however it was aligned.
        // Requiring more than 300 pixels makes the measurement below mean something.
        QVERIFY(view && view->width() > 300);
        // The rightmost inked column of the line's picture: at its start (right) edge.
        const QImage picture = view->grab().toImage();
        // -1 stands for no ink found. A blank picture thus fails the final check instead of
        // passing unnoticed.
        int rightmost = -1;
        // Columns are scanned from the right, and the outer condition ends the search once one is
        // found, because the break leaves only the inner loop.
        for (int x = picture.width() - 1; x >= 0 && rightmost < 0; --x)
            for (int y = 0; y < picture.height(); ++y)
                if (qAlpha(picture.pixel(x, y)) > 100) {
                    rightmost = x;
                    break;
                }
        // Up to about a dozen pixels are allowed for the side bearing of the last glyph: in a
        // picture 400 wide, the ink must reach beyond column 388.
        QVERIFY2(rightmost > picture.width() - 12,
                 qPrintable(QStringLiteral("the line ends at %1 of %2").arg(rightmost).arg(picture.width())));
    }

    void metaLine_data()
    {
        QTest::addColumn<QStringList>("meta");
        QTest::addColumn<QString>("line");
        QTest::newRow("all") << QStringList{"a", "b", "c"} << "a  ·  b  ·  c";
        // Empty parts are dropped before joining, so no separator appears at the ends or twice in
        // a row: six parts, four of them empty, leave "a  ·  b".
        QTest::newRow("empty ends and middle") << QStringList{"", "a", "", "", "b", ""} << "a  ·  b";
        QTest::newRow("none") << QStringList{"", ""} << "";
    }
    void metaLine()
    {
        QFETCH(QStringList, meta);
        QFETCH(QString, line);
        QCOMPARE(AdminListTile::metaLine(meta), line);
    }

    void toolbarRule()
    {
        // One row needs both a width of at least 640 and a true second argument. With false, even
        // 900 is not enough.
        QCOMPARE(AdminToolbar::isOneRow(639, true), false);
        QCOMPARE(AdminToolbar::isOneRow(640, true), true);
        QCOMPARE(AdminToolbar::isOneRow(900, false), false);
        QWidget host;
        auto* bar = new AdminToolbar(new QWidget, nullptr, {action(), action()}, QMargins(), &host);
        // The same bar is resized across the limit, first before it is shown and then while
        // visible, so the arrangement has to be worked out again on a resize and not just once at
        // construction.
        bar->resize(639, 100);
        host.show();
        QVERIFY(!bar->oneRow());
        bar->resize(640, 100);
        QVERIFY(bar->oneRow());
    }

    void gridColumns_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("minTile");
        QTest::addColumn<int>("maxCols");
        QTest::addColumn<int>("minCols");
        QTest::addColumn<int>("columns");
        QTest::newRow("800 / 250") << 800.0 << 250.0 << 6 << 1 << 3;
        // The figures fit a gap of 12 between columns: three tiles of 250 and two gaps make 774,
        // so one pixel less leaves room for two.
        QTest::newRow("exact fit of 3") << 774.0 << 250.0 << 6 << 1 << 3;
        QTest::newRow("just under 3") << 773.0 << 250.0 << 6 << 1 << 2;
        QTest::newRow("narrow held to 1") << 100.0 << 250.0 << 6 << 1 << 1;
        QTest::newRow("wide held to max") << 5000.0 << 250.0 << 6 << 1 << 6;
        // By width alone, 300 holds a single tile of 200, since two with a gap need 412. The
        // minimum of 2 takes precedence, and the tiles become narrower than minTile.
        QTest::newRow("min 2 wins over width") << 300.0 << 200.0 << 4 << 2 << 2;
        QTest::newRow("stats 4") << 900.0 << 200.0 << 4 << 2 << 4;
    }
    void gridColumns()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, minTile);
        QFETCH(int, maxCols);
        QFETCH(int, minCols);
        QFETCH(int, columns);
        QCOMPARE(adminGridColumns(width, minTile, maxCols, minCols), columns);
    }

    void gridRowsAndHeights()
    {
        QWidget host;
        std::vector<QWidget*> kids;
        for (int i = 0; i < 7; ++i) {
            auto* w = new QWidget;
            // One child is taller than its neighbours, so the height of the first row can only
            // come from this one and not from a value they all share.
            w->setMinimumHeight(i == 1 ? 90 : 40);
            // A fixed vertical policy means the children do not ask to be stretched. Equal heights
            // must then come from the grid.
            w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            kids.push_back(w);
        }
        auto* grid = new AdminGrid(kids, 250, 6, 1, &host);
        // Set explicitly because the last check expects the lone child of the final row at x 0,
        // which holds for left to right only.
        grid->setLayoutDirection(Qt::LeftToRight);
        grid->resize(800, 400);
        host.show();
        QCOMPARE(grid->columns(), 3);
        // Seven children in three columns fill rows of 3, 3 and 1.
        QCOMPARE(grid->rowsFor(800), 3);
        // One row's children all take the tallest's height; cells are equal.
        QCOMPARE(kids[0]->height(), kids[1]->height());
        QCOMPARE(kids[2]->height(), kids[1]->height());
        QCOMPARE(kids[0]->width(), kids[2]->width());
        // Child 3 opens the second row, so its top is the height of the first row plus one gap.
        // This also shows that the grid adds no margin of its own above.
        QCOMPARE(kids[3]->y(), kids[0]->height() + AdminGrid::kSpacing);
        // The last row holds one child in a cell of the same width.
        QCOMPARE(kids[6]->width(), kids[0]->width());
        QCOMPARE(kids[6]->x(), 0);
    }

    void moreMenuDividers_data()
    {
        QTest::addColumn<QList<bool>>("destructive");
        // Each expected line is one character, so "0d1d2" reads as entry 0, divider, entry 1,
        // divider, entry 2.
        QTest::addColumn<QString>("lines");   // d: divider, digit: entry
        QTest::newRow("none destructive") << QList<bool>{false, false} << "01";
        QTest::newRow("last destructive") << QList<bool>{false, false, true} << "01d2";
        // A divider goes before each destructive entry except one at the very top, where there
        // would be nothing to separate it from.
        QTest::newRow("first destructive") << QList<bool>{true, false} << "01";
        QTest::newRow("two destructive") << QList<bool>{false, true, true} << "0d1d2";
        QTest::newRow("empty") << QList<bool>{} << "";
    }
    void moreMenuDividers()
    {
        QFETCH(QList<bool>, destructive);
        QFETCH(QString, lines);
        std::vector<RowAction> actions;
        for (bool d : destructive)
            actions.push_back({QStringLiteral("x"), Icon("delete"), {}, d});
        QString got;
        // The index refers to the action list and not to the line, so it keeps counting correctly
        // past the dividers. It is read only for lines that are entries.
        for (const MoreMenuLine& l : moreMenuLines(actions))
            got += l.divider ? QStringLiteral("d") : QString::number(l.index);
        QCOMPARE(got, lines);
        // The built panel must agree with the computed lines, both in its number of entries and in
        // its number of dividers.
        MoreMenuPanel panel(actions, [](int) {});
        QCOMPARE(panel.entryCount(), int(actions.size()));
        QCOMPARE(panel.dividerCount(), int(lines.count(QLatin1Char('d'))));
    }

    void statusPill()
    {
        StatusPill running(Json("running"));
        // Of the two statuses tried, the running one pulses and the finished one stands still, so
        // motion tells the user that work is still going on.
        QVERIFY(running.isPulsing());
        QCOMPARE(running.label(), QStringLiteral("در حال اجرا"));
        StatusPill failed(Json("failed"));
        QVERIFY(!failed.isPulsing());
        QCOMPARE(failed.label(), QStringLiteral("ناموفق"));
    }

    void filterChips()
    {
        QStringList picked;
        AdminFilterChips chips({{"", "همه"}, {"pending", "در انتظار"}}, QString(),
                               [&](const QString& v) { picked << v; });
        QCOMPARE(chips.count(), 2);
        // The null QString passed as the selection equals the empty value of the first chip, so
        // "همه" starts out selected.
        QVERIFY(chips.isSelectedAt(0));
        chips.tapForTest(1);
        QCOMPARE(picked, QStringList{"pending"});
        // The tap above is checked for its callback, and the selection is then set by the owner's
        // call. Selecting one chip must also release the one before it.
        chips.setSelected("pending");
        QVERIFY(!chips.isSelectedAt(0));
        QVERIFY(chips.isSelectedAt(1));
    }

    // Every painted part is read by a Persian name (without direction marks)
    // and a role; the controls that react are buttons with a press action.
    void readByAssistiveTechnology_data()
    {
        // Rows carry an index because a ReadCase holds a std::function and has no meta-type
        // declared here. The test looks the case up again in the same vector.
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(readCases().size()); ++i)
            QTest::newRow(readCases()[size_t(i)].name) << i;
    }
    void readByAssistiveTechnology()
    {
        QFETCH(int, index);
        const ReadCase& c = readCases()[size_t(index)];
        QWidget host;
        QWidget* part = c.make(&host);
        // The interface belongs to Qt's accessibility cache, so the test must not delete it.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(part);
        QVERIFY(read);
        QCOMPARE(read->role(), c.role);
        QCOMPARE(read->text(QAccessible::Name), c.text);
        // A part without an action interface counts as not pressable. Testing the pointer first
        // keeps static parts, such as the pill or the fact line, from being dereferenced through
        // null.
        const bool pressable = read->actionInterface()
                               && read->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction());
        QCOMPARE(pressable, c.pressable);
    }

    void filterChipSelectionIsRead()
    {
        AdminFilterChips chips({{"", "همه"}, {"open", "باز"}}, QString(), [](const QString&) {});
        // The selection is moved after construction, so the states read below must follow the
        // change. A chip that lost the selection still has to report that it can be selected.
        chips.setSelected(QStringLiteral("open"));
        QAccessibleInterface* all = QAccessible::queryAccessibleInterface(chips.chipAt(0));
        QAccessibleInterface* open = QAccessible::queryAccessibleInterface(chips.chipAt(1));
        QVERIFY(all->state().selectable && !all->state().selected);
        QVERIFY(open->state().selected);
    }

    void searchBoxSearchesOnSubmitAndEmptying()
    {
        QStringList searched;
        AdminSearchBox box(QStringLiteral("جستجو"), [&](const QString& q) { searched << q; });
        QLineEdit* edit = box.field()->editor();
        QTest::keyClicks(edit, "  abc ");
        // Typing alone must not start a search, otherwise each key would send a request.
        QVERIFY(searched.isEmpty());
        QTest::keyClick(edit, Qt::Key_Return);
        // The spaces typed around the word are trimmed before the search is handed on.
        QCOMPARE(searched, QStringList{"abc"});
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Emptying the field searches at once with an empty text and without Return, which brings
        // the full list back. The comparison covers the whole history, so an extra call from
        // either step would fail as well.
        QCOMPARE(searched, (QStringList{"abc", ""}));
    }
};

QTEST_MAIN(TestAdminParts)
#include "tst_admin_parts.moc"
