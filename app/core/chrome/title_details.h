#pragma once
// A title's details for screens that cannot go on without them (a title page
// opened from a bare id, the player): the one path from the title-detail
// cache through the busy layer to the fetch.
#include "core/models/title.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class QWidget;

// The details that need no fetch: the cached detailed copy while it is fresh,
// or the title itself when it is detailed already or has no id. None when
// they must be fetched, or when no state is above `context`.
std::optional<Title> titleDetailsAtHand(const QWidget* context, const Title& title);

// The details at hand at once; otherwise fetched behind the busy layer. On a
// failure a snack on `context` (while it is shown) reads
// "<failurePrefix>: <message>", and the result is none when `force` is set,
// else the given title when it has a display name, else none.
QCoro::Task<std::optional<Title>> loadTitleDetailsWithOverlay(QWidget* context, Title title, QString failurePrefix,
                                                              bool force = false);

// The same path for a screen that can go on without them (the player of
// downloaded episodes): no snack, and none on a failure or once `limitMs`
// has passed on the clock (the fetch goes on and fills the cache).
QCoro::Task<std::optional<Title>> loadTitleDetailsWithin(QWidget* context, Title title, qint64 limitMs);
