// The shared records: every reader prints what the record holds; the link
// grouping and ranking, the meta texts, the JSON helpers and the mascot
// avatar functions by name.
#include "probe/probe_records.h"
#include "probe/probe.h"
#include "kit/media/avatar_spec.h"

namespace {
// An absent text prints as null, so it can be told apart from a text that is present but empty.
Json optionalText(const std::optional<QString>& s) { return s ? Json(toStd(*s)) : Json(); }

Json episodeView(const Episode& e)
{
    return Json{{"number", e.number}, {"title", toStd(e.title)}, {"posterUrl", toStd(e.posterUrl)}};
}

// Starts from an empty array so that a title without seasons prints [] and not null. Seasons and
// episodes keep the order the record holds them in, which lets the output show what order the
// reader left.
Json seasonsView(const QList<Season>& seasons)
{
    Json out = Json::array();
    for (const Season& s : seasons) {
        Json episodes = Json::array();
        for (const Episode& e : s.episodes)
            episodes.push_back(episodeView(e));
        out.push_back(Json{{"number", s.number}, {"episodes", episodes}});
    }
    return out;
}

// Prints the links in list order without sorting, so the output of titleLinks shows the reader's
// own ranking.
Json linksView(const QList<Link>& links)
{
    Json out = Json::array();
    for (const Link& l : links)
        out.push_back(linkView(l));
    return out;
}

// Each group carries its season and episode numbers beside its links, because the groups are a
// flat list and nothing else ties a link list to its episode.
Json episodeLinksView(const QList<EpisodeLinks>& groups)
{
    Json out = Json::array();
    for (const EpisodeLinks& g : groups)
        out.push_back(Json{{"season", g.season}, {"episode", g.episode}, {"links", linksView(g.links)}});
    return out;
}

// Gives null for no date. Otherwise the same moment is written twice, once by isoDateTimeText and
// once by isoUtcText, so a shift between zones shows up in the output.
Json dateView(const std::optional<QDateTime>& t)
{
    if (!t)
        return Json();
    // The zone is "local" just for Qt::LocalTime; every other time spec, a fixed offset from UTC
    // included, prints as "utc".
    return Json{{"iso", toStd(isoDateTimeText(*t))}, {"utc", toStd(isoUtcText(*t))},
                {"zone", t->timeSpec() == Qt::LocalTime ? "local" : "utc"}};
}
} // namespace

// Goes through readObjectList and then readLink for each object, and leaves the links in the order
// given. No grouping or ranking happens here, unlike the links that come out of readTitle.
QList<Link> linksArg(const Json& v)
{
    QList<Link> out;
    for (const Json& o : readObjectList(v))
        out.append(readLink(o));
    return out;
}

// Most keys are the link's stored fields. The last three are worked out on the spot by
// isSubtitledLink, isDubbedLink and qualityRank, so a stored value such as "subtitled" can be
// compared with what the rule concludes from the whole link.
Json linkView(const Link& l)
{
    return Json{{"id", toStd(l.id)},          {"label", toStd(l.label)},       {"url", toStd(l.url)},
                {"qualityLabel", toStd(l.qualityLabel)}, {"size", toStd(l.size)}, {"encoder", toStd(l.encoder)},
                {"dubLabel", toStd(l.dubLabel)}, {"subtitled", l.subtitled},    {"kind", toStd(l.kind)},
                {"season", l.season},          {"episode", l.episode},
                {"isSubtitledLink", isSubtitledLink(l)}, {"isDubbedLink", isDubbedLink(l)},
                {"qualityRank", qualityRank(l.qualityLabel)}};
}

