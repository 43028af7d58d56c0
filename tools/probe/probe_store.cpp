// The local store against the current user's real preferences file and
// credential store: "store-restore" prints what every reader gives,
// "store-put KEY JSON" writes one key through its writer, "appSupportFolder"
// prints the folder the store lives in.
#include "probe/probe.h"
#include "probe/probe_records.h"
#include "core/state/local_store.h"
#include "core/base/app_support_folder.h"

namespace {
Json titlesView(const QList<Title>& titles)
{
    // Starting from an explicit array keeps an empty list printing as [], where a
    // default-constructed Json would print null.
    Json out = Json::array();
    for (const Title& t : titles)
        out.push_back(titleView(t));
    return out;
}

// Inverse of titlesView for store-put: each object of the argument goes through readTitle, the
// reader the title probes use for their own arguments.
QList<Title> titlesArg(const Json& v)
{
    QList<Title> out;
    for (const Json& o : readObjectList(v))
        out.append(readTitle(o));
    return out;
}
} // namespace

// store-restore: every reader of the store, in the order the start-up uses them.
QV_PROBE_COMMAND("store-restore", [](QStringList) -> QCoro::Task<int> {
    LocalStore store;
    // The result can be null, in which case "file" prints as null and the readers below are still
    // called on the same store.
    PreferencesStore* prefs = co_await store.openPreferences();
    Json out = Json::object();
    out["file"] = prefs ? Json(toStd(prefs->filePath())) : Json();
    // A present session prints as [access, refresh], the shape that store-put takes for "session",
    // and an absent one as null, so this output can be passed back unchanged.
    const OptionalSession session = co_await store.readSession();
    out["session"] = session ? Json::array({toStd(session->access), toStd(session->refresh)}) : Json();
    const QList<Title> myList = co_await store.readMyList();
    out["myList"] = titlesView(myList);
    const QList<Title> recent = co_await store.readRecent();
    out["recent"] = titlesView(recent);
    const QList<ProgressEntry> entries = co_await store.readProgress();
    Json progress = Json::array();
    for (const ProgressEntry& e : entries)
        progress.push_back(progressEntryView(e));
    out["progress"] = progress;
    const QStringList history = co_await store.readSearchHistory();
    out["searchHistory"] = Probe::textArray(history);
    // Null here means that the reader gave nothing, which keeps that case apart from preferences
    // that were read.
    const auto playerPrefs = co_await store.readPlayerPrefs();
    out["playerPrefs"] = playerPrefs ? playerPrefsView(*playerPrefs) : Json();
    const IntroPoints points = co_await store.readIntroPoints();
    // The points come as a list of pairs but print as one object, so if an id occurs twice the
    // later seconds replace the earlier ones.
    Json intro = Json::object();
    for (const auto& [id, seconds] : points)
        intro[toStd(id)] = seconds;
    out["introPoints"] = intro;
    // Three outcomes stay distinct: null for no stored flag, otherwise true or false. Testing the
    // optional alone would turn a stored false into true.
    const auto introSeen = co_await store.readBool(PrefKey::introSeen);
    out["introSeen"] = introSeen ? Json(*introSeen) : Json();
    // The stored text is printed as one JSON string and not parsed, so a list inside it appears
    // with escaped quotes.
    const auto items = co_await store.readPrefString(PrefKey::downloadItems);
    out["downloadItems"] = items ? Json(toStd(*items)) : Json();
    const auto limit = co_await store.readDownloadLimit();
    out["downloadLimit"] = limit ? Json(*limit) : Json();
    Probe::print(out);
    co_return 0;
});

// store-put KEY JSON. KEY is a stored key, or "session" with [access, refresh] or null.
QV_PROBE_COMMAND("store-put", [](QStringList args) -> QCoro::Task<int> {
    // Wrong usage, a malformed session and an unknown key each end with code 2 before any writer
    // is called.
    if (args.size() < 2) {
        Probe::print(Json{{"failure", "usage: store-put KEY JSON"}});
        co_return 2;
    }
    const QString key = args[0];
    Json value = parseJsonBytes(args[1].toUtf8());
    // Text that comes back discarded from the parser is kept as a plain string, so a bare word
    // needs no JSON quotes on the command line.
    if (value.is_discarded())
        value = Json(toStd(args[1]));
    LocalStore store;
    if (key == QLatin1String("session")) {
        // Null leaves this empty, and the empty value is still handed to persistSession. Two
        // strings fill it. Other input, such as ["a"] or ["a", 1], is refused so that half a
        // session is never written.
        OptionalSession session;
        if (value.is_array() && value.size() == 2 && value[0].is_string() && value[1].is_string())
            session = Session{fromStd(value[0].get<std::string>()), fromStd(value[1].get<std::string>())};
        else if (!value.is_null()) {
            Probe::print(Json{{"failure", "session: [access, refresh] or null"}});
            co_return 2;
        }
        co_await store.persistSession(session);
    } else if (key == PrefKey::myList) {
        co_await store.saveMyList(titlesArg(value));
    } else if (key == PrefKey::recent) {
        co_await store.saveRecent(titlesArg(value));
    } else if (key == PrefKey::progress) {
        // Elements that progressEntryFromJson rejects are skipped without a message, and a value
        // that is not an array passes an empty list to the writer.
        QList<ProgressEntry> entries;
        if (value.is_array())
            for (const Json& e : value)
                if (auto entry = progressEntryFromJson(e))
                    entries.append(*entry);
        co_await store.saveProgress(entries);
    } else if (key == PrefKey::searchHistory) {
        co_await store.saveSearchHistory(readStringList(value));
    } else if (key == PrefKey::playerPrefs) {
        co_await store.savePlayerPrefs(playerPrefsFromJson(value));
    } else if (key == PrefKey::introPoints) {
        // Members whose value is not a number are dropped: {"a": 12, "b": "x"} yields the single
        // point a with 12. A value that is not an object yields an empty list.
        IntroPoints points;
        if (value.is_object())
            for (auto it = value.begin(); it != value.end(); ++it)
                if (it->is_number())
                    points.append({fromStd(it.key()), int64OrZero(*it)});
        co_await store.saveIntroPoints(points);
    } else if (key == PrefKey::introSeen) {
        // Only the JSON boolean true writes true. The number 1, the string "true" and null all
        // write false.
        co_await store.writeBool(key, value.is_boolean() && value.get<bool>());
    } else if (key == PrefKey::downloadLimit) {
        co_await store.writeInt(key, int64OrZero(value));
    } else if (key == PrefKey::downloadItems) {
        // A named value, not a ?: temporary inside the co_await: GCC 12
        // destroys such a temporary twice (a heap corruption).
        const QString text = value.is_string() ? fromStd(value.get<std::string>()) : QString::fromUtf8(jsonBytes(value));
        // A JSON string is stored as its bare content and other JSON as its serialized text, so
        // both a quoted and an unquoted list can be given.
        co_await store.writeString(key, text);
    } else {
        Probe::print(Json{{"failure", "unknown key"}, {"key", toStd(key)}});
        co_return 2;
    }
    // Printed after the awaited writer has returned, with the key as it was given.
    Probe::print(Json{{"stored", toStd(key)}});
    co_return 0;
});

// appSupportFolder: the folder of the preferences store and the downloads.
QV_PROBE_FUNCTION("appSupportFolder", [](const std::vector<Json>&) { return Json(toStd(appSupportFolder())); });
