/*
 * Runs each load as a coroutine that signals at its start, with the old error cleared and the old
 * value kept, and again when its outcome is applied.
 */
#include "kit/lists/record_loader_state.h"
#include "core/base/api_error.h"
#include "core/base/launch.h"

#include <QPointer>

QString unexpectedErrorText()
{
    return QStringLiteral("خطای غیرمنتظره‌ای رخ داد.");
}

RecordLoaderState::RecordLoaderState(Loader loader, QObject* parent)
    : QObject(parent), m_loader(std::move(loader))
{
}

QCoro::Task<> RecordLoaderState::loadRecordSet()
{
    QPointer<RecordLoaderState> self(this);
    const int generation = ++m_generation;
    m_loading = true;
    m_error.reset();
    Q_EMIT changed();

    // The frame keeps its own copy: a loader replaced meanwhile, or a
    // capturing coroutine lambda, stays valid until this load ends.
    const Loader loader = m_loader;
    std::any result;
    std::optional<QString> failure;
    try {
        result = co_await loader();
    } catch (const ApiError& e) {
        failure = e.message();
    } catch (...) {
        failure = unexpectedErrorText();
    }
    // Loads may overlap: if load 2 starts while load 1 waits, m_generation is 2 and load 1 leaves
    // without touching the value, the error or the loading flag. `self` is tested first, since no
    // member can be read once the object is gone.
    if (!self || generation != m_generation)
        co_return;
    if (failure)
        m_error = failure;
    else
        m_value = std::move(result);
    m_loading = false;
    Q_EMIT changed();
}

void RecordLoaderState::reload()
{
    launchDetached(loadRecordSet(), "Record load");
}
