#pragma once
// Subtitle files as text and cues: the bytes of a SubRip or WebVTT file
// decoded (UTF-16 by its mark or by its zero bytes, UTF-8 with U+FFFD for a
// few bad bytes, else Windows-1256), the cues parsed from the text, the name shown for a file,
// and the cue text at a position.
#include "playback/player/engine/tracks/subtitle_types.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Never fails: any byte sequence gives a text.
QString decodeSubtitleBytes(const QByteArray& bytes);
// The cues of SubRip or WebVTT text, sorted by start (equal starts keep file order).
QList<SubtitleCue> parseSubtitleCues(const QString& text);
// The part of a path after its last "/" or "\" (the whole path when it has neither).
QString subtitleFileName(const QString& path);
// The texts of every cue with start <= position - delay < end, in list order,
// joined with "\n". `longestMs`, when known (>= 0), is the longest cue of the
// sorted list and lets the search skip the cues that ended long ago.
QString activeCueText(const QList<SubtitleCue>& cues, qint64 positionMs, double delaySeconds, qint64 longestMs = -1);
// The longest duration among the cues (0 for none).
qint64 longestCueMs(const QList<SubtitleCue>& cues);
