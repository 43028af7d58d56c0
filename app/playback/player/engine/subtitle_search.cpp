/*
 * Finds subtitles online or in a local file and hands the parsed cues to the player's controller.
 * Both coroutines follow one pattern: take a new number from the state's request counter, mark the
 * state busy, notify, wait for the network, then stop without writing if the state is gone or the
 * number is no longer current. Downloaded and local bytes go through the same decoding and
 * parsing, and an empty cue list is how an unusable file shows itself.
 */
#include "playback/player/engine/subtitle_search.h"

#include "core/base/api_error.h"
#include "core/base/text_match.h"
#include "core/service/subtitles_api.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/subtitle_search_state.h"
#include "playback/player/engine/tracks/subtitle_text.h"

#include <QFile>
#include <QFileDialog>
#include <QPointer>

namespace {
SubtitleFileChooser& chooser()
{
    // Built on first use and kept for the whole run; setSubtitleFileChooser overwrites this same
    // object.
    static SubtitleFileChooser c = [](QWidget* parent) -> std::optional<QString> {
        const QString path = QFileDialog::getOpenFileName(parent, QString(), QString(),
                                                          QStringLiteral("Subtitles (*.srt *.vtt)"));
        if (path.isEmpty())
            return std::nullopt;
        return path;
    };
    return c;
}

// A file of more than this is no subtitle file; it is not read.
constexpr qint64 kSubtitleFileLimit = 64LL * 1024 * 1024;
} // namespace

QString subtitleFileErrorText()
{
    return QStringLiteral("این فایل زیرنویس خوانده نشد. فایل srt یا vtt انتخاب کنید.");
}

QString downloadedSubtitleErrorText()
{
    return QStringLiteral("این فایل زیرنویس خوانده نشد.");
}

QString subtitleSearchName(const Title& title)
{
    // An English name that is only the placeholder, or merely repeats the Persian one, counts as
    // missing.
    const QString& name = title.titleEn;
    if (sameIgnoringZwnj(name, kUntitledName) || (!title.titleFa.isEmpty() && name == title.titleFa))
        return QString();
    return name;
}

QCoro::Task<> runSubtitleSearch(SubtitleSearchState* state, ApiClient* api, PlayerController* controller, int page)
{
    if (!state || !api || !controller || state->closed)
        co_return;
    // Only an unset query falls back to the title. A query set to blanks trims to nothing and
    // returns before the counter moves, so a running request is left alone.
    const QString q = (state->query ? *state->query : subtitleSearchName(controller->title)).trimmed();
    if (q.isEmpty())
        co_return;
    const QPointer<SubtitleSearchState> guard(state);
    const int request = ++state->requestCounter;
    state->busy = true;
    state->error.reset();
    state->notifySearchState();
    // Everything needed from the controller is copied before the wait, and it is not touched
    // afterwards. A series sends its season and episode with year 0; any other title sends its
    // year with season and episode 0.
    const bool series = controller->title.isSeries();
    const int year = series ? 0 : controller->title.year;
    const int season = series ? controller->season : 0;
    const int episode = series ? controller->episode : 0;
    const QString language = state->language;
    try {
        const SubtitleSearchPage answer = co_await searchSubtitles(api, q, language, page, year, season, episode);
        if (!guard || state->requestCounter != request)
            co_return;
        state->results = answer.items;
        state->page = page;
        // At least one page is kept, so a total of 0 gives page 1 of 1.
        state->pages = answer.totalPages > 0 ? answer.totalPages : 1;
        if (answer.items.isEmpty())
            state->error = QStringLiteral("زیرنویسی پیدا نشد.");
        else
            state->error.reset();
    } catch (const ApiError& e) {
        // A failed search changes only the error and busy; the earlier results and page number
        // stay.
        if (!guard || state->requestCounter != request)
            co_return;
        state->error = e.message();
    }
    state->busy = false;
    state->notifySearchState();
}

void resetSubtitleSearch(SubtitleSearchState* state)
{
    if (!state)
        return;
    state->reset();
    state->notifySearchState();
}

void setSearchLanguage(SubtitleSearchState* state, const QString& language)
{
    if (!state)
        return;
    // Set before the reset, whose notification then already shows the new language. No new search
    // starts here.
    state->language = language;
    resetSubtitleSearch(state);
}

// The result is taken by value so that its name outlives the wait. A controller that is null or
// destroyed meanwhile does not stop the download; the cues are then dropped.
QCoro::Task<> downloadAndAttachSubtitle(SubtitleSearchState* state, ApiClient* api, PlayerController* controller,
                                        SubtitleResult result)
{
    if (!state || !api || state->closed)
        co_return;
    const QPointer<SubtitleSearchState> guard(state);
    const QPointer<PlayerController> owner(controller);
    const int request = ++state->requestCounter;
    state->busy = true;
    state->error.reset();
    state->notifySearchState();
    try {
        const QByteArray bytes = co_await downloadSubtitle(api, result.fileId);
        if (!guard || state->requestCounter != request || state->closed)
            co_return;
        QList<SubtitleCue> cues = parseSubtitleCues(decodeSubtitleBytes(bytes));
        if (cues.isEmpty())
            state->error = downloadedSubtitleErrorText();
        else if (owner)
            owner->attachExternalCues(result.name, std::move(cues));
    } catch (const ApiError& e) {
        if (!guard || state->requestCounter != request)
            co_return;
        state->error = e.message();
    }
    state->busy = false;
    state->notifySearchState();
}

void setSubtitleFileChooser(SubtitleFileChooser c)
{
    chooser() = std::move(c);
}

std::optional<bool> loadSubtitleFile(QWidget* parent, PlayerController* controller)
{
    // The dialog can process events while open, so the controller is tracked in case it is
    // destroyed meanwhile.
    const QPointer<PlayerController> owner(controller);
    const std::optional<QString> path = chooser() ? chooser()(parent) : std::nullopt;
    if (!path)
        return std::nullopt;
    QFile file(*path);
    QByteArray bytes;
    // The size is checked before reading. A file that cannot be opened or is too large leaves the
    // bytes empty, which parse to no cues and return false.
    if (file.open(QIODevice::ReadOnly) && file.size() <= kSubtitleFileLimit)
        bytes = file.readAll();
    QList<SubtitleCue> cues = parseSubtitleCues(decodeSubtitleBytes(bytes));
    if (cues.isEmpty())
        return false;
    if (owner)
        owner->attachExternalCues(subtitleFileName(*path), std::move(cues));
    return true;
}
