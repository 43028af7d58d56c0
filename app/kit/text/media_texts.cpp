/*
 * Turns sizes, seasons, audio versions and episode titles into Persian labels. Sizes travel
 * through a byte count: text is parsed to bytes and written out again, so different spellings of
 * one size look alike. Text that cannot be parsed keeps its wording and only has its digits
 * changed.
 */
#include "kit/text/media_texts.h"
#include "core/base/digits.h"
#include "core/base/text_match.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {
constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * kKiB;
constexpr qint64 kGiB = 1024 * kMiB;
} // namespace

std::optional<qint64> parseSizeText(const QString& text)
{
    // The number part takes any run of digits and dots, so "1.2.3" is captured whole and then
    // refused by the conversion.
    static const QRegularExpression pattern(QStringLiteral("([0-9.]+)\\s*([GM])B"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double number = QLocale::c().toDouble(m.captured(1), &ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    const qint64 unit = m.captured(2).toUpper() == QLatin1String("G") ? kGiB : kMiB;
    const double bytes = number * double(unit);
    // The limit lies just under the largest qint64 (about 9.22e18); rounding a larger value would
    // overflow.
    if (bytes >= 9.2e18)
        return std::nullopt;
    return qint64(std::llround(bytes));
}

QString sizeText(qint64 bytes)
{
    if (bytes >= kGiB)
        return formatPersianDigits(QString::number(double(bytes) / double(kGiB), 'f', 2)) + QStringLiteral(" گیگابایت");
    // The unit is chosen before rounding: one byte less than 1 MiB still shows as 1024 kibibytes.
    if (bytes < kMiB)
        return formatPersianDigits(qint64(std::llround(double(bytes) / double(kKiB)))) + QStringLiteral(" کیلوبایت");
    const double m = double(bytes) / double(kMiB);
    const QString number = m < 10 ? QString::number(m, 'f', 1) : QString::number(std::llround(m));
    return formatPersianDigits(number) + QStringLiteral(" مگابایت");
}

QString sizeOrRawText(const QString& text)
{
    if (const std::optional<qint64> bytes = parseSizeText(text))
        return sizeText(*bytes);
    return formatPersianDigits(text);
}

QString seasonLabel(int season)
{
    return QStringLiteral("فصل ") + formatPersianDigits(season);
}

QString audioLabelOf(bool dubbed, bool subtitled)
{
    if (dubbed && subtitled)
        return QStringLiteral("دوبله · زیرنویس");
    if (dubbed)
        return QStringLiteral("دوبله");
    if (subtitled)
        return QStringLiteral("زیرنویس");
    return QStringLiteral("زبان اصلی");
}

QString episodeNameAfterNumber(const QString& title, int number)
{
    const QString trimmed = title.trimmed();
    QString plain = normalizeDigits(withoutZwnj(trimmed)).simplified().toLower();
    // "Episode 07" with number 7 becomes "07", reads as 7 and gives an empty name. "Episode 7:
    // Pilot" leaves text that is not a number, so the whole trimmed title is returned.
    for (const QString& word : {QStringLiteral("قسمت"), QStringLiteral("episode"), QStringLiteral("ep.")})
        if (plain.startsWith(word))
            plain = plain.mid(word.size()).trimmed();
    bool isNumber = false;
    const int said = plain.toInt(&isNumber);
    return isNumber && said == number ? QString() : trimmed;
}
