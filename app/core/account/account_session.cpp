/*
 * Turns the sessions answer into records and holds the page's width and text rules as plain
 * functions without widgets, so the grid and the profile card can ask them both when measuring and
 * when placing.
 */
#include "core/account/account_session.h"

#include "core/models/models_json.h"
#include "kit/text/persian.h"

AccountSession readAccountSession(const Json& object)
{
    AccountSession s;
    s.id = idOf(object);
    s.userAgent = textValue(memberOf(object, "user_agent")).value_or(QString());
    s.ip = stringOrEmpty(memberOf(object, "ip"));
    s.createdAt = memberOf(object, "created_at");
    const Json& revoked = memberOf(object, "revoked");
    // Only a real boolean true counts; a missing member, a 1 or the text "true" reads as not
    // revoked.
    s.revoked = revoked.is_boolean() && revoked.get<bool>();
    return s;
}

QList<AccountSession> readAccountSessions(const Json& data)
{
    QList<AccountSession> out;
    for (const Json& item : readObjectList(memberOf(data, "items")))
        out << readAccountSession(item);
    return out;
}

int sessionGridColumns(qreal availableWidth)
{
    return availableWidth >= kSessionGridTwoColumnsFrom ? 2 : 1;
}

qreal sessionColumnWidth(qreal availableWidth, int columns)
{
    // Keeps the division below from dividing by zero.
    if (columns < 1)
        columns = 1;
    // Two columns in 700 get (700 - 12) / 2 = 344 each; a single column has no gap to subtract.
    return qMax<qreal>(0, (availableWidth - (columns - 1) * kSessionGridGap) / columns);
}

QString sessionsHeadingSubtitle(int count)
{
    if (count <= 0)
        return QStringLiteral("نشست فعالی پیدا نشد.");
    return formatPersianDigits(count) + QStringLiteral(" دستگاه با حساب شما وارد شده است.");
}

bool profileCardUsesRow(qreal width)
{
    return width >= kProfileCardRowFrom;
}

QString roleIconName(const QString& role)
{
    if (role == QLatin1String("admin"))
        return QStringLiteral("verified_user");
    if (role == QLatin1String("moderator"))
        return QStringLiteral("shield");
    return QStringLiteral("person");
}
