#pragma once
// A shown window whose whole area is a navigator with an empty first page;
// the animation clock runs by hand while it lives.
#include <QSize>
#include <QWidget>
#include <optional>

class Navigator;

struct NavigatorWindowSetup
{
    enum class Wait {
        exposed, // fail the test when the window is not exposed
        active,  // activate the window and warn when it does not become active
        none,
    };

    QSize size{800, 600};
    std::optional<Qt::LayoutDirection> direction = std::nullopt; // the application's when not given
    int stepMs = 10;                              // the animation step of advance()
    Wait wait = Wait::exposed;
};

struct NavigatorWindow
{
    explicit NavigatorWindow(NavigatorWindowSetup setup = {});
    ~NavigatorWindow();
    NavigatorWindow(const NavigatorWindow&) = delete;
    NavigatorWindow& operator=(const NavigatorWindow&) = delete;

    // Runs the animations for ms milliseconds.
    void advance(int ms);

    QWidget window;
    Navigator* nav = nullptr;
    QWidget* first = nullptr;

private:
    int m_stepMs;
};
