#pragma once
// Running a task to its end inside a test whether it gives a value or throws
// an ApiError. (QCoro::waitFor never returns when the task it waits for throws.)
#include "core/base/api_error.h"

#include <QCoro/QCoroTask>
#include <QTest>
#include <optional>
#include <utility>

template <typename T>
struct Outcome
{
    std::optional<T> data;
    std::optional<ApiError> error;
};

// The task's value or its ApiError, once it has ended.
template <typename T>
QCoro::Task<Outcome<T>> attempt(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        outcome.data = co_await std::move(task);
    } catch (const ApiError& e) {
        outcome.error = e;
    }
    co_return outcome;
}

// The ApiError the task ends with, or none.
template <typename T>
QCoro::Task<std::optional<ApiError>> failureOf(QCoro::Task<T> task)
{
    QCoro::Task<Outcome<T>> attempted = attempt(std::move(task));
    Outcome<T> outcome = co_await std::move(attempted);
    std::optional<ApiError> error = std::move(outcome.error);
    co_return error;
}

// attempt() run to its end.
template <typename T>
Outcome<T> waitForOutcome(QCoro::Task<T> task)
{
    return QCoro::waitFor(attempt(std::move(task)));
}

// Runs `task` (a task without a value) until it ends or `ms` pass; true when it ended.
inline bool finish(QCoro::Task<>& task, int ms = 8000)
{
    bool done = false;
    [](QCoro::Task<>& t, bool* flag) -> QCoro::Task<> {
        co_await std::move(t);
        *flag = true;
    }(task, &done);
    return QTest::qWaitFor([&] { return done; }, ms);
}
