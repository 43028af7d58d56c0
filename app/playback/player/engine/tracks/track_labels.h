#pragma once
// How tracks are named and which are offered: the Persian names of track
// languages, a track's label, and the pseudo-tracks that are never offered.
#include "playback/player/engine/tracks/media_track.h"
#include "playback/player/engine/tracks/subtitle_types.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// Language codes (lower case) to Persian names.
const QHash<QString, QString>& trackLanguageNames();
// The title when present (an empty one counts), else the language, else "";
// trimmed; a known language code becomes its Persian name; an empty name
// falls back to "ترک N" (N = the id + 1) or to the id itself.
QString trackLabel(const std::optional<QString>& title, const std::optional<QString>& language, const QString& id);
// Subtitle codecs of pictures (PGS, VobSub, DVB, XSUB, teletext).
bool isPictureSubtitleCodec(const QString& codec);
// False for the pseudo-tracks "no" and "auto", and for subtitle tracks of
// pictures (the screen draws subtitle text only).
bool isSelectableTrack(const MediaTrack& track);
// The selectable tracks of one type ("audio" or "sub"), in the media player's order.
QList<MediaTrack> selectableTracks(const QList<MediaTrack>& tracks, const QString& type);
// The option a panel shows for a track.
TrackOption trackOptionOf(const MediaTrack& track);
