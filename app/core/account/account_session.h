#pragma once
// The account page's records and layout rules: one signed-in device as the
// sessions list sends it, the sessions grid, the heading's count line and
// the profile card's two layouts.
#include "core/base/json.h"

#include <QList>
#include <QString>

struct AccountSession
{
    QString id;          // written into the DELETE path as text
    QString userAgent;   // as sent ("" when missing or not a text)
    QString ip;
    Json createdAt;      // epoch seconds or an ISO text
    bool revoked = false;
};

AccountSession readAccountSession(const Json& object);
// The objects of the answer's "items" array, in order; other elements are dropped.
QList<AccountSession> readAccountSessions(const Json& data);

// The sessions grid: two columns from 640 of available width, else one, 12 apart.
constexpr qreal kSessionGridGap = 12;
constexpr qreal kSessionGridTwoColumnsFrom = 640;
int sessionGridColumns(qreal availableWidth);
qreal sessionColumnWidth(qreal availableWidth, int columns);

// "<n> دستگاه با حساب شما وارد شده است." in Persian digits, or
// "نشست فعالی پیدا نشد." without sessions.
QString sessionsHeadingSubtitle(int count);

// The profile card stands in a row from this inner width on, else in a column.
constexpr qreal kProfileCardRowFrom = 520;
bool profileCardUsesRow(qreal width);

// The role chip's icon: verified user for admins, a shield for moderators,
// a person otherwise.
QString roleIconName(const QString& role);
