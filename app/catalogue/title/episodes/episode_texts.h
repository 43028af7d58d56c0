#pragma once
// The words of the episode rows and the versions, worked out from the title
// and its links: the key and kind line of an episode row, the name of an
// episode, the versions a row offers, the labels and size of a version.
#include "core/models/models_enums.h"
#include "core/models/title.h"

#include <QList>
#include <QString>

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
