#include "catalogue/title/title_texts.h"
#include "kit/text/persian.h"
#include "library/downloads/link_rules.h"
#include "catalogue/title/episodes/episode_choice.h"

#include <QRegularExpression>

namespace {
QString episodeText(int season, int episode)
{
    return QStringLiteral(" فصل ") + formatPersianDigits(season) + QStringLiteral("، قسمت ")
        + formatPersianDigits(episode);
}

QString withoutJoiners(QString text)
{
    return text.remove(QChar(0x200C)).trimmed();
}

bool hasLatinLetter(const QString& text)
{
    for (QChar c : text)
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            return true;
    return false;
}

// The first "GB" or "MB" (any case, with the white space before it) as its Persian unit.
QString replaceUnit(const QString& text, const QString& unit, const QString& persian)
{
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

QString playLabel(const Title& title, const std::optional<ProgressEntry>& entry)
{
    if (entry && entry->fraction < kWatchedFraction) {
        const bool started = entry->fraction > 0;
        if (!title.isSeries())
            return started ? QStringLiteral("ادامه\u200Cی تماشا") : QStringLiteral("پخش");
        return (started ? QStringLiteral("ادامه") : QStringLiteral("پخش")) + episodeText(entry->season, entry->episode);
    }
    const QList<EpisodeLinks> groups = episodeLinks(title);
    if (groups.isEmpty())
        return QStringLiteral("پخش");
    return QStringLiteral("پخش") + episodeText(groups.first().season, groups.first().episode);
}

QList<TitleFact> titleFacts(const Title& title)
{
    const QString persian = withoutJoiners(title.titleFa) == withoutJoiners(title.titleEn) ? QString() : title.titleFa;
    const QList<TitleFact> all = {
        {QStringLiteral("عنوان فارسی"), persian},
        {QStringLiteral("کارگردان"), title.director},
        {QStringLiteral("نویسندگان"), joinNames(title.writers)},
        {QStringLiteral("بازیگران"), joinNames(title.cast)},
        {QStringLiteral("ژانر‌ها"), localizedGenreNames(title.genres).join(QStringLiteral("، "))},
    };
    QList<TitleFact> facts;
    for (const TitleFact& fact : all)
        if (!fact.second.trimmed().isEmpty())
            facts.append(fact);
    return facts;
}

QString joinNames(const QStringList& names)
{
    const bool rtl = std::any_of(names.cbegin(), names.cend(), [](const QString& n) { return containsRtl(n); });
    return names.join(rtl ? QStringLiteral("، ") : QStringLiteral(", "));
}

QString ageRatingChipText(const QString& rating)
{
    return formatPersianDigits(rating);
}

QString ageRatingTableText(const QString& rating)
{
    return hasLatinLetter(rating) ? rating : formatPersianDigits(rating);
}

QString episodeRowKey(int season, int episode)
{
    return QStringLiteral("ف") + formatPersianDigits(season) + QStringLiteral(" ق") + formatPersianDigits(episode);
}

QString episodeTitleFor(const Title& title, int season, int episode)
{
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
    QString text = replaceUnit(size, QStringLiteral("GB"), QStringLiteral(" گیگابایت"));
    text = replaceUnit(text, QStringLiteral("MB"), QStringLiteral(" مگابایت"));
    return formatPersianDigits(text);
}