// Calls itself for each related title, so the output nests as deep as the related lists go and
// stops at titles whose list is empty. A new field of Title has to be added here by hand before
// the probe shows it.
Json titleView(const Title& t)
{
    Json related = Json::array();
    for (const Title& r : t.related)
        related.push_back(titleView(r));
    Json out = Json::object();
    out["id"] = toStd(t.id);
    out["titleEn"] = toStd(t.titleEn);
    out["titleFa"] = toStd(t.titleFa);
    out["tagline"] = toStd(t.tagline);
    out["overview"] = toStd(t.overview);
    out["kind"] = toStd(enumText(t.kind));
    out["year"] = t.year;
    out["ageRating"] = toStd(t.ageRating);
    out["genres"] = Probe::textArray(t.genres);
    out["genreSlugs"] = Probe::textArray(t.genreSlugs);
    out["imdbRating"] = t.imdbRating;
    // HexArgb puts the alpha first, so opaque red prints as "#ffff0000" and a wrong alpha is
    // visible too.
    out["accentColor"] = toStd(t.accentColor.name(QColor::HexArgb));
    out["cast"] = Probe::textArray(t.cast);
    out["director"] = toStd(t.director);
    out["writers"] = Probe::textArray(t.writers);
    out["durationMinutes"] = t.durationMinutes;
    out["seasons"] = seasonsView(t.seasons);
    out["has4K"] = t.has4K;
    // The poster, the backdrop and ctaLink are optional and print null when absent, while
    // trailerUrl is a plain text and prints as "" when there is none.
    out["posterUrl"] = optionalText(t.posterUrl);
    out["backdropUrl"] = optionalText(t.backdropUrl);
    out["links"] = linksView(t.links);
    out["related"] = related;
    out["trailerUrl"] = toStd(t.trailerUrl);
    out["likes"] = t.likes;
    out["dislikes"] = t.dislikes;
    out["views"] = t.views;
    out["episodeCount"] = t.episodeCount;
    out["seasonCount"] = t.seasonCount;
    out["hasDubbed"] = t.hasDubbed;
    out["hasSubtitle"] = t.hasSubtitle;
    out["isDetailed"] = t.isDetailed;
    out["ctaLink"] = optionalText(t.ctaLink);
    return out;
}

// Prints what the accessors return, not the raw JSON the user was built from, so fallbacks inside
// CurrentUser show in the result.
Json currentUserView(const CurrentUser& u)
{
    return Json{{"userId", toStd(u.userId())},
                {"userAvatarUrl", toStd(u.userAvatarUrl())},
                {"userEmail", toStd(u.userEmail())},
                {"userUsername", toStd(u.userUsername())},
                {"storedDisplayName", toStd(u.storedDisplayName())},
                {"userRole", toStd(u.userRole())},
                {"userDisplayName", toStd(u.userDisplayName())},
                {"isStaff", u.isStaff()}};
}

// Starts from the form playerPrefsToJson writes, then sets two keys again for reading: the audio
// choice as its enum text and the update time as dateView's object. The order matters, as the
// later assignments replace what the writer put under those keys.
Json playerPrefsView(const PlayerPrefs& p)
{
    Json out = playerPrefsToJson(p);
    out["audio"] = toStd(enumText(p.audio));
    out["updated_at"] = dateView(p.updatedAt);
    return out;
}

// Contains the whole title through titleView, and the episode fractions under their own keys. With
// no fractions "episodes" is an empty object and not null.
Json progressEntryView(const ProgressEntry& e)
{
    Json episodes = Json::object();
    for (const auto& [key, fraction] : e.episodes.items())
        episodes[toStd(key)] = fraction;
    return Json{{"media", titleView(e.media)}, {"season", e.season},   {"episode", e.episode},
                {"fraction", e.fraction},      {"updatedAt", dateView(e.updatedAt)}, {"episodes", episodes}};
}

