/*
 * Keeps the service origin in one process-wide string and builds or checks picture addresses by
 * plain text tests on them. Only absoluteUrl joins the origin to an address, reading it at each
 * call, so a later setServiceOrigin does not alter addresses already built.
 */
#include "core/base/origin.h"

#include <QRegularExpression>
#include <QUrl>

namespace {
QString g_origin = QStringLiteral(QUORVANE_SERVICE_ORIGIN);
} // namespace

QString serviceOrigin() { return g_origin; }

void setServiceOrigin(const QString& origin)
{
    QString o = origin;
    // absoluteUrl appends paths that begin with "/", so a slash left here would be doubled.
    o.remove(QRegularExpression(QStringLiteral("/+\\z")));
    g_origin = o;
}

QString absoluteUrl(const QString& url)
{
    return url.startsWith(QLatin1Char('/')) ? serviceOrigin() + url : url;
}

bool isUsableImageUrl(const std::optional<QString>& url)
{
    if (!url || url->isEmpty())
        return false;
    // A service path has no scheme or host and would fail the checks below.
    if (url->startsWith(QLatin1String("/api/")))
        return true;
    // Parsed as leniently as the client's own requests parse their addresses,
    // so an address with a space or a "|" that a request would fetch counts.
    const QUrl parsed(*url, QUrl::TolerantMode);
    if (!parsed.isValid())
        return false;
    const QString scheme = parsed.scheme();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !parsed.host().isEmpty();
}

QString fullImageUrl(const QString& url)
{
    if (url.startsWith(QLatin1String("/api/v1/image?ref=")))
        return url + QStringLiteral("&full=1");
    // Matches a size only right before the extension that ends the address: "a-300x200.jpg"
    // becomes "a.jpg". The lookahead keeps the extension out of the removed part.
    static const QRegularExpression sizePart(QStringLiteral("-\\d+x\\d+(?=\\.(?:webp|jpe?g|png|gif)\\z)"));
    QString out = url;
    const auto m = sizePart.match(out);
    if (m.hasMatch())
        out.remove(m.capturedStart(), m.capturedLength());
    return out;
}

bool isProxiedImageUrl(const QString& url) { return url.contains(QLatin1String("/api/v1/image?")); }

QString sizedImageUrl(const QString& url, int width, bool blurred)
{
    // An address that already has a width is returned as it is, without adding the blur either.
    if (!url.contains(QLatin1String("/api/v1/image?")) || url.contains(QLatin1String("&w=")))
        return url;
    // The smallest step that covers the width is taken: 200 gives 320, and widths above 1080 stay
    // at 1080.
    int bucket = 1080;
    for (int step : {64, 160, 320, 480, 720, 1080}) {
        if (step >= width) {
            bucket = step;
            break;
        }
    }
    QString out = url + QStringLiteral("&w=") + QString::number(bucket);
    if (blurred)
        out += QStringLiteral("&blur=1");
    return out;
}
