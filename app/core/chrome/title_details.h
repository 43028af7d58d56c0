#pragma once
// A title's details loaded behind the busy layer, for screens that cannot go
// on without them (a title page opened from a bare id, the player).
#include "core/models/title.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class QWidget;

// The cached detailed copy at once; a title already detailed, or without an
// id, unchanged. Otherwise the details are fetched behind the busy layer. On
// a failure a snack on `context` (while it is shown) reads
// "<failurePrefix>: <message>", and the result is none when `force` is set,
// else the given title when it has a display name, else none.
QCoro::Task<std::optional<Title>> loadTitleDetailsWithOverlay(QWidget* context, Title title, QString failurePrefix,
                                                              bool force = false);
