#pragma once
// The owner's and the viewer's writes on one playlist, each reporting in a
// snack: editing (the form, then PATCH), deleting (a confirmation, then
// DELETE and the page closed), removing a title, and toggling the follow.
#include "core/base/json.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

class QWidget;

extern const QString kEditPlaylistTitle;
extern const QString kDeletePlaylistQuestion;
extern const QString kFollowingText;
extern const QString kUnfollowedText;

// The edit form over the playlist; true when the service took the change.
QCoro::Task<bool> editPlaylist(QWidget* screen, QString playlistId, Json playlist);

// Asks, then deletes; on success the page that holds `page` is closed
// through the navigator taken before the request. True when deleted.
QCoro::Task<bool> deletePlaylist(QWidget* page, QString playlistId);

// Removes the title without asking; `reload` runs whether it worked or not.
QCoro::Task<> removePlaylistTitle(QWidget* screen, QString playlistId, QString titleId, std::function<void()> reload);

// Sends the follow toggle; the snack says what it is now. True on success.
QCoro::Task<bool> togglePlaylistFollow(QWidget* screen, QString playlistId);
