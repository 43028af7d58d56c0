/*
 * Puts the shared animation driver on its manual clock before the navigator is built, so
 * animations move only through advance(). The destructor switches that driver back for the whole
 * program, so another such window still alive would lose its manual clock too.
 */
#include "support/navigator_window.h"
#include "kit/layers/navigator.h"
#include "kit/motion/animation.h"

#include <QTest>

NavigatorWindow::NavigatorWindow(NavigatorWindowSetup setup)
    : m_stepMs(setup.stepMs)
{
    AnimationDriver::instance().setManualForTest(true);
    if (setup.direction)
        window.setLayoutDirection(*setup.direction);
    window.resize(setup.size);
    nav = new Navigator(&window);
    nav->resize(setup.size);
    first = new QWidget;
    nav->pushRoute(std::make_unique<Route>([this] { return first; }), false);
    window.show();
    switch (setup.wait) {
    case NavigatorWindowSetup::Wait::exposed:
        QVERIFY2(QTest::qWaitForWindowExposed(&window), "window not shown");
        break;
    case NavigatorWindowSetup::Wait::active:
        window.activateWindow();
        // Only warns, so the test goes on with an inactive window.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("window not active");
        break;
    case NavigatorWindowSetup::Wait::none:
        break;
    }
}

NavigatorWindow::~NavigatorWindow()
{
    AnimationDriver::instance().setManualForTest(false);
}

void NavigatorWindow::advance(int ms)
{
    AnimationDriver::instance().advanceForTest(ms, m_stepMs);
}
