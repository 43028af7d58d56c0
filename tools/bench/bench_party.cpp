// The party room under load, against a running qv-service whose event
// stream for one party is scripted: a snapshot holding 200 chat and event
// lines, then a burst of chat and event lines at 50 a second (the chat stays
// at its cap of 200, so every event drops the oldest line and adds one).
//
// 1. Rebuild: the room (in its panel, 420 × 800) reads the session again
//    after a notification, with 200 messages: the room's rebuild alone, then
//    with the frame it asks for (the window's pending update painted, as the
//    window's next frame would), and, the worst case, with the whole window
//    painted again.
// 2. Burst: every notification of the burst, from the moment the session
//    notifies (the event parsed and applied) through the room's rebuild to
//    the frame painted.
//
//   qv-bench-party --origin URL [--seconds N]
#include "core/base/origin.h"
#include "core/service/api_client.h"
#include "core/shell/app_main.h"
#include "playback/party/party_chat_list.h"
#include "playback/party/party_panel.h"
#include "playback/party/party_room.h"
#include "playback/party/party_session.h"

#include "frame_stats.h"
#include "service_control.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>

namespace {
const char* const kCode = "bench2026";
const QStringList kNames{QStringLiteral("سارا"), QStringLiteral("Reza"), QStringLiteral("مریم"),
                         QStringLiteral("امیرحسین"), QStringLiteral("نگار")};

Json chatLine(qint64 id)
{
    const int who = int(id % 5);
    Json m{{"id", id},
           {"user_id", "u" + std::to_string(who + 1)},
           {"name", toStd(kNames[who])},
           {"avatar_url", who == 2 ? "zol:312010" : ""},
           {"at", "2026-12-17T20:10:00Z"}};
    if (id % 7 == 0) {
        static const char* const kKinds[] = {"pause", "play", "seek", "join", "episode", "source", "audio"};
        m["system"] = true;
        m["kind"] = kKinds[(id / 7) % 7];
        m["position"] = double(id * 13 % 5000);
        m["season"] = 1;
        m["episode"] = 2;
        m["text"] = "";
    } else {
        m["text"] = id % 3 == 0 ? "این قسمت عالیه! کسی دیده آخرش چی می‌شه؟ 😄"
                                : "ok, wait for me — I'll be back in a minute";
    }
    return m;
}

std::string eventText(const std::string& name, const Json& data)
{
    const Json envelope{{"data", data}, {"server_time", 1797538200000}};
    return "event: " + name + "\ndata: " + envelope.dump() + "\n\n";
}

Json members()
{
    Json list = Json::array();
    for (int i = 0; i < 5; ++i)
        list.push_back(Json{{"id", "u" + std::to_string(i + 1)}, {"name", toStd(kNames[i])}, {"avatar_url", ""}});
    return list;
}

void print(const char* what, const FrameStats& s, double limit)
{
    std::printf("%-22s samples %4d  mean %6.2f  median %6.2f  p95 %6.2f  max %6.2f ms  (over %.0f ms: %d)\n", what,
                s.count, s.mean, s.median, s.p95, s.max, limit, s.over);
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString origin;
    int seconds = 5;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--origin"))
            origin = args[i + 1];
        else if (args[i] == QLatin1String("--seconds"))
            seconds = std::max(1, args[i + 1].toInt());
    }
    if (origin.isEmpty()) {
        std::fprintf(stderr, "usage: qv-bench-party --origin URL [--seconds N]\n");
        return 2;
    }
    setServiceOrigin(origin);
    prepareApplication(app);

