// The app state against a service, with the real preferences file and
// credential store:
//   state restore --origin URL
//   state signin --origin URL --identifier X --password Y
//   state signout --origin URL
//   state details ID --origin URL [--concurrent N] [--force]
//   state prefs-burst --origin URL --count N --gap-ms M
//   state home --origin URL [--loads N --gap-ms M]
//     (N overlapping loads M ms apart, after the load the state starts when it
//     is created has ended: that one takes the first scripted answer of /home)
//   state because --origin URL --progress JSON
//   state react TITLE_ID KIND --origin URL --session A,R
//     (after the sign-in synchronisation: the title's details, then the
//     reaction as its button runs it; prints the three reaction sets and any snack)
//   state alert TITLE_ID --origin URL --session A,R [--open N] [--toggle]
//     (the title's details, N openings of its actions, then optionally the
//     toggle; prints the flag and any snack)
//   state script STEPS --origin URL [--session A,R]
//     (the library steps of probe_library.cpp, one line after each)
// Every action takes [--session ACCESS,REFRESH]: that pair is put in place
// after the restore. "home" and "because" keep their data in a temporary
// folder and an in-memory secret store, not in the real ones.
// Each prints what it did and then one summary line of the state.
#include "core/base/api_error.h"
#include "core/service/api_client.h"
#include "core/state/local_store.h"
#include "library/downloads/downloads_folder.h"
#include "probe/probe.h"
#include "probe/probe_library.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/home_store.h"
#include "core/state/library_store.h"
#include "core/state/prefs_store.h"
#include "core/state/progress_store.h"
#include "core/state/session_store.h"
#include "core/state/title_cache.h"
#include "core/models/models.h"
#include "core/base/launch.h"
#include "core/service/secret_store.h"
#include "catalogue/title/title_reactions.h"
#include "kit/layers/navigator.h"
#include "kit/layers/snack_bar.h"

#include <QTemporaryDir>

#include <QCoro/QCoroTimer>
#include <QTimer>

