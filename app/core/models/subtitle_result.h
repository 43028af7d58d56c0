#pragma once
// The hits of the service's subtitle search: one result per downloadable
// subtitle file, and a page of them with the number of pages.
#include "core/base/json.h"

#include <QList>
#include <QString>

struct SubtitleResult
{
    qint64 fileId = 0; // "file_id" when a number (truncated), else 0
    QString name;      // trimmed strings, "" when absent
    QString language;
    QString release;
    qint64 downloads = 0;

    bool operator==(const SubtitleResult&) const = default;
};

struct SubtitleSearchPage
{
    QList<SubtitleResult> items; // objects of "items" only, in reply order
    int totalPages = 0;          // "total_pages" when a number, else 0
};

SubtitleResult subtitleResultFromJson(const Json& object);
SubtitleSearchPage subtitleSearchPageFromJson(const Json& data);
