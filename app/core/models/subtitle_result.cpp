/*
 * Turns a decoded search reply into value records without failing on its shape: a missing or
 * wrongly typed field keeps its default. The page reader runs the single-result reader on each
 * object of the list, and both take texts and numbers through the two local helpers.
 */
#include "core/models/subtitle_result.h"

#include <cmath>
#include <limits>

namespace {
QString trimmedString(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? fromStd(it->get<std::string>()).trimmed() : QString();
}

qint64 wholeNumber(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return 0;
    // An unsigned value above LLONG_MAX is capped there, since a plain cast would turn it
    // negative.
    if (it->is_number_integer())
        return it->is_number_unsigned() ? qint64(std::min<quint64>(it->get<quint64>(), quint64(LLONG_MAX)))
                                        : it->get<qint64>();
    const double d = std::trunc(it->get<double>());
    // Converting a double outside the qint64 range is undefined, so the range is tested first;
    // 9.2e18 lies just under 2^63, and NaN or infinity gives 0.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
        return 0;
    return qint64(d);
}
} // namespace

SubtitleResult subtitleResultFromJson(const Json& object)
{
    SubtitleResult r;
    if (!object.is_object())
        return r;
    r.fileId = wholeNumber(object, "file_id");
    r.name = trimmedString(object, "name");
    r.language = trimmedString(object, "language");
    r.release = trimmedString(object, "release");
    r.downloads = wholeNumber(object, "downloads");
    return r;
}

SubtitleSearchPage subtitleSearchPageFromJson(const Json& data)
{
    SubtitleSearchPage page;
    if (!data.is_object())
        return page;
    if (const auto it = data.find("items"); it != data.end() && it->is_array())
        for (const Json& item : *it)
            if (item.is_object())
                page.items.append(subtitleResultFromJson(item));
    const qint64 pages = wholeNumber(data, "total_pages");
    // Clamped before narrowing, so 5000000000 pages become 2147483647 instead of wrapping.
    page.totalPages = int(std::clamp<qint64>(pages, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return page;
}
