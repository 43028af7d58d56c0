#pragma once
// The staff's sources page: three tabs, the sources with their actions, the
// synchronisation runs and the domains with their redirects. Each tab is
// built (and loads) the first time it is shown.
#include <QPointer>
#include <QWidget>

class AppState;
class PageScaffold;
class QStackedWidget;

class SourcesPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kMaxContentWidth = 1000;

    // Loads through `state`'s client.
    explicit SourcesPage(AppState* state, QWidget* parent = nullptr);

    PageScaffold* frame() const { return m_frame; }
    // Shows tab `index` (0 sources, 1 runs, 2 domains), building it when new.
    void showTab(int index);
    int currentTab() const;
    // The view of tab `index` once built, else none.
    QWidget* tabView(int index) const;

private:
    PageScaffold* m_frame = nullptr;
    QStackedWidget* m_stack = nullptr;
    QPointer<AppState> m_state;
};
