#include "library/downloads/download_item.h"
#include "core/base/clock.h"
#include "core/models/models_json.h"

#include <array>
#include <utility>

namespace {
const std::array<std::pair<const char*, DownloadStatus>, 6> kStatusNames = {{
    {"queued", DownloadStatus::queued},
    {"downloading", DownloadStatus::downloading},
    {"paused", DownloadStatus::paused},
    {"done", DownloadStatus::done},
    {"failed", DownloadStatus::failed},
    {"handedOff", DownloadStatus::handedOff},
}};

QString textOrEmpty(const Json& record, const char* key)
{
    return textValue(memberOf(record, key)).value_or(QString());
}

bool exactlyTrue(const Json& record, const char* key)
{
    const Json& v = memberOf(record, key);
    return v.is_boolean() && v.get<bool>();
}
} // namespace

QString downloadStatusName(DownloadStatus status)
{
    for (const auto& [name, value] : kStatusNames)
        if (value == status)
            return QString::fromLatin1(name);
    return QString();
}

QString downloadStatusText(DownloadStatus status)
{
    return QStringLiteral("DownloadStatus.") + downloadStatusName(status);
}

std::optional<DownloadStatus> downloadStatusNamed(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    for (const auto& [name, status] : kStatusNames)
        if (text == name)
            return status;
    return std::nullopt;
}

bool isFinishedDownload(DownloadStatus status)
{
    return status == DownloadStatus::done || status == DownloadStatus::handedOff;
}

bool isActiveDownload(DownloadStatus status)
{
    return status == DownloadStatus::queued || status == DownloadStatus::downloading;
}

QString downloadTitleId(const DownloadItem& item)
{
    const Json& id = memberOf(item.title, "id");
    return id.is_string() ? fromStd(id.get_ref<const std::string&>()) : QString();
}

DownloadItem newDownloadItem(const Title& title, const Link& link)
{
    DownloadItem item;
    item.id = link.id;
    item.title = writeTitle(title);
    item.addedAt = Clock::now();
    item.season = link.season;
    item.episode = link.episode;
    item.quality = link.qualityLabel;
    item.dubbed = isDubbedLink(link);
    item.subbed = isSubtitledLink(link);
    item.size = link.size;
    item.status = DownloadStatus::queued;
    return item;
}

Json downloadItemToJson(const DownloadItem& item)
{
    Json out = Json::object();
    out["id"] = toStd(item.id);
    out["title"] = item.title.is_object() ? item.title : Json::object();
    out["added_at"] = toStd(isoDateTimeText(item.addedAt.isValid() ? item.addedAt.toLocalTime() : fallbackAddedAt()));
    out["season"] = item.season;
    out["episode"] = item.episode;
    out["quality"] = toStd(item.quality);
    out["dubbed"] = item.dubbed;
    out["subbed"] = item.subbed;
    out["size"] = toStd(item.size);
    out["status"] = toStd(downloadStatusName(item.status));
    out["received"] = item.received;
    out["total"] = item.total;
    out["path"] = toStd(item.path);
    out["link_id"] = toStd(item.linkId);
    out["error"] = toStd(item.error);
    return out;
}

QDateTime fallbackAddedAt()
{
    return QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::LocalTime);
}

std::optional<QDateTime> readAddedAt(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    std::optional<QDateTime> time = parseDateOrNull(fromStd(value.get_ref<const std::string&>()));
    if (!time || !time->isValid())
        return std::nullopt;
    return time;
}

std::optional<DownloadItem> readDownloadItem(const Json& record)
{
    if (!record.is_object())
        return std::nullopt;
    const Json& id = memberOf(record, "id");
    if (!id.is_string() || id.get_ref<const std::string&>().empty())
        return std::nullopt;
    const Json& title = memberOf(record, "title");
    if (!title.is_object())
        return std::nullopt;
    DownloadItem item;
    item.id = fromStd(id.get_ref<const std::string&>());
    item.title = title;
    item.addedAt = readAddedAt(memberOf(record, "added_at")).value_or(fallbackAddedAt());
    item.season = intOrZero(memberOf(record, "season"));
    item.episode = intOrZero(memberOf(record, "episode"));
    item.quality = textOrEmpty(record, "quality");
    item.dubbed = exactlyTrue(record, "dubbed");
    item.subbed = exactlyTrue(record, "subbed");
    item.size = textOrEmpty(record, "size");
    item.status = downloadStatusNamed(memberOf(record, "status")).value_or(DownloadStatus::paused);
    item.received = int64OrZero(memberOf(record, "received"));
    item.total = int64OrZero(memberOf(record, "total"));
    item.path = textOrEmpty(record, "path");
    item.linkId = textOrEmpty(record, "link_id");
    item.error = textOrEmpty(record, "error");
    return item;
}

QString downloadItemsText(const QList<DownloadItem>& items)
{
    Json list = Json::array();
    for (const DownloadItem& item : items)
        list.push_back(downloadItemToJson(item));
    return QString::fromUtf8(jsonBytes(list));
}
