// The panel's write operations over a page of a window whose app state has a
// title in its detail cache (fetched from the local service): the snack, the
// cache and the refresh after success and after an ApiError, a page closed
// while the write runs, and a delete that is declined, dismissed or confirmed.
#include "admin/kit/admin_actions.h"
#include "core/base/api_error.h"
#include "kit/layers/dialog_card.h"
#include "kit/layers/snack_bar.h"
#include "support/pending_answer.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"
#include "core/state/title_cache.h"

#include <QPushButton>
#include <QtTest>

// Runs the two write helpers with locally made actions that reply, throw or wait, and observes
// four effects: the returned flag, the title cache, the refresh count and the snack text. Each
// test builds its own window, whose constructor fills the cache from the local service, so the
// service has to be running before the first one is created. The writes themselves are coroutines
// inside the test and send nothing.
Q_DECLARE_METATYPE(Json)

namespace {
ServiceFixture* g_service = nullptr;

Title t01()
{
    Title t;
    t.id = QStringLiteral("t01");
    return t;
}

// A page on a window's navigator, with t01 in the title-detail cache.
struct Rig : SignedInWindow
{
    // Turns null when the page is destroyed, which the tests about closing a page rely on.
    QPointer<QWidget> page;
    int refreshed = 0;

    Rig() : SignedInWindow(nullptr, nullptr, QSize(900, 700))
    {
        page = open(new QWidget);
        // A display time of one minute keeps the snack from expiring before a slow run reads it.
        SnackBarHost::of(page)->displayMs = 60000;
        // Blocks until the fetch ends, so a test starts with t01 cached and can see whether a
        // write emptied the cache.
        QCoro::waitFor(state->titleCache().fetchTitleDetails(t01()));
    }
    bool cached() const { return state->titleCache().cachedTitleDetails(t01()).has_value(); }
    QString snack() const
    {
        // Looks the host up from the navigator, not the page, so the snack can still be queried
        // after the page is gone.
        SnackBar* bar = SnackBarHost::of(navigator)->current();
        return bar ? bar->message() : QString();
    }
    std::function<void()> refresh()
    {
        // Captures the rig itself, so the rig must outlive any task that was given this callback.
        return [this] { ++refreshed; };
    }
};

AdminAction answering(Json reply)
{
    // The captured reply lives in the lambda object, not in the coroutine frame, so the action
    // must stay alive until its task has finished.
    return [reply]() -> QCoro::Task<Json> { co_return reply; };
}

AdminAction failing(QString message)
{
    return [message]() -> QCoro::Task<Json> {
        throw ApiError(message, 409);
        // Never reached, but a co_return is what makes this lambda a coroutine: the error is then
        // delivered through the awaited task instead of being thrown by the call.
        co_return Json();
    };
}

template <typename T>
bool finish(QCoro::Task<T>& task, T& out)
{
    bool done = false;
    // The wrapper captures nothing and takes its pointers as parameters, because parameters are
    // copied into the coroutine frame while captures would vanish with the temporary lambda.
    [](QCoro::Task<T>& t, T* value, bool* flag) -> QCoro::Task<> {
        *value = co_await std::move(t);
        *flag = true;
    }(task, &out, &done);
    // Keeps the event loop running for up to five seconds; a false result means the task did not
    // finish and `out` was not set.
    return QTest::qWaitFor([&] { return done; }, 5000);
}
} // namespace

