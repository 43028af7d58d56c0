#pragma once
// A one-shot result that coroutines can await: completed once (later calls are
// ignored); every waiter, earlier or later, gets the same value. Copies share
// the state, so the producer and the waiters can each hold one.
#include <QCoro/QCoroTask>
#include <coroutine>
#include <memory>
#include <optional>
#include <vector>

template <typename T>
class Completion
{
    struct State
    {
        std::optional<T> value;
        std::vector<std::coroutine_handle<>> waiters;
    };

public:
    Completion() : m_state(std::make_shared<State>()) {}

    bool isCompleted() const { return m_state->value.has_value(); }
    const std::optional<T>& value() const { return m_state->value; }

    // Stores the value and resumes every waiter; false when already completed.
    bool complete(T value)
    {
        if (m_state->value)
            return false;
        m_state->value = std::move(value);
        auto state = m_state; // a waiter may drop the last other copy
        auto waiters = std::move(state->waiters);
        state->waiters.clear();
        for (auto h : waiters)
            h.resume();
        return true;
    }

    QCoro::Task<T> wait() const
    {
        // Named locals only: GCC 12 may destroy a braced temporary inside
        // co_await twice, and may move from the expression of a co_return
        // (which would empty the value for the next waiter).
        const std::shared_ptr<State> state = m_state;
        Awaiter awaiter{state.get()};
        co_await awaiter;
        T copy = *state->value;
        co_return copy;
    }

private:
    struct Awaiter
    {
        State* state;
        bool await_ready() const noexcept { return state->value.has_value(); }
        void await_suspend(std::coroutine_handle<> h) { state->waiters.push_back(h); }
        void await_resume() const noexcept {}
    };

    std::shared_ptr<State> m_state;
};
