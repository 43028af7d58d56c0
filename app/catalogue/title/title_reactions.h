#pragma once
// The user's reactions to a title (like, dislike, watch later) and the
// new-episode alerts of a series: the requests, their effect on the app
// state, and the actions behind the title page's controls.
#include "core/models/models_enums.h"
#include "core/models/title.h"

#include <QCoro/QCoroTask>
#include <functional>

class AppState;
class QWidget;

// The page's forced reload of its title.
using TitleRefresh = std::function<QCoro::Task<>()>;

// Whether the reaction's id set holds the title.
bool hasReaction(const AppState& state, Reaction kind, const Title& title);

// The opposite of like and dislike; none for bookmark.
std::optional<Reaction> oppositeReaction(Reaction kind);

// Toggles the reaction on the service and writes the answer into the state;
// yields whether it is active now. When a like or dislike became active and
// the opposite one is held, one further request switches that one off and
// its answer is written the same way (and nothing beyond it is sent). Then
// the title leaves the detail cache and the state notifies. An ApiError stops
// at that point and passes on; an answer for an ended session changes nothing.
QCoro::Task<bool> setTitleReaction(AppState& state, Reaction kind, Title title);

// Like, dislike and watch later: sign-in gate, the request with an error
// snack, then the page's reload.
QCoro::Task<> reactToTitle(QWidget* context, Reaction kind, Title title, TitleRefresh refresh);

// Signed in, a series, and not asked for before: GET of the alert flag, which
// is stored (a failure is dropped and not asked for again until the user
// data is cleared).
QCoro::Task<> loadSeriesAlert(AppState& state, Title title);

// POST of the toggle; the answer is stored and returned.
QCoro::Task<bool> postSeriesAlertToggle(AppState& state, Title title);

// The alert control's tap: sign-in gate, the toggle and its snack.
QCoro::Task<> toggleSeriesAlert(QWidget* context, Title title);

extern const QString kAlertOnText;
extern const QString kAlertOffText;
