/*
 * Each loader call records a PendingAnswer and suspends on its signal. answer() and fail() store
 * the outcome before they emit, because the waiting coroutine reads it once resumed; a release
 * before wait() has begun is missed.
 */
#include "support/pending_answer.h"
#include "core/base/api_error.h"

#include <QCoro/QCoroSignal>

void PendingAnswer::answer(Json reply)
{
    m_reply = std::move(reply);
    Q_EMIT released();
}

void PendingAnswer::fail(std::exception_ptr error)
{
    m_error = error;
    Q_EMIT released();
}

void PendingAnswer::fail(QString message)
{
    fail(std::make_exception_ptr(ApiError(std::move(message), 503)));
}

QCoro::Task<Json> PendingAnswer::wait()
{
    auto released = qCoro(this, &PendingAnswer::released);
    co_await released;
    if (m_error)
        std::rethrow_exception(m_error);
    Json reply = m_reply;
    co_return reply;
}

// The coroutine's frame holds the shared pointer, so the object outlives the wait.
QCoro::Task<Json> awaitAnswer(std::shared_ptr<PendingAnswer> p)
{
    QCoro::Task<Json> waiting = p->wait();
    co_return co_await std::move(waiting);
}

PagedListState::Loader FakePages::loader()
{
    return [this](int offset, int limit) {
        auto p = std::make_shared<PendingAnswer>();
        p->offset = offset;
        p->limit = limit;
        calls.push_back(p);
        return awaitAnswer(p);
    };
}
