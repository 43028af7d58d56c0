#pragma once
// One download as the manager keeps it and as the preferences store holds it.
#include "core/base/json.h"
#include "core/models/title.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <string>

// The state of one download, in declaration order. "Active" means queued or
// downloading; "finished" means done or handedOff.
enum class DownloadStatus { queued, downloading, paused, done, failed, handedOff };

// The bare name ("queued", "handedOff"): the stored form.
QString downloadStatusName(DownloadStatus status);
// "DownloadStatus." and the bare name.
QString downloadStatusText(DownloadStatus status);
// The status of that bare name; none for any other value.
std::optional<DownloadStatus> downloadStatusNamed(const Json& value);

bool isFinishedDownload(DownloadStatus status);
bool isActiveDownload(DownloadStatus status);

// One download: the link it was started from (its identity), the title as the
// title writer stored it, and where in the title the file belongs.
struct DownloadItem
{
    QString id;                  // id of the link the download was started from
    Json title = Json::object(); // writeTitle of the title
    QDateTime addedAt;           // local time of creation
    int season = 0;              // 0 for a film
    int episode = 0;
    QString quality;             // the link's quality label
    bool dubbed = false;
    bool subbed = false;
    QString size;                // the link's size text, "" when unknown
    DownloadStatus status = DownloadStatus::queued;
    qint64 received = 0;         // bytes in the partial file (counted from a resume offset)
    qint64 total = 0;            // expected bytes of the whole file, 0 when unknown
    QString path;                // the "file:" URI of the finished file, "" until it is finished
    QString linkId;              // the link whose bytes the partial file holds, "" before a host answered
    QString error;               // the message of the last failure, "" otherwise
    QString fileName;            // the name of its files in the folder, without extension; "" until given
    QString validator;           // the ETag (else Last-Modified) the partial file's bytes came with, "" for none
    double speed = 0;            // bytes per second, smoothed; never stored
};

// The title id of an item: its title's "id" when that is a text, else "".
QString downloadTitleId(const DownloadItem& item);

// A new queued item for a link of a title, added now.
DownloadItem newDownloadItem(const Title& title, const Link& link);

// The stored form: exactly "id", "title", "added_at", "season", "episode",
// "quality", "dubbed", "subbed", "size", "status", "received", "total",
// "path", "link_id", "error", "file_name", "validator", in this order;
// "added_at" in local time without a zone ("2024-05-01T10:20:30.123"). The
// last two come after the fields earlier versions read, which skip them.
Json downloadItemToJson(const DownloadItem& item);

// A stored record, leniently: none when it is not an object, its "id" is not
// a non-empty text or its "title" is not an object. Every other value of the
// wrong kind gives its default (numbers 0, texts "", flags false, status
// paused, an unreadable time 2020-01-01 00:00 local).
std::optional<DownloadItem> readDownloadItem(const Json& record);
// The same, taking the title object out of the record.
std::optional<DownloadItem> readDownloadItem(Json&& record);

// The stored text of a list: a JSON array of the items' stored forms, the
// same text as writing each downloadItemToJson. Written straight from the
// fields; `titleTexts` (item id -> the written "title" and "added_at"), when
// given, keeps that text between calls, since neither changes while the
// item lives.
QString downloadItemsText(const QList<DownloadItem>& items, QHash<QString, std::string>* titleTexts = nullptr);

// Reads "added_at": ISO-8601 with or without a zone, any number of fraction
// digits; none when it cannot be read.
std::optional<QDateTime> readAddedAt(const Json& value);
// The fallback time of a record without a readable "added_at".
QDateTime fallbackAddedAt();
