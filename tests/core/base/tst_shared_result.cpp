/*
 * Shares the outcome of one asynchronous job among several waiters. Copies of a result refer to
 * the same state, so a value or an error reaches every copy, whether it waited before or after
 * completion. One test starts from a running task; the other starts empty and is completed by
 * hand.
 */
#include "core/base/shared_result.h"

#include <QCoro/QCoroTimer>
#include <QTest>
#include <QTimer>

namespace {
// Gives the value, or throws, after the delay, so waiters are already suspended when the outcome
// arrives.
QCoro::Task<QString> later(QString value, int ms, bool fail)
{
    // The timer lives in the coroutine's frame and so outlasts the suspension below.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
    if (fail)
        throw std::runtime_error("failed");
    co_return value;
}

// Takes the result by value: the coroutine's own copy stays valid while it is suspended. A failure
// becomes the text "error", so one comparison serves both rows.
QCoro::Task<QString> waitText(SharedResult<QString> shared)
{
    try {
        QString v = co_await shared.wait();
        co_return v;
    } catch (const std::runtime_error&) {
        co_return QStringLiteral("error");
    }
}
} // namespace

class TestSharedResult : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyWaiterGetsTheValue_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::addColumn<QString>("expected");
        QTest::newRow("value") << false << QStringLiteral("شیر");
        QTest::newRow("failure") << true << QStringLiteral("error");
    }
    void everyWaiterGetsTheValue()
    {
        QFETCH(bool, fail);
        QFETCH(QString, expected);
        auto shared = SharedResult<QString>::start(later(QStringLiteral("شیر"), 20, fail));
        // Both waiters begin before the 20 ms are over, so they share a single run of the task
        // instead of starting one each.
        auto a = waitText(shared);
        auto b = waitText(shared);
        QCOMPARE(QCoro::waitFor(std::move(a)), expected);
        QCOMPARE(QCoro::waitFor(std::move(b)), expected);
        QVERIFY(shared.isFinished());
        // Awaiting a finished result gives the same again.
        QCOMPARE(QCoro::waitFor(waitText(shared)), expected);
        QCOMPARE(shared.hasFailed(), fail);
    }

    // A pending result completes once: waiters from before and after get the
    // first value, and a second completion changes nothing.
    void pendingCompletesOnce()
    {
        auto shared = SharedResult<QString>::pending();
        auto early = waitText(shared);
        QVERIFY(!shared.isFinished());
        // The lambda completes its own copy, and the waiter on the other copy still wakes. It is
        // mutable because captured copies are otherwise const.
        QTimer::singleShot(10, [shared]() mutable { shared.complete(QStringLiteral("ماه")); });
        QCOMPARE(QCoro::waitFor(std::move(early)), QStringLiteral("ماه"));
        // A refused completion returns false, and the first value stays, as the next two checks
        // show.
        QVERIFY(!shared.complete(QStringLiteral("خورشید")));
        QCOMPARE(QCoro::waitFor(waitText(shared)), QStringLiteral("ماه"));
        QCOMPARE(*shared.value(), QStringLiteral("ماه"));
    }
};

QTEST_GUILESS_MAIN(TestSharedResult)
#include "tst_shared_result.moc"
