/*
 * Carries out what the user asks of a single download: play it, delete it, copy its link or hand
 * it off. Playing maps the item to player arguments and opens the player as a detached task.
 * Copying and handing off both go through resolveDownloadLink, which asks for candidates and
 * throws DownloadError when there are none. Deleting and copying may wait on a dialog or the
 * network, so they hold the screen through a guarded pointer and test it again afterwards.
 */
#include "library/downloads_screen/download_actions.h"
#include "core/base/launch.h"
#include "core/chrome/destinations.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/progress_store.h"
#include "kit/layers/confirm_dialog.h"
#include "kit/layers/copy_or_show.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/run_with_snack.h"
#include "kit/layers/snack_bar.h"
#include "library/downloads/download_candidates.h"
#include "library/downloads/download_manager_scope.h"
#include "library/downloads_screen/download_row_texts.h"
#include "library/downloads/download_job.h"
#include "library/downloads/download_manager.h"

#include <QDebug>
#include <QPointer>

const QString kDownloadLinkCopiedText = QStringLiteral("لینک کپی شد (حدود ۲۰ دقیقه اعتبار دارد)");
const QString kDownloadLinkNotFetchedText = QStringLiteral("لینک دریافت نشد.");

PlayDownloadArgs playDownloadArgs(const DownloadItem& item, const std::optional<ProgressEntry>& entry)
{
    PlayDownloadArgs args;
    args.title = readTitle(item.title);
    const double fraction = entry ? episodeFraction(*entry, item.season, item.episode) : 0;
    if (item.season >= 1 && item.episode >= 1) {
        args.season = item.season;
        args.episode = item.episode;
    }
    // Close to either end, playback starts over: 0.01 and 0.95 give 0, while 0.02 and 0.5 are
    // kept.
    args.startFraction = fraction >= 0.02 && fraction < 0.92 ? fraction : 0;
    // The same text that offlineLinkId builds for this item; the two must change together.
    args.sourceId = QStringLiteral("offline:") + item.id;
    return args;
}

void playDownloadedItem(QWidget* context, const DownloadItem& item)
{
    AppState* state = appStateOf(context);
    const Title title = readTitle(item.title);
    const PlayDownloadArgs args = playDownloadArgs(item, state ? state->progress().progressFor(title) : std::nullopt);
    if (Destinations* d = destinationsOf(context))
        launchDetached(d->openPlayer(context, {.title = args.title,
                                               .season = args.season,
                                               .episode = args.episode,
                                               .startFraction = args.startFraction,
                                               .sourceId = args.sourceId}),
                       "Play download");
}

// The item is a copy, because the coroutine reads it after the wait, when the caller's own may be
// gone.
QCoro::Task<> confirmDeleteDownload(QWidget* screen, DownloadItem item)
{
    QPointer<QWidget> view(screen);
    if (item.received > 0) {
        const bool yes = co_await confirmDialog(screen, QStringLiteral("این دانلود حذف شود؟"),
                                                QStringLiteral("فایل از دستگاه پاک می‌شود."));
        if (!yes || !view)
            co_return;
    }
    // Looked up after the answer, since the manager may have changed or gone while the dialog was
    // open.
    QPointer<DownloadManager> downloads(downloadManagerOf(view));
    if (downloads)
        co_await downloads->deleteDownload(item.id);
}

QCoro::Task<QString> resolveDownloadLink(AppState* state, DownloadItem item)
{
    // Ends like an empty candidate list, so callers see both as a link that is gone.
    if (!state)
        throw DownloadError(kDownloadLinkGone);
    const QList<DownloadCandidate> candidates = co_await downloadCandidates(state->apiClient(), item);
    if (candidates.isEmpty())
        throw DownloadError(kDownloadLinkGone);
    const QString url = candidates.first().url;
    co_return url;
}

QCoro::Task<> copyDownloadLink(QWidget* screen, DownloadItem item)
{
    QPointer<QWidget> view(screen);
    QString url;
    try {
        url = co_await resolveDownloadLink(appStateOf(screen), item);
    } catch (...) {
        // Whatever the lookup threw, the user gets one message, or none if the screen closed
        // meanwhile.
        if (isScreenOpen(view))
            showAppSnackBar(view, kDownloadLinkNotFetchedText, Icon("error_outline_rounded"));
        co_return;
    }
    if (!isScreenOpen(view))
        co_return;
    const bool copied = co_await copyOrShow(view, url);
    if (copied && isScreenOpen(view))
        showAppSnackBar(view, kDownloadLinkCopiedText, Icon("link_rounded"));
}

QCoro::Task<> handOffDownload(AppState* state, QString id)
{
    QPointer<AppState> guard(state);
    if (!guard)
        co_return;
    const std::optional<DownloadItem> item = guard->downloads().downloadById(id);
    if (!item)
        co_return;
    // Resolved before the refusal, so a link that is gone ends in DownloadError and not in
    // HandOffRefused.
    const QString url = co_await resolveDownloadLink(guard, *item);
    Q_UNUSED(url);
    throw HandOffRefused();
}

QCoro::Task<> redownloadHandedOff(QWidget* screen, QString id)
{
    QPointer<AppState> state(appStateOf(screen));
    try {
        // The lambda holds the guarded pointer: a state destroyed before it runs reaches
        // handOffDownload as null, which returns at once.
        const bool ok = co_await runWithSnack(screen, std::function<QCoro::Task<>()>([state, id]() -> QCoro::Task<> {
            co_await handOffDownload(state, id);
        }));
        Q_UNUSED(ok);
    } catch (const HandOffRefused&) {
        // The platform refuses; the download stays as it was.
    } catch (const DownloadError&) {
    }
}
