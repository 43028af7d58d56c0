/*
 * Works out display strings from a title and, for the play button, its saved progress. Lists of
 * people are joined with joinNames before titleFacts gathers them into rows, and blank values are
 * dropped at the end, so the helpers may freely return empty strings. Season and episode numbers
 * go through formatPersianDigits.
 */
#include "catalogue/title/title_texts.h"
#include "kit/text/persian.h"

namespace {
QString episodeText(int season, int episode)
{
    return QStringLiteral(" فصل ") + formatPersianDigits(season) + QStringLiteral("، قسمت ")
        + formatPersianDigits(episode);
}

QString withoutJoiners(QString text)
{
    // Drops the zero-width non-joiner, so two spellings that differ in that invisible character
    // compare equal. The text is a by-value copy, so the caller's string stays as it was.
    return text.remove(QChar(0x200C)).trimmed();
}

bool hasLatinLetter(const QString& text)
{
    for (QChar c : text)
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            return true;
    return false;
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
    // Reached without an entry or with a watched one. A title without link groups gets the bare
    // word, since there is no episode to name.
    const QList<EpisodeLinks> groups = episodeLinks(title);
    if (groups.isEmpty())
        return QStringLiteral("پخش");
    return QStringLiteral("پخش") + episodeText(groups.first().season, groups.first().episode);
}

QList<TitleFact> titleFacts(const Title& title)
{
    // An empty string here makes the loop below drop the row.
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
    // "PG-13" stays as it is, while "13+" gets Persian digits.
    return hasLatinLetter(rating) ? rating : formatPersianDigits(rating);
}
