/*
 * Turns loosely typed playlist JSON into the texts, chips, covers and grid sizes that the playlist
 * widgets show. The readers test a value's type before converting it, so a missing or wrongly
 * typed field becomes an empty string, a zero or an empty list instead of an exception. The layout
 * functions map a width to columns and tile sizes. Nothing here keeps state, so the functions can
 * be called in any order.
 */
#include "library/playlist_rules.h"
#include "core/base/digits.h"
#include "kit/text/persian.h"

#include <QTextBoundaryFinder>
#include <cmath>

QString playlistText(const Json& object, const char* key)
{
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Fractions are cut off, so 3.9 gives 3. A number sent as a string counts as missing and gives 0.
int playlistNumber(const Json& object, const char* key)
{
    if (!object.is_object())
        return 0;
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? int(it->get<double>()) : 0;
}

// Entries that are not objects are dropped, so an index into the result can differ from the index
// in the raw "items" array.
std::vector<Json> playlistItems(const Json& playlist)
{
    std::vector<Json> out;
    if (!playlist.is_object())
        return out;
    const auto it = playlist.find("items");
    if (it == playlist.end() || !it->is_array())
        return out;
    for (const Json& item : *it)
        if (item.is_object())
            out.push_back(item);
    return out;
}

QStringList playlistCovers(const Json& playlist)
{
    QStringList out;
    // Keeps the first appearance of each address. The explicit covers are added before the items'
    // posters, so they win the limited places.
    auto add = [&out](const Json& value) {
        if (!value.is_string())
            return;
        const QString url = QString::fromStdString(value.get<std::string>());
        if (!url.isEmpty() && !out.contains(url))
            out << url;
    };
    if (playlist.is_object()) {
        if (const auto covers = playlist.find("covers"); covers != playlist.end() && covers->is_array())
            for (const Json& c : *covers)
                add(c);
        if (const auto items = playlist.find("items"); items != playlist.end() && items->is_array())
            for (const Json& item : *items)
                if (item.is_object())
                    add(item.value("poster_url", Json()));
    }
    return out.mid(0, kMaxPlaylistCovers);
}

QString playlistMonogram(const QString& seed)
{
    const QString trimmed = seed.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("؟");
    // Cutting at a grapheme boundary keeps a letter together with its combining marks, and an
    // emoji of several code units whole; left(1) alone could split them.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = finder.toNextBoundary();
    return trimmed.left(end > 0 ? end : 1);
}

PlaylistChipSpec playlistStatusChipSpec(const Json& playlist)
{
    // Only a JSON true makes a playlist public: a missing flag, the number 1 or the string "true"
    // all give the private chip. Passing this test also proves that the playlist is an object,
    // which the value() call for the status relies on.
    const bool isPublic = playlist.is_object() && playlist.value("is_public", Json()) == Json(true);
    if (!isPublic)
        return {QStringLiteral("خصوصی"), Tone::neutral, QStringLiteral("lock_rounded")};
    const Json status = playlist.value("status", Json());
    // A public playlist without a status has not been reviewed yet.
    if (!status.is_string() || status == Json("pending"))
        return {QStringLiteral("در انتظار تأیید"), Tone::warning, {}};
    if (status == Json("approved"))
        return {QStringLiteral("عمومی"), Tone::success, QStringLiteral("public")};
    if (status == Json("rejected"))
        return {QStringLiteral("رد شده"), Tone::danger, {}};
    if (status == Json("flagged"))
        return {QStringLiteral("علامت‌خورده"), Tone::warning, {}};
    // An unknown status is shown as it came. It is certainly a string here, because other types
    // already left through the pending case.
    return {isolateLtr(QString::fromStdString(status.get<std::string>())), Tone::warning, {}};
}

TileGridLayout playlistGridLayout(qreal width)
{
    TileGridLayout layout;
    const qreal w = std::max<qreal>(0, width);
    // The limits belong to the wider layout: at 820 there are 4 columns, tiles are (820 - 3 * 16)
    // / 4 = 193 wide and 193 * 0.62 + 112 = 231.66 high.
    layout.columns = w < 560 ? 2 : w < 820 ? 3 : w < 1100 ? 4 : 5;
    layout.columnGap = 16;
    layout.rowGap = 16;
    layout.tileWidth = std::max<qreal>(0, (w - (layout.columns - 1) * layout.columnGap) / layout.columns);
    layout.tileHeight = layout.tileWidth * 0.62 + 112;
    return layout;
}

TileGridLayout playlistItemsLayout(qreal width, bool hasNote)
{
    TileGridLayout layout;
    const qreal w = std::max<qreal>(0, width);
    // Fits as many tiles of at least 170 as possible: n tiles with gaps of 14 need n * 184 - 14. A
    // width of 722 gives 736 / 184 = 4 columns of 170, each 255 + 36 = 291 high, or 371 with
    // notes. Two columns is the floor, so below 354 the tiles become narrower than 170.
    layout.columns = std::max(2, int(std::floor((w + 14) / 184)));
    layout.columnGap = 14;
    layout.rowGap = 24;
    layout.tileWidth = std::max<qreal>(0, (w - (layout.columns - 1) * layout.columnGap) / layout.columns);
    layout.tileHeight = 1.5 * layout.tileWidth + (hasNote ? 116 : 36);
    return layout;
}

QString playlistItemNote(const Json& item)
{
    return playlistText(item, "note").trimmed();
}

bool playlistHasNotes(const Json& playlist)
{
    // Notes are compared after trimming, so one made of spaces does not enlarge the tiles.
    for (const Json& item : playlistItems(playlist))
        if (!playlistItemNote(item).isEmpty())
            return true;
    return false;
}

QString playlistItemMeta(const Json& item)
{
    QStringList parts;
    const Json kind = item.is_object() ? item.value("kind", Json()) : Json();
    if (kind == Json("movie"))
        parts << QStringLiteral("فیلم");
    else if (kind == Json("series"))
        parts << QStringLiteral("سریال");
    else if (kind.is_string() && !kind.get<std::string>().empty())
        parts << QString::fromStdString(kind.get<std::string>());
    // The year may come as a number or as a string. A missing part is left out together with its
    // separator, so an item without a year shows just its kind.
    const Json year = item.is_object() ? item.value("year", Json()) : Json();
    if (year.is_number())
        parts << formatPersianDigits(qint64(year.get<double>()));
    else if (year.is_string() && !year.get<std::string>().empty())
        parts << formatPersianDigits(QString::fromStdString(year.get<std::string>()));
    return parts.join(QStringLiteral(" · "));
}

bool isPlaylistOwner(const Json& playlist, const std::optional<QString>& userId)
{
    // Without this test an empty user id would match a playlist whose "user_id" is an empty
    // string.
    if (!userId || userId->isEmpty())
        return false;
    const Json owner = playlist.is_object() ? playlist.value("user_id", Json()) : Json();
    return owner.is_string() && QString::fromStdString(owner.get<std::string>()) == *userId;
}

QString playlistTitleCount(int count)
{
    return formatPersianDigits(count) + QStringLiteral(" عنوان");
}

QString playlistFollowerCount(int count)
{
    return formatPersianDigits(count) + QStringLiteral(" دنبال‌کننده");
}