namespace {
Json errorJson(const ApiError& e)
{
    return Json{{"error", {{"message", toStd(e.message())}, {"status", e.status()}, {"code", toStd(e.code())}}}};
}

QCoro::Task<> pause(int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

// Waits (polling the event loop) until the condition holds or the time is up.
QCoro::Task<bool> waitUntil(std::function<bool()> condition, int timeoutMs)
{
    for (int waited = 0; !condition(); waited += 20) {
        if (waited >= timeoutMs)
            co_return false;
        co_await pause(20);
    }
    co_return true;
}

Json summary(const AppState& s)
{
    Json reactions = Json::object();
    for (const auto& [reaction, ids] : s.library().reactionSets())
        reactions[toStd(reactionName(reaction))] = ids.size();
    Json out = Json::object();
    out["signedIn"] = s.session().isSignedIn();
    out["userId"] = s.session().currentUser() ? Json(toStd(s.session().currentUser()->userId())) : Json();
    out["myList"] = s.library().myList().size();
    out["recent"] = s.library().recent().size();
    out["progress"] = s.progress().entries().size();
    out["reactions"] = reactions;
    out["forYou"] = s.home().forYouTitles().size();
    out["playerPrefs"] = playerPrefsToJson(s.prefs().playerPrefs());
    out["homeSections"] = s.home().homeFeed().sections.size();
    out["homeBanners"] = s.home().homeFeed().banners.size();
    if (s.home().homeError())
        out["homeError"] = toStd(*s.home().homeError());
    out["unreadNotifications"] = s.session().unreadNotifications();
    return Json{{"state", out}};
}

Json titleJson(const Title& t)
{
    return Json{{"id", toStd(t.id)},
                {"title_en", toStd(t.titleEn)},
                {"detailed", t.isDetailed},
                {"links", t.links.size()},
                {"seasons", t.seasons.size()}};
}

QCoro::Task<Json> oneDetails(AppState* state, QString id, bool force)
{
    try {
        const Title t = co_await state->titleCache().fetchTitleDetails(titleStub(id), force);
        co_return Json{{"title", titleJson(t)}};
    } catch (const ApiError& e) {
        co_return errorJson(e);
    }
}

// ---- home loads and because-you-watched ----

Json homeJson(const AppState& s)
{
    Json keys = Json::array();
    for (const HomeSection& section : s.home().homeFeed().sections)
        keys.push_back(toStd(section.key));
    return Json{{"homeLoading", s.home().homeLoading()},
                {"homeError", s.home().homeError() ? Json(toStd(*s.home().homeError())) : Json()},
                {"sections", keys}};
}

// One load; prints the home fields when it ends.
QCoro::Task<> oneHomeLoad(AppState* state, int number)
{
    co_await state->home().loadHome();
    Json line = homeJson(*state);
    line["loadEnded"] = number;
    Probe::print(line);
}

Json becauseJson(const AppState& s)
{
    Json entries = Json::array();
    for (const BecauseYouWatchedEntry& e : s.home().becauseYouWatched()) {
        Json related = Json::array();
        for (const Title& t : e.related)
            related.push_back(toStd(t.id));
        entries.push_back(Json{{"seed", {{"id", toStd(e.seed.id)}, {"name", toStd(e.seed.titleEn)}, {"detailed", e.seed.isDetailed}}},
                               {"related", related}});
    }
    return Json{{"becauseSeedKey", toStd(s.home().becauseSeedKey())}, {"becauseYouWatched", entries}};
}

QCoro::Task<int> runState(QStringList args)
{
    const Probe::Options o(args);
    const QString action = o.positional.value(0);
    static const QStringList actions{QStringLiteral("restore"),     QStringLiteral("signin"),
                                     QStringLiteral("signout"),     QStringLiteral("details"),
                                     QStringLiteral("prefs-burst"), QStringLiteral("home"),
                                     QStringLiteral("because"),     QStringLiteral("react"),
                                     QStringLiteral("alert"),       QStringLiteral("script")};
    if (!actions.contains(action)) {
        Probe::print(Json{{"failure", "usage: state restore|signin|signout|details|prefs-burst|home|because --origin URL ..."}});
        co_return 2;
    }
    if (o.has(QStringLiteral("origin")))
        setServiceOrigin(o.value(QStringLiteral("origin")));

    // "home" and "because" run over a store of their own.
    const bool ownStore = action == QLatin1String("home") || action == QLatin1String("because");
    QTemporaryDir folder;
    std::unique_ptr<LocalStore> store;
    if (ownStore) {
        store = std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), folder.path());
        if (action == QLatin1String("because")) {
            const Json progress = parseJsonBytes(o.value(QStringLiteral("progress")).toUtf8());
            QList<ProgressEntry> entries;
            if (progress.is_array())
                for (const Json& item : progress)
                    if (std::optional<ProgressEntry> e = progressEntryFromJson(item))
                        entries.append(*e);
            co_await store->saveProgress(entries);
            // The state opens the file afresh and reads what was saved.
            store = std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), folder.path());
        }
    }

    AppState state(std::move(store), ownStore ? std::make_shared<DownloadsFolder>(folder.filePath(QStringLiteral("downloads")))
                                              : nullptr);
    co_await state.restored().wait();
    co_await waitUntil([&] { return !state.home().homeLoading(); }, 70000);
    if (o.has(QStringLiteral("session"))) {
        const QStringList pair = o.value(QStringLiteral("session")).split(QLatin1Char(','));
        state.apiClient().restoreSession(Session{pair.value(0), pair.value(1)});
    }

    int exitCode = 0;
    if (action == QLatin1String("signin")) {
        Json body = Json::object();
        body["identifier"] = toStd(o.value(QStringLiteral("identifier")).trimmed());
        body["password"] = toStd(o.value(QStringLiteral("password")));
        try {
            const Json data = co_await state.apiClient().apiPost(QStringLiteral("/auth/login"), body);
            co_await state.completeSignIn(data);
            Probe::print(Json{{"signedIn", state.session().isSignedIn()}});
        } catch (const ApiError& e) {
            Probe::print(errorJson(e));
            exitCode = 1;
        }
    } else if (action == QLatin1String("signout")) {
        co_await state.signOut();
        Probe::print(Json{{"signedOut", !state.session().isSignedIn()}});
    } else if (action == QLatin1String("details")) {
        const QString id = o.positional.value(1);
        const int concurrent = qMax(1, o.value(QStringLiteral("concurrent"), QStringLiteral("1")).toInt());
        const bool force = o.has(QStringLiteral("force"));
        std::vector<QCoro::Task<Json>> calls;
        for (int i = 0; i < concurrent; ++i)
            calls.push_back(oneDetails(&state, id, force));
        for (auto& call : calls)
            Probe::print(co_await std::move(call));
        Probe::print(Json{{"cached", bool(state.titleCache().cachedTitleDetails(titleStub(id)))}});
    } else if (action == QLatin1String("home")) {
        const int loads = qMax(1, o.value(QStringLiteral("loads"), QStringLiteral("1")).toInt());
        const int gapMs = qMax(0, o.value(QStringLiteral("gap-ms"), QStringLiteral("0")).toInt());
        std::vector<QCoro::Task<>> running;
        for (int i = 1; i <= loads; ++i) {
            if (i > 1 && gapMs > 0)
                co_await pause(gapMs);
            running.push_back(oneHomeLoad(&state, i));
        }
        for (auto& load : running)
            co_await std::move(load);
        Probe::print(homeJson(state));
    } else if (action == QLatin1String("because")) {
        co_await state.home().buildBecauseYouWatched();
        Probe::print(becauseJson(state));
    } else if (action == QLatin1String("react") || action == QLatin1String("alert")) {
        co_await state.syncAfterSignIn();
        const QString id = o.positional.value(1);
        Title title = titleStub(id);
        try {
            title = co_await state.titleCache().fetchTitleDetails(title);
        } catch (const ApiError& e) {
            Probe::print(errorJson(e));
        }
        Json snack;
        if (action == QLatin1String("react")) {
            // The button's own path: a window over the state, the reaction
            // through reactToTitle (its snack on a failure), then the page's
            // refresh: a forced reload, which always reaches the service.
            const std::optional<Reaction> kind = reactionByName(o.positional.value(2));
            QWidget window;
            window.resize(1280, 720);
            provideAppState(&window, &state);
            auto* navigator = new Navigator(&window);
            navigator->setGeometry(window.rect());
            auto* base = new QWidget;
            navigator->pushRoute(std::make_unique<Route>([base] { return base; }), false);
            window.show();
            if (SnackBarHost* host = SnackBarHost::of(base)) {
                QObject::connect(host, &SnackBarHost::currentChanged, &window, [&snack](SnackBar* bar) {
                    if (bar)
                        snack = toStd(bar->message());
                });
            }
            bool refreshed = false;
            if (kind) {
                const TitleRefresh refresh = [&state, &title, &refreshed]() -> QCoro::Task<> {
                    title = co_await state.titleCache().fetchTitleDetails(title, true);
                    refreshed = true;
                };
                co_await reactToTitle(base, *kind, title, refresh);
            }
            Json sets = Json::object();
            for (const Reaction r : kAllReactions) {
                QStringList ids = state.library().reactionSet(r).values();
                ids.sort();
                sets[toStd(reactionName(r))] = Probe::textArray(ids);
            }
            Probe::print(Json{{"reactions", sets}, {"snack", snack}, {"refreshed", refreshed}});
        } else {
            const int openings = qMax(0, o.value(QStringLiteral("open"), QStringLiteral("1")).toInt());
            for (int i = 0; i < openings; ++i)
                co_await loadSeriesAlert(state, title);
            if (o.has(QStringLiteral("toggle"))) {
                try {
                    const bool on = co_await postSeriesAlertToggle(state, title);
                    snack = toStd(on ? kAlertOnText : kAlertOffText);
                } catch (const ApiError& e) {
                    snack = toStd(e.message());
                }
            }
            const std::optional<bool> flag = state.library().alertFlagFor(title);
            Probe::print(Json{{"alert", flag ? Json(*flag) : Json()}, {"snack", snack}});
        }
    } else if (action == QLatin1String("script")) {
        exitCode = co_await runLibraryScript(state, parseJsonBytes(o.positional.value(1).toUtf8()));
    } else if (action == QLatin1String("prefs-burst")) {
        const int count = qMax(1, o.value(QStringLiteral("count"), QStringLiteral("5")).toInt());
        const int gapMs = qMax(0, o.value(QStringLiteral("gap-ms"), QStringLiteral("500")).toInt());
        static const int steps[] = {5, 10, 15, 30};
        for (int i = 0; i < count; ++i) {
            if (i > 0 && gapMs > 0)
                co_await pause(gapMs);
            const double scale = 0.5 + 0.1 * double((i + 1) % 16);
            state.prefs().updatePlayerPrefs([&](const PlayerPrefs& p) {
                return copyPlayerPrefs(p, {.subtitleScale = scale, .seekStep = steps[i % 4]});
            });
        }
        Probe::print(Json{{"changes", count}, {"pushPending", state.prefs().pushPending()}});
        co_await waitUntil([&] { return !state.prefs().pushPending() && !state.prefs().pushRunning(); },
                           state.prefs().pushDelayMs() + 70000);
    }
    // Nothing may be lost when the probe ends.
    co_await waitUntil([&] { return !state.storeWritesPending(); }, 30000);
    Probe::print(summary(state));
    co_return exitCode;
}
} // namespace

QV_PROBE_COMMAND("state", runState);
