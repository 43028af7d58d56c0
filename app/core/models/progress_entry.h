#pragma once
// The watch progress of one title and its stored JSON form.
#include "core/base/json.h"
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
