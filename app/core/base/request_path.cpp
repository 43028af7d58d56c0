/*
 * Percent-encodes path segments and joins them, each behind its own slash. One refused segment
 * throws out of joinPath, so no partial path is returned.
 */
#include "core/base/request_path.h"
#include <QUrl>

QString encodePathSegment(const QString& segment)
{
    if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
        throw InvalidPathSegment();
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

QString joinPath(const QStringList& segments)
{
    QString out;
    for (const QString& s : segments)
        out += QLatin1Char('/') + encodePathSegment(s);
    return out;
}
