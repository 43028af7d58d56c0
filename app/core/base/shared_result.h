#pragma once
#include <QCoro/QCoroTask>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

// One pending result that any number of coroutines can await: a cached GET,
// the token refresh, a title's details, the downloads restore. Copies share
// the same result.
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
    SharedResult() = default;

    // Starts the work at once and shares its outcome.
    static SharedResult start(QCoro::Task<T> work)
    {
        SharedResult r;
        r.m_state = std::make_shared<State>();
        run(r.m_state, std::move(work));
        return r;
    }

    // A result that is already there.
    static SharedResult ready(T value)
    {
        SharedResult r;
        r.m_state = std::make_shared<State>();
        r.m_state->finished = true;
        r.m_state->value = std::move(value);
        return r;
    }

    bool isValid() const { return bool(m_state); }
    bool isFinished() const { return m_state && m_state->finished; }
    bool hasFailed() const { return m_state && m_state->finished && m_state->error; }
    bool sameAs(const SharedResult& other) const { return m_state == other.m_state; }

    // Awaits the shared outcome: its value, or its failure thrown again.
    QCoro::Task<T> wait() const
    {
        // Kept as named locals: a braced temporary inside co_await, or a
        // co_return of a member, miscompiles with GCC 12 (double destruction,
        // or the shared value moved out for the first waiter).
        auto state = m_state;
        Awaiter awaiter{state};
        co_await awaiter;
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

    static QCoro::Task<> run(std::shared_ptr<State> state, QCoro::Task<T> work)
    {
        try {
            state->value = co_await std::move(work);
        } catch (...) {
            state->error = std::current_exception();
        }
        state->finished = true;
        auto waiters = std::move(state->waiters);
        state->waiters.clear();
        for (auto h : waiters)
            h.resume();
    }

    std::shared_ptr<State> m_state;
};
