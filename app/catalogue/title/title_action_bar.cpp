/*
 * Keeps a row of equal-width action items in step with the title and the app state. Every change
 * goes through rebuild(), which computes the wanted items and replaces all views, but only if
 * something visible differs. m_items remembers what the current views show and is the basis of
 * that comparison.
 */
#include "catalogue/title/title_action_bar.h"
#include "catalogue/title/action_bar_item.h"
#include "core/base/launch.h"
#include "core/state/app_state_scope.h"

#include <QHBoxLayout>
#include <QPointer>

namespace {
// The tint is not compared because compactActionItems() gives each action a fixed one.
bool sameItems(const QList<TitleActionItem>& a, const QList<TitleActionItem>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].action != b[i].action || a[i].icon != b[i].icon || a[i].label != b[i].label
            || a[i].active != b[i].active)
            return false;
    return true;
}
} // namespace

TitleActionBar::TitleActionBar(const Title& title, TitleRefresh refresh, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_refresh(std::move(refresh))
{
    setObjectName(QStringLiteral("TitleActionBar"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    rebuild();
    startInScope(this, [this](AppState& state) { start(state); });
}

void TitleActionBar::setTitle(const Title& title)
{
    m_title = title;
    rebuild();
}

void TitleActionBar::start(AppState& state)
{
    QPointer<TitleActionBar> self(this);
    watchAppState(this, StateArea::library | StateArea::progress | StateArea::account, [self] {
        if (self)
            self->rebuild();
    });
    rebuild();
    launchDetached(loadSeriesAlert(state, m_title), "Series alert flag");
}

void TitleActionBar::rebuild()
{
    const QList<TitleActionItem> items = compactActionItems(m_title, titleActionFlags(appStateOf(this), m_title));
    if (!m_views.isEmpty() && sameItems(items, m_items))
        return;
    m_items = items;
    // An item's own tap may be the caller: delete them once it has ended.
    for (ActionBarItem* view : std::as_const(m_views)) {
        view->hide();
        // Removing the parent takes the view out of the row at once, while the deletion itself
        // waits for the event loop.
        view->setParent(nullptr);
        view->deleteLater();
    }
    m_views.clear();
    QPointer<TitleActionBar> self(this);
    for (const TitleActionItem& item : items) {
        const TitleAction action = item.action;
        // The tap reads m_title when it happens, so views kept by the early return above still act
        // on the newest title.
        auto* view = new ActionBarItem(Icon(item.icon), item.label, [self, action] {
            if (self)
                runTitleAction(self, action, self->m_title, self->m_refresh);
        }, item.active ? item.tint : QColor(), this);
        m_row->addWidget(view, 1);
        m_views << view;
    }
}
