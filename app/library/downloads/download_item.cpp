/*
 * Converts downloads between DownloadItem and their stored JSON, and maps statuses to names and
 * back. An item starts in newDownloadItem or is read leniently by readDownloadItem, which refuses
 * a record without a usable id or title and fills other gaps with defaults. Writing has two routes
 * that must agree key for key: downloadItemToJson builds a JSON object, while downloadItemsText
 * appends a whole list straight to one string. Times are written as local time without a zone, and
 * readAddedAt tries that exact shape first.
 */
#include "library/downloads/download_item.h"
#include "core/base/clock.h"
#include "core/models/models_json.h"

#include <array>
#include <utility>

namespace {
// Serves both directions, writing and reading. These names are in stored records, so renaming one
// makes older records with that status load as paused.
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
    // The type is tested before get, which would throw on another kind; the text "true" and the
    // number 1 both count as false.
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
    // Borrows the stored text without copying it; get_ref throws on a value that is not a string,
    // so the check above has to come first.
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
    // The title is kept as a JSON snapshot, so the item does not depend on the Title object
    // afterwards. Fields not set here keep their defaults: no bytes received, no path, no file
    // name.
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
    // Always written as an object, because readDownloadItem rejects a record whose title is
    // anything else.
    out["title"] = item.title.is_object() ? item.title : Json::object();
    // The text carries no zone and is read back as local time, so a time held in another zone is
    // converted first; otherwise it would come back shifted.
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
    out["file_name"] = toStd(item.fileName);
    out["validator"] = toStd(item.validator);
    return out;
}

QDateTime fallbackAddedAt()
{
    return QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::LocalTime);
}

namespace {
// "yyyy-MM-ddTHH:mm:ss.zzz", as this program writes it: read without the
// general ISO reader.
std::optional<QDateTime> writtenLocalTime(const std::string& t)
{
    // Each "d" stands for one digit and any other character must match itself. The array's size
    // includes the closing null, hence the minus one: 23 characters are expected.
    static const char kShape[] = "dddd-dd-ddTdd:dd:dd.ddd";
    if (t.size() != sizeof(kShape) - 1)
        return std::nullopt;
    for (size_t i = 0; i < t.size(); ++i) {
        const bool digit = t[i] >= '0' && t[i] <= '9';
        if (kShape[i] == 'd' ? !digit : t[i] != kShape[i])
            return std::nullopt;
    }
    // Reads n digits from position at, which the shape check has already proved to be digits. In
    // "2024-05-01T10:20:30.123", num(5, 2) gives 5 and num(20, 3) gives 123.
    const auto num = [&](size_t at, size_t n) {
        int v = 0;
        for (size_t i = at; i < at + n; ++i)
            v = v * 10 + (t[i] - '0');
        return v;
    };
    const QDate date(num(0, 4), num(5, 2), num(8, 2));
    const QTime time(num(11, 2), num(14, 2), num(17, 2), num(20, 3));
    // The shape admits values such as month 13 or hour 25, which are caught here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime local(date, time, Qt::LocalTime);
    // When clocks go forward, a time inside the gap does not exist and Qt may move it, so the time
    // read back differs from the one given.
    if (!local.isValid() || local.time() != time)
        return std::nullopt; // a skipped hour: the general reader handles it
    return local;
}
} // namespace

std::optional<QDateTime> readAddedAt(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    // Text in the written shape ends here; other forms, such as one with a zone, go on to the
    // general parser.
    if (std::optional<QDateTime> fast = writtenLocalTime(value.get_ref<const std::string&>()))
        return fast;
    std::optional<QDateTime> time = parseDateOrNull(fromStd(value.get_ref<const std::string&>()));
    if (!time || !time->isValid())
        return std::nullopt;
    return time;
}

std::optional<DownloadItem> readDownloadItem(const Json& record)
{
    // The other overload moves the title out of its record, so it is given a copy and the caller's
    // record stays intact.
    Json copy = record;
    return readDownloadItem(std::move(copy));
}

