// Playlists and the notifications centre: the covers, the monogram, the
// status chip, the grids' column rules, where a notification's link leads,
// and the create and edit forms of a playlist.
#include "probe/probe.h"
#include "probe/probe_writes.h"
#include "core/base/request_path.h"
#include "core/service/playlists_api.h"
#include "library/notifications/notification_rules.h"
#include "library/playlists/playlist_form.h"
#include "library/playlists/playlist_rules.h"

namespace {
QString shortToneName(Tone tone)
{
    const QString name = toneName(tone);
    return name.mid(name.indexOf(QLatin1Char('.')) + 1);
}

Json layoutOf(const TileGridLayout& layout)
{
    return Json{{"columns", layout.columns}, {"tileWidth", layout.tileWidth}, {"tileHeight", layout.tileHeight}};
}

double numberArg(const std::vector<Json>& a, size_t i)
{
    const Json v = Probe::arg(a, i);
    return v.is_number() ? v.get<double>() : 0;
}

ProbeSubmit sending(ServiceRequest request)
{
    ProbeSubmit s;
    s.request = std::move(request);
    return s;
}
} // namespace

// playlistCovers PLAYLIST_JSON: at most three distinct image addresses.
QV_PROBE_FUNCTION("playlistCovers", [](const std::vector<Json>& a) {
    return Probe::textArray(playlistCovers(Probe::arg(a, 0)));
});

// playlistStatusChip PLAYLIST_JSON: {"text", "tone", "icon" (null for the dot)}.
QV_PROBE_FUNCTION("playlistStatusChip", [](const std::vector<Json>& a) {
    const PlaylistChipSpec chip = playlistStatusChipSpec(Probe::arg(a, 0));
    return Json{{"text", toStd(chip.text)},
                {"tone", toStd(shortToneName(chip.tone))},
                {"icon", chip.icon.isEmpty() ? Json() : Json(toStd(chip.icon))}};
});

// playlistMonogram TITLE: the cover's letter.
QV_PROBE_FUNCTION("playlistMonogram", [](const std::vector<Json>& a) {
    return Json(toStd(playlistMonogram(Probe::text(a, 0))));
});

// playlistGridLayout WIDTH: {"columns", "tileWidth", "tileHeight"} of the cards.
QV_PROBE_FUNCTION("playlistGridLayout", [](const std::vector<Json>& a) {
    return layoutOf(playlistGridLayout(numberArg(a, 0)));
});

// playlistItemsLayout WIDTH HAS_NOTE: the same for a playlist's titles.
QV_PROBE_FUNCTION("playlistItemsLayout", [](const std::vector<Json>& a) {
    return layoutOf(playlistItemsLayout(numberArg(a, 0), Probe::arg(a, 1) == Json(true)));
});

// notificationTarget LINK: {"open": id}, {"copy": link} or null.
QV_PROBE_FUNCTION("notificationTarget", [](const std::vector<Json>& a) {
    const Json link = Probe::arg(a, 0);
    const NotificationTarget target = notificationTarget(link.is_string() ? fromStd(link.get<std::string>()) : QString());
    if (const auto* open = std::get_if<OpenTitleTarget>(&target))
        return Json{{"open", toStd(open->id)}};
    if (const auto* copy = std::get_if<CopyLinkTarget>(&target))
        return Json{{"copy", toStd(copy->link)}};
    return Json();
});

// form createPlaylist {} INPUTS: POST /me/playlists with the form's values.
QV_PROBE_FORM("createPlaylist", ProbeForm{[](const Json&) { return playlistFormFields(); }, false,
                                          [](const Json&, const Json& values) {
                                              return sending(PlaylistRequests::create(values));
                                          }});

// form editPlaylist {"playlist": DETAIL} INPUTS: PATCH /me/playlists/<id>
// with "description" "" overlaid with the form's values.
QV_PROBE_FORM("editPlaylist",
              ProbeForm{[](const Json& c) {
                            return playlistFormFields(c.is_object() ? c.value("playlist", Json::object()) : Json::object());
                        },
                        false, [](const Json& c, const Json& values) {
                            const Json playlist = c.is_object() ? c.value("playlist", Json::object()) : Json::object();
                            const Json id = playlist.is_object() ? playlist.value("id", Json()) : Json();
                            const QString text = id.is_string() ? fromStd(id.get<std::string>())
                                                 : id.is_number() ? fromStd(id.dump())
                                                                  : QString();
                            try {
                                return sending(PlaylistRequests::update(text, playlistEditBody(values)));
                            } catch (const InvalidPathSegment& e) {
                                ProbeSubmit refused;
                                refused.refused = e.message();
                                return refused;
                            }
                        }});
