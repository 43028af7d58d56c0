#pragma once
// One pending result that any number of coroutines can await: a cached GET,
// the token refresh, a title's details, the downloads restore, a page's
// route closing. Copies share the same result. It is either started from a
// task (its value or failure becomes the result) or made pending and
// completed once by its producer; every waiter, earlier or later, gets the
// same outcome.
//
// QCoro's promise moves the operand of `co_return` out of a non-const
// lvalue, so a value that others still read is returned as a named copy
// (as `wait` does), never by naming the shared member itself.
#include <QCoro/QCoroTask>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

template <typename T>
class SharedResult
{
    struct State
    {
        bool finished = false;
        std::optional<T> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
    };

public:
    // An empty handle: not valid until assigned.
    SharedResult() = default;

    // Starts the work at once and shares its outcome.
    static SharedResult start(QCoro::Task<T> work)
    {
        SharedResult r = pending();
        run(r.m_state, std::move(work));
        return r;
    }

    // A result that is already there.
    static SharedResult ready(T value)
    {
        SharedResult r = pending();
        r.complete(std::move(value));
        return r;
    }

    // A result its producer completes later with `complete`.
    static SharedResult pending()
    {
        SharedResult r;
        r.m_state = std::make_shared<State>();
        return r;
    }

    bool isValid() const { return bool(m_state); }
    bool isFinished() const { return m_state && m_state->finished; }
    bool hasFailed() const { return m_state && m_state->finished && m_state->error; }
    bool sameAs(const SharedResult& other) const { return m_state == other.m_state; }
    // The value once finished without failure.
    const std::optional<T>& value() const { return m_state->value; }

    // Stores the value and resumes every waiter; false when already finished.
    bool complete(T value)
    {
        if (m_state->finished)
            return false;
        m_state->value = std::move(value);
        finish(m_state);
        return true;
    }

    // Awaits the shared outcome: its value, or its failure thrown again.
    QCoro::Task<T> wait() const
    {
        std::shared_ptr<State> state = m_state;
        co_await Awaiter{state};
        if (state->error)
            std::rethrow_exception(state->error);
        T copy = *state->value;
        co_return copy;
    }

private:
    struct Awaiter
    {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->finished; }
        void await_suspend(std::coroutine_handle<> h) { state->waiters.push_back(h); }
        void await_resume() const noexcept {}
    };

    static void finish(std::shared_ptr<State> state)
    {
        // `state` is held here: a resumed waiter may drop the last other copy.
        state->finished = true;
        auto waiters = std::move(state->waiters);
        state->waiters.clear();
        for (auto h : waiters)
            h.resume();
    }

    static QCoro::Task<> run(std::shared_ptr<State> state, QCoro::Task<T> work)
    {
        try {
            state->value = co_await std::move(work);
        } catch (...) {
            state->error = std::current_exception();
        }
        finish(state);
    }

    std::shared_ptr<State> m_state;
};