std::optional<DownloadItem> readDownloadItem(Json&& record)
{
    if (!record.is_object())
        return std::nullopt;
    const Json& id = memberOf(record, "id");
    if (!id.is_string() || id.get_ref<const std::string&>().empty())
        return std::nullopt;
    // Found through the non-const record so that the title can be moved out below.
    const auto title = record.find("title");
    if (title == record.end() || !title->is_object())
        return std::nullopt;
    DownloadItem item;
    item.id = fromStd(id.get_ref<const std::string&>());
    // Avoids copying the whole title tree. It happens after both refusals, so a rejected record is
    // left unchanged, and nothing below reads "title" again.
    item.title = std::move(*title);
    item.addedAt = readAddedAt(memberOf(record, "added_at")).value_or(fallbackAddedAt());
    item.season = intOrZero(memberOf(record, "season"));
    item.episode = intOrZero(memberOf(record, "episode"));
    item.quality = textOrEmpty(record, "quality");
    item.dubbed = exactlyTrue(record, "dubbed");
    item.subbed = exactlyTrue(record, "subbed");
    item.size = textOrEmpty(record, "size");
    // An unknown status falls back to paused, which is neither active nor finished.
    item.status = downloadStatusNamed(memberOf(record, "status")).value_or(DownloadStatus::paused);
    item.received = int64OrZero(memberOf(record, "received"));
    item.total = int64OrZero(memberOf(record, "total"));
    item.path = textOrEmpty(record, "path");
    item.linkId = textOrEmpty(record, "link_id");
    item.error = textOrEmpty(record, "error");
    item.fileName = textOrEmpty(record, "file_name");
    item.validator = textOrEmpty(record, "validator");
    return item;
}

namespace {
void appendJsonString(std::string& out, const QString& text)
{
    // The view passed on points into this array, so it needs a name that outlives the call. The
    // leading "::" picks the global function instead of this one.
    const QByteArray bytes = text.toUtf8();
    ::appendJsonString(out, std::string_view(bytes.constData(), size_t(bytes.size())));
}

// The key is written without escaping, so it must be plain text with no quotes or backslashes.
void appendKey(std::string& out, const char* key)
{
    out.push_back('"');
    out += key;
    out += "\":";
}
} // namespace

QString downloadItemsText(const QList<DownloadItem>& items, QHash<QString, std::string>* titleTexts)
{
    std::string out;
    // A rough guess per item to limit reallocations; longer items still fit, as the string grows.
    out.reserve(size_t(items.size()) * 640);
    out.push_back('[');
    // A comma goes before each item except the first, so an empty list gives "[]".
    bool first = true;
    for (const DownloadItem& item : items) {
        if (!first)
            out.push_back(',');
        first = false;
        out += "{";
        appendKey(out, "id");
        appendJsonString(out, item.id);
        out.push_back(',');
        // The title and the time of creation never change while the item
        // lives: their text is kept between calls when a store for it is given.
        const auto fixedText = [&item] {
            // Covers two neighbouring keys and ends with a comma, so the kept text drops in
            // between "id" and "season" as it is.
            std::string text;
            appendKey(text, "title");
            text += jsonBytes(item.title.is_object() ? item.title : Json::object()).toStdString();
            text.push_back(',');
            appendKey(text, "added_at");
            appendJsonString(text, isoDateTimeText(item.addedAt.isValid() ? item.addedAt.toLocalTime()
                                                                          : fallbackAddedAt()));
            text.push_back(',');
            return text;
        };
        if (titleTexts) {
            // The store is looked up by id alone. It must not be carried over to an item with the
            // same id but another title or time, since the old text would be written. Entries are
            // not removed here.
            auto it = titleTexts->find(item.id);
            if (it == titleTexts->end())
                it = titleTexts->insert(item.id, fixedText());
            out += *it;
        } else {
            out += fixedText();
        }
        // From here on values can change during a download, so they are written afresh on each
        // call. A new field has to be added both here and in downloadItemToJson, at the same
        // place.
        appendKey(out, "season");
        out += std::to_string(item.season);
        out.push_back(',');
        appendKey(out, "episode");
        out += std::to_string(item.episode);
        out.push_back(',');
        appendKey(out, "quality");
        appendJsonString(out, item.quality);
        out.push_back(',');
        appendKey(out, "dubbed");
        out += item.dubbed ? "true" : "false";
        out.push_back(',');
        appendKey(out, "subbed");
        out += item.subbed ? "true" : "false";
        out.push_back(',');
        appendKey(out, "size");
        appendJsonString(out, item.size);
        out.push_back(',');
        appendKey(out, "status");
        appendJsonString(out, downloadStatusName(item.status));
        out.push_back(',');
        appendKey(out, "received");
        out += std::to_string(item.received);
        out.push_back(',');
        appendKey(out, "total");
        out += std::to_string(item.total);
        out.push_back(',');
        appendKey(out, "path");
        appendJsonString(out, item.path);
        out.push_back(',');
        appendKey(out, "link_id");
        appendJsonString(out, item.linkId);
        out.push_back(',');
        appendKey(out, "error");
        appendJsonString(out, item.error);
        out.push_back(',');
        appendKey(out, "file_name");
        appendJsonString(out, item.fileName);
        out.push_back(',');
        appendKey(out, "validator");
        appendJsonString(out, item.validator);
        out.push_back('}');
    }
    out.push_back(']');
    // The bytes gathered are UTF-8, which is what fromStdString expects.
    return QString::fromStdString(out);
}
