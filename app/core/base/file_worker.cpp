#include "core/base/file_worker.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace {
struct FileWorker
{
    QThread thread;
    QObject context; // lives on the thread: jobs are delivered through it

    FileWorker()
    {
        thread.setObjectName(QStringLiteral("file worker"));
        context.moveToThread(&thread);
        thread.start();
    }
    ~FileWorker()
    {
        // The jobs already given (the last save of the list) finish first.
        QMetaObject::invokeMethod(&context, [] {}, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
};

FileWorker& worker()
{
    static FileWorker instance;
    return instance;
}
} // namespace

namespace file_worker_detail {
void post(std::function<void()> job)
{
    QMetaObject::invokeMethod(&worker().context, std::move(job), Qt::QueuedConnection);
}

void postBack(std::function<void()> job)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(job), Qt::QueuedConnection);
}
} // namespace file_worker_detail
