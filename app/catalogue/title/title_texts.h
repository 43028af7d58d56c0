#pragma once
// The words of the title page, worked out from the title alone: the play
// button's label, the facts of the detail table, the kind line and key of an
// episode row, the labels and size of a version.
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

// "ف۱ ق۳": the key of an episode row.
QString episodeRowKey(int season, int episode);

// The name of that episode among the title's seasons, "" when it has none.
QString episodeTitleFor(const Title& title, int season, int episode);

// "دوبله · زیرنویس · ⁨۱۰۸۰p⁩", from the links that fit `audio` (the quality
// isolated, so its Latin letter keeps it in place); wide rows with two or
// more versions add " · ۳ نسخه".
QString episodeKindLine(const QList<Link>& links, AudioPref audio, bool compact);

// The versions a row offers: the links that fit `audio` (all of them when
// none does), one per version.
QList<Link> episodeVersions(const QList<Link>& links, AudioPref audio);

// "زیرنویس · دوبله", "زیرنویس", "دوبله" or "".
QString versionLabels(const Link& link);

// "1.5 GB" → "۱٫۵ گیگابایت", "700MB" → "۷۰۰ مگابایت".
QString localizedSizeText(const QString& size);
