#pragma once
// What the title page does outside itself: counting a view, opening the
// player, the my-list toggle with its snack, sharing, copying the trailer
// link, adding to a playlist and the staff's editor.
#include "catalogue/title/episodes/episode_choice.h"
#include "core/models/title.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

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

// The link of a title on the service: origin + "/t/" + id.
QString titleShareLink(const Title& title);
// The name a share snack uses: the Persian name, else the English one.
QString titleShareName(const Title& title);
// Copies the title's link (or shows it for copying by hand) and says so.
QCoro::Task<> shareTitle(QWidget* context, Title title);
// Copies the trailer's address (or shows it) and says so.
QCoro::Task<> copyTrailerLink(QWidget* context, Title title);
// The staff's editor for the title; once it closes the title cache is emptied
// and the page reloads.
QCoro::Task<> openAdminEditorForTitle(QWidget* context, Title title, std::function<QCoro::Task<>()> refresh);
// Adding the title to one of the user's playlists.
QCoro::Task<> addTitleToPlaylist(QWidget* context, Title title);

extern const QString kTrailerCopiedText;
