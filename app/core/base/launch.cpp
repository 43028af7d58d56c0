#include "launch.h"
#include <QDebug>
#include <exception>

namespace {
QCoro::Task<> guarded(QCoro::Task<> task, QByteArray what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        qDebug().noquote() << what + ":" << e.what();
    } catch (...) {
        qDebug().noquote() << what + ": unknown failure";
    }
}
}

void launchDetached(QCoro::Task<> task, const char* what)
{
    // The returned task is dropped on purpose: QCoro keeps the coroutine alive
    // until it ends and frees it then.
    guarded(std::move(task), QByteArray(what));
}

QCoro::Task<> noOpAsync()
{
    co_return;
}
