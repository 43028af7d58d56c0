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
    const Json& episodes = memberOf(value, "episodes");
    if (episodes.is_object())
        for (auto it = episodes.begin(); it != episodes.end(); ++it)
            if (it->is_number())
                entry.episodes.set(fromStd(it.key()), it->get<double>());
    return entry;
}
