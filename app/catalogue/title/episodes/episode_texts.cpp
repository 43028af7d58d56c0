/*
 * Turns season and episode numbers, links and size strings into the short Persian texts of the
 * episode rows and their versions. The results depend on the arguments alone. episodeKindLine and
 * episodeVersions both filter by audio and then dedupe, so the count in a row's kind line equals
 * the length of the version list for the same links and audio choice.
 */
#include "catalogue/title/episodes/episode_texts.h"
#include "catalogue/title/episodes/episode_choice.h"
#include "kit/text/persian.h"
#include "library/downloads/link_rules.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace {
// The first "GB" or "MB" (any case, with the white space before it) as its Persian unit.
QString replaceUnit(const QString& text, const QString& unit, const QString& persian)
{
    // The pattern takes the white space before the unit too, so "1.5GB" and "1.5 GB" end up with
    // the one space that the Persian unit brings along.
    static const QRegularExpression gb(QStringLiteral("\\s*GB"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression mb(QStringLiteral("\\s*MB"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = (unit == QLatin1String("GB") ? gb : mb).match(text);
    if (!match.hasMatch())
        return text;
    QString out = text;
    out.replace(match.capturedStart(), match.capturedLength(), persian);
    return out;
}
} // namespace

QString episodeRowKey(int season, int episode)
{
    return QStringLiteral("ف") + formatPersianDigits(season) + QStringLiteral(" ق") + formatPersianDigits(episode);
}

QString episodeTitleFor(const Title& title, int season, int episode)
{
    // A matching season without the episode does not end the search, so a later entry with the
    // same season number is still looked through.
    for (const Season& s : title.seasons) {
        if (s.number != season)
            continue;
        for (const Episode& e : s.episodes)
            if (e.number == episode)
                return e.title;
    }
    return QString();
}

QList<Link> episodeVersions(const QList<Link>& links, AudioPref audio)
{
    return dedupeDownloadLinks(filterByAudio(audio, links));
}

QString episodeKindLine(const QList<Link>& links, AudioPref audio, bool compact)
{
    const QList<Link> filtered = filterByAudio(audio, links);
    QStringList parts;
    // Both words are tested on the filtered links, so a filter that leaves only dubbed links also
    // drops the subtitle word.
    if (std::any_of(filtered.cbegin(), filtered.cend(),
                    [](const Link& l) { return matchesAudioFilter(AudioPref::dubbed, l); }))
        parts << QStringLiteral("دوبله");
    if (std::any_of(filtered.cbegin(), filtered.cend(),
                    [](const Link& l) { return matchesAudioFilter(AudioPref::subtitled, l); }))
        parts << QStringLiteral("زیرنویس");
    if (const std::optional<Link> preferred = preferredEpisodeLink(links, audio))
        if (!preferred->qualityLabel.isEmpty())
            parts << isolateText(formatPersianDigits(preferred->qualityLabel));
    QString line = parts.join(QStringLiteral(" · "));
    // Duplicates are removed before counting: three links of which two are the same version count
    // as 2 and still add the count, while a single version adds none.
    const int versions = int(dedupeDownloadLinks(filtered).size());
    if (!compact && versions >= 2) {
        const QString count = formatPersianDigits(versions) + QStringLiteral(" نسخه");
        line = line.isEmpty() ? count : line + QStringLiteral(" · ") + count;
    }
    return line;
}

QString versionLabels(const Link& link)
{
    QStringList parts;
    if (link.subtitled)
        parts << QStringLiteral("زیرنویس");
    if (link.dubLabel.contains(QLatin1String("Dubbed")))
        parts << QStringLiteral("دوبله");
    return parts.join(QStringLiteral(" · "));
}

QString localizedSizeText(const QString& size)
{
    // Each pass returns the text unchanged when its unit is missing, so "700MB" goes through the
    // first untouched and is changed by the second.
    QString text = replaceUnit(size, QStringLiteral("GB"), QStringLiteral(" گیگابایت"));
    text = replaceUnit(text, QStringLiteral("MB"), QStringLiteral(" مگابایت"));
    return formatPersianDigits(text);
}
