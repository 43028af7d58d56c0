#pragma once
// The small rules every surface that picks a version shares: which links fit
// an audio preference, which links count as one version, which link best fits
// a preferred quality, and how far a download has come.
#include "core/models/models_enums.h"
#include "core/models/player_prefs.h"
#include "core/models/title.h"
#include "library/downloads/download_item.h"

#include <QList>
#include <QString>
#include <optional>

// any: every link; dubbed: links of kind "dubbed" or dub label "Dubbed";
// subtitled: links with the subtitled flag or of kind "subbed" or "softsub".
bool matchesAudioFilter(AudioPref pref, const Link& link);

// The links that fit the preference, in order; all of them when none fits.
QList<Link> filterByAudio(AudioPref pref, const QList<Link>& links);

// season|episode|quality label in lower case|dubbed|subtitled, e.g. "1|3|1080p|true|false".
QString versionKey(const Link& link);

// One link per version and stated size, in first-seen order: a link without
// a size takes the size of the first sized link of its version; on a clash
// the preferred id wins, else a sized link replaces one without a size.
QList<Link> dedupeDownloadLinks(const QList<Link>& links, const std::optional<QString>& preferredId = std::nullopt);

// The link to start with: among the links that fit the audio preference (the
// override when given; all links when none fits), the first of the preferred
// quality, else the best one below it, else the last one. None only for no links.
std::optional<Link> chooseLink(const PlayerPrefs& prefs, const QList<Link>& links,
                               std::optional<AudioPref> audio = std::nullopt);

// How far an item has come: 1 when done, none for a total below 1 byte,
// else received / total held to 0..1.
std::optional<double> downloadProgressFraction(const DownloadItem& item);
