// The width rules of the panel's parts (list tile, toolbar, grid), the meta
// line, the more menu's dividers, the status pill and the filter chips.
#include "admin/kit/admin_filter_chips.h"
#include "admin/kit/admin_grid.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/kit/admin_search_box.h"
#include "admin/kit/admin_toolbar.h"
#include "admin/kit/more_menu_button.h"
#include "admin/kit/status_pill.h"
#include "kit/controls/search_field.h"

#include <QLineEdit>
#include <QtTest>

namespace {
QWidget* action() { return new QWidget; }

AdminListTile* tile(int actions, QWidget* parent)
{
    AdminListTile::Fields f;
    f.title = QStringLiteral("عنوان");
    f.meta = {QStringLiteral("a")};
    for (int i = 0; i < actions; ++i) {
        QWidget* a = action();
        a->setFixedSize(36, 36);
        f.actions.push_back(a);
    }
    return new AdminListTile(std::move(f), parent);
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
        QCOMPARE(AdminListTile::actionsUnder(width, actions), under);
        QWidget host;
        AdminListTile* t = tile(actions, &host);
        t->resize(width, 120);
        host.show();
        QCOMPARE(t->areActionsUnder(), under);
    }

    void metaLine_data()
    {
        QTest::addColumn<QStringList>("meta");
        QTest::addColumn<QString>("line");
        QTest::newRow("all") << QStringList{"a", "b", "c"} << "a  ·  b  ·  c";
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
        QCOMPARE(AdminToolbar::isOneRow(639, true), false);
        QCOMPARE(AdminToolbar::isOneRow(640, true), true);
        QCOMPARE(AdminToolbar::isOneRow(900, false), false);
        QWidget host;
        auto* bar = new AdminToolbar(new QWidget, nullptr, {action(), action()}, QMargins(), &host);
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
        QTest::newRow("exact fit of 3") << 774.0 << 250.0 << 6 << 1 << 3;
        QTest::newRow("just under 3") << 773.0 << 250.0 << 6 << 1 << 2;
        QTest::newRow("narrow held to 1") << 100.0 << 250.0 << 6 << 1 << 1;
        QTest::newRow("wide held to max") << 5000.0 << 250.0 << 6 << 1 << 6;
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
            w->setMinimumHeight(i == 1 ? 90 : 40);
            w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            kids.push_back(w);
        }
        auto* grid = new AdminGrid(kids, 250, 6, 1, &host);
        grid->setLayoutDirection(Qt::LeftToRight);
        grid->resize(800, 400);
        host.show();
        QCOMPARE(grid->columns(), 3);
        QCOMPARE(grid->rowsFor(800), 3);
        // One row's children all take the tallest's height; cells are equal.
        QCOMPARE(kids[0]->height(), kids[1]->height());
        QCOMPARE(kids[2]->height(), kids[1]->height());
        QCOMPARE(kids[0]->width(), kids[2]->width());
        QCOMPARE(kids[3]->y(), kids[0]->height() + AdminGrid::kSpacing);
        // The last row holds one child in a cell of the same width.
        QCOMPARE(kids[6]->width(), kids[0]->width());
        QCOMPARE(kids[6]->x(), 0);
    }

    void moreMenuDividers_data()
    {
        QTest::addColumn<QList<bool>>("destructive");
        QTest::addColumn<QString>("lines");   // d: divider, digit: entry
        QTest::newRow("none destructive") << QList<bool>{false, false} << "01";
        QTest::newRow("last destructive") << QList<bool>{false, false, true} << "01d2";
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
        for (const MoreMenuLine& l : moreMenuLines(actions))
            got += l.divider ? QStringLiteral("d") : QString::number(l.index);
        QCOMPARE(got, lines);
        MoreMenuPanel panel(actions, [](int) {});
        QCOMPARE(panel.entryCount(), int(actions.size()));
        QCOMPARE(panel.dividerCount(), int(lines.count(QLatin1Char('d'))));
    }

    void statusPill()
    {
        StatusPill running(Json("running"));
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
        QVERIFY(chips.isSelectedAt(0));
        chips.tapForTest(1);
        QCOMPARE(picked, QStringList{"pending"});
        chips.setSelected("pending");
        QVERIFY(!chips.isSelectedAt(0));
        QVERIFY(chips.isSelectedAt(1));
    }

    void searchBoxSearchesOnSubmitAndEmptying()
    {
        QStringList searched;
        AdminSearchBox box(QStringLiteral("جستجو"), [&](const QString& q) { searched << q; });
        QLineEdit* edit = box.field()->editor();
        QTest::keyClicks(edit, "  abc ");
        QVERIFY(searched.isEmpty());
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(searched, QStringList{"abc"});
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(searched, (QStringList{"abc", ""}));
    }
};

QTEST_MAIN(TestAdminParts)
#include "tst_admin_parts.moc"
