#pragma once
// The words of the title page, worked out from the title alone: the play
// button's label, the facts of the detail table and the age rating.
#include "core/models/progress_entry.h"
#include "core/models/title.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// "پخش", "ادامه‌ی تماشا" for a started film, or the episode to play of a
// series ("ادامه فصل ۲، قسمت ۳", "پخش فصل ۱، قسمت ۱"). An entry at 0.92 or
// more counts as none: the first episode with links is offered again.
QString playLabel(const Title& title, const std::optional<ProgressEntry>& entry);

// (label, value) pairs of the detail table, in order, empty values left out:
// the Persian title (unless it is the display name), the director, the
// writers, the cast and the genres.
using TitleFact = QPair<QString, QString>;
QList<TitleFact> titleFacts(const Title& title);

// The names joined by "، " when any holds a right-to-left letter, else by ", ".
QString joinNames(const QStringList& names);

// The age rating as the meta line shows it (digits in Persian), and as the
// detail table does (unchanged when it holds a Latin letter).
QString ageRatingChipText(const QString& rating);
QString ageRatingTableText(const QString& rating);
