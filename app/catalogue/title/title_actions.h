#pragma once
// What the title page does outside itself: counting a view, opening the
// player, and the my-list toggle with its snack.
#include "catalogue/title/episode_choice.h"
#include "core/models/title.h"

#include <QString>

class AppState;
class QWidget;

// POST /titles/<id>/view without a body; not awaited, its answer and any
// failure ignored. Nothing for a title without an id.
void recordTitleView(AppState& state, const Title& title);

// The play button: the player on the title alone (its own resume rule picks
// the episode and the point).
void playTitleAction(QWidget* context, const Title& title);

// The player on one episode, from the row or the versions sheet.
void playEpisodeWith(QWidget* context, const Title& title, const EpisodePlay& play);

// Flips the title in my list and says so: "به فهرست من اضافه شد" or "از فهرست من حذف شد".
void toggleMyListWithSnack(QWidget* context, const Title& title);

extern const QString kAddedToMyListText;
extern const QString kRemovedFromMyListText;
