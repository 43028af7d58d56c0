#pragma once
// The rules of playlists apart from any view: the cover images, the
// monogram, the status chip, the grids' column rules, the item tile's meta
// text, ownership and the labels of counts.
#include "core/base/json.h"
#include "kit/tokens/tokens.h"

#include <QString>
#include <QStringList>
#include <optional>

// At most three distinct non-empty image addresses: "covers" first, then the
// "poster_url" of every object in "items", in order.
QStringList playlistCovers(const Json& playlist);
constexpr int kMaxPlaylistCovers = 3;

// The first grapheme cluster of the trimmed seed, or "؟" when it is blank.
QString playlistMonogram(const QString& seed);

// What the status chip shows.
struct PlaylistChipSpec
{
    QString text;
    Tone tone = Tone::neutral;
    QString icon;   // "" = the chip's dot
};
PlaylistChipSpec playlistStatusChipSpec(const Json& playlist);

// A grid of tiles: columns, tile width and height, and the gaps.
struct TileGridLayout
{
    int columns = 2;
    qreal tileWidth = 0;
    qreal tileHeight = 0;
    qreal columnGap = 0;
    qreal rowGap = 0;
};
// The playlist cards' grid at width w: 2 columns below 560, 3 below 820, 4
// below 1100, else 5; 16 apart; tiles t wide and t × 0.62 + 112 high.
TileGridLayout playlistGridLayout(qreal width);
// A playlist's titles at width w: max(2, floor((w + 14) / 184)) columns 14
// apart, rows 24 apart; tiles 1.5 t + 116 high when any item has a note, else 1.5 t + 36.
TileGridLayout playlistItemsLayout(qreal width, bool hasNote);

// A JSON text value, or "" for anything else.
QString playlistText(const Json& object, const char* key);
// A JSON number truncated to an integer, or 0.
int playlistNumber(const Json& object, const char* key);
// The item's trimmed note.
QString playlistItemNote(const Json& item);
// Whether any item has a non-empty trimmed note.
bool playlistHasNotes(const Json& playlist);
// The JSON objects of "items".
std::vector<Json> playlistItems(const Json& playlist);
// The kind label ("فیلم", "سریال", or the kind's own text) and the year in
// Persian digits when present, joined with " · ".
QString playlistItemMeta(const Json& item);

// The viewer owns the playlist: signed in, and "user_id" equals the user's id.
bool isPlaylistOwner(const Json& playlist, const std::optional<QString>& userId);

// "<n> عنوان", "<n> دنبال‌کننده".
QString playlistTitleCount(int count);
QString playlistFollowerCount(int count);
