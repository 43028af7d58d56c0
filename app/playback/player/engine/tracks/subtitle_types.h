#pragma once
// What the player keeps of tracks and subtitles: a selectable track, a cue of
// a loaded subtitle file, and the subtitle text's font and style. Their
// operations belong to the track and subtitle logic.
#include <QList>
#include <QString>
#include <optional>

// One selectable track as the panels show it.
struct TrackOption
{
    QString id;       // the media player's track id
    QString label;
    QString language; // "" when the media player reports none

    bool operator==(const TrackOption&) const = default;
};

// One cue of a subtitle file: shown from `startMs` until just before `endMs`.
struct SubtitleCue
{
    qint64 startMs = 0;
    qint64 endMs = 0;
    QString text;

    bool operator==(const SubtitleCue&) const = default;
};

enum class SubtitleFont { vazirmatn, shabnam, sahel };
enum class SubtitleStyle { clean, shadow, outline, boxed };

// Value names ("vazirmatn", "outline") and the values of names; none for an unknown name.
QString valueName(SubtitleFont value);
QString valueName(SubtitleStyle value);
std::optional<SubtitleFont> subtitleFontByName(const QString& name);
std::optional<SubtitleStyle> subtitleStyleByName(const QString& name);