QV_PROBE_FUNCTION("readTitle", [](const std::vector<Json>& a) {
    // The second argument is passed on as true just for a JSON true. Missing, null or a number
    // such as 1 reads as false.
    const Json d = Probe::arg(a, 1);
    return titleView(readTitle(Probe::arg(a, 0), d.is_boolean() && d.get<bool>()));
});
// Reads the title and writes it straight back, so comparing input and output shows which members
// survive the round trip.
QV_PROBE_FUNCTION("writeTitle", [](const std::vector<Json>& a) { return writeTitle(readTitle(Probe::arg(a, 0))); });
QV_PROBE_FUNCTION("titleStub", [](const std::vector<Json>& a) { return titleView(titleStub(Probe::text(a, 0))); });
// copyTitleWith TITLE LINKS EPISODES: links as link objects, seasons as an "episodes" array.
QV_PROBE_FUNCTION("copyTitleWith", [](const std::vector<Json>& a) {
    return titleView(copyTitleWith(readTitle(Probe::arg(a, 0)), linksArg(Probe::arg(a, 1)), readSeasons(Probe::arg(a, 2))));
});
QV_PROBE_FUNCTION("readLink", [](const std::vector<Json>& a) { return linkView(readLink(Probe::arg(a, 0))); });
QV_PROBE_FUNCTION("readSeasons", [](const std::vector<Json>& a) { return seasonsView(readSeasons(Probe::arg(a, 0))); });
QV_PROBE_FUNCTION("readTitlePage", [](const std::vector<Json>& a) {
    // "total" is the number the page record holds, not a count of the items printed here, and the
    // two may differ.
    const TitlePage page = readTitlePage(Probe::arg(a, 0));
    Json items = Json::array();
    for (const Title& t : page.items)
        items.push_back(titleView(t));
    return Json{{"items", items}, {"total", page.total}};
});
QV_PROBE_FUNCTION("isSubtitledLink", [](const std::vector<Json>& a) { return Json(isSubtitledLink(readLink(Probe::arg(a, 0)))); });
QV_PROBE_FUNCTION("isDubbedLink", [](const std::vector<Json>& a) { return Json(isDubbedLink(readLink(Probe::arg(a, 0)))); });
QV_PROBE_FUNCTION("qualityRank", [](const std::vector<Json>& a) { return Json(qualityRank(Probe::text(a, 0))); });
// compareLinkQuality LINK LINK: negative when the first is better, positive when worse, 0 for equal rank.
QV_PROBE_FUNCTION("compareLinkQuality", [](const std::vector<Json>& a) {
    return Json(compareLinkQuality(readLink(Probe::arg(a, 0)), readLink(Probe::arg(a, 1))));
});
// The links of a title object, as the reader keeps them: no trailers, best first.
QV_PROBE_FUNCTION("titleLinks", [](const std::vector<Json>& a) { return linksView(readTitle(Probe::arg(a, 0)).links); });
QV_PROBE_FUNCTION("episodeLinks", [](const std::vector<Json>& a) {
    // The grouping works on a title that has been through readTitle, so it sees the links as the
    // reader left them and not the raw list.
    return episodeLinksView(episodeLinks(readTitle(Probe::arg(a, 0))));
});
QV_PROBE_FUNCTION("titleMetaText", [](const std::vector<Json>& a) { return Json(toStd(titleMetaText(readTitle(Probe::arg(a, 0))))); });
QV_PROBE_FUNCTION("hasMetaLine", [](const std::vector<Json>& a) { return Json(hasMetaLine(readTitle(Probe::arg(a, 0)))); });
QV_PROBE_FUNCTION("fullPosterUrl", [](const std::vector<Json>& a) { return Json(toStd(fullPosterUrl(readTitle(Probe::arg(a, 0))))); });

QV_PROBE_FUNCTION("readCurrentUser", [](const std::vector<Json>& a) { return currentUserView(CurrentUser(Probe::arg(a, 0))); });
QV_PROBE_FUNCTION("readPlayerPrefs", [](const std::vector<Json>& a) { return playerPrefsView(playerPrefsFromJson(Probe::arg(a, 0))); });
// Gives the same output as readPlayerPrefs above; both names run playerPrefsFromJson and print
// through playerPrefsView.
QV_PROBE_FUNCTION("playerPrefsFromJson", [](const std::vector<Json>& a) { return playerPrefsView(playerPrefsFromJson(Probe::arg(a, 0))); });
// A round trip that prints the written form itself, without the two keys playerPrefsView replaces.
// Use this one to check what would be stored.
QV_PROBE_FUNCTION("playerPrefsToJson", [](const std::vector<Json>& a) { return playerPrefsToJson(playerPrefsFromJson(Probe::arg(a, 0))); });
QV_PROBE_FUNCTION("defaultPlayerPrefs", [](const std::vector<Json>&) { return playerPrefsToJson(defaultPlayerPrefs()); });
// Prints the one choice in three forms: its enum text, its name and its label.
QV_PROBE_FUNCTION("audioPrefByName", [](const std::vector<Json>& a) {
    const AudioPref p = audioPrefByName(Probe::arg(a, 0));
    return Json{{"value", toStd(enumText(p))}, {"name", toStd(audioPrefName(p))}, {"label", toStd(audioPrefLabel(p))}};
});
QV_PROBE_FUNCTION("enumerations", [](const std::vector<Json>&) {
    // The keys are not set up beforehand: out["MediaType"] creates a null, and push_back turns a
    // null into an array. An enumeration with no values would therefore have no key at all.
    Json out = Json::object();
    for (MediaType v : kAllMediaTypes)
        out["MediaType"].push_back(Json{{"text", toStd(enumText(v))}, {"name", toStd(mediaTypeName(v))}});
    for (Reaction v : kAllReactions)
        out["Reaction"].push_back(Json{{"text", toStd(enumText(v))}, {"name", toStd(reactionName(v))}});
    for (AudioPref v : kAllAudioPrefs)
        out["AudioPref"].push_back(Json{{"text", toStd(enumText(v))}, {"name", toStd(audioPrefName(v))},
                                        {"label", toStd(audioPrefLabel(v))}});
    return out;
});

