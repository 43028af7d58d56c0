// Two headless party members (qv-probe party, real players drawing nothing)
// in one party of the local service: A starts the party from its player,
// B joins it by its invite link; A pauses and seeks, B follows within the
// thresholds and publishes nothing.
#include "core/base/json.h"
#include "core/service/api_client.h"
#include "support/client_sign_in.h"
#include "support/service_fixture.h"

#include <QProcess>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>

namespace {
// One qv-probe run whose output lines are read as they come.
struct Member
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QList<Json> lines;
    QByteArray pending;

    void start(const QStringList& args)
    {
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(process.get(), &QProcess::readyReadStandardOutput, process.get(), [this] {
            pending += process->readAllStandardOutput();
            int end = 0;
            while ((end = int(pending.indexOf('\n'))) >= 0) {
                const QByteArray line = pending.left(end);
                pending.remove(0, end + 1);
                const Json value = Json::parse(line.toStdString(), nullptr, false);
                if (!value.is_discarded())
                    lines << value;
            }
        });
        process->start(QStringLiteral(QV_PROBE_BINARY), args);
    }
    // The lines carrying `key`.
    QList<Json> with(const char* key) const
    {
        QList<Json> out;
        for (const Json& l : lines)
            if (l.contains(key))
                out << l;
        return out;
    }
    // The follow actions named `action`.
    QList<Json> follows(const char* action) const
    {
        QList<Json> out;
        for (const Json& l : with("follow"))
            if (l["follow"]["action"] == action)
                out << l;
        return out;
    }
    bool ended() const { return !with("end").isEmpty(); }
    QString dump() const
    {
        QStringList out;
        for (const Json& l : lines)
            out << QString::fromStdString(l.dump());
        return out.join(QLatin1Char('\n'));
    }
};

// The index of the first line at or after `from` that holds `key` with a
// state that `holds` accepts; -1 when none.
int firstState(const Member& m, int from, std::initializer_list<const char*> keys,
               const std::function<bool(const Json&)>& holds)
{
    for (int i = std::max(0, from); i < m.lines.size(); ++i)
        for (const char* key : keys)
            if (m.lines[i].contains(key) && holds(m.lines[i][key]))
                return i;
    return -1;
}

QString sessionOf(const QString& identifier, const QString& password)
{
    ApiClient client;
    signInClient(client, identifier, password);
    const std::optional<Session> s = client.session();
    return s ? s->access + QLatin1Char(',') + s->refresh : QString();
}

double number(const Json& v)
{
    return v.is_number() ? v.get<double>() : -1000;
}
} // namespace

