/*
 * Drives real HomeShell widgets with a clock that is moved by hand. initTestCase() puts the shared
 * AnimationDriver in manual mode, after which advance() moves its animations on. A test that needs
 * a shell builds its own, fills a page with fillPage() so that it can scroll, changes tabs through
 * selectTab() or requestedTab(), and reads back pages, scroll offsets and the fade value.
 * requestedTab() lives outside the shell, so what one test leaves in it can reach the next.
 */
#include "core/chrome/bottom_nav_bar.h"
#include "core/chrome/compact_header.h"
#include "core/shell/home_shell.h"
#include "core/chrome/main_nav_bar.h"
#include "core/chrome/title_list_page.h"
#include "core/chrome/tab.h"
#include "kit/motion/animation.h"
#include "kit/tokens/fonts.h"
#include "kit/tokens/tokens.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {
// Ids and titles are numbered from 0, so no two rows are the same title.
QList<Title> manyTitles(int n)
{
    QList<Title> titles;
    for (int i = 0; i < n; ++i) {
        Title t = titleStub(QString::number(i));
        t.titleEn = QStringLiteral("Title %1").arg(i);
        titles << t;
    }
    return titles;
}

// Fills the page of `tab` with enough rows to scroll and returns its scroll bar.
QScrollBar* fillPage(HomeShell& shell, Tab tab)
{
    auto* page = qobject_cast<TitleListPage*>(shell.pageFor(tab));
    Q_ASSERT(page);
    page->setTitles(manyTitles(80), QString());
    // The scroll range grows only once the new rows are laid out, which takes event processing.
    // The loop stops at a range of 1000 or after 50 rounds without reporting a failure; with a
    // shorter range, a later setValue(600) could be cut down to the maximum.
    QScrollBar* bar = page->scrollArea()->verticalScrollBar();
    for (int i = 0; i < 50 && bar->maximum() < 1000; ++i)
        QCoreApplication::processEvents();
    return bar;
}
} // namespace