QV_PROBE_FUNCTION("progressEntryFromJson", [](const std::vector<Json>& a) {
    const auto e = progressEntryFromJson(Probe::arg(a, 0));
    // An entry the reader turns down prints null, which differs from an entry read with empty
    // fields.
    return e ? progressEntryView(*e) : Json();
});
// progressEntryToJson ENTRY: the entry read and written again.
QV_PROBE_FUNCTION("progressEntryToJson", [](const std::vector<Json>& a) {
    const auto e = progressEntryFromJson(Probe::arg(a, 0));
    return e ? progressEntryToJson(*e) : Json();
});
QV_PROBE_FUNCTION("episodeFractionKey", [](const std::vector<Json>& a) {
    // Both numbers go through intOrZero first, so a missing season or episode still produces a key
    // instead of an error.
    return Json(toStd(episodeFractionKey(intOrZero(Probe::arg(a, 0)), intOrZero(Probe::arg(a, 1)))));
});

QV_PROBE_FUNCTION("stringOrEmpty", [](const std::vector<Json>& a) { return Json(toStd(stringOrEmpty(Probe::arg(a, 0)))); });
QV_PROBE_FUNCTION("intOrZero", [](const std::vector<Json>& a) { return Json(intOrZero(Probe::arg(a, 0))); });
QV_PROBE_FUNCTION("readObjectList", [](const std::vector<Json>& a) {
    Json out = Json::array();
    for (const Json& o : readObjectList(Probe::arg(a, 0)))
        out.push_back(o);
    return out;
});
QV_PROBE_FUNCTION("readStringList", [](const std::vector<Json>& a) { return Probe::textArray(readStringList(Probe::arg(a, 0))); });
// Text that gives no date comes out as null through dateView.
QV_PROBE_FUNCTION("parseDateOrNull", [](const std::vector<Json>& a) { return dateView(parseDateOrNull(Probe::text(a, 0))); });
QV_PROBE_FUNCTION("idOf", [](const std::vector<Json>& a) { return Json(toStd(idOf(Probe::arg(a, 0)))); });

// ---- Mascot avatars

namespace {
// The key is computed from the spec by avatarSpecKey while the rest are the fields themselves, so
// a mismatch between the two shows in one result.
Json avatarView(const AvatarSpec& s)
{
    return Json{{"key", toStd(avatarSpecKey(s))}, {"color", s.color}, {"woman", s.woman}, {"glasses", s.glasses},
                {"face", s.face}, {"mustache", s.mustache}, {"hat", s.hat}};
}

// A spec argument: its key text, or an object of fields (missing fields 0).
AvatarSpec avatarArg(const Json& v)
{
    // Key text that does not parse silently becomes a default AvatarSpec. To find out whether a
    // key parses, use the parseAvatarSpec probe, which prints null in that case.
    if (v.is_string())
        return parseAvatarSpec(fromStd(v.get<std::string>())).value_or(AvatarSpec{});
    AvatarSpec s;
    s.color = intOrZero(memberOf(v, "color"));
    // Counts just a JSON boolean, so "woman": 1 reads as false although the other fields are
    // numbers.
    s.woman = memberOf(v, "woman").is_boolean() && memberOf(v, "woman").get<bool>();
    s.glasses = intOrZero(memberOf(v, "glasses"));
    s.face = intOrZero(memberOf(v, "face"));
    s.mustache = intOrZero(memberOf(v, "mustache"));
    s.hat = intOrZero(memberOf(v, "hat"));
    return s;
}

// An optional avatar URL argument: missing or null is none.
std::optional<QString> urlArg(const std::vector<Json>& a, size_t i)
{
    // The size is checked before a[i] is touched, since the URL may be left off the call. An empty
    // string is not treated as missing: it is passed on as a present value.
    if (i >= a.size() || a[i].is_null())
        return std::nullopt;
    return Probe::text(a, i);
}
} // namespace

