#pragma once
// The watch progress of one title and its stored JSON form.
#include "core/base/json.h"
#include "core/base/ordered_map.h"
#include "core/models/title.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// Per-episode fractions keyed "season:episode" ("0:0" for a film), in the
// order they were first stored.
class EpisodeFractions
{
public:
    bool isEmpty() const { return m_items.isEmpty(); }
    qsizetype size() const { return m_items.size(); }
    bool contains(const QString& key) const;
    std::optional<double> value(const QString& key) const;
    // Replaces the value of an existing key in place, else appends the key.
    void set(const QString& key, double fraction);
    void remove(const QString& key);
    const QList<QPair<QString, double>>& items() const { return m_items; }

    bool operator==(const EpisodeFractions&) const = default;

private:
    QList<QPair<QString, double>> m_items;
};

// "season:episode" in decimal, e.g. "1:3".
QString episodeFractionKey(int season, int episode);

struct ProgressEntry
{
    Title media;
    int season = 0;         // where to resume (0 and 0 for a film)
    int episode = 0;
    double fraction = 0;    // 0 .. 1 into that episode or film
    QDateTime updatedAt;    // local for entries made here, UTC for the service's
    EpisodeFractions episodes;
};

// {"media", "season", "episode", "fraction", "updated_at", "episodes"}, in this order.
Json progressEntryToJson(const ProgressEntry& entry);
// None unless the value is an object with a "media" object and an
// "updated_at" text that parses as a time; every other member is lenient.
std::optional<ProgressEntry> progressEntryFromJson(const Json& value);

// ---- the library's progress rules ----

// A film or an episode counts as watched from this fraction on.
inline constexpr double kWatchedFraction = 0.92;
// A first report below this fraction starts no entry.
inline constexpr double kStartedFraction = 0.02;
// Runtimes shorter than a minute (in whole seconds) are not recorded.
inline constexpr qint64 kShortestRecordedRuntimeMs = 60000;
// At most this many titles keep progress.
inline constexpr int kProgressEntryLimit = 200;

// A season and an episode; (0, 0) is a film.
struct EpisodePair
{
    int season = 0;
    int episode = 0;
    bool operator==(const EpisodePair&) const = default;
};

// Where to resume: an episode and the fraction into it.
struct ResumePoint
{
    int season = 0;
    int episode = 0;
    double fraction = 0;
    bool operator==(const ResumePoint&) const = default;
};

// The progress of the library: title id to entry, the most recently changed first.
using ProgressList = OrderedMap<ProgressEntry>;

// The entry's fraction for that episode, 0 when it has none.
double episodeFraction(const ProgressEntry& entry, int season, int episode);

// The episodes of the title that have links, by season and then episode.
QList<EpisodePair> episodeOrder(const Title& title);

// The episode after the last watched one in `order` (1.0 into the last one
// when that is watched), else the first started one, else the first one.
ResumePoint resumePoint(const EpisodeFractions& fractions, const QList<EpisodePair>& order);

// The entry a progress report makes, or none when nothing is recorded (no
// id, a runtime under a minute, or a first report below 2 %). Past 92 % with
// a next episode given, the entry points at the next episode.
std::optional<ProgressEntry> recordedProgress(const ProgressEntry* existing, const Title& title, int season,
                                              int episode, qint64 positionMs, qint64 runtimeMs,
                                              std::optional<EpisodePair> next, const QDateTime& now);

// What marking episodes watched (or clearing their marks) does to a title's
// progress: nothing (no id, no pairs), the removal of its entry (no fraction
// left), or a new entry. Watched episodes get 1.0, cleared ones lose their
// fraction; a series then resumes by `resumePoint` over `order` (over `pairs`
// when the order is empty), a film at its "0:0" fraction.
struct WatchedChange
{
    bool remove = false;
    std::optional<ProgressEntry> entry;
};
WatchedChange watchedChange(const ProgressEntry* existing, const Title& title, const QList<EpisodePair>& pairs,
                            const QList<EpisodePair>& order, bool watched, const QDateTime& now);

// Puts the entry first, dropping the title's older one; at most 200 stay.
void putProgressFirst(ProgressList& list, ProgressEntry entry);