class TestShell : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        registerAppFonts();
        // Set before any widget exists, so every shell is built right to left.
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        AnimationDriver::instance().setManualForTest(true);
    }
    // Stands among the slots but is not run as a test, because Qt Test skips slots that take
    // parameters.
    void advance(int ms) { AnimationDriver::instance().advanceForTest(ms); }

    void labelsAndOrder()
    {
        QCOMPARE(tabLabel(Tab::home), QStringLiteral("خانه"));
        QCOMPARE(tabLabel(Tab::series), QStringLiteral("سریال\u200Cها"));
        QCOMPARE(tabLabel(Tab::films), QStringLiteral("فیلم\u200Cها"));
        QCOMPARE(tabLabel(Tab::newHot), QStringLiteral("تازه و داغ"));
        QCOMPARE(tabLabel(Tab::myList), QStringLiteral("فهرست من"));
        QCOMPARE(tabLabel(Tab::search), QStringLiteral("جستجو"));
        QCOMPARE(tabName(Tab::newHot), QStringLiteral("Tab.newHot"));
        QCOMPARE(contentTabIndex(Tab::myList), 4);
        // Search has no place among the content tabs and gives the same -1 as no tab at all.
        QCOMPARE(contentTabIndex(Tab::search), -1);
        QCOMPARE(contentTabIndex(std::nullopt), -1);
    }

    void pagesAreBuiltOnFirstVisitAndKept()
    {
        HomeShell shell;
        // With no fade, a page is fully shown right after selectTab() and the test needn't move
        // the clock.
        shell.setContentFadeMs(0);
        shell.resize(1280, 720);
        shell.show();
        QCOMPARE(shell.currentTab(), Tab::home);
        QVERIFY(shell.isVisited(Tab::home));
        for (Tab tab : {Tab::series, Tab::films, Tab::newHot, Tab::myList, Tab::search})
            QVERIFY2(!shell.isVisited(tab), qPrintable(tabName(tab)));

        QScrollBar* homeBar = fillPage(shell, Tab::home);
        QVERIFY(homeBar->maximum() > 500);
        homeBar->setValue(400);
        QWidget* homePage = shell.pageFor(Tab::home);

        shell.selectTab(Tab::series);
        QCOMPARE(shell.currentTab(), Tab::series);
        QVERIFY(shell.isVisited(Tab::series));
        QVERIFY(!shell.isVisited(Tab::films));
        QVERIFY(!homePage->isVisible());
        QVERIFY(shell.pageFor(Tab::series)->isVisible());
        QScrollBar* seriesBar = fillPage(shell, Tab::series);
        // Differs from the 400 on the home page, so a mix-up of the two controllers would show
        // below.
        seriesBar->setValue(150);

        shell.selectTab(Tab::home);
        // The same pointer proves that the page was kept, and with it the scroll position of 400.
        QCOMPARE(shell.pageFor(Tab::home), homePage); // not rebuilt
        QVERIFY(homePage->isVisible());
        QCOMPARE(homeBar->value(), 400);
        QCOMPARE(shell.scrollControllerFor(Tab::home)->offset(), 400.0);
        QCOMPARE(shell.scrollControllerFor(Tab::series)->offset(), 150.0);
        // The bar follows the shown tab's controller.
        QCOMPARE(shell.topBar()->scrollController(), shell.scrollControllerFor(Tab::home));
        QCOMPARE(shell.topBar()->scrollOffset(), 400.0);
    }

    void switchingFadesTheContentIn()
    {
        HomeShell shell;
        shell.resize(1280, 720);
        shell.show();
        QCOMPARE(shell.contentFadeValue(), 1.0); // the first page shows without a fade
        shell.selectTab(Tab::newHot);
        QCOMPARE(shell.contentFadeValue(), 0.0);
        advance(140);
        // At 140 ms the fade is under way, and at 140 + 150 = 290 ms it must be over, so its
        // length lies between those two.
        QVERIFY(shell.contentFadeValue() > 0.3 && shell.contentFadeValue() < 1.0);
        advance(150);
        QCOMPARE(shell.contentFadeValue(), 1.0);
        // Back to a kept page: the fade runs again.
        shell.selectTab(Tab::home);
        QCOMPARE(shell.contentFadeValue(), 0.0);
        advance(300);
        QCOMPARE(shell.contentFadeValue(), 1.0);
    }

    void secondTapScrollsToTheTop()
    {
        HomeShell shell;
        shell.setContentFadeMs(0);
        shell.resize(1280, 720);
        shell.show();
        QScrollBar* bar = fillPage(shell, Tab::home);
        bar->setValue(600);
        // Selecting the tab already shown doesn't switch or rebuild anything; it starts an
        // animated scroll to the top.
        shell.selectTab(Tab::home);
        QCOMPARE(shell.currentTab(), Tab::home);
        QVERIFY(shell.scrollControllerFor(Tab::home)->isAnimating());
        advance(260);
        // At 260 of 520 ms the bar has to be on its way, which rules out a jump.
        QVERIFY(bar->value() > 0 && bar->value() < 600);
        advance(270); // 520 ms in all
        QCOMPARE(bar->value(), 0);
        QVERIFY(!shell.scrollControllerFor(Tab::home)->isAnimating());
        QCOMPARE(shell.pageFor(Tab::home)->isVisible(), true);
    }

    void hiddenPageAnimationsPause()
    {
        HomeShell shell;
        shell.setContentFadeMs(0);
        shell.resize(1280, 720);
        shell.show();
        QScrollBar* bar = fillPage(shell, Tab::home);
        bar->setValue(600);
        shell.selectTab(Tab::home); // starts the scroll to the top
        advance(100);
        const int at = bar->value();
        QVERIFY(at > 0 && at < 600);
        shell.selectTab(Tab::myList); // the home page is hidden: its clock stops
        // 600 ms is longer than the whole 520 ms scroll, so the bar would reach 0 here if the
        // hidden page's clock still ran.
        advance(600);
        QCOMPARE(bar->value(), at);
        shell.selectTab(Tab::home); // shown again: it carries on
        // About 420 ms of the scroll were left when the page was hidden, so this is enough to
        // finish it.
        advance(600);
        QCOMPARE(bar->value(), 0);
    }

    void secondTapWithoutAScrollViewDoesNothing()
    {
        ScrollController controller;
        QVERIFY(!controller.hasClients());
        // No scroll view is attached, so there is nothing to move: the call must neither start an
        // animation nor change the offset.
        controller.animateTo(0, 520, QEasingCurve());
        QVERIFY(!controller.isAnimating());
        QCOMPARE(controller.offset(), 0.0);
    }

    void requestedTabIsConsumed()
    {
        requestedTab().set(Tab::films); // set before the shell exists: not read
        HomeShell shell;
        shell.setContentFadeMs(0);
        shell.resize(1280, 720);
        shell.show();
        QCOMPARE(shell.currentTab(), Tab::home);
        // The early request was not followed, as the shell still shows home. The test empties the
        // value itself before it makes the next request.
        requestedTab().set(std::nullopt);

        QScrollBar* bar = fillPage(shell, Tab::home);
        bar->setValue(300);
        // Unlike selectTab(Tab::home), which would scroll to the top, a request for the current
        // tab leaves the position of 300 alone.
        requestedTab().set(Tab::home); // the current tab: only reset, no scroll to the top
        QCOMPARE(requestedTab().value(), std::nullopt);
        QVERIFY(!shell.scrollControllerFor(Tab::home)->isAnimating());
        QCOMPARE(bar->value(), 300);

        requestedTab().set(Tab::search);
        // The shell resets the value as part of handling it, within set() itself, so the same tab
        // can be requested again later.
        QCOMPARE(requestedTab().value(), std::nullopt);
        QCOMPARE(shell.currentTab(), Tab::search);
        QVERIFY(shell.isVisited(Tab::search));
    }

    // 639 and 640 pin the boundary: 640 itself already gets the wide layout. 400 and 1280 stand
    // well inside each side.
    void compactSwitchAt640_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        QTest::newRow("639") << 639 << true;
        QTest::newRow("640") << 640 << false;
        QTest::newRow("400") << 400 << true;
        QTest::newRow("1280") << 1280 << false;
    }
    void compactSwitchAt640()
    {
        QFETCH(int, width);
        QFETCH(bool, compact);
        HomeShell shell;
        shell.setContentFadeMs(0);
        shell.resize(width, 720);
        shell.show();
        QCOMPARE(shell.isCompactLayout(), compact);
        // The bars of the layout not in use are null, so callers have to check the layout or the
        // pointer first.
        QCOMPARE(shell.compactHeader() != nullptr, compact);
        QCOMPARE(shell.bottomBar() != nullptr, compact);
        QCOMPARE(shell.mainNavBar() != nullptr, !compact);
        const int bottomInset = safeAreaInsetsOf(shell.pageFor(Tab::home)).bottom();
        if (compact) {
            // The page is told to keep free exactly the height that the bottom bar covers, shade
            // included; the wide layout has no such bar and keeps 0.
            QCOMPARE(bottomInset, shell.bottomBar()->fullHeight());
            QCOMPARE(shell.bottomBar()->fullHeight(), BottomNavBar::kShadeHeight + BottomNavBar::kRowHeight);
            QCOMPARE(shell.bottomBar()->geometry().bottom(), shell.rect().bottom());
        } else {
            QCOMPARE(bottomInset, 0);
        }
        QCOMPARE(shell.topBar()->geometry().top(), 0);
        QCOMPARE(shell.topBar()->width(), width);
    }

    void resizingAcross640KeepsTabAndPages()
    {
        HomeShell shell;
        shell.setContentFadeMs(0);
        shell.resize(1280, 720);
        shell.show();
        shell.selectTab(Tab::films);
        QScrollBar* bar = fillPage(shell, Tab::films);
        bar->setValue(200);
        QWidget* filmsPage = shell.pageFor(Tab::films);
        // Home was built at the start and is hidden now; it is compared too, to show that hidden
        // pages also survive the change of layout.
        QWidget* homePage = shell.pageFor(Tab::home);

        shell.resize(600, 720);
        QVERIFY(shell.isCompactLayout());
        QCOMPARE(shell.currentTab(), Tab::films);
        QCOMPARE(shell.pageFor(Tab::films), filmsPage);
        QCOMPARE(shell.pageFor(Tab::home), homePage);
        // bar was taken before the resize, so reading it relies on the page and its scroll area
        // not being rebuilt.
        QCOMPARE(bar->value(), 200);
        // Series and films have no entry of their own: the bottom bar marks home.
        QCOMPARE(shell.bottomBar()->selectedEntry(), Tab::home);
        // The header still names the real tab, although the bottom bar can only mark home for it.
        QCOMPARE(shell.compactHeader()->currentTab(), Tab::films);
        QCOMPARE(shell.topBar()->scrollController(), shell.scrollControllerFor(Tab::films));

        shell.resize(900, 720);
        QVERIFY(!shell.isCompactLayout());
        QVERIFY(shell.bottomBar() == nullptr);
        QCOMPARE(shell.mainNavBar()->currentTab(), std::optional<Tab>(Tab::films));
        QCOMPARE(shell.pageFor(Tab::films), filmsPage);
        // The inset set for the bottom bar has to go away again with the bar, or the wide page
        // would keep an empty strip.
        QCOMPARE(safeAreaInsetsOf(filmsPage).bottom(), 0);
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
