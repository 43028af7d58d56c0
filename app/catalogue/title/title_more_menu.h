#pragma once
// The sheet of further actions of the compact action bar: one row per
// action; a tap closes the sheet first and then runs the action from the page.
#include "catalogue/title/title_action_items.h"

#include <QWidget>

class ListTile;

class TitleMoreMenu : public QWidget
{
    Q_OBJECT
public:
    // `onChoose` runs after the sheet has been asked to close.
    TitleMoreMenu(const QList<TitleActionItem>& items, std::function<void(TitleAction)> onChoose,
                  QWidget* parent = nullptr);
    const QList<ListTile*>& rows() const { return m_rows; }

private:
    QList<ListTile*> m_rows;
};

// Opens the sheet over `context`'s page.
void openTitleMoreMenu(QWidget* context, const Title& title, TitleRefresh refresh);
