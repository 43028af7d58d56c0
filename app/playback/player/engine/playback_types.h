#pragma once
// The small enumerations of the player: the phase of an opening run, the
// sleep timer's modes, the outcome of one start attempt and how close the
// position is to the end.
#include <QString>
#include <optional>

// The state of the current opening run.
enum class PlayerPhase { connecting, buffering, playing, error };

// The sleep timer's mode; each has a label and, except off and episodeEnd, a duration.
enum class SleepTimer { off, min15, min30, min60, episodeEnd };
inline constexpr SleepTimer kAllSleepTimers[] = {SleepTimer::off, SleepTimer::min15, SleepTimer::min30,
                                                 SleepTimer::min60, SleepTimer::episodeEnd};

// The side panel open over the video.
enum class PlayerPanel { none, subtitles, settings, sources, episodes, party };

// The outcome of one start attempt.
enum class StartResult { started, failed, timedOut };

// How close a position is to the end of the media.
enum class EndSign { no, near, over };

// Value names ("connecting", "min15", "timedOut", "near").
QString valueName(PlayerPhase value);
QString valueName(SleepTimer value);
QString valueName(StartResult value);
QString valueName(PlayerPanel value);
QString valueName(EndSign value);

// Text forms: "PlayerPhase.playing", "SleepTimer.min30", "StartResult.timedOut", "EndSign.over".
QString enumText(PlayerPhase value);
QString enumText(SleepTimer value);
QString enumText(StartResult value);
QString enumText(PlayerPanel value);
QString enumText(EndSign value);

// "خاموش", "۱۵ دقیقه", "۳۰ دقیقه", "۶۰ دقیقه", "پایان همین قسمت".
QString sleepTimerLabel(SleepTimer value);
// 15, 30 or 60 minutes in milliseconds; none for off and episodeEnd.
std::optional<qint64> sleepTimerDurationMs(SleepTimer value);
// The mode of a value name, or none.
std::optional<SleepTimer> sleepTimerByName(const QString& name);
