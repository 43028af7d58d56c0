#pragma once
// The worker thread for file work that grows with the user's data (writing
// and syncing the stored downloads, syncing a finished download), so that
// it never holds the UI thread. Jobs run one at a time, in the order they
// were given; the result comes back on the UI thread's event loop.
#include "core/base/shared_result.h"

#include <QCoro/QCoroTask>
#include <QDebug>
#include <functional>
#include <memory>

namespace file_worker_detail {
// Runs `job` on the worker thread (started at the first call).
void post(std::function<void()> job);
// Runs `job` on the UI thread's event loop (dropped when the application is gone).
void postBack(std::function<void()> job);
} // namespace file_worker_detail

// Runs `work` on the worker thread and gives its value; a failure inside it
// is written to the debug log and gives T's default.
template <typename T>
QCoro::Task<T> runOnFileWorker(std::function<T()> work)
{
    SharedResult<T> result = SharedResult<T>::pending();
    file_worker_detail::post([work = std::move(work), result] {
        auto value = std::make_shared<T>();
        try {
            *value = work();
        } catch (const std::exception& e) {
            qDebug().noquote() << "File work failed:" << e.what();
        } catch (...) {
            qDebug().noquote() << "File work failed";
        }
        file_worker_detail::postBack([result, value]() mutable { result.complete(std::move(*value)); });
    });
    T out = co_await result.wait();
    co_return out;
}
