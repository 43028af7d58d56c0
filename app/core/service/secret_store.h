#pragma once
// Where secrets live: the operating system's credential store, or memory.
// Every operation completes without failing; a credential store that does not
// answer makes the secret live in memory for this run only.
#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class SecretStore
{
public:
    virtual ~SecretStore() = default;

    // The secret stored under the key, none when there is none or it cannot be read.
    virtual QCoro::Task<std::optional<QString>> readSecret(QString key) = 0;
    // True when the secret is kept beyond this run.
    virtual QCoro::Task<bool> writeSecret(QString key, QString value) = 0;
    // True when no copy is left beyond this run.
    virtual QCoro::Task<bool> deleteSecret(QString key) = 0;
};

// Secrets in memory only: for tests, and for runs without a credential store.
class MemorySecretStore : public SecretStore
{
public:
    QCoro::Task<std::optional<QString>> readSecret(QString key) override;
    QCoro::Task<bool> writeSecret(QString key, QString value) override;
    QCoro::Task<bool> deleteSecret(QString key) override;

    // Synchronous access for tests.
    std::optional<QString> peek(const QString& key) const;
    void put(const QString& key, const QString& value) { m_values.insert(key, value); }

private:
    QHash<QString, QString> m_values;
};

// The operating system's credential store (through qtkeychain), under one
// service name. When a job fails or does not answer in time, the value of
// that key is kept in memory for the rest of the run instead.
class KeychainSecretStore : public SecretStore
{
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("Quorvane"));

    QCoro::Task<std::optional<QString>> readSecret(QString key) override;
    QCoro::Task<bool> writeSecret(QString key, QString value) override;
    QCoro::Task<bool> deleteSecret(QString key) override;

    // How long one job may take before the credential store counts as silent.
    void setJobTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

private:
    QString m_service;
    std::chrono::milliseconds m_timeout{10000};
    // Keys whose newest value could not reach the credential store: that
    // value (none = deleted) serves every later read of this run.
    QHash<QString, std::optional<QString>> m_fallback;
    // Expires with the store: a job that answers after the store is gone
    // finds it expired and touches nothing of it.
    std::shared_ptr<int> m_life = std::make_shared<int>();
};
