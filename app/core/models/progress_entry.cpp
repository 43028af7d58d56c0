/*
 * Keeps how far each episode or film was watched and derives where to resume. A playback report or
 * a manual mark starts from a copy of the earlier entry's fractions, changes some of them, and
 * builds a new entry from the result. The earlier entry is left as it was, so nothing takes effect
 * until the caller stores what it gets back, for which putProgressFirst serves. The rules find
 * fractions by the text of episodeFractionKey, so its format must match the keys already stored.
 */
#include "core/models/progress_entry.h"
#include "core/models/models_json.h"

#include <algorithm>

bool EpisodeFractions::contains(const QString& key) const
{
    return value(key).has_value();
}

std::optional<double> EpisodeFractions::value(const QString& key) const
{
    for (const auto& item : m_items)
        if (item.first == key)
            return item.second;
    return std::nullopt;
}

void EpisodeFractions::set(const QString& key, double fraction)
{
    // Replacing in place keeps the keys unique, which value() relies on when it stops at the first
    // match. A key removed and set again moves to the end.
    for (auto& item : m_items) {
        if (item.first == key) {
            item.second = fraction;
            return;
        }
    }
    m_items.append({key, fraction});
}

void EpisodeFractions::remove(const QString& key)
{
    m_items.removeIf([&](const QPair<QString, double>& item) { return item.first == key; });
}

QString episodeFractionKey(int season, int episode)
{
    return QString::number(season) + QLatin1Char(':') + QString::number(episode);
}

Json progressEntryToJson(const ProgressEntry& entry)
{
    Json episodes = Json::object();
    for (const auto& [key, fraction] : entry.episodes.items())
        episodes[toStd(key)] = fraction;
    Json out = Json::object();
    out["media"] = writeTitle(entry.media);
    out["season"] = entry.season;
    out["episode"] = entry.episode;
    out["fraction"] = entry.fraction;
    // A local time is written without a zone and read back as local; a UTC time keeps its "Z" and
    // stays UTC.
    out["updated_at"] = toStd(isoDateTimeText(entry.updatedAt));
    out["episodes"] = std::move(episodes);
    return out;
}

std::optional<ProgressEntry> progressEntryFromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const Json& media = memberOf(value, "media");
    if (!media.is_object())
        return std::nullopt;
    const auto updatedText = textValue(memberOf(value, "updated_at"));
    if (!updatedText)
        return std::nullopt;
    const auto updatedAt = parseDateOrNull(*updatedText);
    if (!updatedAt)
        return std::nullopt;

    ProgressEntry entry;
    entry.media = readTitle(media, false);
    entry.season = intOrZero(memberOf(value, "season"));
    entry.episode = intOrZero(memberOf(value, "episode"));
    entry.fraction = std::clamp(realOr(memberOf(value, "fraction"), 0.0), 0.0, 1.0);
    entry.updatedAt = *updatedAt;
    // The fractions are optional. Items that are not numbers are skipped, so their episodes later
    // read as not started.
    const Json& episodes = memberOf(value, "episodes");
    if (episodes.is_object())
        for (auto it = episodes.begin(); it != episodes.end(); ++it)
            if (it->is_number())
                entry.episodes.set(fromStd(it.key()), it->get<double>());
    return entry;
}

// ---- the library's progress rules ----

double episodeFraction(const ProgressEntry& entry, int season, int episode)
{
    return entry.episodes.value(episodeFractionKey(season, episode)).value_or(0.0);
}

QList<EpisodePair> episodeOrder(const Title& title)
{
    QList<EpisodePair> order;
    for (const EpisodeLinks& group : episodeLinks(title))
        order.append(EpisodePair{group.season, group.episode});
    return order;
}

