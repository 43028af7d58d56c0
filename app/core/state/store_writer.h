#pragma once
// The state's writes into the local store that nobody waits for: each runs
// detached, keeps the store alive until it ends, and is counted while it runs.
#include "core/state/local_store.h"

#include <QCoro/QCoroTask>
#include <memory>

class StoreWriter
{
public:
    explicit StoreWriter(std::shared_ptr<LocalStore> store) : m_store(std::move(store)) {}

    LocalStore& store() const { return *m_store; }
    const std::shared_ptr<LocalStore>& sharedStore() const { return m_store; }
    // Starts the write; a failure writes `what` as a debug line.
    void later(QCoro::Task<> write, const char* what);
    // Writes started here are still running (the session pair may take a
    // while to reach the credential store).
    bool pending() const { return *m_pending > 0; }

private:
    std::shared_ptr<LocalStore> m_store; // shared with writes still running
    std::shared_ptr<int> m_pending = std::make_shared<int>(0);
};
