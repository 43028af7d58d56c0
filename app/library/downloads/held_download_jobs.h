#pragma once
// A job runner that stands in for the transfer: it holds every job until it
// is told what happens to it (bytes arrive, the file is finished, the
// transfer fails) or the job is cancelled. The probe's scripted runs, the
// tests and the benchmark drive the manager with it.
#include "library/downloads/download_manager.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class HeldDownloadJobs
{
public:
    HeldDownloadJobs();

    // The runner to give the manager.
    DownloadJobRunner runner() const;

    // The ids whose jobs are held now, in the order they started.
    QStringList heldIds() const;
    bool isHeld(const QString& id) const;

    // The held job's item has received that many bytes of that total; notify.
    bool progress(const QString& id, qint64 received, qint64 total);
    // The held job writes an empty "<name>.mkv" in the downloads folder, sets
    // the item's path to its "file:" URI, and ends done (failed when the
    // folder cannot be used).
    bool finish(const QString& id);
    // The held job ends failed with that message.
    bool fail(const QString& id, const QString& message);

    struct Held;
    using Table = QHash<QString, std::shared_ptr<Held>>;

private:
    std::shared_ptr<Held> held(const QString& id) const;
    std::shared_ptr<Table> m_table;
    std::shared_ptr<QStringList> m_order;
};
