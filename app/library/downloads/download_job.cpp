/*
 * Cancelling sets a flag shared by every copy of a job, runs the registered handlers in order and
 * then completes the signal.
 */
#include "library/downloads/download_job.h"

DownloadJob::DownloadJob() : m_state(std::make_shared<State>())
{
    m_state->completion = DownloadCompletion::ready(DownloadEnded{});
}

void DownloadJob::cancel()
{
    // Held here: a handler may drop the last other copy of the job.
    const std::shared_ptr<State> state = m_state;
    if (state->cancelled)
        return;
    // Set before the handlers run, so a handler that cancels again returns early.
    state->cancelled = true;
    auto handlers = std::move(state->handlers);
    state->handlers.clear();
    for (auto& handler : handlers)
        handler();
    state->cancelSignal.complete(DownloadEnded{});
}

void DownloadJob::onCancel(std::function<void()> handler)
{
    if (m_state->cancelled)
        handler();
    else
        m_state->handlers.push_back(std::move(handler));
}
