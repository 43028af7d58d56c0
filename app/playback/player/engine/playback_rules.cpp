/*
 * Answers the playback engine's questions about links, episodes, positions and addresses from the
 * arguments alone, without keeping state between calls. Most link rules rest on two small helpers:
 * one compares season and episode numbers, the other tells whether a link names an episode at all.
 * Choices come back as list indices or optionals, so callers must handle an empty result and must
 * use an index with the same list they passed in.
 */
#include "playback/player/engine/playback_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <algorithm>

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be local to this source.
const QByteArray kMediaUserAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 Chrome/131 Safari/537.36";

namespace {
// Compares the raw numbers, so two film links that both carry 0 and 0 match. candidateLinks() and
// nextSourceIndex() rely on that to offer a film's other versions; sameEpisodeLinks() excludes it.
bool sameNumbers(const Link& a, const Link& b)
{
    return a.season == b.season && a.episode == b.episode;
}

bool namesEpisode(const Link& link)
{
    return link.season >= 1 && link.episode >= 1;
}

// The seasons the next episode is looked for in: the title's, or, when it
// lists none, one per season of its episode links, each with its linked episodes.
QList<Season> seasonsOf(const Title& title)
{
    if (!title.seasons.isEmpty())
        return title.seasons;
    QList<Season> seasons;
    for (const EpisodeLinks& group : episodeLinks(title)) {
        // A season is opened when the number changes, so the groups of one season must be
        // adjacent: (1,1), (1,2), (2,1) give season 1 with two episodes and season 2 with one.
        if (seasons.isEmpty() || seasons.last().number != group.season)
            seasons.append(Season{group.season, {}});
        seasons.last().episodes.append(Episode{group.episode, QString(), QString()});
    }
    return seasons;
}
} // namespace

QList<int> candidateLinks(const QList<Link>& links, int start)
{
    const int n = int(links.size());
    if (start < 0 || start >= n)
        return {};
    // With five links of one episode and start 3, the result is 3, 3, 3, 4, 0, 1, 2. With ten such
    // links the cut to 8 leaves three tries of the start and five others.
    QList<int> out{start, start, start};
    for (int j = 1; j < n; ++j) {
        const int i = (start + j) % n;
        if (sameNumbers(links[i], links[start]))
            out.append(i);
    }
    if (out.size() > 8)
        out.resize(8);
    return out;
}

bool isBenignPlaybackError(const QString& text)
{
    if (text.isEmpty())
        return true;
    // The text is lowered once, so the listed parts must themselves be in lower case to match.
    const QString lower = text.toLower();
    for (const char* part : {"play()", "interrupted by", "not allowed by the user agent", "didn't interact", "empty src"})
        if (lower.contains(QLatin1String(part)))
            return true;
    return false;
}

EndSign endSignOf(qint64 positionMs, std::optional<qint64> durationMs)
{
    if (!durationMs || *durationMs < 60000)
        return EndSign::no;
    // For a duration of 100000 ms, position 99000 is over, 90000 is near and 89999 is neither. A
    // position past the end gives a negative remainder and counts as over.
    const qint64 remaining = *durationMs - positionMs;
    if (remaining <= 1000)
        return EndSign::over;
    if (remaining <= 10000)
        return EndSign::near;
    return EndSign::no;
}

qint64 effectiveDurationMs(const Title& title, std::optional<qint64> cachedDurationMs)
{
    if (cachedDurationMs)
        return *cachedDurationMs;
    // Widened before multiplying, so the product is computed in 64 bits: 45 minutes give 2700000
    // ms.
    if (title.durationMinutes > 0)
        return qint64(title.durationMinutes) * 60000;
    return 90LL * 60000;
}

std::optional<NextEpisode> nextEpisodeOf(const Title& title, int season, int episode)
{
    if (!title.isSeries())
        return std::nullopt;
    for (const Season& s : seasonsOf(title)) {
        if (s.number < season)
            continue;
        QSet<int> linked;
        for (const Link& link : title.links)
            if (namesEpisode(link) && link.season == s.number)
                linked.insert(link.episode);
        for (const Episode& e : s.episodes) {
            // A title without links skips this filter, so its listed episodes all qualify.
            if (!title.links.isEmpty() && !linked.contains(e.number))
                continue;
            // The first match is returned, so seasons and episodes must be listed in ascending
            // order. After season 1 episode 3, with links for episodes 3 and 5, the result is
            // episode 5; in a later season any episode number qualifies.
            if (s.number > season || e.number > episode)
                return NextEpisode{s.number, e};
        }
    }
    return std::nullopt;
}

