#pragma once
// The actions of a title page's action area, as data: which controls the
// compact bar, its "more" sheet and the wide strip show for a title and the
// user's state, with their icons, labels, tints and active states; and the
// one dispatcher that runs an action.
#include "catalogue/title/title_reactions.h"
#include "core/models/title.h"

#include <QColor>
#include <QList>
#include <QString>

class AppState;
class QWidget;

enum class TitleAction { myList, like, dislike, watchLater, alert, more, watched, playlist, share, trailer, report, admin };

// What the controls depend on besides the title.
struct TitleActionFlags
{
    bool inMyList = false;
    bool liked = false;
    bool disliked = false;
    bool bookmarked = false;
    bool alert = false;
    bool watched = false;
    bool staff = false;
};

struct TitleActionItem
{
    TitleAction action;
    QString icon;   // ligature name
    QString label;
    QColor tint;    // invalid: no tint
    bool active = false;
};

// The flags for `title` read from the state (all false without one).
TitleActionFlags titleActionFlags(const AppState* state, const Title& title);

// The compact bar: my list, like, dislike, watch later, alerts (series), more.
QList<TitleActionItem> compactActionItems(const Title& title, const TitleActionFlags& flags);
// The rows of the compact bar's "more" sheet.
QList<TitleActionItem> moreMenuItems(const Title& title, const TitleActionFlags& flags);
// The wide strip's pills (the title-level download control is not among them).
QList<TitleActionItem> wideActionItems(const Title& title, const TitleActionFlags& flags);

// Runs an action from the page's context ("more" opens the sheet).
void runTitleAction(QWidget* context, TitleAction action, const Title& title, TitleRefresh refresh);

// Short English names for tools and tests ("like", "watchLater", ...).
QString titleActionName(TitleAction action);
