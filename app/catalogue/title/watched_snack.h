#pragma once
// Marking episodes (or a film) watched from a page, with the snack that says so.
#include "core/models/progress_entry.h"
#include "core/models/title.h"

#include <QList>

class QWidget;

// setWatched on the app state above `context` with the title's episode order,
// then the snack "علامت «دیده‌شده» خورد" (watched) or "علامت «دیده‌شده»
// برداشته شد". Nothing without an app state above the context.
void setWatchedWithSnack(QWidget* context, const Title& title, const QList<EpisodePair>& pairs, bool watched);
