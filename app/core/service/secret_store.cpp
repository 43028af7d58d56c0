/*
 * Reads, writes and deletes one secret at a time, either in a hash or through a QtKeychain job
 * with a time limit. Each keychain operation creates its own job, awaits it in runJob, and checks
 * the life token before it touches a member again. The operations meet in m_fallback: a write or
 * delete records its outcome there before its job starts, reads consult it before and after their
 * own job, and the entry goes away once a job succeeds while the entry still holds that job's
 * outcome.
 */
#include "core/service/secret_store.h"

#include <QCoro/QCoroSignal>
#include <QDebug>
#include <QPointer>
#include <coroutine>
#include <memory>
#include <qt6keychain/keychain.h>

QCoro::Task<std::optional<QString>> MemorySecretStore::readSecret(QString key)
{
    co_return peek(key);
}

QCoro::Task<bool> MemorySecretStore::writeSecret(QString key, QString value)
{
    m_values.insert(key, value);
    co_return true;
}

QCoro::Task<bool> MemorySecretStore::deleteSecret(QString key)
{
    m_values.remove(key);
    co_return true;
}

std::optional<QString> MemorySecretStore::peek(const QString& key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.cend())
        return std::nullopt;
    return *it;
}

namespace {
struct JobDeleter
{
    // Deletion waits for the event loop, because the coroutine can be resumed from within the
    // job's own finished signal.
    void operator()(QKeychain::Job* job) const { job->deleteLater(); }
};

// Starts the job and waits for it to finish; false when it did not finish in time.
QCoro::Task<bool> runJob(QKeychain::Job* job, std::chrono::milliseconds timeout)
{
    // Otherwise the job would delete itself after finishing, while the callers still have to read
    // its error and text.
    job->setAutoDelete(false);
    // Shared with the lambda, since a job that timed out can still emit finished after this
    // coroutine has ended.
    auto finished = std::make_shared<bool>(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [finished] { *finished = true; });
    job->start();
    // A job that finished inside start() has already emitted its signal; awaiting it now would
    // only run into the timeout.
    if (!*finished) {
        const auto result = co_await qCoro(job, &QKeychain::Job::finished, timeout);
        // The flag is checked again so that a job which finished around the time limit still
        // counts as answered.
        if (!result && !*finished)
            co_return false;
    }
    co_return true;
}

// A job that never answered is left to delete itself whenever it ends.
template <typename J>
void abandonIfSilent(std::unique_ptr<J, JobDeleter>& job, bool answered)
{
    if (!answered)
        job.release()->setAutoDelete(true);
}

// A job that answers after its store is gone: whoever awaited the store went
// with it, so the coroutine stays suspended instead of resuming into freed
// objects; the job is released.
struct StoreGone
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};

template <typename J>
StoreGone releaseForGoneStore(std::unique_ptr<J, JobDeleter>& job, bool answered)
{
    // A silent job is released here and leaves the pointer null, so the next check handles
    // answered jobs only.
    abandonIfSilent(job, answered);
    if (job)
        job.release()->deleteLater();
    return {};
}

void logFailure(const char* what, QKeychain::Job* job, bool answered)
{
    if (!answered)
        qDebug().noquote() << QStringLiteral("Credential store did not answer (%1)").arg(QLatin1String(what));
    else
        qDebug().noquote() << QStringLiteral("Credential store failed (%1): %2").arg(QLatin1String(what), job->errorString());
}
} // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecretStore::readSecret(QString key)
{
    // An entry without a value means deleted, so this returns none without asking the credential
    // store, which may still hold the old secret.
    if (m_fallback.contains(key))
        co_return m_fallback.value(key);
    std::unique_ptr<QKeychain::ReadPasswordJob, JobDeleter> job(new QKeychain::ReadPasswordJob(m_service));
    job->setKey(key);
    // The weak pointer lives in the coroutine's frame, so it can be tested after the wait without
    // touching the store itself.
    const std::weak_ptr<int> life = m_life;
    const bool answered = co_await runJob(job.get(), m_timeout);
    if (life.expired())
        co_await releaseForGoneStore(job, answered);
    if (m_fallback.contains(key)) // written meanwhile without the credential store
        co_return m_fallback.value(key);
    if (answered && job->error() == QKeychain::NoError)
        co_return job->textData();
    // A key that was never stored is an ordinary result and is not logged.
    if (!answered || job->error() != QKeychain::EntryNotFound)
        logFailure("read", job.get(), answered);
    abandonIfSilent(job, answered);
    co_return std::nullopt;
}

QCoro::Task<bool> KeychainSecretStore::writeSecret(QString key, QString value)
{
    std::unique_ptr<QKeychain::WritePasswordJob, JobDeleter> job(new QKeychain::WritePasswordJob(m_service));
    job->setKey(key);
    job->setTextData(value);
    // Reads during the write already see the new value.
    m_fallback.insert(key, value);
    const std::weak_ptr<int> life = m_life;
    const bool answered = co_await runJob(job.get(), m_timeout);
    if (life.expired())
        co_await releaseForGoneStore(job, answered);
    if (answered && job->error() == QKeychain::NoError) {
        // A later call may have changed the entry during the wait. If "a" is being written and "b"
        // follows, the success of "a" finds "b" here and leaves it for reads.
        if (m_fallback.value(key) == std::optional<QString>(value))
            m_fallback.remove(key);
        co_return true;
    }
    // Logging comes before abandonIfSilent, which empties the pointer when the job gave no answer.
    logFailure("write", job.get(), answered);
    abandonIfSilent(job, answered);
    co_return false;
}

QCoro::Task<bool> KeychainSecretStore::deleteSecret(QString key)
{
    std::unique_ptr<QKeychain::DeletePasswordJob, JobDeleter> job(new QKeychain::DeletePasswordJob(m_service));
    job->setKey(key);
    // Marks the key as deleted at once, so reads during the job no longer return the old secret.
    m_fallback.insert(key, std::nullopt);
    const std::weak_ptr<int> life = m_life;
    const bool answered = co_await runJob(job.get(), m_timeout);
    if (life.expired())
        co_await releaseForGoneStore(job, answered);
    // An entry that was not there is as good as deleted, so it counts as success.
    if (answered && (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound)) {
        // Only a deletion mark is cleared; a value written during the wait stays.
        if (m_fallback.contains(key) && !m_fallback.value(key))
            m_fallback.remove(key);
        co_return true;
    }
    logFailure("delete", job.get(), answered);
    abandonIfSilent(job, answered);
    co_return false;
}
