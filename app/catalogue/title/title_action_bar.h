#pragma once
// The compact form of a title page's actions (below 640 px): one row of
// equal-width items (my list, like, dislike, watch later, the alert of a
// series, more). It follows the app state; building it for a series asks
// for the series' alert flag once.
#include "catalogue/title/title_action_items.h"

#include <QWidget>

class AppState;

class ActionBarItem;
class QHBoxLayout;

class TitleActionBar : public QWidget
{
    Q_OBJECT
public:
    TitleActionBar(const Title& title, TitleRefresh refresh, QWidget* parent = nullptr);

    void setTitle(const Title& title);
    const QList<TitleActionItem>& items() const { return m_items; }
    QList<ActionBarItem*> itemViews() const { return m_views; }

protected:
    // Subscribes and starts the loads, once, when first shown inside the window's scope.
    void start(AppState& state);

private:
    void rebuild();

    Title m_title;
    TitleRefresh m_refresh;
    QList<TitleActionItem> m_items;
    QList<ActionBarItem*> m_views;
    QHBoxLayout* m_row;
};