QV_PROBE_FUNCTION("generateAvatarSpec", [](const std::vector<Json>& a) { return avatarView(generateAvatarSpec(Probe::text(a, 0))); });
QV_PROBE_FUNCTION("parseAvatarSpec", [](const std::vector<Json>& a) {
    const auto s = parseAvatarSpec(Probe::text(a, 0));
    return s ? avatarView(*s) : Json();
});
// avatarSeedText NAME [AVATAR_URL]
QV_PROBE_FUNCTION("avatarSeedText", [](const std::vector<Json>& a) { return Json(toStd(avatarSeedText(Probe::text(a, 0), urlArg(a, 1)))); });
QV_PROBE_FUNCTION("avatarSpecKey", [](const std::vector<Json>& a) { return Json(toStd(avatarSpecKey(avatarArg(Probe::arg(a, 0))))); });
// avatarForUser NAME [AVATAR_URL]
QV_PROBE_FUNCTION("avatarForUser", [](const std::vector<Json>& a) { return avatarView(avatarForUser(Probe::text(a, 0), urlArg(a, 1))); });
QV_PROBE_FUNCTION("avatarForCurrentUser", [](const std::vector<Json>& a) {
    // Takes the whole user object, so the name and picture are picked by the code under test and
    // not by the caller as in avatarForUser.
    return avatarView(avatarForCurrentUser(CurrentUser(Probe::arg(a, 0))));
});
// copyAvatarSpecWith SPEC CHANGES: CHANGES an object of the fields to replace.
QV_PROBE_FUNCTION("copyAvatarSpecWith", [](const std::vector<Json>& a) {
    const Json& c = Probe::arg(a, 1);
    AvatarSpecChange change;
    // Gives nullopt for a member that is missing or not a number, which leaves that change unset.
    // Zero is a real value: {"hat": 0} sets the hat to 0, while {"hat": "0"} sets nothing.
    const auto field = [&](const char* name) -> std::optional<int> {
        const Json& v = memberOf(c, name);
        return v.is_number() ? std::optional<int>(intOrZero(v)) : std::nullopt;
    };
    change.color = field("color");
    // Set just when a boolean is given, so that false counts as a change to false and a missing
    // member does not.
    if (memberOf(c, "woman").is_boolean())
        change.woman = memberOf(c, "woman").get<bool>();
    change.glasses = field("glasses");
    change.face = field("face");
    change.mustache = field("mustache");
    change.hat = field("hat");
    return avatarView(copyAvatarSpecWith(avatarArg(Probe::arg(a, 0)), change));
});
QV_PROBE_FUNCTION("avatarSpecEquals", [](const std::vector<Json>& a) {
    // Each side may be key text or an object of fields, so a key can be compared directly with the
    // fields it should stand for.
    return Json(avatarSpecEquals(avatarArg(Probe::arg(a, 0)), avatarArg(Probe::arg(a, 1))));
});
// The cast gives the hash a fixed unsigned 64-bit type, so it never prints as a negative number.
QV_PROBE_FUNCTION("avatarSpecHash", [](const std::vector<Json>& a) { return Json(quint64(avatarSpecHash(avatarArg(Probe::arg(a, 0))))); });
QV_PROBE_FUNCTION("avatarLabels", [](const std::vector<Json>&) {
    // Holds a pointer to the function to keep the table below short; this compiles as long as
    // textArray has a single overload.
    const auto list = Probe::textArray;
    return Json{{"color", list(kAvatarColorLabels)},     {"woman", list(kAvatarGenderLabels)},
                {"glasses", list(kAvatarGlassesLabels)}, {"face", list(kAvatarFaceLabels)},
                {"mustache", list(kAvatarMustacheLabels)}, {"hat", list(kAvatarHatLabels)}};
});
