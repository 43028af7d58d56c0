#pragma once
// A staff page of tabs in the page frame: each tab's view is built (and
// loads) the first time its tab is shown.
#include "kit/media/page_scaffold.h"

#include <QWidget>
#include <functional>

class QStackedWidget;

class AdminTabbedPage : public QWidget
{
    Q_OBJECT
public:
    // Makes the view of tab `index`.
    using TabBuilder = std::function<QWidget*(int index)>;

    // `spec` names the tabs; the tabs' views become its body.
    AdminTabbedPage(PageScaffoldSpec spec, TabBuilder build, QWidget* parent = nullptr);

    PageScaffold* frame() const { return m_frame; }
    // Shows tab `index`, building its view when new.
    void showTab(int index);
    int currentTab() const;
    // The view of tab `index` once built, else none.
    QWidget* tabView(int index) const;

private:
    TabBuilder m_build;
    PageScaffold* m_frame = nullptr;
    QStackedWidget* m_stack = nullptr;
};