class TestPartySyncItService : public QObject
{
    Q_OBJECT
private:
    ServiceFixture service;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(service.startAsServiceOrigin());
        // The clip is made once; then both players start within a second or two.
        QCOMPARE(service.call("GET", QStringLiteral("/media/t01/720p-softsub.mp4"), {}, {{"Range", "bytes=0-0"}}).status,
                 206);
    }

    void twoMembersFollowEachOther()
    {
        const QString sessionA = sessionOf(QStringLiteral("viewer@quorvane.test"), QStringLiteral("viewer-pass-1"));
        const QString sessionB = sessionOf(QStringLiteral("staff@quorvane.test"), QStringLiteral("staff-pass-1"));
        QVERIFY(!sessionA.isEmpty() && !sessionB.isEmpty());

        Member a;
        a.start({"party", "--origin", service.origin(), "--session", sessionA, "--create", "t01", "--for", "22", "--do",
                 "12:pause", "--do", "15:seek=30"});
        QVERIFY2(QTest::qWaitFor([&] { return !a.with("code").isEmpty(); }, 15000), qPrintable(a.dump()));
        const Json first = a.lines.first();
        QVERIFY2(first.contains("code") && first.contains("invite"), qPrintable(a.dump()));
        const QString code = QString::fromStdString(first["code"].get<std::string>());
        const QString invite = QString::fromStdString(first["invite"].get<std::string>());
        QCOMPARE(invite, service.origin() + QStringLiteral("/?party=") + code);

        Member b;
        b.start({"party", "--origin", service.origin(), "--session", sessionB, "--join", invite, "--for", "17"});
        QVERIFY2(QTest::qWaitFor([&] { return a.ended() && b.ended(); }, 60000), qPrintable(a.dump() + "\n--\n" + b.dump()));
        a.process->waitForFinished(5000);
        b.process->waitForFinished(5000);
        const QString both = a.dump() + QStringLiteral("\n-- B --\n") + b.dump();

        // B's first line is the same party.
        QCOMPARE(b.lines.first()["code"], first["code"]);
        QVERIFY2(!b.with("status").isEmpty() && b.with("status").last()["status"] == "PartyConnection.live",
                 qPrintable(both));

        // A published its pause and its seek (the seek once, 300 ms later).
        const QList<Json> published = a.with("published");
        QVERIFY2(published.size() >= 2, qPrintable(both));
        QCOMPARE(published[published.size() - 2]["published"]["playing"], Json(false));
        QCOMPARE(number(published.last()["published"]["position"]), 30.0);

        // B followed: a pause, then a seek to A's 30 s; it published nothing.
        QVERIFY2(!b.follows("pause").isEmpty(), qPrintable(both));
        const QList<Json> seeks = b.follows("seek");
        QVERIFY2(!seeks.isEmpty() && std::abs(number(seeks.last()["follow"]["position"]) - 30.0) < 0.001, qPrintable(both));
        QVERIFY2(number(seeks.last()["t"]) > number(b.follows("pause").first()["t"]), qPrintable(both));
        QVERIFY2(b.with("published").isEmpty(), qPrintable(both));

        // At the end both are paused within the paused threshold of the party.
        for (const Member* m : {&a, &b}) {
            const QList<Json> finals = m->with("final");
            QVERIFY2(!finals.isEmpty(), qPrintable(both));
            const Json& f = finals.last()["final"];
            QCOMPARE(f["playing"], Json(false));
            QCOMPARE(f["party"]["playing"], Json(false));
            QVERIFY2(std::abs(number(f["position"]) - number(f["party"]["position"])) <= 0.7, qPrintable(both));
            QVERIFY2(std::abs(number(f["position"]) - 30.0) <= 0.7, qPrintable(both));
        }

        // The service heard every state from A alone, and both leaving.
        const QString path = QStringLiteral("/api/v1/parties/") + code;
        QCOMPARE(service.requests(path + QStringLiteral("/state"), QStringLiteral("POST")).size(), size_t(published.size()));
        QCOMPARE(service.requests(path + QStringLiteral("/leave"), QStringLiteral("POST")).size(), size_t(2));
    }

    // The 75 s film played to its end by both members: the party becomes
    // paused at the end (published once by a member, never asked to play on),
    // and play at the end starts both again from 0.
    void theEndPausesEveryoneAndPlayStartsEveryoneAgain()
    {
        const QString sessionA = sessionOf(QStringLiteral("viewer@quorvane.test"), QStringLiteral("viewer-pass-1"));
        const QString sessionB = sessionOf(QStringLiteral("staff@quorvane.test"), QStringLiteral("staff-pass-1"));
        QVERIFY(!sessionA.isEmpty() && !sessionB.isEmpty());

        Member a;
        // A seeks once its party surely exists (creating it took over 5 s on a
        // loaded machine), and B plays well after A has reached the end.
        a.start({"party", "--origin", service.origin(), "--session", sessionA, "--create", "t01", "--for", "30", "--do",
                 "8:seek=66"});
        QVERIFY2(QTest::qWaitFor([&] { return !a.with("code").isEmpty(); }, 15000), qPrintable(a.dump()));
        const QString invite = QString::fromStdString(a.lines.first()["invite"].get<std::string>());
        Member b;
        b.start({"party", "--origin", service.origin(), "--session", sessionB, "--join", invite, "--for", "25", "--do",
                 "20:play"});
        QVERIFY2(QTest::qWaitFor([&] { return a.ended() && b.ended(); }, 90000), qPrintable(a.dump() + "\n--\n" + b.dump()));
        a.process->waitForFinished(5000);
        b.process->waitForFinished(5000);
        const QString both = a.dump() + QStringLiteral("\n-- B --\n") + b.dump();

        const auto atEnd = [](const Json& s) { return s["playing"] == Json(false) && number(s["position"]) >= 73.5; };
        const auto fromStart = [](const Json& s) { return s["playing"] == Json(true) && number(s["position"]) < 5; };
        // The end was published as a pause at the end, by one member at most once.
        int endPublications = 0;
        for (const Member* m : {&a, &b}) {
            int count = 0;
            for (const Json& l : m->with("published"))
                if (atEnd(l["published"]))
                    ++count;
            QVERIFY2(count <= 1, qPrintable(both));
            endPublications += count;
        }
        QVERIFY2(endPublications >= 1, qPrintable(both));

        // Between the party's end and the new start (as the member heard or
        // followed it: a follow may be printed before the state it follows),
        // nobody asked the media to play.
        for (const Member* m : {&a, &b}) {
            const int end = firstState(*m, 0, {"state", "published"}, atEnd);
            QVERIFY2(end >= 0, qPrintable(both));
            int again = firstState(*m, end, {"state", "published"}, fromStart);
            const int followed = firstState(*m, end, {"follow"},
                                            [](const Json& f) { return f["action"] == "seek" && number(f["position"]) < 5; });
            if (followed >= 0 && (again < 0 || followed < again))
                again = followed;
            QVERIFY2(again > end, qPrintable(both));
            for (int i = end; i < again; ++i)
                QVERIFY2(!(m->lines[i].contains("follow") && m->lines[i]["follow"]["action"] == "play"), qPrintable(both));
        }
        // B's play at the end published a start from 0; A followed it.
        QVERIFY2(firstState(b, 0, {"published"}, fromStart) >= 0, qPrintable(both));
        QVERIFY2(firstState(a, 0, {"state"}, fromStart) >= 0, qPrintable(both));
        bool followed = false;
        for (int i = firstState(a, 0, {"state", "published"}, atEnd); i >= 0 && i < a.lines.size(); ++i)
            followed = followed || (a.lines[i].contains("follow") && a.lines[i]["follow"]["action"] == "seek"
                                    && number(a.lines[i]["follow"]["position"]) < 5);
        QVERIFY2(followed, qPrintable(both));

        // At the end of the runs both play together from the start.
        for (const Member* m : {&a, &b}) {
            const QList<Json> finals = m->with("final");
            QVERIFY2(!finals.isEmpty(), qPrintable(both));
            const Json& f = finals.last()["final"];
            QCOMPARE(f["playing"], Json(true));
            QCOMPARE(f["party"]["playing"], Json(true));
            QVERIFY2(number(f["position"]) < 20, qPrintable(both));
            QVERIFY2(std::abs(number(f["position"]) - number(f["party"]["position"])) <= 2, qPrintable(both));
        }
    }
};

QTEST_GUILESS_MAIN(TestPartySyncItService)
#include "tst_party_sync_it_service.moc"
