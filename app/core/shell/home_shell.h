#pragma once
// The screen of the "/home" route: the six main tabs, each page built on its
// first visit and kept alive with its own scroll position, the floating top
// bar over the content and, on compact windows, the bottom bar under it.
#include "core/chrome/tab.h"

#include <QPointer>
#include <QWidget>
#include <array>

class AnimationClock;
class TopBarFrame;
class MainNavBar;
class CompactHeader;
class BottomNavBar;
class ShellContentFade;

class HomeShell : public QWidget
{
    Q_OBJECT
public:
    explicit HomeShell(QWidget* parent = nullptr);
    ~HomeShell() override;

    Tab currentTab() const { return m_currentTab; }
    bool isVisited(Tab tab) const { return m_pages[tabIndex(tab)] != nullptr; }
    // The page built for `tab`, or null while the tab has not been visited.
    QWidget* pageFor(Tab tab) const { return m_pages[tabIndex(tab)]; }
    ScrollController* scrollControllerFor(Tab tab) const { return m_controllers[tabIndex(tab)]; }

    // The tab selection of every navigation control: a new tab is shown (its
    // page built on the first visit) and fades in; the current tab scrolls
    // its page back to the top.
    void selectTab(Tab tab);

    // Compact windows (below 640 px) get the compact header and the bottom bar.
    bool isCompactLayout() const { return m_compact; }
    // The top bar of the current layout: a MainNavBar or a CompactHeader.
    TopBarFrame* topBar() const;
    MainNavBar* mainNavBar() const;
    CompactHeader* compactHeader() const;
    BottomNavBar* bottomBar() const;
    // The body that holds the pages; it publishes the insets the pages read.
    QWidget* body() const { return m_body; }

    // The content fade's progress, 0 (just switched) to 1 (fully shown).
    qreal contentFadeValue() const { return m_fadeValue; }

    // Durations, shortened by tests.
    void setContentFadeMs(int ms) { m_contentFadeMs = ms; }
    void setScrollToTopMs(int ms) { m_scrollToTopMs = ms; }
    static constexpr int kContentFadeMs = 280;
    static constexpr int kScrollToTopMs = 520;

Q_SIGNALS:
    void currentTabChanged(Tab tab);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* tabPageFor(Tab tab);
    void showCurrentPage();
    void updateLayoutClass();
    void buildBars();
    void layoutChildren();
    void onRequestedTab();
    void restartContentFade();

    Tab m_currentTab = Tab::home;
    std::array<QPointer<QWidget>, 6> m_pages{};
    std::array<ScrollController*, 6> m_controllers{};
    QWidget* m_body = nullptr;
    ShellContentFade* m_fadeCover = nullptr;
    QPointer<MainNavBar> m_mainNavBar;
    QPointer<CompactHeader> m_compactHeader;
    QPointer<BottomNavBar> m_bottomBar;
    AnimationClock* m_contentFade = nullptr;
    qreal m_fadeValue = 1.0;
    bool m_compact = false;
    bool m_barsBuilt = false;
    int m_contentFadeMs = kContentFadeMs;
    int m_scrollToTopMs = kScrollToTopMs;
};
