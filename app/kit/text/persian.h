#pragma once
// Persian digits, text direction, isolation marks, the Persian solar calendar
// and the date and relative-time texts that lists and cards show.
#include "core/base/digits.h"
#include "core/base/json.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

struct JalaliDate
{
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const JalaliDate&) const = default;
};

bool containsRtl(const QString& text);
Qt::LayoutDirection textDirectionOf(const QString& text);
Qt::Alignment startAlignOf(const QWidget* context);
bool containsArabicScript(const QString& text);

QString isolateText(const QString& text);
QString isolateText(const Json& value);
QString isolateLtr(const QString& text);

JalaliDate toJalali(const QDate& date);
JalaliDate toJalali(const QDateTime& dateTime);
extern const QStringList kPersianMonthNames;

QString jalaliDateText(const QDateTime& dateTime);
std::optional<QDateTime> readTimeValue(const Json& value);
QString dateTimeText(const Json& value);
QString relativeTimeText(const Json& value);
QString timeAgoText(const Json& value);

// The Persian label of a genre name or slug (looked up trimmed and in lower
// case); a name the table lacks comes back unchanged.
QString genreLabel(const QString& name);
// The distinct labels of the names, in first-seen order.
QStringList localizedGenreNames(const QStringList& names);
