#pragma once
// Texts of file sizes, seasons and audio versions as download and player
// surfaces show them, every digit in Persian.
#include <QString>
#include <QtGlobal>
#include <optional>

// The byte count of a size text: the first "<number> GB" or "<number> MB"
// in it (any letter case, blanks allowed before the unit, ASCII digits),
// in binary units and rounded to whole bytes; none when there is no such
// part or its number does not read ("1.2.3", a lone ".").
std::optional<qint64> parseSizeText(const QString& text);

// From 1 GiB up, gibibytes with two decimals ("۱٫۵۰ گیگابایت"); below
// 1 MiB, whole kibibytes ("۵۰۰ کیلوبایت"); between, mebibytes with one
// decimal below 10 and none from 10 ("۵٫۰ مگابایت", "۷۰۰ مگابایت"). Exactly
// 1 GiB and exactly 1 MiB are shown in the larger unit. Whole numbers round
// half away from zero.
QString sizeText(qint64 bytes);

// sizeText of the parsed size, else the text itself in Persian digits.
QString sizeOrRawText(const QString& text);

// "فصل " and the number in Persian digits.
QString seasonLabel(int season);

// An episode's own name as it follows its number in a line ("قسمت ۷ · نام"):
// the trimmed title, or nothing when it only repeats the number ("قسمت ۷",
// "Episode 7", "7", in any digits).
QString episodeNameAfterNumber(const QString& title, int number);

// "دوبله", "زیرنویس", both joined with " · ", or "زبان اصلی" for neither.
QString audioLabelOf(bool dubbed, bool subtitled);
