/*
 * Parses the saved download list and brings its records into a state the program can go on from.
 * readStoredDownloads drops unreadable and repeated records, puts interrupted transfers back in
 * the queue and checks done items against the disk. settleFileNames runs once the whole list is
 * read, because a name must be unique among all items.
 */
#include "library/downloads/stored_downloads.h"
#include "library/downloads/download_file_name.h"

#include <QFileInfo>
#include <QSet>
#include <QUrl>

namespace {
void checkFinishedFile(DownloadItem& item)
{
    if (item.status != DownloadStatus::done)
        return;
    const QString problem = finishedFileProblem(item.path, item.total);
    if (problem.isEmpty())
        return;
    // The path and the total stay as stored.
    item.status = DownloadStatus::failed;
    item.received = 0;
    item.error = problem;
}

// Lists written by earlier versions carry no file names: they are settled
// here, once, and saved with the list from then on.
void settleFileNames(QList<DownloadItem>& items)
{
    QSet<QString> taken;
    // Names already in use are claimed first, before new ones are made up. If "Film" is taken, a
    // later "film" is cleared and named again below.
    for (DownloadItem& item : items) {
        if (!isDownloadFileName(item.fileName) && !item.path.isEmpty()) {
            const QString own = QFileInfo(QUrl(item.path).toLocalFile()).completeBaseName();
            if (isDownloadFileName(own) && !taken.contains(own.toLower()))
                item.fileName = own;
        }
        if (isDownloadFileName(item.fileName) && !taken.contains(item.fileName.toLower()))
            taken.insert(item.fileName.toLower());
        else
            item.fileName.clear();
    }
    // Runs from the end of the list, so of two items wanting the same new name the later one in
    // the list gets it unchanged.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->fileName.isEmpty())
            continue;
        it->fileName = freeFileName(downloadFileName(*it), taken);
        taken.insert(it->fileName.toLower());
    }
}
} // namespace

QString finishedFileProblem(const QString& fileUri, qint64 total)
{
    const QString local = QUrl(fileUri).toLocalFile();
    const QFileInfo file(local);
    if (local.isEmpty() || !file.isFile())
        return kDownloadFileMissing;
    // With no known total only emptiness counts: a 5-byte file passes for total 0 and is short for
    // total 10.
    if (file.size() == 0 || (total > 0 && file.size() < total))
        return kDownloadFileShort; // cut short by a crash, or by someone else
    return QString();
}

StoredDownloads readStoredDownloads(const QByteArray& text)
{
    StoredDownloads out;
    Json list = parseJsonBytes(text);
    if (!list.is_array())
        return out;
    // Set before the loop, so an empty array differs from text that is no array.
    out.isList = true;
    QSet<QString> ids;
    for (Json& record : list) {
        std::optional<DownloadItem> item = readDownloadItem(std::move(record));
        if (!item || ids.contains(item->id))
            continue;
        ids.insert(item->id);
        if (item->status == DownloadStatus::downloading)
            item->status = DownloadStatus::queued;
        checkFinishedFile(*item);
        out.items.append(std::move(*item));
    }
    settleFileNames(out.items);
    return out;
}
