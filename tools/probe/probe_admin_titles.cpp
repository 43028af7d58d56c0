// The title editor and the titles list: names, labels, the link row's title,
// and the forms and actions of the editor and the new-title flow.
#include "probe/probe.h"
#include "probe/probe_writes.h"

#include "admin/title_editor/title_editor_model.h"
#include "admin/titles/admin_titles_page.h"
#include "core/models/models_json.h"
#include "core/service/admin_api.h"

namespace {
// Makes the title editor's labels, forms and actions runnable from JSON. A form pairs a function
// that builds its field list from a context object with one that turns the entered values into a
// request. An action has no fields and goes straight from the context to a request. Both kinds
// take the title's id from the context's "title_id", and forms that need stored data read it from
// "record" or "episode". The requests are only built and returned here, and no state is kept
// between calls.
QString titleIdOf(const Json& context) { return idText(memberOf(context, "title_id")); }

// Anything other than an object counts as no episode, a bare id included. The result holds its own
// copy, so it does not depend on the context staying alive.
std::optional<Json> episodeOf(const Json& context)
{
    const Json& e = memberOf(context, "episode");
    return e.is_object() ? std::optional<Json>(e) : std::nullopt;
}
} // namespace

QV_PROBE_FUNCTION("adminTitleName", [](const std::vector<Json>& a) { return Json(toStd(adminTitleName(Probe::arg(a, 0)))); });
QV_PROBE_FUNCTION("lockedFieldLabel", [](const std::vector<Json>& a) { return Json(toStd(lockedFieldLabel(Probe::text(a, 0)))); });
// genreChipLabel NAME GENRES_JSON: GENRES_JSON lists the dialog's genres (objects with "name", or names).
QV_PROBE_FUNCTION("genreChipLabel", [](const std::vector<Json>& a) {
    // Objects and bare names end up in one list, in the order given. When the second argument is
    // not an array the list stays empty and the label is worked out against no genres.
    QStringList names;
    const Json genres = Probe::arg(a, 1);
    if (genres.is_array())
        for (const Json& g : genres)
            names << idText(g.is_object() ? memberOf(g, "name") : g);
    return Json(toStd(genreChipLabel(Probe::text(a, 0), names)));
});
QV_PROBE_FUNCTION("linkRowTitle", [](const std::vector<Json>& a) { return Json(toStd(linkRowTitle(Probe::arg(a, 0)))); });

QV_PROBE_FORM("editTitleFields",
              ProbeForm{[](const Json& c) { return editTitleFieldList(memberOf(c, "record")); }, true,
                        [](const Json& c, const Json& values) {
                            // The record goes in beside the entered values, whereas the unlock
                            // form's request needs only the title's id and the values.
                            return ProbeSubmit{editTitleRequest(titleIdOf(c), memberOf(c, "record"), values), {}};
                        }});
QV_PROBE_FORM("unlockTitleField",
              ProbeForm{[](const Json& c) { return unlockFieldList(memberOf(c, "record")); }, false,
                        [](const Json& c, const Json& values) {
                            return ProbeSubmit{unlockTitleRequest(titleIdOf(c), values), {}};
                        }});
QV_PROBE_FORM("addTitleLink", ProbeForm{[](const Json&) { return addTitleLinkFields(); }, false,
                                        [](const Json& c, const Json& values) {
                                            return ProbeSubmit{AdminTitleRequests::addTitleLink(titleIdOf(c), values), {}};
                                        }});
QV_PROBE_FORM("editEpisode", ProbeForm{[](const Json& c) { return editEpisodeFields(episodeOf(c)); }, false,
                                       [](const Json& c, const Json& values) {
                                           // Read again from the context, because the field
                                           // builder and the submit function share nothing else.
                                           // Without an episode object the id sent is empty; with
                                           // one it is that episode's own "id".
                                           const std::optional<Json> e = episodeOf(c);
                                           const QString id = e ? idText(memberOf(*e, "id")) : QString();
                                           return ProbeSubmit{AdminTitleRequests::saveEpisode(titleIdOf(c), id, values), {}};
                                       }});
QV_PROBE_FORM("createTitle", ProbeForm{[](const Json&) { return createTitleFields(); }, false,
                                       [](const Json&, const Json& values) {
                                           // The context is ignored here, so this form can be
                                           // submitted without a "title_id".
                                           return ProbeSubmit{createTitleRequest(values), {}};
                                       }});

// setTitleVisible {"title_id", "visible"}
QV_PROBE_ACTION("setTitleVisible", [](const Json& c) -> std::optional<ServiceRequest> {
    const Json& v = memberOf(c, "visible");
    // Only a JSON true sends true: the text "true", the number 1 and null all send false. The type
    // test must come first, since get<bool> throws on another type.
    return AdminTitleRequests::setTitleVisible(titleIdOf(c), v.is_boolean() && v.get<bool>());
});
// chooseTitleGenres {"title_id", "genre_ids": the ids in the order chosen}
QV_PROBE_ACTION("chooseTitleGenres", [](const Json& c) -> std::optional<ServiceRequest> {
    const Json& ids = memberOf(c, "genre_ids");
    // Anything but an array is replaced by an empty list, so the request still goes out, with no
    // genre ids in it.
    return AdminTitleRequests::setTitleGenres(titleIdOf(c), ids.is_array() ? ids : Json::array());
});
// mergeTitleInto {"title_id", "target_id"}
QV_PROBE_ACTION("mergeTitleInto", [](const Json& c) -> std::optional<ServiceRequest> {
    return AdminTitleRequests::mergeTitleInto(titleIdOf(c), idText(memberOf(c, "target_id")));
});
QV_PROBE_ACTION("deleteTitle", [](const Json& c) -> std::optional<ServiceRequest> {
    return AdminTitleRequests::deleteTitle(titleIdOf(c));
});
