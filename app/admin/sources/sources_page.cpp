#include "admin/sources/sources_page.h"

#include "admin/sources/domains_tab.h"
#include "admin/sources/source_model.h"
#include "admin/sources/sources_tab.h"
#include "admin/sources/sync_runs_tab.h"
#include "core/state/app_state.h"
#include "kit/media/page_scaffold.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
constexpr int kTabCount = 3;
}

SourcesPage::SourcesPage(AppState* state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("SourcesPage"));
    m_stack = new QStackedWidget;
    for (int i = 0; i < kTabCount; ++i)
        m_stack->addWidget(new QWidget);
    PageScaffoldSpec spec;
    spec.title = SourceText::pageTitle;
    spec.subtitle = SourceText::pageSubtitle;
    spec.icon = Icon("hub");
    spec.body = m_stack;
    spec.tabs = QStringList{SourceText::tabSources, SourceText::tabRuns, SourceText::tabDomains};
    spec.maxContentWidth = kMaxContentWidth;
    m_frame = new PageScaffold(std::move(spec));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_frame);
    if (QTabBar* bar = m_frame->tabBar())
        connect(bar, &QTabBar::currentChanged, this, [this](int index) { showTab(index); });
    showTab(0);
}

void SourcesPage::showTab(int index)
{
    if (index < 0 || index >= kTabCount)
        return;
    if (QTabBar* bar = m_frame->tabBar(); bar && bar->currentIndex() != index) {
        bar->setCurrentIndex(index);   // comes back here through currentChanged
        return;
    }
    if (!tabView(index)) {
        QWidget* view = index == 0 ? static_cast<QWidget*>(new SourcesTab(m_state))
                        : index == 1 ? static_cast<QWidget*>(new SyncRunsTab(m_state))
                                     : static_cast<QWidget*>(new DomainsTab(m_state));
        view->setProperty("qvTabView", true);
        QWidget* old = m_stack->widget(index);
        m_stack->insertWidget(index, view);
        m_stack->removeWidget(old);
        old->deleteLater();
    }
    m_stack->setCurrentIndex(index);
}

int SourcesPage::currentTab() const { return m_stack->currentIndex(); }

QWidget* SourcesPage::tabView(int index) const
{
    QWidget* w = m_stack->widget(index);
    return w && w->property("qvTabView").toBool() ? w : nullptr;
}
