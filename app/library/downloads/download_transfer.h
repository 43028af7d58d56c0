#pragma once
// The transfer job of the download manager: for one item it looks up the
// links that carry the same version of the file, fetches the file into the
// item's partial file with ranged resumption, retries with a growing pause,
// may switch to an equivalent link, samples the speed, and finishes the item
// by moving the partial file to its final name.
#include "core/base/launch.h"
#include "core/base/shared_result.h"
#include "library/downloads/download_job.h"
#include "library/downloads/download_manager.h"

#include <QString>
#include <chrono>
#include <memory>

// Every duration of the engine; the defaults are the program's, tests and
// the probe shorten them.
struct DownloadTransferSettings
{
    std::chrono::milliseconds backoffUnit{3000};   // pass n waits n units
    std::chrono::milliseconds headLimit{60000};    // for the response head
    std::chrono::milliseconds idleLimit{60000};    // body silence
    std::chrono::milliseconds sampleInterval{500}; // speed samples and notifications
    std::chrono::milliseconds saveInterval{5000};  // of sampled transfer time
    qint64 readBufferBytes = 1 << 20;              // body bytes held unread at most

    // Back-off 50 ms, head and idle limits 2 s, samples 100 ms, saves 500 ms.
    static DownloadTransferSettings fast();
};

// The runner the manager is given: runDownloadJob with these settings.
DownloadJobRunner downloadJobRunner(DownloadTransferSettings settings = {});

// The whole job of one item: passes with back-off until it is done, fails
// for good, or is cancelled (then it changes neither status nor error).
QCoro::Task<> runDownloadJob(DownloadManager& manager, QString itemId, DownloadJob job,
                             DownloadTransferSettings settings = {});

// The file extension a URL's path names: "mkv", "mp4", "webm", "avi" or
// "mov" (compared in lower case), else "mkv".
QString downloadExtension(const QString& url);

// Wakes one waiting coroutine from the event loop (never from inside the
// caller of fire), with an optional deadline.
class DownloadWaker
{
public:
    DownloadWaker();
    void fire() const;
    // Starts (or restarts) the deadline; timedOut() from then on tells.
    void startDeadline(std::chrono::milliseconds limit) const;
    bool timedOut() const;
    // Completes at the next fire (or an earlier one not yet delivered).
    QCoro::Task<> wait() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// Completes as `work` does, unless the job's cancel signal fires first: then
// it fails with DownloadCancelled.
template <typename T>
QCoro::Task<T> raceWithCancel(SharedResult<T> work, DownloadJob job)
{
    if (!work.isFinished() && !job.isCancelled()) {
        const DownloadWaker waker;
        job.onCancel([waker] { waker.fire(); });
        launchDetached(
            [](SharedResult<T> w, DownloadWaker k) -> QCoro::Task<> {
                try {
                    co_await w.wait();
                } catch (...) {
                }
                k.fire();
            }(work, waker),
            "Download race");
        while (!work.isFinished() && !job.isCancelled())
            co_await waker.wait();
    }
    if (job.isCancelled())
        throw DownloadCancelled();
    T value = co_await work.wait();
    co_return value;
}