bool sameEpisodeLinks(const Link& a, const Link& b)
{
    return namesEpisode(a) && namesEpisode(b) && sameNumbers(a, b);
}

std::optional<int> nextEpisodeLinkIndex(const QList<Link>& links, int currentIndex, int nextSeason, int nextEpisode)
{
    const bool hasCurrent = currentIndex >= 0 && currentIndex < links.size();
    std::optional<int> best;
    // Starts below the lowest score, so a link that shares nothing with the current one is still
    // chosen when it is the only one. The weights rank strictly: a dubbed match alone (4) beats
    // subtitled and quality together (3).
    int bestScore = -1;
    for (int i = 0; i < links.size(); ++i) {
        const Link& link = links[i];
        if (link.season != nextSeason || link.episode != nextEpisode)
            continue;
        int score = 0;
        if (hasCurrent) {
            const Link& current = links[currentIndex];
            if (isDubbedLink(link) == isDubbedLink(current))
                score += 4;
            if (isSubtitledLink(link) == isSubtitledLink(current))
                score += 2;
            if (link.qualityLabel == current.qualityLabel)
                score += 1;
        }
        if (score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

std::optional<int> nextSourceIndex(const QList<Link>& links, int currentIndex)
{
    const int n = int(links.size());
    if (n == 0)
        return std::nullopt;
    if (currentIndex < 0 || currentIndex >= n)
        return 0;
    // Stops before coming back to the current link, which is therefore not offered as its own
    // alternative: with four links and current 2 the order is 3, 0, 1.
    for (int j = 1; j < n; ++j) {
        const int i = (currentIndex + j) % n;
        if (sameNumbers(links[i], links[currentIndex]))
            return i;
    }
    return std::nullopt;
}

bool switchKeepsPosition(const QList<Link>& links, int currentIndex, int newIndex)
{
    if (currentIndex < 0 || currentIndex >= links.size() || newIndex < 0 || newIndex >= links.size())
        return false;
    const Link& current = links[currentIndex];
    const Link& next = links[newIndex];
    if (sameEpisodeLinks(current, next))
        return true;
    // Versions of a film: the sources panel promises that a change of
    // quality goes on from the same point.
    return !namesEpisode(current) && !namesEpisode(next);
}

bool learnsIntroEnd(MediaType kind, qint64 positionMs, qint64 targetMs, qint64 sinceSkipMs, qint64 correctionMs)
{
    if (kind != MediaType::series)
        return false;
    if (positionMs >= 300000)
        return false;
    if (targetMs > 300000 || targetMs < 15000)
        return false;
    // A backward seek counts only as a quick correction of a skip: with a limit of 5000 ms, going
    // from 90000 to 80000 teaches 3000 ms after the tap but not at 5000 ms.
    if (targetMs <= positionMs && sinceSkipMs >= correctionMs)
        return false;
    return true;
}

std::optional<QString> playableAddress(const QString& url, const QString& downloadsFolder)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid())
        return std::nullopt;
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return parsed.host().isEmpty() ? std::nullopt : std::optional<QString>(url);
    if (scheme != QLatin1String("file") || downloadsFolder.isEmpty())
        return std::nullopt;
    const QFileInfo file(parsed.toLocalFile());
    const QString folder = QFileInfo(downloadsFolder).canonicalFilePath();
    // The canonical path resolves symbolic links and "..", and is empty for a file that does not
    // exist, so a link in the folder that leads elsewhere fails the prefix test. The added slash
    // keeps a folder "down" from matching a sibling "downloads".
    const QString path = file.canonicalFilePath();
    if (folder.isEmpty() || path.isEmpty() || !file.isFile() || !path.startsWith(folder + QLatin1Char('/')))
        return std::nullopt;
    return path;
}

QString withoutUrlQueries(const QString& text)
{
    // Punctuation at the end of the query belongs to the sentence around the URL.
    static const QRegularExpression url(QStringLiteral(
        R"(([A-Za-z][A-Za-z0-9+.\-]*://[^\s?#"'<>]*)\?[^\s#"'<>]*?(?=[.,;:!)\]]*(?:[\s#"'<>]|$)))"));
    QString out = text;
    // Puts back the part before the question mark. In a query "?d=1,2," followed by a space, the
    // inner comma goes with the query and the last one stays; a fragment after "#" stays too.
    out.replace(url, QStringLiteral("\\1"));
    return out;
}
