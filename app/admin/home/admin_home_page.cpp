#include "admin/home/admin_home_page.h"

#include "admin/home/home_banners_tab.h"
#include "admin/home/home_model.h"
#include "admin/home/home_sections_tab.h"
#include "admin/kit/admin_buttons.h"
#include "core/base/launch.h"
#include "core/state/app_state.h"
#include "kit/media/page_scaffold.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
constexpr int kTabCount = 2;
}

AdminHomePage::AdminHomePage(AppState* state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("AdminHomePage"));
    m_stack = new QStackedWidget;
    for (int i = 0; i < kTabCount; ++i)
        m_stack->addWidget(new QWidget);
    const QPointer<AppState> home(state);
    m_reloadHome = new ToolbarIconButton(Icon("refresh"), HomeText::reloadHome, [home] {
        if (home)
            launchDetached(home->loadHome(), "Reload the home feed");
    });
    m_reloadHome->setObjectName(QStringLiteral("reloadHomeButton"));
    PageScaffoldSpec spec;
    spec.title = HomeText::pageTitle;
    spec.subtitle = HomeText::pageSubtitle;
    spec.icon = Icon("view_carousel");
    spec.body = m_stack;
    spec.actions = {m_reloadHome};
    spec.tabs = QStringList{HomeText::tabSections, HomeText::tabBanners};
    spec.maxContentWidth = kMaxContentWidth;
    m_frame = new PageScaffold(std::move(spec));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_frame);
    if (QTabBar* bar = m_frame->tabBar())
        connect(bar, &QTabBar::currentChanged, this, [this](int index) { showTab(index); });
    showTab(0);
}

void AdminHomePage::showTab(int index)
{
    if (index < 0 || index >= kTabCount)
        return;
    if (QTabBar* bar = m_frame->tabBar(); bar && bar->currentIndex() != index) {
        bar->setCurrentIndex(index);   // comes back here through currentChanged
        return;
    }
    if (!tabView(index)) {
        QWidget* view = index == 0 ? static_cast<QWidget*>(new HomeSectionsTab(m_state))
                                   : static_cast<QWidget*>(new HomeBannersTab(m_state));
        view->setProperty("qvTabView", true);
        QWidget* old = m_stack->widget(index);
        m_stack->insertWidget(index, view);
        m_stack->removeWidget(old);
        old->deleteLater();
    }
    m_stack->setCurrentIndex(index);
}

int AdminHomePage::currentTab() const { return m_stack->currentIndex(); }

QWidget* AdminHomePage::tabView(int index) const
{
    QWidget* w = m_stack->widget(index);
    return w && w->property("qvTabView").toBool() ? w : nullptr;
}
