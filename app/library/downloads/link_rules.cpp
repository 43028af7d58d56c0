/*
 * Decides which links suit an audio preference, which of them are the same version, which one to
 * start with, and how far a download has come. chooseLink narrows the list with filterByAudio and
 * then picks by quality, while dedupeDownloadLinks groups links by versionKey plus size. The
 * functions keep no state and return copies, so the lists passed in stay as they were.
 */
#include "library/downloads/link_rules.h"

#include <QHash>
#include <algorithm>

namespace {
QString flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

bool matchesAudioFilter(AudioPref pref, const Link& link)
{
    switch (pref) {
    case AudioPref::any: return true;
    case AudioPref::dubbed: return isDubbedLink(link);
    case AudioPref::subtitled: return isSubtitledLink(link);
    }
    return true;
}

QList<Link> filterByAudio(AudioPref pref, const QList<Link>& links)
{
    QList<Link> kept;
    for (const Link& link : links)
        if (matchesAudioFilter(pref, link))
            kept.append(link);
    return kept.isEmpty() ? links : kept;
}

QString versionKey(const Link& link)
{
    return QString::number(link.season) + QLatin1Char('|') + QString::number(link.episode) + QLatin1Char('|')
        + link.qualityLabel.toLower() + QLatin1Char('|') + flagText(isDubbedLink(link)) + QLatin1Char('|')
        + flagText(isSubtitledLink(link));
}

QList<Link> dedupeDownloadLinks(const QList<Link>& links, const std::optional<QString>& preferredId)
{
    // Each version borrows the size of its first sized link.
    QHash<QString, QString> borrowed;
    // A pass of its own, because a link without a size may come before the sized one it borrows
    // from.
    for (const Link& link : links) {
        if (link.size.isEmpty())
            continue;
        const QString key = versionKey(link);
        if (!borrowed.contains(key))
            borrowed.insert(key, link.size);
    }

    auto isPreferred = [&](const Link& link) { return preferredId && link.id == *preferredId; };
    QList<Link> holders;
    QHash<QString, qsizetype> places; // slot key → place in holders
    for (const Link& link : links) {
        const QString key = versionKey(link);
        const QString size = link.size.isEmpty() ? borrowed.value(key) : link.size;
        // With sizes "", "700MB" and "1GB" in one version, the first link borrows 700MB and shares
        // that slot, so two links remain.
        const QString slot = key + QLatin1Char('|') + size;
        const auto it = places.constFind(slot);
        if (it == places.constEnd()) {
            places.insert(slot, holders.size());
            holders.append(link);
            continue;
        }
        Link& holder = holders[*it];
        // Of two sized links in one slot the first stays, unless the second is the preferred one.
        if (isPreferred(link) || (!isPreferred(holder) && holder.size.isEmpty() && !link.size.isEmpty()))
            holder = link; // the slot keeps its place
    }
    return holders;
}

std::optional<Link> chooseLink(const PlayerPrefs& prefs, const QList<Link>& links, std::optional<AudioPref> audio)
{
    if (links.isEmpty())
        return std::nullopt;
    const QList<Link> kept = filterByAudio(audio.value_or(prefs.audio), links);
    if (prefs.quality.isEmpty())
        return kept.first();
    for (const Link& link : kept)
        if (link.qualityLabel == prefs.quality)
            return link;
    const int wanted = qualityRank(prefs.quality);
    // Takes the first lower rank in list order, which is the nearest quality below only if the
    // links run from best to worst.
    for (const Link& link : kept)
        if (qualityRank(link.qualityLabel) < wanted)
            return link;
    // kept has at least one link here, since filterByAudio returns the whole list when nothing
    // fits.
    return kept.last();
}

std::optional<double> downloadProgressFraction(const DownloadItem& item)
{
    if (item.status == DownloadStatus::done)
        return 1.0;
    if (item.total < 1)
        return std::nullopt;
    // Received 150 of 100 gives 1.0, not 1.5.
    return std::clamp(double(item.received) / double(item.total), 0.0, 1.0);
}
