#pragma once
// What the downloads screen does with one download: play it offline, delete
// it (asking first when bytes arrived), copy its current direct link, and the
// hand-off to the system, which this platform refuses.
#include "core/models/progress_entry.h"
#include "core/models/title.h"
#include "library/downloads/download_item.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>
#include <stdexcept>

class AppState;
class QWidget;

// What playDownloadedItem hands the player.
struct PlayDownloadArgs
{
    Title title;
    std::optional<int> season;    // only when season and episode are both at least 1
    std::optional<int> episode;
    double startFraction = 0;     // the stored fraction when 0.02 <= f < 0.92, else 0
    QString sourceId;             // "offline:<id>"
};
PlayDownloadArgs playDownloadArgs(const DownloadItem& item, const std::optional<ProgressEntry>& entry);

// Opens the player on the finished file of the item.
void playDownloadedItem(QWidget* context, const DownloadItem& item);

// Deletes the item; asks first when it has received bytes.
QCoro::Task<> confirmDeleteDownload(QWidget* screen, DownloadItem item);

// The URL of the item's current link (its own first); DownloadError
// "لینک این فایل دیگر در دسترس نیست." when there is none.
QCoro::Task<QString> resolveDownloadLink(AppState* state, DownloadItem item);

// Copies the current link with its snacks ("لینک کپی شد …" or "لینک دریافت نشد.").
QCoro::Task<> copyDownloadLink(QWidget* screen, DownloadItem item);

// The refusal of the downloads folder: files are fetched by the client itself.
class HandOffRefused : public std::logic_error
{
public:
    HandOffRefused() : std::logic_error("Files are downloaded by the app itself.") {}
};

// Resolves the link, then asks the folder to hand the file over, which always
// refuses (HandOffRefused). Nothing happens for an unknown id.
QCoro::Task<> handOffDownload(AppState* state, QString id);

// The row action of a handed-off download: runWithSnack over the hand-off;
// the refusal ends it without a message or a change.
QCoro::Task<> redownloadHandedOff(QWidget* screen, QString id);

extern const QString kDownloadLinkCopiedText;
extern const QString kDownloadLinkNotFetchedText;
