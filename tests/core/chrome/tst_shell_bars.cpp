// The top bar's backdrop, the navigation bars at their widths, and the
// account controls that need no service: the bell's badge, the downloads
// button and the account menu's content for each kind of user.
#include "core/chrome/account_menu.h"
#include "core/chrome/bottom_nav_bar.h"
#include "core/chrome/compact_header.h"
#include "core/chrome/downloads_button.h"
#include "core/chrome/main_nav_bar.h"
#include "core/chrome/notification_bell.h"
#include "core/chrome/tab.h"
#include "core/chrome/top_bar_frame.h"
#include "kit/motion/animation.h"
#include "kit/tokens/fonts.h"
#include "kit/tokens/tokens.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/segmented_tabs.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QAccessible>
#include <QtTest>

namespace {
// Builds the user from the JSON form that CurrentUser takes. The id stays "u1", while an empty
// name or e-mail still goes in as a present key with an empty string, which the header card test
// relies on.
CurrentUser user(const char* role, const char* name = "Sara", const char* email = "sara@example.test")
{
    Json data = Json::object();
    data["id"] = "u1";
    data["display_name"] = name;
    data["email"] = email;
    data["role"] = role;
    return CurrentUser(data);
}
} // namespace

// Qt Test runs the private slots here as tests. A slot named with the suffix _data fills a table
// first, and its partner then runs once per row, reading columns with QFETCH. Column names and
// types must match between the two, and the values in a row follow the order of the addColumn
// calls.
class TestShellBars : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests. The animation driver is a shared instance, so manual mode holds
    // for the whole class: animations move when a test calls advance(), not with the wall clock.
    // The right-to-left direction is what the position checks on the bottom bar and the bell's
    // badge depend on.
    void initTestCase()
    {
        registerAppFonts();
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        AnimationDriver::instance().setManualForTest(true);
    }
    // Not run as a test although it is a private slot, because Qt Test skips slots that take
    // arguments.
    void advance(int ms) { AnimationDriver::instance().advanceForTest(ms); }

    // The rows fit a linear ramp over the first 120 px, with t held between 0 and 1. At 60, t is
    // 0.5: fill 0.62 × 0.5 = 0.31, shade 0.7 × (1 − 0.5) = 0.35, hairline 0.09 × 0.5 = 0.045,
    // sigma 22 × 0.5 = 11. The rows at -30 and 500 pin the two clamped ends.
    void backdrop_data()
    {
        QTest::addColumn<qreal>("offset");
        QTest::addColumn<qreal>("fill");
        QTest::addColumn<qreal>("shade");
        QTest::addColumn<qreal>("hairline");
        QTest::addColumn<qreal>("sigma");
        QTest::newRow("overscroll") << -30.0 << 0.0 << 0.7 << 0.0 << 0.0;
        QTest::newRow("0") << 0.0 << 0.0 << 0.7 << 0.0 << 0.0;
        QTest::newRow("60") << 60.0 << 0.31 << 0.35 << 0.045 << 11.0;
        QTest::newRow("120") << 120.0 << 0.62 << 0.0 << 0.09 << 22.0;
        QTest::newRow("500") << 500.0 << 0.62 << 0.0 << 0.09 << 22.0;
    }
    void backdrop()
    {
        QFETCH(qreal, offset);
        QFETCH(qreal, fill);
        QFETCH(qreal, shade);
        QFETCH(qreal, hairline);
        QFETCH(qreal, sigma);
        const TopBarBackdrop b = TopBarBackdrop::at(offset);
        // An absolute tolerance absorbs rounding in the interpolated values and also works where
        // the expected value is 0, where a purely relative comparison leaves no slack.
        QVERIFY(qAbs(b.fillOpacity - fill) < 1e-9);
        QVERIFY(qAbs(b.shadeOpacity - shade) < 1e-9);
        QVERIFY(qAbs(b.hairlineOpacity - hairline) < 1e-9);
        QVERIFY(qAbs(b.blurSigma - sigma) < 1e-9);
    }

    void frameFollowsTheScrollOffset()
    {
        QWidget window;
        window.resize(800, 600);
        // The window owns the area, and the area takes over the content through setWidget.
        // Deleting the area by hand further down is fine for Qt, since a destroyed child removes
        // itself from its parent.
        auto* area = new QScrollArea(&window);
        area->setGeometry(window.rect());
        auto* content = new QWidget;
        // The content must be much taller than the 600 px view, because a scroll bar clamps
        // setValue to its range and an offset of 60 would otherwise not be reached.
        content->setMinimumSize(700, 3000);
        area->setWidget(content);
        ScrollController controller;
        // The frame is a stack object with a parent, so it has to be declared after the window: it
        // is then destroyed first and the window does not try to delete it. It also goes before
        // the controller it reads from.
        TopBarFrame frame(&controller, &window);
        frame.setGeometry(0, 0, 800, 68);
        window.show();
        QCOMPARE(frame.backdrop().t, 0.0);
        controller.attach(area);
        // Half of the 120 px ramp, hence t = 60 / 120 = 0.5 below.
        area->verticalScrollBar()->setValue(60);
        QCOMPARE(frame.scrollOffset(), 60.0);
        QCOMPARE(frame.backdrop().t, 0.5);
        ScrollController other;
        frame.setScrollController(&other); // a tab without a scroll view reads 0
        QCOMPARE(frame.scrollOffset(), 0.0);
        // The first controller is still attached to the area, so its offset of 60 is read at once
        // without a new scroll event. Switching back also matters for lifetime: the second
        // controller is destroyed before the frame, the first one after it.
        frame.setScrollController(&controller);
        QCOMPARE(frame.scrollOffset(), 60.0);
        delete area; // the view goes: offset 0
        QCOMPARE(frame.scrollOffset(), 0.0);
    }

    // The segmented tabs start at exactly 940 px, so the rows at 940 and 939 sit on both sides of
    // the limit.
    void mainNavBarSelector_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("segmented");
        QTest::newRow("940") << 940 << true;
        QTest::newRow("939") << 939 << false;
        QTest::newRow("640") << 640 << false;
        QTest::newRow("1280") << 1280 << true;
    }
    void mainNavBarSelector()
    {
        QFETCH(int, width);
        QFETCH(bool, segmented);
        QList<Tab> chosen;
        MainNavBar bar(Tab::films, nullptr, nullptr, [&](Tab t) { chosen << t; });
        bar.resize(width, MainNavBar::kHeight);
        bar.show();
        QCOMPARE(bar.sizeHint().height(), 68);
        QCOMPARE(bar.usesSegmentedTabs(), segmented);
        // The two layouts exclude each other: the browse button exists just when the segments are
        // not in use, and the accessor gives null otherwise.
        QCOMPARE(bar.browseMenuButton() != nullptr, !segmented);
        if (segmented) {
            QCOMPARE(bar.tabItems().size(), 5);
            QCOMPARE(bar.selectedSegment(), 2);
            QVERIFY(bar.tabItems()[2]->isSelected());
            // Segment 4 is My List, as segment 2 is films. Comparing the whole list also shows
            // that building, showing and resizing the bar reported no tab of their own.
            bar.tabItems()[4]->activate();
            QCOMPARE(chosen, QList<Tab>{Tab::myList});
        } else {
            QCOMPARE(bar.browseMenuButton()->text(), tabLabel(Tab::films));
        }
        // Search sits outside the five segments and is present at both widths. The check looks at
        // the last entry because the wide rows have already recorded My List.
        bar.searchButton()->activate();
        QCOMPARE(chosen.last(), Tab::search);
    }

    // Search and "no tab" both leave the segments without a selection, reported as index -1. They
    // differ in the search button, which is selected for search alone.
    void mainNavBarWithSearchOrNoTab()
    {
        MainNavBar bar(Tab::search, nullptr, nullptr, {});
        bar.resize(1280, 68);
        bar.show();
        QVERIFY(bar.searchButton()->isSelected());
        QCOMPARE(bar.segmentedTabs()->selectedIndex(), -1);
        for (NavTabItem* item : bar.tabItems())
            QVERIFY(!item->isSelected());

        bar.setCurrentTab(std::nullopt); // the title page's bar
        QVERIFY(!bar.searchButton()->isSelected());
        QCOMPARE(bar.selectedSegment(), -1);
        // 800 is under the 940 limit, so the bar that is already on screen swaps its segments for
        // the browse button. That button carries the generic word when the current tab is search
        // or none, and the tab's own label otherwise.
        bar.resize(800, 68);
        QCOMPARE(bar.browseMenuButton()->text(), QStringLiteral("مرور"));
        bar.setCurrentTab(Tab::search);
        QCOMPARE(bar.browseMenuButton()->text(), QStringLiteral("مرور"));
        bar.setCurrentTab(Tab::newHot);
        QCOMPARE(bar.browseMenuButton()->text(), tabLabel(Tab::newHot));
    }

    void navTabItemStyles()
    {
        NavTabItem item(tabLabel(Tab::home), false, [] {});
        QCOMPARE(item.labelStyle().color, Palette::textSecondary);
        QCOMPARE(item.labelStyle().weight, 500);
        item.forceStatesForPreview(true, false, false);
        QCOMPARE(item.labelStyle().color, withAlpha(Palette::textPrimary, 0.85));
        // The forced state from the previous step is still on, so this shows that selection wins
        // over it: the colour goes to full textPrimary rather than the 85 % version.
        item.setSelected(true);
        QCOMPARE(item.labelStyle().color, Palette::textPrimary);
        QCOMPARE(item.labelStyle().weight, 700);
        QCOMPARE(item.labelStyle().size, 14.5);
    }

    // An empty title stands for the brand: the test expects the brand exactly when the title is
    // empty. The search button disappears on the search tab itself.
    void compactHeader_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("search");
        QTest::newRow("home") << int(Tab::home) << QString() << true;
        QTest::newRow("series") << int(Tab::series) << QString() << true;
        QTest::newRow("newHot") << int(Tab::newHot) << tabLabel(Tab::newHot) << true;
        QTest::newRow("myList") << int(Tab::myList) << tabLabel(Tab::myList) << true;
        QTest::newRow("search") << int(Tab::search) << tabLabel(Tab::search) << false;
    }
    void compactHeader()
    {
        QFETCH(int, tab);
        QFETCH(QString, title);
        QFETCH(bool, search);
        CompactHeader header(Tab::home, nullptr, {});
        header.resize(400, 58);
        header.show();
        // The header is built on home and then switched, so the other rows exercise the update
        // path and not just the constructor.
        header.setCurrentTab(Tab(tab));
        QCOMPARE(header.titleText(), title);
        QCOMPARE(header.showsBrand(), title.isEmpty());
        QCOMPARE(header.searchButton()->isVisible(), search);
        QCOMPARE(header.sizeHint().height(), 6 + 44 + 8);
    }

    void bottomBar()
    {
        QWidget parent;
        parent.resize(400, 800);
        QList<Tab> chosen;
        // Series has no entry of its own in this bar, so the selection falls back to home. The bar
        // is declared after its parent for the same reason as the frame above: it must be
        // destroyed first.
        BottomNavBar bar(Tab::series, [&](Tab t) { chosen << t; }, &parent);
        // The full height is 80, a 22 px shade above 58 px of entries, so the strip starts at y =
        // 720 in the 800 px parent.
        bar.place(QRect(0, 800 - bar.fullHeight(), 400, bar.fullHeight()));
        parent.show();
        QCOMPARE(bar.fullHeight(), 22 + 58);
        QCOMPARE(bar.selectedEntry(), Tab::home);
        QList<Tab> order;
        for (BottomNavItem* item : bar.items())
            order << item->tab();
        QCOMPARE(order, (QList<Tab>{Tab::home, Tab::newHot, Tab::search, Tab::myList}));
        // Right to left: the first entry is at the right end.
        QVERIFY(bar.items()[0]->x() > bar.items()[3]->x());
        // Four entries share the 400 px width equally.
        QCOMPARE(bar.items()[0]->width(), 100);
        QVERIFY(bar.items()[0]->isSelected());
        QCOMPARE(bar.items()[0]->iconName(), QStringLiteral("home_rounded"));
        QCOMPARE(bar.items()[1]->iconName(), QStringLiteral("local_fire_department_outlined"));
        // The shade lets the pointer through to the content.
        QVERIFY(bar.shade()->testAttribute(Qt::WA_TransparentForMouseEvents));
        // A widget's geometry is relative to its parent, so y = 720 means the shade is laid out in
        // the page's coordinates, not the bar's. It covers the top 22 px of the strip.
        QCOMPARE(bar.shade()->geometry(), QRect(0, 800 - 80, 400, 22));

        bar.items()[3]->activate();
        QCOMPARE(chosen, QList<Tab>{Tab::myList});
        // Activating an entry reports the tab through the callback; the owner then sets the
        // current tab, and the test plays that part here.
        bar.setCurrentTab(Tab::myList);
        QVERIFY(bar.items()[3]->isSelected());
        QVERIFY(!bar.items()[0]->isSelected());
        // Long enough for the selection animation to settle, so the end values can be compared
        // exactly: the indicator grows to 24 on the new entry and closes to 0 on the old one.
        advance(300);
        QCOMPARE(bar.items()[3]->indicatorWidth(), 24.0);
        QCOMPARE(bar.items()[0]->indicatorWidth(), 0.0);
        QCOMPARE(bar.items()[3]->iconScale(), 1.06);
        // Assistive technology hears a Persian name and the selected state,
        // with no English description.
        for (int i : {0, 3}) {
            // Qt keeps and owns the interface it returns, so the test must not delete it. Entry 3
            // is the selected one by now and entry 0 the counterexample.
            QAccessibleInterface* entry = QAccessible::queryAccessibleInterface(bar.items()[i]);
            QVERIFY(entry);
            QCOMPARE(entry->role(), QAccessible::Button);
            QCOMPARE(entry->text(QAccessible::Name), tabLabel(bar.items()[i]->tab()));
            QVERIFY(entry->text(QAccessible::Description).isEmpty());
            QVERIFY(entry->state().selectable);
            QCOMPARE(bool(entry->state().selected), i == 3);
            QVERIFY(entry->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        }
    }

    // The badge shows Persian digits up to 99 and a capped "99+" from 100 on. Zero changes the
    // icon and sends the scale to 0.
    void bellBadge_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("0") << 0 << QString() << QStringLiteral("notifications_none_rounded") << 0.0;
        QTest::newRow("7") << 7 << QStringLiteral("۷") << QStringLiteral("notifications_rounded") << 1.0;
        QTest::newRow("99") << 99 << QStringLiteral("۹۹") << QStringLiteral("notifications_rounded") << 1.0;
        QTest::newRow("100") << 100 << QStringLiteral("۹۹+") << QStringLiteral("notifications_rounded") << 1.0;
        QTest::newRow("250") << 250 << QStringLiteral("۹۹+") << QStringLiteral("notifications_rounded") << 1.0;
    }
    void bellBadge()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QFETCH(QString, icon);
        QFETCH(qreal, scale);
        int taps = 0;
        NotificationBell bell(0, [&] { ++taps; });
        bell.show();
        QCOMPARE(bell.badgeScale(), 0.0);
        bell.setUnreadCount(count);
        QCOMPARE(bell.iconName(), icon);
        // The text is not compared for zero, because the badge then holds the digit zero rather
        // than the empty string in the row, as the shrinking test shows.
        if (count > 0)
            QCOMPARE(bell.badgeText(), text);
        // The target changes as soon as the count is set, while the drawn scale follows with the
        // animation and is compared after 450 ms.
        QCOMPARE(bell.badgeTargetScale(), scale);
        advance(450);
        QCOMPARE(bell.badgeScale(), scale);
        QCOMPARE(bell.badgeBox()->isVisible(), scale > 0);
        bell.activate();
        QCOMPARE(taps, 1);
        QCOMPARE(bell.accessibleName(), QStringLiteral("اعلان‌ها"));
    }

    void bellBadgeShrinksAway()
    {
        // A bell built with a count starts at full scale with no entrance animation, unlike one
        // whose count arrives later.
        NotificationBell bell(5, {});
        bell.show();
        QCOMPARE(bell.badgeScale(), 1.0);
        bell.setUnreadCount(0);
        // 200 ms lands in the middle of the shrink, so the box is still on screen although the
        // text has already changed. The further 300 ms finishes it, and the box is hidden once the
        // scale is 0.
        advance(200);
        QVERIFY(bell.badgeScale() > 0 && bell.badgeScale() < 1);
        QCOMPARE(bell.badgeText(), QStringLiteral("۰"));
        advance(300);
        QCOMPARE(bell.badgeScale(), 0.0);
        QVERIFY(!bell.badgeBox()->isVisible());
    }

    // In the bar, the count sits on the bell's top start corner and reaches
    // out past it: most of the bell stays in sight, and the badge's glow
    // fades out above it rather than ending in a hard edge.
    void bellBadgeLeavesTheBellInSight()
    {
        QWidget bar;
        bar.setAutoFillBackground(true);
        QPalette dark = bar.palette();
        dark.setColor(QPalette::Window, Palette::background);
        bar.setPalette(dark);
        bar.resize(200, 80);
        auto* bell = new NotificationBell(7, {}, &bar);
        bell->setGeometry(80, 20, NotificationBell::kSize, NotificationBell::kSize);
        bar.show();
        advance(500);
        QWidget* box = bell->badgeBox();
        QVERIFY(box->isVisible());
        // With the button at (80, 20) and 40 px wide, trimming 8 px from each side leaves a 24 ×
        // 24 square at (88, 28).
        const QRect bellIcon = QRect(bell->pos(), bell->size())
                                   .adjusted(8, 8, -8, -8); // the 24 px bell in the 40 px button
        // Mapped into the bar's coordinates so that it can be compared with the bell's rectangle.
        const QRect badge(box->mapTo(&bar, QPoint()), box->size());
        const QRect covered = badge.intersected(bellIcon);
        // At most a third of the bell may be covered: of 576 square pixels, up to 192. Multiplying
        // by 3 avoids an integer division that would round.
        QVERIFY2(covered.width() * covered.height() * 3 <= bellIcon.width() * bellIcon.height(),
                 qPrintable(QStringLiteral("the badge %1,%2 %3x%4 covers %5x%6 of the bell")
                                .arg(badge.x()).arg(badge.y()).arg(badge.width()).arg(badge.height())
                                .arg(covered.width()).arg(covered.height())));
        // At the start (right) side and above the bell, past the button's box.
        QVERIFY(badge.right() > bellIcon.right() && badge.top() < bellIcon.top());
        const QImage picture = bar.grab().toImage();
        const QColor ground = picture.pixelColor(5, 5);
        // Samples 3 px above the badge's top edge, where the glow should still tint the ground.
        // The reference pixel is in the bar's far corner, away from the bell.
        const QColor above = picture.pixelColor(badge.center().x(), badge.top() - 3);
        QVERIFY2(above.red() > ground.red() + 6, qPrintable(above.name() + QStringLiteral(" on ") + ground.name()));
    }

    void downloadsButton_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("active");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("badge");
        QTest::newRow("none") << 0 << 0 << false << QStringLiteral("download_for_offline_outlined") << false;
        QTest::newRow("finished only") << 3 << 0 << true << QStringLiteral("download_for_offline_outlined") << false;
        QTest::newRow("two active") << 3 << 2 << true << QStringLiteral("downloading_rounded") << true;
    }
    void downloadsButton()
    {
        QFETCH(int, items);
        QFETCH(int, active);
        QFETCH(bool, shown);
        QFETCH(QString, icon);
        QFETCH(bool, badge);
        QWidget parent;
        // Showing a parent also shows children that were not hidden explicitly, so the button has
        // to hide itself for the check after parent.show() to hold.
        auto* button = new DownloadsButton(&parent);
        parent.show();
        QVERIFY(!button->isVisible()); // nothing until there are downloads
        button->showCounts(items, active);
        QCOMPARE(button->isVisible(), shown);
        // The number of items decides whether the button shows; the number of active ones decides
        // the icon and the badge, so three finished downloads give a plain button.
        QCOMPARE(button->iconName(), icon);
        QCOMPARE(button->isBadgeVisible(), badge);
        if (badge)
            QCOMPARE(button->badgeText(), QStringLiteral("۲"));
        QCOMPARE(button->sizeHint(), QSize(46, 40));
    }

    // An empty role stands for nobody signed in. Admin and moderator get one tile more than a
    // plain user, the management tile, which makes 6 instead of 5.
    void menuContent_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("tiles");
        QTest::addColumn<bool>("admin");
        QTest::newRow("signed out") << QString() << 3 << false;
        QTest::newRow("user") << QStringLiteral("user") << 5 << false;
        QTest::newRow("admin") << QStringLiteral("admin") << 6 << true;
        QTest::newRow("moderator") << QStringLiteral("moderator") << 6 << true;
    }
    void menuContent()
    {
        QFETCH(QString, role);
        QFETCH(int, tiles);
        QFETCH(bool, admin);
        std::optional<CurrentUser> u;
        if (!role.isEmpty())
            u = user(role.toUtf8().constData());
        QList<AccountMenuDestination> opened;
        int signOuts = 0;
        AccountMenu menu(u, [&](AccountMenuDestination d) { opened << d; }, [&] { ++signOuts; });
        QCOMPARE(menu.tiles().size(), tiles);
        QCOMPARE(menu.hasDivider(), u.has_value());
        QCOMPARE(menu.tileTitled(QStringLiteral("مدیریت")) != nullptr, admin);
        QCOMPARE(menu.tileTitled(QStringLiteral("پشتیبانی")) != nullptr, u.has_value());
        if (u) {
            QVERIFY(qobject_cast<AccountHeaderCard*>(menu.header()));
            MenuEntryTile* out = menu.tileTitled(QStringLiteral("خروج از حساب"));
            QVERIFY(out && out->isDestructive());
            QCOMPARE(menu.tiles().last(), out);
            out->activate();
            QCOMPARE(signOuts, 1);
            // static_cast checks nothing at run time; it relies on the header having just been
            // verified as an AccountHeaderCard.
            static_cast<Pressable*>(menu.header())->activate();
            QCOMPARE(opened.last(), AccountMenuDestination::accountPage);
        } else {
            auto* prompt = qobject_cast<SignInPromptCard*>(menu.header());
            QVERIFY(prompt);
            prompt->button()->activate();
            QCOMPARE(opened.last(), AccountMenuDestination::signIn);
        }
        // Joining a party is offered in every row, signed in or not, so this runs after both
        // branches.
        menu.tileTitled(QStringLiteral("پیوستن به دورهمی"))->activate();
        QCOMPARE(opened.last(), AccountMenuDestination::joinParty);
    }

    void headerCardShowsTheEmailOnlyWhenItAddsSomething()
    {
        QVERIFY(AccountHeaderCard(user("user", "Sara", "sara@example.test"), {}).showsEmail());
        QVERIFY(!AccountHeaderCard(user("user", "Sara", ""), {}).showsEmail());
        // Without a display name the e-mail is the name: not shown twice.
        QVERIFY(!AccountHeaderCard(user("user", "", "sara@example.test"), {}).showsEmail());
    }

    void tileChevronSlidesInOnHighlight()
    {
        MenuEntryTile tile(Icon("download_rounded"), Palette::brandRed, QStringLiteral("دانلود‌ها"), QStringLiteral("x"), [] {});
        tile.resize(320, 60);
        tile.show();
        QCOMPARE(tile.chevronOpacity(), 0.0);
        QCOMPARE(tile.chevronOffset(), 0.3);
        // The chevron rests invisible and shifted by 0.3; highlighting fades it in and brings the
        // shift to 0 together, both settled within 300 ms.
        tile.forceStatesForPreview(true, false, false);
        advance(300);
        QCOMPARE(tile.chevronOpacity(), 1.0);
        QCOMPARE(tile.chevronOffset(), 0.0);
        QVERIFY(MenuEntryTile::destructiveTitleColor() != Palette::danger);
    }
};

// Supplies main() with the application object the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestShellBars)
#include "tst_shell_bars.moc"
