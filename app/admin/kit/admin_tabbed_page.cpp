/*
 * Fills a stack with empty placeholders, one per tab, and swaps each for its real view when the
 * tab is first shown. Tab bar and showTab() meet in one path: a call that differs from the bar
 * moves the bar, whose signal calls showTab() again to build and display.
 */
#include "admin/kit/admin_tabbed_page.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
const char* const kBuiltProperty = "qvTabView";
}

AdminTabbedPage::AdminTabbedPage(PageScaffoldSpec spec, TabBuilder build, QWidget* parent)
    : QWidget(parent), m_build(std::move(build))
{
    m_stack = new QStackedWidget;
    // Counted before spec is moved into the frame; a spec without tabs gets a single page.
    const int tabs = spec.tabs ? int(spec.tabs->size()) : 1;
    for (int i = 0; i < tabs; ++i)
        m_stack->addWidget(new QWidget);
    spec.body = m_stack;
    m_frame = new PageScaffold(std::move(spec));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_frame);
    if (QTabBar* bar = m_frame->tabBar())
        connect(bar, &QTabBar::currentChanged, this, [this](int index) { showTab(index); });
    showTab(0);
}

void AdminTabbedPage::showTab(int index)
{
    if (index < 0 || index >= m_stack->count())
        return;
    if (QTabBar* bar = m_frame->tabBar(); bar && bar->currentIndex() != index) {
        bar->setCurrentIndex(index);   // comes back here through currentChanged
        return;
    }
    if (!tabView(index)) {
        QWidget* view = m_build(index);
        view->setProperty(kBuiltProperty, true);
        QWidget* old = m_stack->widget(index);
        // Inserting before removing keeps the other views at their own index: the placeholder
        // shifts to index + 1 and is then taken out.
        m_stack->insertWidget(index, view);
        m_stack->removeWidget(old);
        old->deleteLater();
    }
    m_stack->setCurrentIndex(index);
}

int AdminTabbedPage::currentTab() const { return m_stack->currentIndex(); }

QWidget* AdminTabbedPage::tabView(int index) const
{
    QWidget* w = m_stack->widget(index);
    return w && w->property(kBuiltProperty).toBool() ? w : nullptr;
}