class TestAdminActionsIt : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        prepareRightToLeftViews();
        g_service = new ServiceFixture;
        QVERIFY(g_service->startAsServiceOrigin());
    }
    void cleanupTestCase() { delete g_service; }

    void runAndRefresh_data()
    {
        QTest::addColumn<Json>("reply");
        // An empty error selects the answering action; any other text is thrown as an ApiError.
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<bool>("ok");
        QTest::newRow("reply's message") << Json{{"message", "عنوان پنهان شد"}} << QString()
                                         << QStringLiteral("عنوان پنهان شد") << true;
        QTest::newRow("no message") << Json{{"id", 4}} << QString() << QStringLiteral("انجام شد") << true;
        // A message that is not a string is treated like a missing one and gives the general
        // success text.
        QTest::newRow("message not a text") << Json{{"message", 3}} << QString() << QStringLiteral("انجام شد") << true;
        QTest::newRow("api error") << Json() << QStringLiteral("این کار مجاز نیست") << QStringLiteral("این کار مجاز نیست")
                                   << false;
    }
    void runAndRefresh()
    {
        QFETCH(Json, reply);
        QFETCH(QString, error);
        QFETCH(QString, snack);
        QFETCH(bool, ok);
        Rig rig;
        QVERIFY(rig.cached());
        const bool done =
            QCoro::waitFor(runActionAndRefresh(rig.page, rig.refresh(), error.isEmpty() ? answering(reply) : failing(error)));
        QCOMPARE(done, ok);
        QCOMPARE(rig.snack(), snack);
        // Success empties the cache and refreshes once; a failure leaves the cached title in place
        // and does not refresh.
        QCOMPARE(rig.cached(), !ok);
        QCOMPARE(rig.refreshed, ok ? 1 : 0);
    }

    void pageClosedWhileWriting()
    {
        Rig rig;
        auto pending = std::make_shared<PendingAnswer>();
        auto task = runActionAndRefresh(rig.page, rig.refresh(), [pending] { return awaitAnswer(pending); });
        rig.navigator->removeRoute(rig.navigator->topRoute());
        // Lets posted events run, deferred deletion among them, so that the page is really gone
        // before the write is answered.
        QTest::qWait(0);
        pending->answer(Json{{"message", "حذف شد"}});
        bool ok = false;
        QVERIFY(finish(task, ok));
        // The write itself succeeded, so the result is true; only the refresh and the snack are
        // dropped with the page.
        QVERIFY(ok);
        QVERIFY(!rig.cached());        // emptied all the same
        QCOMPARE(rig.refreshed, 0);
        QCOMPARE(rig.snack(), QString());
    }

    void deleteAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("sent");
        QTest::newRow("confirmed") << "confirm" << true;
        QTest::newRow("declined") << "cancel" << false;
        QTest::newRow("dismissed") << "escape" << false;
        QTest::newRow("page closed meanwhile") << "close page" << false;
    }
    void deleteAnswers()
    {
        QFETCH(QString, how);
        QFETCH(bool, sent);
        Rig rig;
        int calls = 0;
        auto task = confirmDeleteAndRun(rig.page, rig.refresh(), QStringLiteral("این کاربر"),
                                        [&calls]() -> QCoro::Task<Json> {
                                            ++calls;
                                            co_return Json::object();
                                        });
        QVERIFY(QTest::qWaitFor([&] { return rig.dialog() != nullptr; }, 3000));
        DialogCard* card = rig.dialog();
        QCOMPARE(card->title(), QStringLiteral("این کاربر حذف شود؟"));
        auto* cancel = qobject_cast<QPushButton*>(card->actions().at(0));
        // Guarded because closing the page may take the dialog and its button along; the last
        // branch clicks only if the button still exists.
        QPointer<QWidget> confirm = card->actions().at(1);
        if (how == QLatin1String("confirm")) {
            QTest::mouseClick(confirm, Qt::LeftButton);
        } else if (how == QLatin1String("cancel")) {
            QTest::mouseClick(cancel, Qt::LeftButton);
        } else if (how == QLatin1String("escape")) {
            QTest::keyClick(card, Qt::Key_Escape);
        } else {
            // Asks for the page's own route, since with the dialog open the top route need not be
            // the page.
            rig.navigator->removeRoute(rig.navigator->routeOf(rig.page));
            QTest::qWait(0);
            if (confirm)
                QTest::mouseClick(confirm, Qt::LeftButton);
        }
        bool ok = false;
        QVERIFY(finish(task, ok));
        QCOMPARE(ok, sent);
        // The action may run only after a confirmation; the other three answers must leave the
        // count at 0.
        QCOMPARE(calls, sent ? 1 : 0);
        QCOMPARE(rig.cached(), !sent);
        // The action replies with an empty object, so this text is the delete helper's own default
        // and differs from the general one used for other writes.
        QCOMPARE(rig.snack(), sent ? QStringLiteral("حذف شد") : QString());
    }
};

QTEST_MAIN(TestAdminActionsIt)
#include "tst_admin_actions_it_service.moc"
