#pragma once
// The home-page editor: two tabs, the sections and the banners, each built
// (and loaded) the first time it is shown, and one header action that
// reloads the staff member's own home feed.
#include <QPointer>
#include <QWidget>

class AppState;
class PageScaffold;
class QStackedWidget;
class ToolbarIconButton;

class AdminHomePage : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kMaxContentWidth = 1000;

    explicit AdminHomePage(AppState* state, QWidget* parent = nullptr);

    PageScaffold* frame() const { return m_frame; }
    ToolbarIconButton* reloadHomeButton() const { return m_reloadHome; }
    // Shows tab `index` (0 sections, 1 banners), building it when new.
    void showTab(int index);
    int currentTab() const;
    QWidget* tabView(int index) const;

private:
    PageScaffold* m_frame = nullptr;
    QStackedWidget* m_stack = nullptr;
    ToolbarIconButton* m_reloadHome = nullptr;
    QPointer<AppState> m_state;
};
