// Marking watched from a page: the marks follow the title's episode order and
// the snack says what happened.
#include "catalogue/title/watched_snack.h"
#include "core/base/origin.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/home_store.h"
#include "core/state/progress_store.h"
#include "kit/layers/snack_bar.h"
#include "library/downloads/downloads_folder.h"
#include "support/navigator_window.h"
#include "support/service_fixture.h"
#include "support/store_folder.h"

#include <QTcpServer>
#include <QTest>

namespace {
// Listening on port 0 lets the system pick a free port. The number is read before close, since a
// closed server reports 0; afterwards nothing listens there and requests fail without a real
// service.
QString deadOrigin()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// A series of one season of three episodes with links.
Title show()
{
    // The links carry the season and episode numbers, and the title's episode order comes from
    // them.
    Json links = Json::array();
    for (int e = 1; e <= 3; ++e)
        links.push_back(Json{{"id", "l" + std::to_string(e)}, {"resolution", "720p"}, {"season", 1}, {"episode", e}});
    return readTitle(Json{{"id", "s1"}, {"kind", "series"}, {"links", links}});
}
} // namespace

class TestWatchedSnack : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        prepareRightToLeftViews();
        setServiceOrigin(deadOrigin());
    }

    void marksAndSays()
    {
        // Locals are destroyed in reverse order: the window goes before the state it was given,
        // and the state before the folder that holds its store.
        StoreFolder folder;
        AppState state(folder.store(), std::make_shared<DownloadsFolder>(folder.dir.filePath("downloads")));
        NavigatorWindow w;
        provideAppState(&w.window, &state);

        setWatchedWithSnack(w.first, show(), {{1, 1}}, true);
        QVERIFY(state.progress().isEpisodeWatched(show(), 1, 1));
        QCOMPARE(state.progress().progressFor(show())->episode, 2); // the next one in the title's order
        SnackBar* bar = SnackBarHost::of(w.first)->current();
        QVERIFY(bar);
        QCOMPARE(bar->message(), QStringLiteral("علامت «دیده\u200Cشده» خورد"));
        QCOMPARE(bar->icon(), Icon("check_circle"));

        setWatchedWithSnack(w.first, show(), {{1, 1}}, false);
        // Episode 1 was the sole mark, so removing it leaves no progress entry at all rather than
        // one pointing at episode 1.
        QVERIFY(!state.progress().progressFor(show()));
        QCOMPARE(SnackBarHost::of(w.first)->current()->message(), QStringLiteral("علامت «دیده\u200Cشده» برداشته شد"));
        // A home load still running must end before the state goes out of scope; with the dead
        // origin it ends by failing.
        QVERIFY(QTest::qWaitFor([&] { return !state.home().homeLoading(); }, 5000));
    }
};

QTEST_MAIN(TestWatchedSnack)
#include "tst_watched_snack.moc"
