/*
 * Turns party data into display text and typed input into a party code. The functions keep no
 * state between calls. Numbers are first built with Latin digits and converted to Persian ones as
 * the last step, and names and positions are isolated before they are joined into a right-to-left
 * sentence.
 */
#include "playback/party/party_texts.h"

#include "core/models/party_snapshot.h"
#include "kit/text/persian.h"
#include "kit/tokens/tokens.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

std::optional<QString> parsePartyCode(const QString& text)
{
    QString code = text.trimmed();
    const QUrl url(code, QUrl::StrictMode);
    // A bare code such as "abc123" also parses as a valid relative address, but it has no query
    // and so stays as typed.
    if (url.isValid() && url.hasQuery()) {
        const QUrlQuery query(url);
        if (query.hasQueryItem(QStringLiteral("party")))
            code = query.queryItemValue(QStringLiteral("party"), QUrl::FullyDecoded);
    }
    // The parameter's value may carry spaces or capitals of its own, so it is cleaned here, before
    // the lower-case pattern is applied.
    code = code.trimmed().toLower();
    static const QRegularExpression kCode(QStringLiteral("^[a-z0-9]{6,12}$"));
    if (!kCode.match(code).hasMatch())
        return std::nullopt;
    return code;
}

namespace {
QString twoDigits(qint64 value)
{
    // Pads to at least two digits and never cuts: 7 gives "07", 123 gives "123".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}
} // namespace

QString partyPositionText(double seconds)
{
    // Up to a billion seconds: a larger number is no position in a video.
    const qint64 ms = std::isfinite(seconds) ? qint64(std::llround(std::clamp(seconds, 0.0, 1e9) * 1000)) : 0;
    // 3725.5 seconds are 3725500 ms: 1 hour, 62 % 60 = 2 minutes and 3725 % 60 = 5 seconds, so
    // "1:02:05" before the digits are converted. Negative, infinite and NaN input all arrive here
    // as 0 and read "00:00".
    const qint64 h = ms / 3600000;
    const qint64 m = (ms / 60000) % 60;
    const qint64 s = (ms / 1000) % 60;
    const QString text = h < 1 ? twoDigits(m) + QLatin1Char(':') + twoDigits(s)
                               : QString::number(h) + QLatin1Char(':') + twoDigits(m) + QLatin1Char(':') + twoDigits(s);
    return formatPersianDigits(text);
}

QString chatClockText(const std::optional<QDateTime>& time)
{
    if (!time || !time->isValid())
        return QString();
    const QTime local = time->toLocalTime().time();
    return formatPersianDigits(twoDigits(local.hour()) + QLatin1Char(':') + twoDigits(local.minute()));
}

PartyEventLook partyEventText(const PartyChatMessage& message, const QString& me)
{
    // Built for every kind but used only by pause, play and seek. Isolation keeps the digits and
    // colons in their own order inside the Persian sentence.
    const QString position = isolateText(partyPositionText(message.position));
    PartyEventLook look;
    QString event;
    const QString& kind = message.kind;
    if (kind == QLatin1String("join")) {
        look = {Icon("waving_hand"), Palette::success, {}, {}};
        event = QStringLiteral("وارد دورهمی شد");
    } else if (kind == QLatin1String("leave")) {
        look = {logoutIcon(), Palette::textMuted, {}, {}};
        event = QStringLiteral("از دورهمی رفت");
    } else if (kind == QLatin1String("pause")) {
        look = {Icon("pause"), Palette::gold, {}, {}};
        event = QStringLiteral("پخش را در ") + position + QStringLiteral(" نگه داشت");
    } else if (kind == QLatin1String("play")) {
        look = {Icon("play_arrow"), Palette::success, {}, {}};
        event = QStringLiteral("پخش را از ") + position + QStringLiteral(" ادامه داد");
    } else if (kind == QLatin1String("seek")) {
        look = {Icon("fast_forward"), Accent::copper, {}, {}};
        event = QStringLiteral("رفت به ") + position;
    } else if (kind == QLatin1String("episode")) {
        look = {Icon("video_library"), Palette::orange, {}, {}};
        // A season below 1 means the line carries no usable episode numbers, so the sentence
        // leaves them out.
        event = message.season < 1 ? QStringLiteral("قسمت را عوض کرد")
                                   : QStringLiteral("فصل ") + formatPersianDigits(message.season) +
                                         QStringLiteral("، قسمت ") + formatPersianDigits(message.episode) +
                                         QStringLiteral(" را گذاشت");
    } else if (kind == QLatin1String("source")) {
        look = {Icon("swap_horiz"), Palette::orange, {}, {}};
        event = QStringLiteral("نسخه‌ی پخش را برای همه عوض کرد");
    } else if (kind == QLatin1String("audio")) {
        look = {Icon("translate"), Palette::orange, {}, {}};
        event = QStringLiteral("زبان صدا را برای همه عوض کرد");
    } else {
        // An unknown kind shows the message's own text unchanged and returns before an actor is
        // added, so new kinds still produce a readable line.
        look = {Icon("info"), Palette::textSecondary, {}, message.text};
        return look;
    }
    // The signed-in id can be empty when unknown; without the emptiness check a line with no user
    // id would match it and be shown as the viewer's own.
    const bool mine = !message.userId.isEmpty() && message.userId == me;
    look.actor = isolateText(mine ? QStringLiteral("تو") : message.name);
    // The actor is an exact prefix of the text, so the two must be built from the same isolated
    // string.
    look.text = look.actor + QLatin1Char(' ') + event;
    return look;
}