    // The scripted stream: the snapshot, a pause, then 50 lines a second.
    Json chat = Json::array();
    for (qint64 id = 1; id <= 200; ++id)
        chat.push_back(chatLine(id));
    Json events = Json::array();
    events.push_back(Json{{"text", eventText("snapshot", Json{{"code", kCode},
                                                              {"title_id", "t01"},
                                                              {"members", members()},
                                                              {"state", Json{{"seq", 1}}},
                                                              {"chat", chat}})}});
    const int burst = 50 * seconds;
    for (int i = 0; i < burst; ++i)
        events.push_back(Json{{"delay_ms", i == 0 ? 3000 : 20}, {"text", eventText("chat", chatLine(201 + i))}});
    const QString path = QStringLiteral("/api/v1/parties/") + QString::fromLatin1(kCode) + QStringLiteral("/events");
    if (!postToService(origin + QStringLiteral("/__service/reset"), Json::object()) ||
        !postToService(origin + QStringLiteral("/__service/script"),
              Json{{"method", "GET"}, {"path", toStd(path)}, {"events", events}, {"keep_open", true}})) {
        std::fprintf(stderr, "the service at %s did not take the script\n", qPrintable(origin));
        return 1;
    }

    ApiClient api;
    PartySnapshot first;
    first.code = QString::fromLatin1(kCode);
    first.titleId = QStringLiteral("t01");
    auto* session = new PartySession(&api, QStringLiteral("u1"), first);

    // Connected before the room: marks the start of each notification's handling.
    QElapsedTimer notified;
    QObject::connect(session, &PartySession::changed, session, [&] { notified.start(); });

    QWidget window;
    window.resize(420, 800);
    auto* box = new QVBoxLayout(&window);
    box->setContentsMargins(0, 0, 0, 0);
    PartyPanelInput input;
    input.session = session;
    input.signedIn = true;
    auto* panel = new PartyPanel(input);
    box->addWidget(panel);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    PartyRoom* room = panel->room();
    if (!QTest::qWaitFor([&] { return session->chat().size() == 200; }, 10000)) {
        std::fprintf(stderr, "the snapshot did not arrive\n");
        return 1;
    }
    QTest::qWait(100);
    std::printf("room: %d messages, %d members, chat content %.0f px high\n", room->chatList()->messageCount(),
                int(session->members().size()), room->chatList()->contentHeight());

    // 1. Rebuild after a notification, with 200 messages: the room alone, then with the repaint.
    std::vector<double> refreshOnly;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer t;
        t.start();
        Q_EMIT session->changed();
        refreshOnly.push_back(double(t.nsecsElapsed()) / 1e6);
        window.repaint();
    }
    std::vector<double> rebuild;
    std::vector<double> rebuildAll;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer t;
        t.start();
        Q_EMIT session->changed();
        QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
        rebuild.push_back(double(t.nsecsElapsed()) / 1e6);
        t.start();
        Q_EMIT session->changed();
        window.repaint();
        rebuildAll.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    // The same from nothing: a new room laying out all 200 messages.
    std::vector<double> fresh;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer t;
        t.start();
        auto* other = new PartyRoom(session, {}, true);
        other->resize(420, 800);
        other->show();
        other->repaint();
        fresh.push_back(double(t.nsecsElapsed()) / 1e6);
        delete other;
    }
    print("room refresh only", frameStatsOf(refreshOnly, 8.0), 8.0);
    print("rebuild + frame", frameStatsOf(rebuild, 8.0), 8.0);
    print("rebuild + whole window", frameStatsOf(rebuildAll, 8.0), 8.0);
    print("new room (200 msgs)", frameStatsOf(fresh, 8.0), 8.0);

    // 2. The burst: each notification through the repaint, and the event loop's stalls.
    std::vector<double> frames;
    QObject::connect(session, &PartySession::changed, &window, [&] {
        QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
        frames.push_back(double(notified.nsecsElapsed()) / 1e6);
    });
    const qint64 lastId = 200 + burst;
    QElapsedTimer wall;
    wall.start();
    (void)QTest::qWaitFor([&] { return !session->chat().isEmpty() && session->chat().last().id >= lastId; },
                          (seconds + 10) * 1000);
    std::printf("burst: %d lines in %.1f s, chat holds %d\n", int(frames.size()), double(wall.elapsed()) / 1000,
                int(session->chat().size()));
    print("burst notification", frameStatsOf(frames), 16.0);
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i] > 16)
            std::printf("  notification %zu took %.2f ms\n", i + 1, frames[i]);
    session->disposePartySession();
    return 0;
}
