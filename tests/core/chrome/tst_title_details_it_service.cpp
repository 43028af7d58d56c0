// A title's details behind the busy layer, against the local service: the
// cached copy without a request, a stub loaded while the layer is up, the
// failure snack with what each caller gets back, and the time limit of the
// player of downloaded episodes.
#include "core/base/api_error.h"
#include "core/base/origin.h"
#include "core/chrome/title_details.h"
#include "core/state/app_state.h"
#include "kit/layers/busy_overlay.h"
#include "kit/layers/snack_bar.h"
#include "support/frozen_clock.h"
#include "support/outcome.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"

#include <QCoro/QCoroTimer>
#include <QtTest>

namespace {
ServiceFixture* g_service = nullptr;

int overlaysOver(QWidget* window) { return int(window->findChildren<BusyOverlay*>().size()); }

QString snackText(QWidget* context)
{
    SnackBarHost* host = SnackBarHost::of(context);
    return host && host->current() ? host->current()->message() : QString();
}
} // namespace

class TestTitleDetails : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        prepareRightToLeftViews();
        g_service = new ServiceFixture;
        QVERIFY(g_service->start());
        setServiceOrigin(g_service->origin());
    }
    void cleanupTestCase() { delete g_service; }
    void init() { g_service->reset(); }

    void stubLoadsBehindTheLayer()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(900, 700));
        QWidget* page = rig.navigator->topRoute()->page();
        auto task = loadTitleDetailsWithOverlay(page, titleStub(QStringLiteral("t01")), QStringLiteral("ناموفق"));
        QTRY_COMPARE(overlaysOver(rig.window.get()), 1);
        const std::optional<Title> loaded = QCoro::waitFor(std::move(task));
        QVERIFY(loaded && loaded->isDetailed);
        QCOMPARE(loaded->titleEn, QStringLiteral("The Glass Orchard"));
        QTRY_COMPARE(overlaysOver(rig.window.get()), 0);

        // The cached copy comes back without another request.
        const int before = int(g_service->requests(QStringLiteral("/api/v1/titles/t01")).size());
        const std::optional<Title> again =
            QCoro::waitFor(loadTitleDetailsWithOverlay(page, titleStub(QStringLiteral("t01")), QStringLiteral("x")));
        QVERIFY(again && again->isDetailed);
        QCOMPARE(int(g_service->requests(QStringLiteral("/api/v1/titles/t01")).size()), before);
    }

    void failureShowsTheSnack_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("expectTitle");
        QTest::newRow("stub") << false << false << false;
        QTest::newRow("named title") << true << false << true;
        QTest::newRow("named, forced") << true << true << false;
    }
    void failureShowsTheSnack()
    {
        QFETCH(bool, named);
        QFETCH(bool, force);
        QFETCH(bool, expectTitle);
        SignedInWindow rig(nullptr, nullptr, QSize(900, 700));
        QWidget* page = rig.navigator->topRoute()->page();
        Title title = titleStub(QStringLiteral("missing-title"));
        if (named)
            title.titleEn = QStringLiteral("Known Name");
        const std::optional<Title> result = QCoro::waitFor(
            loadTitleDetailsWithOverlay(page, title, QStringLiteral("بارگذاری جزئیات ناموفق بود"), force));
        QCOMPARE(result.has_value(), expectTitle);
        if (expectTitle)
            QCOMPARE(result->titleEn, QStringLiteral("Known Name"));
        QTRY_VERIFY(snackText(page).startsWith(QStringLiteral("بارگذاری جزئیات ناموفق بود: ")));
        QTRY_COMPARE(overlaysOver(rig.window.get()), 0);
    }

    // Without a time limit's worth of answer, the player of downloaded
    // episodes goes on without the details; the fetch goes on and fills the cache.
    void withinGivesNoneAtTheLimit()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(900, 700));
        QWidget* page = rig.navigator->topRoute()->page();
        g_service->script(Json{{"method", "GET"}, {"path", "/api/v1/titles/t01"}, {"delay_ms", 300},
                               {"body", Json{{"data", Json{{"id", "t01"}, {"title_en", "Late Orchard"}}}}}});
        FrozenClock clock;
        auto task = loadTitleDetailsWithin(page, titleStub(QStringLiteral("t01")), 6000);
        QTRY_COMPARE(overlaysOver(rig.window.get()), 1);
        clock.advance(6000);
        const std::optional<Title> none = QCoro::waitFor(std::move(task));
        QVERIFY(!none);
        QTRY_COMPARE(overlaysOver(rig.window.get()), 0);
        QTRY_VERIFY(titleDetailsAtHand(page, titleStub(QStringLiteral("t01"))));
        // Then the cached copy, at once and without the layer.
        const std::optional<Title> cached =
            QCoro::waitFor(loadTitleDetailsWithin(page, titleStub(QStringLiteral("t01")), 6000));
        QVERIFY(cached && cached->isDetailed);
        QCOMPARE(cached->titleEn, QStringLiteral("Late Orchard"));
    }

    // The layer goes when the operation fails, and the failure reaches the caller.
    void layerGoesOnFailure()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(900, 700));
        QWidget* page = rig.navigator->topRoute()->page();
        auto failing = []() -> QCoro::Task<Json> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(30));
            throw ApiError(QStringLiteral("نشد"), 500, QString());
        };
        const std::optional<ApiError> error = QCoro::waitFor(failureOf(awaitWithProgressOverlay(page, failing())));
        QVERIFY(error);
        QCOMPARE(error->message(), QStringLiteral("نشد"));
        QTRY_COMPARE(overlaysOver(rig.window.get()), 0);
    }
};

QTEST_MAIN(TestTitleDetails)
#include "tst_title_details_it_service.moc"
