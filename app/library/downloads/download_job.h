#pragma once
// The handle of one running transfer, and the failures a transfer raises.
#include "core/base/shared_result.h"

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// The end of a job, a deletion step or a save.
struct DownloadEnded
{
};
using DownloadCompletion = SharedResult<DownloadEnded>;

// A running transfer: a one-shot cancel signal and the job's completion.
// Copies share the same job.
class DownloadJob
{
public:
    DownloadJob();

    // Fires the cancel signal; later calls do nothing.
    void cancel();
    bool isCancelled() const { return m_state->cancelled; }
    // Completes when the cancel signal fires.
    DownloadCompletion cancelSignal() const { return m_state->cancelSignal; }
    // Runs `handler` once when the cancel signal fires (at once when it has).
    void onCancel(std::function<void()> handler);

    // The job's completion: set by the manager when the job starts.
    DownloadCompletion completion() const { return m_state->completion; }
    void setCompletion(DownloadCompletion completion) { m_state->completion = std::move(completion); }

    bool sameAs(const DownloadJob& other) const { return m_state == other.m_state; }

private:
    struct State
    {
        bool cancelled = false;
        DownloadCompletion cancelSignal = DownloadCompletion::pending();
        DownloadCompletion completion;
        std::vector<std::function<void()>> handlers;
    };
    std::shared_ptr<State> m_state;
};

// What a cancelled job raises inside itself.
class DownloadCancelled : public std::exception
{
public:
    const char* what() const noexcept override { return "download cancelled"; }
};

// A transfer failure with the message the user sees.
class DownloadError : public std::runtime_error
{
public:
    explicit DownloadError(QString message)
        : std::runtime_error(message.toStdString()), m_message(std::move(message))
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};
