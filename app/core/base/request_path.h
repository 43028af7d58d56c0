#pragma once
#include "core/base/api_error.h"
#include <QString>
#include <QStringList>

// Builds service paths from ids and codes that come from the service or the
// user: each segment is percent-encoded, and an empty segment, "." or ".."
// is refused (InvalidPathSegment), so a value can never change which path is
// asked for.
// It is an ApiError, so the screen that asked shows the ordinary failure text.
class InvalidPathSegment : public ApiError
{
public:
    InvalidPathSegment() : ApiError(QStringLiteral("درخواست ناموفق بود.")) {}
};

QString encodePathSegment(const QString& segment);

// "/titles" + segment(id) + "/view": joinPath({"titles", id, "view"}) gives
// "/titles/<encoded id>/view". Every element is one encoded segment.
QString joinPath(const QStringList& segments);
