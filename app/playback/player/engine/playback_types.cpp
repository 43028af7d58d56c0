/*
 * Turns the player's enumerations into text, finds a sleep timer mode by its name and gives the
 * timed modes their length. The switches in valueName are the single source of the names: enumText
 * puts the type in front of them and sleepTimerByName compares against them, so renaming a value
 * there changes both. The Persian labels are separate and take no part in the lookup.
 */
#include "playback/player/engine/playback_types.h"

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// missing name. The null string after it is reached just by a value outside the enumeration.
QString valueName(PlayerPhase value)
{
    switch (value) {
    case PlayerPhase::connecting: return QStringLiteral("connecting");
    case PlayerPhase::buffering: return QStringLiteral("buffering");
    case PlayerPhase::playing: return QStringLiteral("playing");
    case PlayerPhase::error: return QStringLiteral("error");
    }
    return QString();
}

QString valueName(SleepTimer value)
{
    switch (value) {
    case SleepTimer::off: return QStringLiteral("off");
    case SleepTimer::min15: return QStringLiteral("min15");
    case SleepTimer::min30: return QStringLiteral("min30");
    case SleepTimer::min60: return QStringLiteral("min60");
    case SleepTimer::episodeEnd: return QStringLiteral("episodeEnd");
    }
    return QString();
}

QString valueName(StartResult value)
{
    switch (value) {
    case StartResult::started: return QStringLiteral("started");
    case StartResult::failed: return QStringLiteral("failed");
    case StartResult::timedOut: return QStringLiteral("timedOut");
    }
    return QString();
}

QString valueName(PlayerPanel value)
{
    switch (value) {
    case PlayerPanel::none: return QStringLiteral("none");
    case PlayerPanel::subtitles: return QStringLiteral("subtitles");
    case PlayerPanel::settings: return QStringLiteral("settings");
    case PlayerPanel::sources: return QStringLiteral("sources");
    case PlayerPanel::episodes: return QStringLiteral("episodes");
    case PlayerPanel::party: return QStringLiteral("party");
    }
    return QString();
}

QString valueName(EndSign value)
{
    switch (value) {
    case EndSign::no: return QStringLiteral("no");
    case EndSign::near: return QStringLiteral("near");
    case EndSign::over: return QStringLiteral("over");
    }
    return QString();
}

// The argument's type picks the valueName overload; SleepTimer::min30 gives "SleepTimer." +
// "min30".
QString enumText(PlayerPhase value) { return QStringLiteral("PlayerPhase.") + valueName(value); }
QString enumText(SleepTimer value) { return QStringLiteral("SleepTimer.") + valueName(value); }
QString enumText(StartResult value) { return QStringLiteral("StartResult.") + valueName(value); }
QString enumText(PlayerPanel value) { return QStringLiteral("PlayerPanel.") + valueName(value); }
QString enumText(EndSign value) { return QStringLiteral("EndSign.") + valueName(value); }

QString sleepTimerLabel(SleepTimer value)
{
    switch (value) {
    case SleepTimer::off: return QStringLiteral("خاموش");
    case SleepTimer::min15: return QStringLiteral("۱۵ دقیقه");
    case SleepTimer::min30: return QStringLiteral("۳۰ دقیقه");
    case SleepTimer::min60: return QStringLiteral("۶۰ دقیقه");
    case SleepTimer::episodeEnd: return QStringLiteral("پایان همین قسمت");
    }
    return QString();
}

std::optional<qint64> sleepTimerDurationMs(SleepTimer value)
{
    switch (value) {
    // The product is computed as int and then widened; the largest, 60 * 60 * 1000 = 3,600,000,
    // fits easily.
    case SleepTimer::min15: return 15 * 60 * 1000;
    case SleepTimer::min30: return 30 * 60 * 1000;
    case SleepTimer::min60: return 60 * 60 * 1000;
    // Neither mode runs against the clock, so setSleepTimer sets no deadline for them; the mode
    // itself tells the two apart.
    case SleepTimer::off:
    case SleepTimer::episodeEnd: break;
    }
    return std::nullopt;
}

std::optional<SleepTimer> sleepTimerByName(const QString& name)
{
    // The match is exact and case-sensitive, and an empty name finds nothing. A new mode must also
    // be listed in kAllSleepTimers to be found here.
    for (SleepTimer t : kAllSleepTimers)
        if (valueName(t) == name)
            return t;
    return std::nullopt;
}