ResumePoint resumePoint(const EpisodeFractions& fractions, const QList<EpisodePair>& order)
{
    if (order.isEmpty())
        return {};
    auto fractionOf = [&](const EpisodePair& p) {
        return fractions.value(episodeFractionKey(p.season, p.episode)).value_or(0.0);
    };
    // The last watched episode in the order decides, whatever was skipped before it. With 1:1 and
    // 1:3 at 1.0 and 1:2 at 0.4, the answer is 1:4, not 1:2.
    qsizetype lastWatched = -1;
    for (qsizetype i = 0; i < order.size(); ++i)
        if (fractionOf(order[i]) >= kWatchedFraction)
            lastWatched = i;
    if (lastWatched < 0) {
        // Nothing is watched yet: fractions of 0, 0.3 and 0.5 give the second episode at 0.3.
        for (const EpisodePair& p : order)
            if (fractionOf(p) > 0)
                return {p.season, p.episode, fractionOf(p)};
        return {order.first().season, order.first().episode, fractionOf(order.first())};
    }
    // Must come before the step to the next episode, which would lie outside the list. The answer
    // is 1.0 even if the stored fraction is 0.95.
    if (lastWatched == order.size() - 1)
        return {order.last().season, order.last().episode, 1.0};
    const EpisodePair& next = order[lastWatched + 1];
    return {next.season, next.episode, fractionOf(next)};
}

std::optional<ProgressEntry> recordedProgress(const ProgressEntry* existing, const Title& title, int season,
                                              int episode, qint64 positionMs, qint64 runtimeMs,
                                              std::optional<EpisodePair> next, const QDateTime& now)
{
    // Whole seconds are compared, so 59999 ms counts as 59 and is refused. This also ensures that
    // the division below has a positive divisor.
    if (title.id.isEmpty() || runtimeMs / 1000 < kShortestRecordedRuntimeMs / 1000)
        return std::nullopt;
    const double fraction = std::clamp(double(positionMs) / double(runtimeMs), 0.0, 1.0);
    // One minute into a film of 100 is 0.01 and starts no entry, but with an existing entry it is
    // recorded, so going back to the start is kept.
    if (fraction < kStartedFraction && !existing)
        return std::nullopt;

    ProgressEntry entry;
    entry.media = title;
    // Carried over before the next episode's fraction is read below; otherwise a half-seen next
    // episode would resume at 0.
    if (existing)
        entry.episodes = existing->episodes;
    entry.episodes.set(episodeFractionKey(season, episode), fraction);
    // At 57 of 60 minutes, 1:3 stores 0.95; if the next episode, 1:4, is at 0.2, the entry points
    // at 1:4 and 0.2. Without a next episode it stays on the finished one.
    if (fraction >= kWatchedFraction && next) {
        entry.season = next->season;
        entry.episode = next->episode;
        entry.fraction = episodeFraction(entry, next->season, next->episode);
    } else {
        entry.season = season;
        entry.episode = episode;
        entry.fraction = fraction;
    }
    entry.updatedAt = now;
    return entry;
}

WatchedChange watchedChange(const ProgressEntry* existing, const Title& title, const QList<EpisodePair>& pairs,
                            const QList<EpisodePair>& order, bool watched, const QDateTime& now)
{
    if (title.id.isEmpty() || pairs.isEmpty())
        return {};
    EpisodeFractions fractions = existing ? existing->episodes : EpisodeFractions();
    for (const EpisodePair& p : pairs) {
        // Clearing removes the key instead of storing 0, so that the emptiness test below notices
        // when the last mark is gone.
        if (watched)
            fractions.set(episodeFractionKey(p.season, p.episode), 1.0);
        else
            fractions.remove(episodeFractionKey(p.season, p.episode));
    }
    // Also the answer when there was no entry to begin with, so the caller must accept a removal
    // that finds nothing.
    if (fractions.isEmpty())
        return {true, std::nullopt};

    ProgressEntry entry;
    entry.media = title;
    if (title.isSeries()) {
        // Marking 1:1 and 1:2 watched in an order that ends with an unseen 1:3 gives 1:3 at 0.
        const ResumePoint point = resumePoint(fractions, order.isEmpty() ? pairs : order);
        entry.season = point.season;
        entry.episode = point.episode;
        entry.fraction = point.fraction;
    } else {
        entry.fraction = fractions.value(episodeFractionKey(0, 0)).value_or(0.0);
    }
    entry.updatedAt = now;
    // Moved only now, because the resume point above is computed from these fractions.
    entry.episodes = std::move(fractions);
    return {false, std::move(entry)};
}

void putProgressFirst(ProgressList& list, ProgressEntry entry)
{
    // Copied out first: the call below moves the entry, and the order in which arguments are
    // evaluated is not fixed.
    const QString id = entry.media.id;
    list.prepend(id, std::move(entry));
    list.truncate(kProgressEntryLimit);
}
