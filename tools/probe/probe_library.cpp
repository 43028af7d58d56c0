// The library's views and a scripted run of the app state's library:
//   HistoryRow ENTRY (a progress entry in its stored form): the row's name,
//     status line, its colour, whether it has the bar and "ادامه"
//   ContinueWatchingCard TITLE SEASON EPISODE FRACTION: the card's label
//   state script STEPS --origin URL [--session ACCESS,REFRESH] (probe_state.cpp
//     runs the state; runLibraryScript below runs the steps and prints after
//     each one what the library holds and the requests the step sent)
#include "core/service/api_client.h"
#include "probe/probe.h"
#include "probe/probe_library.h"

#include "core/base/clock.h"
#include "core/models/models_json.h"
#include "core/state/app_state.h"
#include "core/state/library_store.h"
#include "core/state/progress_store.h"
#include "core/state/session_store.h"
#include "kit/media/continue_watching_card.h"
#include "library/history/history_row.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

namespace {
// Prints the texts of history rows and continue-watching cards, and drives a live AppState through
// a list of JSON steps. For each valid step the script clears the request log, performs the
// action, waits until requests, progress pushes and store writes have ended, then prints the
// library with the requests logged meanwhile. A callback on the API client fills that log and is
// removed at the end. Input is read leniently: episode pairs that aren't arrays of two are
// dropped, and a bad step prints a failure without ending the run.
QList<EpisodePair> pairList(const Json& v)
{
    QList<EpisodePair> out;
    if (v.is_array())
        for (const Json& p : v)
            if (p.is_array() && p.size() == 2)
                out.append(EpisodePair{intOrZero(p[0]), intOrZero(p[1])});
    return out;
}

// Suspends the caller while the event loop keeps running, so network replies can arrive meanwhile.
// The timer lives in the coroutine's frame until it fires.
QCoro::Task<> pauseMs(int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

// A failure of one synchronisation ends that part only, as at sign-in.
QCoro::Task<> quietly(QCoro::Task<> part)
{
    try {
        co_await std::move(part);
    } catch (...) {
    }
}

Json libraryJson(const AppState& s, const Json& requests, int step)
{
    Json progress = Json::array();
    for (const auto& [id, e] : s.progress().entries())
        progress.push_back(Json::array({toStd(id), e.season, e.episode, e.fraction, toStd(isoDateTimeText(e.updatedAt))}));
    Json reactions = Json::object();
    for (const auto& [reaction, ids] : s.library().reactionSets()) {
        // Sorting keeps the output independent of the order in which the container yields its ids.
        QStringList sorted = ids.values();
        sorted.sort();
        reactions[toStd(reactionName(reaction))] = Probe::textArray(sorted);
    }
    return Json{{"step", step},
                {"progress", progress},
                {"myList", Probe::textArray(s.library().myList().keys())},
                {"recent", Probe::textArray(s.library().recent().keys())},
                {"reactions", reactions},
                {"requests", requests}};
}
} // namespace

QV_PROBE_FUNCTION("HistoryRow", [](const std::vector<Json>& a) {
    const std::optional<ProgressEntry> entry = progressEntryFromJson(Probe::arg(a, 0));
    // An entry that can't be read prints null, not a row of empty texts.
    if (!entry)
        return Json();
    const HistoryRowTexts t = historyRowTexts(*entry);
    return Json{{"name", toStd(t.name)},
                {"status", toStd(t.status)},
                {"color", toStd(t.statusColor.name(QColor::HexRgb).toUpper())},
                {"bar", t.hasBar},
                {"continue", t.hasContinue}};
});

QV_PROBE_FUNCTION("ContinueWatchingCard", [](const std::vector<Json>& a) {
    const Title title = readTitle(Probe::arg(a, 0));
    const Json f = Probe::arg(a, 3);
    return Json(toStd(continueCardLabel(title, intOrZero(Probe::arg(a, 1)), intOrZero(Probe::arg(a, 2)),
                                        f.is_number() ? f.get<double>() : 0.0)));
});

// Both references are used after suspensions, so the caller must keep the state and the steps
// alive until the task ends. The result is 2 when the steps aren't an array; failed single steps
// still end in 0.
QCoro::Task<int> runLibraryScript(AppState& state, const Json& steps)
{
    if (!steps.is_array()) {
        Probe::print(Json{{"failure", "STEPS must be a JSON array"}});
        co_return 2;
    }
    // Declared outside the loop because the callback holds a reference to it; each step assigns a
    // new array to the same variable.
    Json sent = Json::array();
    state.apiClient().onRequestSent = [&sent](const QString& method, const QString& path, const Json& body) {
        // A body sent to /auth carries tokens: never printed.
        const bool secret = path.startsWith(QLatin1String("/auth"));
        sent.push_back(Json::array({toStd(method), toStd(path), secret ? Json() : body}));
    };
    auto settled = [&state] {
        // All three must be quiet at once: a store write or a progress push can still be pending
        // while no request is in flight.
        return state.apiClient().requestsInFlight() == 0 && state.progress().progressPushesRunning() == 0
            && !state.storeWritesPending();
    };
    int step = 0;
    for (const Json& s : steps) {
        sent = Json::array();
        // A malformed step still uses up a number, so printed numbers match positions in the
        // array: for [5, {"signOut": true}] the failure is step 0 and the sign-out step 1.
        if (!s.is_object()) {
            Probe::print(Json{{"step", step++}, {"failure", "a step is an object"}});
            continue;
        }
        // The first key that matches in this chain decides, so a step holding both "record" and
        // "advance" only records.
        if (const auto it = s.find("record"); it != s.end()) {
            const Json& r = *it;
            std::optional<EpisodePair> next;
            // Wrapping the value in an array lets pairList check it: [2, 1] becomes [[2, 1]] and
            // gives one pair, while a missing or malformed value leaves next empty.
            if (const QList<EpisodePair> p = pairList(Json::array({memberOf(r, "next")})); !p.isEmpty())
                next = p.first();
            state.progress().recordProgress(readTitle(memberOf(r, "title")), intOrZero(memberOf(r, "season")),
                                 intOrZero(memberOf(r, "episode")), intOrZero(memberOf(r, "positionMs")),
                                 intOrZero(memberOf(r, "runtimeMs")), next);
        } else if (const auto it = s.find("advance"); it != s.end()) {
            const double seconds = it->is_number() ? it->get<double>() : 0;
            // The cast comes after the multiplication, so 1.5 seconds advance the clock by 1500
            // ms.
            Clock::advanceForTest(qint64(seconds * 1000));
        } else if (const auto it = s.find("setWatched"); it != s.end()) {
            const Title title = readTitle(memberOf(*it, "title"));
            const Json& w = memberOf(*it, "watched");
            state.progress().setWatched(title, pairList(memberOf(*it, "pairs")), episodeOrder(title), w.is_boolean() && w.get<bool>());
        } else if (const auto it = s.find("remove"); it != s.end()) {
            state.progress().removeProgress(readTitle(*it));
        } else if (const auto it = s.find("toggleMyList"); it != s.end()) {
            state.library().toggleMyList(readTitle(*it));
        } else if (const auto it = s.find("remember"); it != s.end()) {
            state.library().rememberRecent(readTitle(*it));
        } else if (const auto it = s.find("sync"); it != s.end()) {
            QStringList ids;
            for (const Json& id : memberOf(*it, "upload"))
                if (id.is_string())
                    ids << fromStd(id.get<std::string>());
            // When signed out, the step sends nothing from here but still prints its line.
            if (state.session().isSignedIn()) {
                // The library steps of the sign-in synchronisation, all at once.
                std::vector<QCoro::Task<>> parts;
                // A QCoro task starts running when it is created, so these parts overlap; the loop
                // below only waits for them. The wrapper keeps one failure from ending the wait
                // for the others.
                parts.push_back(quietly(state.library().syncFavorites(ids)));
                parts.push_back(quietly(state.progress().syncProgress()));
                for (Reaction r : kAllReactions)
                    parts.push_back(quietly(state.library().syncReactionList(r)));
                for (auto& part : parts)
                    co_await std::move(part);
            }
        } else if (s.contains("clearHistory")) {
            // Only the presence of the key counts here, so even a false value clears the history.
            state.progress().clearWatchHistory();
        } else if (s.contains("signOut")) {
            co_await state.signOut();
        } else {
            Probe::print(Json{{"step", step++}, {"failure", "unknown step"}});
            continue;
        }
        // What the step started is answered before its line.
        do {
            // The pause precedes the first check, giving work that starts on a later turn of the
            // event loop time to show up in the counters. There is no upper limit: the step waits
            // as long as anything stays pending.
            co_await pauseMs(30);
        } while (!settled());
        Probe::print(libraryJson(state, sent, step++));
    }
    // The callback refers to a local of this coroutine, while the client belongs to the state and
    // lives on, so it must be detached before returning.
    state.apiClient().onRequestSent = nullptr;
    co_return 0;
}
