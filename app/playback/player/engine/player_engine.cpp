/*
 * Opens a title's links in the media player, falls back from one link to the next, recovers from
 * breaks, and handles the end of an episode, progress, the sleep timer and party messages. User
 * commands arrive from the controller as callbacks, and media events are written back into the
 * controller, whose notifications drive saving and volume. An opening run is a coroutine that
 * takes a new number from m_openGeneration; after its waits it checks that number and stops if a
 * newer run or close() has overtaken it. start() must come first, since it makes the controller,
 * and close() ends the pending waits through the closing signal.
 */
#include "playback/player/engine/player_engine.h"

#include "core/base/clock.h"
#include "core/base/launch.h"
#include "core/base/shared_result.h"
#include "core/state/app_state.h"
#include "core/state/prefs_store.h"
#include "core/state/progress_store.h"
#include "core/state/title_cache.h"
#include "kit/text/persian.h"
#include "library/downloads/download_manager.h"
#include "playback/player/engine/link_probe.h"
#include "playback/player/engine/party_sync.h"
#include "playback/player/engine/playback_rules.h"
#include "playback/player/engine/track_chooser.h"

#include <QDebug>
#include <QSet>
#include <cmath>
#include <stdexcept>

namespace {
const QString kRetrySameText = QStringLiteral("پاسخی نیامد، در حال تلاش دوباره…");
// The texts up to kVpnText's neighbour above are statuses shown between attempts; they must not be
// confused with the final error texts below, which end a run.
const QString kRetryOtherText = QStringLiteral("در حال امتحان لینک دیگر…");
const QString kReconnectText = QStringLiteral("ارتباط قطع شد، در حال اتصال دوباره…");
const QString kVpnText = QStringLiteral("VPN را خاموش کنید و دوباره امتحان کنید.");
const QString kNonePlayedText = QStringLiteral("هیچ‌کدام از لینک‌ها پخش نشد.");
const QString kDamagedFileText = QStringLiteral("فایل دانلود‌شده خراب است و پخش نمی‌شود.");
const QString kDamagedSwitchText = QStringLiteral("فایل دانلود‌شده خراب است؛ نسخه‌ی دیگری پخش می‌شود.");

bool isLocalFileLink(const QString& url)
{
    return url.startsWith(QLatin1String("file:"));
}
} // namespace

PlayerEngine::PlayerEngine(PlayerScreen screen, AppState* state, MediaPlayerFactory mediaFactory,
                                     PlayerTimings timings, QObject* parent)
    : QObject(parent), m_screen(std::move(screen)), m_state(state), m_mediaFactory(std::move(mediaFactory)),
      m_timings(timings), m_links(m_screen.title.links), m_linksLoadedAt(Clock::nowMs())
{
    // The language is fetched through a function whenever the chooser asks, so a choice made
    // during playback is seen. Without a state it is empty.
    m_tracks = new TrackChooser(
        [this] { return m_state ? m_state->prefs().playerPrefs().subtitleLanguage : QString(); }, this);
    m_party = new PartySync(*this);
    connect(m_tracks, &TrackChooser::audioChosenByUser, m_party, &PartySync::publishAudioChoice);
    m_nearEndTimer.setSingleShot(true);
    m_sleepTimer.setSingleShot(true);
    // Ends the episode when the position stops close to the end and no completion arrives;
    // checkEndOfEpisode starts this timer.
    connect(&m_nearEndTimer, &QTimer::timeout, this, [this] {
        if (!isOpen())
            return;
        // The user paused near the end: no automatic end.
        if (m_media && !m_media->isPlaying() && m_userToggled)
            return;
        onPlaybackCompleted();
    });
    connect(&m_sleepTimer, &QTimer::timeout, this, [this] {
        if (!isOpen())
            return;
        if (m_media)
            launchDetached(m_media->pause(), "Sleep timer pause");
        // Switching the mode off clears the deadline, so the used timer is not left armed.
        m_controller->setSleepTimer(SleepTimer::off);
        snack(QStringLiteral("تایمر خواب: پخش متوقف شد"), QStringLiteral("bedtime_rounded"));
    });
}

PlayerEngine::~PlayerEngine()
{
    // Harmless after an explicit close, which the flags in close() turn into an early return.
    close();
}

// ---- start-up and teardown -------------------------------------------------------

void PlayerEngine::start()
{
    if (m_started)
        return;
    m_started = true;
    PlayerControllerCallbacks callbacks;
    // The controller never sees the media player; these functions are its one way to it. They
    // capture this engine, which is also the controller's parent.
    callbacks.selectSource = [this](int index) { reopenAtSource(index); };
    callbacks.togglePlay = [this] { togglePlayback(); };
    callbacks.seekTo = [this](qint64 ms) { seekMedia(ms); };
    callbacks.retryPlayback = [this] { launchDetached(retryPlayback(), "Playback retry"); };
    callbacks.chooseAudioTrack = [this](int index) { m_tracks->applyAudioTrack(index); };
    callbacks.chooseSubtitleTrack = [this](int index) { m_tracks->applySubtitleTrack(index); };
    callbacks.setAudioDelay = [this](qint64 ms) { m_tracks->setAudioDelay(ms); };
    callbacks.setSubtitleDelay = [this](qint64 ms) { m_tracks->setSubtitleDelay(ms); };
    m_controller = new PlayerController(m_screen.title, m_screen.season, m_screen.episode, m_screen.startFraction,
                                        std::move(callbacks), m_timings, this);
    m_tracks->setController(m_controller);
    // The stored preferences must be in the controller before its first notification, because
    // savePrefsFromController writes the controller's values back and would replace them with
    // defaults.
    m_controller->applyPlayerPrefs(m_state);
    connect(m_controller->positionNotifier, &DurationNotifier::changed, this, &PlayerEngine::onPositionChanged);
    connect(m_controller, &PlayerController::changed, this, &PlayerEngine::onControllerChanged);
    Q_EMIT controllerReady(m_controller);
    // Joining a party: the screen's own session, made from the fetched
    // snapshot, attached before the first opening run can start playback.
    m_party->createFromSnapshot();

    if (m_links.isEmpty())
        return;
    // The link is chosen in three steps: the requested source id, then the first link of the
    // requested episode, then link 0. An id that matches nothing simply falls through to the
    // second step.
    int startIndex = -1;
    if (m_screen.sourceId)
        for (int i = 0; i < m_links.size() && startIndex < 0; ++i)
            if (m_links[i].id == *m_screen.sourceId)
                startIndex = i;
    for (int i = 0; i < m_links.size() && startIndex < 0; ++i)
        if (m_links[i].season == m_screen.season && m_links[i].episode == m_screen.episode)
            startIndex = i;
    startIndex = qMax(0, startIndex);
    m_currentLinkIndex = startIndex;
    // Set directly and not through selectSource, which would start an opening run of its own.
    m_controller->sourceIndex = startIndex;
    // Has to precede the opening, since openWithFallback returns at once when there is no media
    // player.
    createMediaPlayer();
    launchDetached(openWithFallback(startIndex), "Opening playback");
}

void PlayerEngine::close()
{
    if (!m_started || m_closed)
        return;
    // The party first: this member leaves it, then the session goes.
    m_party->leaveOnClose();
    // Forced, so that the last position is recorded even if the previous report was moments ago.
    // It comes before the position listener is dropped and the controller disposed.
    reportProgress(true);
    m_closed = true;
    if (m_controller)
        m_controller->positionNotifier->disconnect(this);
    // Makes suspended opening runs stale, so none of them touches the player after it wakes.
    ++m_openGeneration;
    m_nearEndTimer.stop();
    m_sleepTimer.stop();
    // Wakes the coroutines waiting in sleepFor, waitForDuration and waitForStart. The closed flag
    // and the new generation are already set, so they find the change when they resume.
    Q_EMIT closing();
    if (m_media) {
        m_media->disconnect(this);
        m_media->dispose();
        // Deletion is left to the event loop, so that a signal handler of this object still on the
        // stack can finish.
        m_media->deleteLater();
        m_media = nullptr;
    }
    Q_EMIT mediaDisposed();
    if (m_controller) {
        m_controller->disconnect(this);
        m_controller->disposeController();
    }
    Q_EMIT tornDown();
}

void PlayerEngine::createMediaPlayer()
{
    // An existing player is kept, which lets retryPlayback call this again without connecting the
    // signals twice.
    if (m_media || !m_mediaFactory || m_closed)
        return;
    m_media = m_mediaFactory(this);
    if (!m_media)
        return;
    m_tracks->setMediaPlayer(m_media);
    MediaPlayer* media = m_media;
    connect(media, &MediaPlayer::positionChanged, this, [this](qint64 ms) { m_controller->positionNotifier->setValue(ms); });
    connect(media, &MediaPlayer::bufferChanged, this, [this](qint64 ms) { m_controller->bufferNotifier->setValue(ms); });
    connect(media, &MediaPlayer::durationChanged, this, [this](qint64 ms) {
        // A zero duration is ignored, so the last real one survives while another link loads.
        if (ms > 0)
            m_controller->cachedDuration = ms;
    });
    connect(media, &MediaPlayer::playingChanged, this, [this](bool playing) {
        // Repeated reports of the same value are dropped, as each notification also saves
        // preferences.
        if (m_controller->playing == playing)
            return;
        m_controller->playing = playing;
        m_controller->notifyListeners();
    });
    connect(media, &MediaPlayer::bufferingChanged, this, [this](bool buffering) {
        if (!isOpen() || m_streamBuffering == buffering)
            return;
        m_streamBuffering = buffering;
        Q_EMIT changed();
    });
    connect(media, &MediaPlayer::completedChanged, this, &PlayerEngine::onMediaCompleted);
    connect(media, &MediaPlayer::errorOccurred, this, &PlayerEngine::handlePlaybackError);
    connect(media, &MediaPlayer::subtitleLinesChanged, this, &PlayerEngine::onSubtitleLines);
    connect(media, &MediaPlayer::tracksChanged, this, &PlayerEngine::onTracks);
    connect(media, &MediaPlayer::chosenTracksChanged, this, [this] {
        if (isOpen())
            m_tracks->refreshTrackOptions();
    });
}

// ---- waits ------------------------------------------------------------------

QCoro::Task<bool> PlayerEngine::sleepFor(qint64 ms)
{
    if (!isOpen())
        co_return false;
    // Resolves to true when the time has passed and to false when the engine closes or goes away
    // first.
    SharedResult<bool> done = SharedResult<bool>::pending();
    // Several events may try to finish the wait; the first one decides and later ones are ignored.
    auto finish = [done](bool elapsed) mutable {
        if (!done.isFinished())
            done.complete(elapsed);
    };
    // The timer and the closing connection belong to this helper object, so deleting it removes
    // them together. The pointer is guarded because the engine, its parent, may be destroyed
    // during the wait.
    QPointer<QObject> scope = new QObject(this);
    QTimer::singleShot(std::max<qint64>(0, ms), scope, [finish]() mutable { finish(true); });
    connect(this, &PlayerEngine::closing, scope, [finish]() mutable { finish(false); });
    // Covers the engine being destroyed while the coroutine waits; without it the wait would never
    // end.
    connect(scope, &QObject::destroyed, [finish]() mutable { finish(false); });
    const bool elapsed = co_await done.wait();
    if (scope)
        scope->deleteLater();
    co_return elapsed;
}

QCoro::Task<qint64> PlayerEngine::waitForDuration(qint64 limitMs)
{
    if (!m_media || !isOpen())
        co_return 0;
    // Gives the first positive duration reported, or 0 when the limit passes or the engine closes.
    // A duration known before the call is not noticed, so the caller asks the media player first.
    SharedResult<qint64> done = SharedResult<qint64>::pending();
    auto finish = [done](qint64 ms) mutable {
        if (!done.isFinished())
            done.complete(ms);
    };
    QPointer<QObject> scope = new QObject(this);
    connect(m_media, &MediaPlayer::durationChanged, scope, [finish](qint64 ms) mutable {
        if (ms > 0)
            finish(ms);
    });
    QTimer::singleShot(std::max<qint64>(0, limitMs), scope, [finish]() mutable { finish(0); });
    connect(this, &PlayerEngine::closing, scope, [finish]() mutable { finish(0); });
    connect(scope, &QObject::destroyed, [finish]() mutable { finish(0); });
    const qint64 duration = co_await done.wait();
    if (scope)
        scope->deleteLater();
    co_return duration;
}

QCoro::Task<StartResult> PlayerEngine::waitForStart(bool localFile)
{
    if (!m_media || !isOpen())
        co_return StartResult::failed;
    // A race between signs of life and signs of failure: a positive duration or position means
    // started, the limit means timedOut, and an error that is not benign means failed, at once for
    // a local file and after a grace period for a stream.
    SharedResult<StartResult> done = SharedResult<StartResult>::pending();
    auto finish = [done](StartResult r) mutable {
        if (!done.isFinished())
            done.complete(r);
    };
    // Holds the timers and the subscriptions: all go with it.
    QPointer<QObject> scope = new QObject(this);
    auto* limit = new QTimer(scope);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, scope, [finish]() mutable { finish(StartResult::timedOut); });
    auto* grace = new QTimer(scope);
    grace->setSingleShot(true);
    connect(grace, &QTimer::timeout, scope, [finish]() mutable { finish(StartResult::failed); });
    auto onValue = [finish](qint64 ms) mutable {
        if (ms > 0)
            finish(StartResult::started);
    };
    connect(m_media, &MediaPlayer::durationChanged, scope, onValue);
    connect(m_media, &MediaPlayer::positionChanged, scope, onValue);
    // Marks that the grace is running, so later errors cannot restart it and put off the failure.
    // If an error arrives and a duration follows within the grace, the result is started;
    // otherwise it is failed.
    auto graceStarted = std::make_shared<bool>(false);
    const qint64 graceMs = m_timings.errorGraceMs();
    connect(m_media, &MediaPlayer::errorOccurred, scope, [grace, graceStarted, graceMs, localFile, finish](const QString& text) mutable {
        if (isBenignPlaybackError(text))
            return;
        // A file on the disk that cannot be read will not come right by waiting.
        if (localFile) {
            finish(StartResult::failed);
            return;
        }
        // A start within the grace still wins.
        if (*graceStarted)
            return;
        *graceStarted = true;
        grace->start(int(graceMs));
    });
    connect(this, &PlayerEngine::closing, scope, [finish]() mutable { finish(StartResult::failed); });
    connect(scope, &QObject::destroyed, [finish]() mutable { finish(StartResult::failed); });
    // Started after the subscriptions are in place, so that even a very short limit cannot fire
    // unheard.
    limit->start(int(m_timings.startLimitMs()));
    const StartResult result = co_await done.wait();
    if (scope) {
        // The losing events and timers are dropped; the scope goes once the
        // event that decided has been delivered.
        limit->stop();
        grace->stop();
        if (m_media)
            QObject::disconnect(m_media, nullptr, scope, nullptr);
        scope->deleteLater();
    }
    co_return result;
}

// ---- opening runs ------------------------------------------------------------

QCoro::Task<> PlayerEngine::openWithFallback(int start, std::optional<QString> statusText, bool skipStart)
{
    if (!m_media || !isOpen())
        co_return;
    // Taking a new number makes an earlier run stale; this is how choosing another source cancels
    // the attempt in progress.
    const int run = ++m_openGeneration;
    QPointer<PlayerEngine> self(this);
    // The guarded pointer is tested first, because the engine may have been destroyed while the
    // run was suspended.
    const std::function<bool()> stale = [self, run] {
        return !self || !self->isOpen() || self->m_openGeneration != run;
    };

    QList<int> candidates = candidateLinks(m_links, start);
    // recover() asks for this after repeated failures, so that the run goes to the other links
    // straight away.
    if (skipStart)
        candidates.removeAll(start);
    // While this is set, handlePlaybackError and checkEndOfEpisode do nothing; errors during an
    // attempt are judged by waitForStart alone.
    m_opening = true;
    m_controller->setBuffering(statusText);
    QSet<int> timedOut;
    QSet<int> damaged; // downloaded files that libmpv could not open: never tried again
    bool afterDamaged = false;
    int attempt = 0;
    for (const int candidate : std::as_const(candidates)) {
        // Matters when the candidate list names a link again: one that timed out or proved damaged
        // is not worth a second attempt.
        if (timedOut.contains(candidate) || damaged.contains(candidate))
            continue;
        // The first attempt keeps the status given by the caller and starts without a wait.
        if (attempt > 0) {
            // m_currentLinkIndex still holds the link of the previous attempt here, which is how a
            // repeat is told from a change of link. It is updated further down for that reason.
            m_controller->statusText = afterDamaged                           ? kDamagedSwitchText
                                       : candidate == m_currentLinkIndex ? kRetrySameText
                                                                         : kRetryOtherText;
            m_controller->phase = PlayerPhase::buffering;
            m_controller->errorText.reset();
            m_controller->notifyListeners();
            // Waiting can help a struggling host but not a broken file, so after a damaged
            // download the next link is tried at once.
            if (!afterDamaged)
                co_await sleepFor(m_timings.attemptWaitMs(attempt));
            if (stale())
                co_return;
        }
        // Addresses are fetched again before every retry, and before a first attempt when they are
        // older than the link lifetime. A file on the disk does not age, so it is left out.
        const bool aged = Clock::nowMs() - m_linksLoadedAt > m_timings.linkLifetimeMs();
        if ((attempt > 0 || aged) && !m_links.value(candidate).url.startsWith(QLatin1String("file:")))
            co_await refreshLinks();
        if (stale())
            co_return;

        // Recorded before the outcome is known, since retryPlayback and recover start from the
        // link tried last.
        m_currentLinkIndex = candidate;
        m_tracks->startLoad();
        m_controller->sourceIndex = candidate;

        StartResult result = StartResult::failed;
        bool openedFile = false; // a downloaded file that libmpv was given
        try {
            const QString url = m_links.value(candidate).url;
            Q_EMIT attemptStarted(candidate, url);
            co_await attemptOpen(url);
            if (stale())
                co_return;
            // Set only once the open call has returned. If attemptOpen throws, for instance on a
            // refused address, the flag stays false and the file is not counted as damaged.
            openedFile = isLocalFileLink(url);
            // The duration may have been reported while open was still running, before
            // waitForStart could subscribe, so it is read directly first.
            result = m_media->durationMs() > 0 ? StartResult::started : co_await waitForStart(openedFile);
        } catch (const std::exception& error) {
            // The message may contain the link's address, so URL queries are removed before it is
            // logged.
            qDebug().noquote() << QStringLiteral("Playback failed: ") + withoutUrlQueries(QString::fromUtf8(error.what()));
            result = StartResult::failed;
        }
        if (stale())
            co_return;
        if (result != StartResult::started) {
            // Just a timeout rules a stream out for the rest of the run; one that failed with an
            // error may be tried again if it is listed again.
            if (result == StartResult::timedOut)
                timedOut.insert(candidate);
            afterDamaged = openedFile;
            if (afterDamaged)
                damaged.insert(candidate);
            ++attempt;
            continue;
        }

        // Cleared before markPlaying notifies, so that errors and end checks count from the moment
        // the phase is playing.
        m_opening = false;
        m_controller->markPlaying();
        Q_EMIT playbackStarted(candidate);
        if (!damaged.isEmpty())
            snack(kDamagedSwitchText, QStringLiteral("error_outline_rounded"));
        // In a party the party's state decides where and whether it plays.
        if (m_party->isAttached()) {
            m_party->follow();
            co_return;
        }
        // The seek comes before the nudges, so that playback is urged on from the resumed place.
        co_await resumeAtFraction(stale);
        if (stale())
            co_return;
        co_await nudgePlay(stale);
        co_return;
    }

    // Every candidate failed. A downloaded file says that it is damaged;
    // otherwise one probe of the start link decides the text.
    if (damaged.contains(start)) {
        // The damaged start file already explains the failure, so no probe is made.
        m_opening = false;
        m_controller->setPlaybackError(kDamagedFileText);
        co_return;
    }
    // The probe waits on the network, so the run may be overtaken meanwhile and must check again
    // before it shows an error.
    const bool unavailable = co_await probeLink(m_links.value(start).url, m_timings.probeHeadLimitMs());
    if (stale())
        co_return;
    m_opening = false;
    m_controller->setPlaybackError(unavailable ? kVpnText : kNonePlayedText);
}

QCoro::Task<> PlayerEngine::attemptOpen(QString url)
{
    // Service m_links are opened only over http or https, a downloaded file
    // only from the downloads folder; libmpv would open any protocol it knows.
    const std::optional<QString> address = playableAddress(url, downloadsFolderPath());
    // The exception is caught in openWithFallback and counts as a failed attempt, which moves the
    // run on to the next candidate.
    if (!address)
        throw std::runtime_error("the link's address is not one the player opens: " + url.toStdString());
    co_await m_media->open(*address, MediaHeaders{{QByteArray("User-Agent"), kMediaUserAgent}});
}

QCoro::Task<> PlayerEngine::resumeAtFraction(std::function<bool()> isStale)
{
    const double fraction = m_controller->resumeFraction;
    // Fractions of 0 and 1 both mean playing from the start. The negated form also turns away a
    // value that is not a number.
    if (!(fraction > 0 && fraction < 1) || !m_media)
        co_return;
    QPointer<PlayerEngine> self(this);
    qint64 duration = m_media->durationMs();
    // Some streams start before their length is known, and a fraction cannot become a position
    // without it. If none arrives in time, playback goes on from the start and resumeFraction is
    // kept.
    if (duration <= 0)
        duration = co_await waitForDuration(m_timings.resumeWaitMs());
    if (!self || !isOpen() || duration <= 0 || isStale())
        co_return;
    // A fraction of 0.25 of 2,400,000 ms seeks to 600,000 ms.
    const qint64 target = qint64(std::llround(double(duration) * m_controller->resumeFraction));
    Q_EMIT mediaSeeked(target);
    co_await m_media->seek(target);
    // Used up after the seek, so that a later opening does not jump back to the same place.
    if (self && m_controller)
        m_controller->resumeFraction = 0;
}

QCoro::Task<> PlayerEngine::nudgePlay(std::function<bool()> isStale)
{
    // Cleared here so that only a press made from now on counts. Such a press ends the nudging;
    // otherwise a pause by the user would be undone.
    m_userToggled = false;
    QPointer<PlayerEngine> self(this);
    // Up to three checks, each after its own wait, and play is called only if the media player is
    // not playing at that moment.
    for (int round = 0; round < 3; ++round) {
        co_await sleepFor(m_timings.nudgeWaitMs(round));
        if (isStale() || !self || m_userToggled)
            co_return;
        if (m_media && !m_media->isPlaying())
            co_await m_media->play();
    }
}

QCoro::Task<> PlayerEngine::refreshLinks()
{
    if (!m_state)
        co_return;
    QPointer<PlayerEngine> self(this);
    try {
        const Title fresh = co_await m_state->titleCache().fetchTitleDetails(m_screen.title, true);
        if (!self || !isOpen())
            co_return;
        // Fresh links are matched by id, because the fetched list may be ordered differently or
        // lack some of them.
        QHash<QString, Link> byId;
        for (const Link& link : fresh.links)
            byId.insert(link.id, link);
        QList<Link> rebuilt;
        // Goes through the original list, so that indexes held elsewhere keep their meaning. With
        // A, B, C originally and fresh C and A, the result is new A, old B, new C.
        for (const Link& link : m_screen.title.links)
            rebuilt.append(byId.value(link.id, link));
        m_links = rebuilt;
        // Moves only on success; after a failed fetch the links still count as old and the next
        // attempt tries again.
        m_linksLoadedAt = Clock::nowMs();
    } catch (...) {
        // The old m_links stay; the attempt goes on with them.
    }
}

void PlayerEngine::reopenAtSource(int index)
{
    // A deliberate switch gives the new link the full number of recoveries.
    m_failureCount = 0;
    // A switch made while following the party is not published back to it.
    if (!m_party->isFollowing())
        m_party->publishLinkSwitch(index);
    launchDetached(openWithFallback(index), "Opening playback");
}

QCoro::Task<> PlayerEngine::retryPlayback()
{
    if (m_links.isEmpty() || !isOpen())
        co_return;
    // Makes a media player if there is none yet; without one the opening below would return at
    // once.
    createMediaPlayer();
    m_controller->setBuffering();
    QPointer<PlayerEngine> self(this);
    co_await refreshLinks();
    if (!self || !isOpen())
        co_return;
    // Keeps the index within the list, whose last valid index is its size minus one.
    co_await openWithFallback(qBound(0, m_currentLinkIndex, int(m_links.size()) - 1));
}

// ---- recovery and the end of an episode ---------------------------------------------

void PlayerEngine::handlePlaybackError(const QString& text)
{
    // Errors count here just during settled playback: an opening run judges its own, and while one
    // recovery is pending further errors add nothing.
    if (!isOpen() || m_opening || m_recovering || m_controller->phase != PlayerPhase::playing)
        return;
    if (isBenignPlaybackError(text))
        return;
    // An error close to the end is taken as the end of the episode, since reopening the link for
    // the last moments would gain nothing.
    if (endSignOf(m_controller->positionNotifier->value(), m_controller->cachedDuration) != EndSign::no) {
        checkEndOfEpisode();
        return;
    }
    qDebug().noquote() << QStringLiteral("Playback error: ") + withoutUrlQueries(text);
    m_recovering = true;
    // The generation and position of this moment go along, so that recover() can tell after its
    // wait whether anything has changed.
    launchDetached(recover(m_openGeneration, m_controller->positionNotifier->value()), "Playback recovery");
}

QCoro::Task<> PlayerEngine::recover(int generation, qint64 positionMs)
{
    QPointer<PlayerEngine> self(this);
    co_await sleepFor(m_timings.recoveryWaitMs());
    if (!self)
        co_return;
    // Cleared before the checks that may return, or later errors would be ignored for good.
    m_recovering = false;
    // A stream that went on by itself, or a switch made meanwhile, wins.
    if (!isOpen() || generation != m_openGeneration || m_controller->positionNotifier->value() > positionMs)
        co_return;
    m_controller->captureResumeFraction();
    const qint64 now = Clock::nowMs();
    // Failures further apart than the window do not add up; the count starts again at 1.
    if (now - m_lastFailureAt > m_timings.failureWindowMs())
        m_failureCount = 0;
    m_lastFailureAt = now;
    ++m_failureCount;
    // The first three failures within the window reopen the same link. The fourth makes the count
    // 4, which is above 3, and the run leaves that link out.
    co_await openWithFallback(m_currentLinkIndex, kReconnectText, m_failureCount > 3);
}

void PlayerEngine::onMediaCompleted(bool completed)
{
    if (!completed || !isOpen())
        return;
    // libmpv also reports the end of a file when the host breaks the
    // connection off mid-file: far from the end that is a failure, not the
    // end of the episode.
    const qint64 duration = m_media ? m_media->durationMs() : 0;
    const qint64 position = m_media ? m_media->positionMs() : 0;
    // More than ten seconds left counts as a break. Of 2,400,000 ms, stopping at 1,200,000 is a
    // failure, while stopping at 2,392,000 leaves 8,000 and ends the episode.
    if (duration > 0 && duration - position > 10000) {
        handlePlaybackError(QStringLiteral("The media ended at %1 s of %2 s").arg(position / 1000).arg(duration / 1000));
        return;
    }
    onPlaybackCompleted();
}

void PlayerEngine::checkEndOfEpisode()
{
    // Runs on every position change, so the near-end wait starts over as long as the position
    // moves and expires only once it has stood still for the whole wait.
    m_nearEndTimer.stop();
    if (!isOpen() || m_opening || m_controller->phase != PlayerPhase::playing)
        return;
    switch (endSignOf(m_controller->positionNotifier->value(), m_controller->cachedDuration)) {
    case EndSign::over:
        onPlaybackCompleted();
        break;
    case EndSign::near:
        m_nearEndTimer.start(int(m_timings.nearEndWaitMs()));
        break;
    case EndSign::no:
        break;
    }
}

void PlayerEngine::onPlaybackCompleted()
{
    m_nearEndTimer.stop();
    // The media's own event, the position check and the near-end timer can all report the same
    // end. The generation recorded below lets just the first one through for each opening run.
    if (!isOpen() || m_completedGeneration == m_openGeneration)
        return;
    m_completedGeneration = m_openGeneration;
    const bool advances = m_controller->sleepTimer != SleepTimer::episodeEnd && m_controller->hasNextEpisode()
                          && !m_controller->isAutoAdvanceBlocked();
    if (!advances) {
        // The party stops at the end with this player; its next episode, when
        // it goes on to one, is published as the switch of link it is.
        const qint64 duration = m_media ? m_media->durationMs() : 0;
        // The full duration is preferred to the shown position, which may lag slightly behind at
        // the end.
        m_party->publishEnd(duration > 0 ? duration : m_controller->positionNotifier->value());
    }
    // This mode is used up by the end of one episode: it is switched off, playback is paused, and
    // the return keeps the next episode from starting.
    if (m_controller->sleepTimer == SleepTimer::episodeEnd) {
        m_controller->setSleepTimer(SleepTimer::off);
        if (m_media)
            launchDetached(m_media->pause(), "Sleep timer pause");
        snack(QStringLiteral("تایمر خواب: پخش تمام شد"), QStringLiteral("bedtime_rounded"));
        return;
    }
    if (m_controller->hasNextEpisode() && !m_controller->isAutoAdvanceBlocked()) {
        // Must come before playNextEpisode, which changes the season and episode that the report
        // reads; afterwards the progress would be filed under the wrong episode.
        reportProgress(true);
        m_controller->playNextEpisode();
    }
}

// ---- progress, sleep timer, intro ------------------------------------------------

void PlayerEngine::reportProgress(bool force)
{
    if (!m_controller)
        return;
    const qint64 now = Clock::nowMs();
    // Position changes arrive often, so reports are spaced by the interval; force skips this check
    // but not the one for a known duration.
    if (!force && now - m_lastReportAt < m_timings.progressIntervalMs())
        return;
    // Returns before m_lastReportAt is set, so the first report after the duration becomes known
    // is not held back.
    if (!m_controller->cachedDuration || *m_controller->cachedDuration <= 0)
        return;
    m_lastReportAt = now;
    const Title& title = m_screen.title;
    const bool series = title.isSeries();
    // A movie is recorded as season 0, episode 0, whatever numbers the controller holds.
    const int season = series ? m_controller->season : 0;
    const int episode = series ? m_controller->episode : 0;
    const std::optional<EpisodePair> next = series ? m_controller->nextEpisodeNumbers() : std::nullopt;
    const qint64 position = m_controller->positionNotifier->value();
    const qint64 duration = *m_controller->cachedDuration;
    if (m_state)
        m_state->progress().recordProgress(title, season, episode, position, duration, next);
    Q_EMIT progressReported(season, episode, position, duration);
}

void PlayerEngine::armSleepTimer()
{
    // Called on every controller notification; comparing deadlines keeps unrelated changes, such
    // as volume, from restarting the timer.
    if (!m_controller || m_controller->sleepDeadline == m_sleepArmedFor)
        return;
    m_sleepArmedFor = m_controller->sleepDeadline;
    m_sleepTimer.stop();
    // QTimer takes an int here, so the remaining time is limited to INT_MAX as well as to zero.
    if (m_sleepArmedFor) // a deadline in the past fires at once
        m_sleepTimer.start(int(std::clamp<qint64>(*m_sleepArmedFor - Clock::nowMs(), 0, INT_MAX)));
}

void PlayerEngine::skipIntro()
{
    m_controller->seekTo(introEndOrDefault());
    // Set after the seek, because that seek passes through learnIntroEnd too. Set earlier, the
    // skip itself would look like a correction made right after a skip.
    m_lastSkipAt = Clock::nowMs();
}

void PlayerEngine::learnIntroEnd(qint64 targetMs)
{
    const qint64 position = m_controller->positionNotifier->value();
    // The position is still the one before the seek, so the rule sees where the user came from,
    // where they went and how long ago the intro was skipped.
    if (!m_state || !learnsIntroEnd(m_screen.title.kind, position, targetMs, Clock::nowMs() - m_lastSkipAt,
                                    m_timings.skipCorrectionMs()))
        return;
    m_state->prefs().rememberIntroEnd(m_screen.title.id, double(targetMs) / 1000.0);
}

std::optional<qint64> PlayerEngine::introEndFor() const
{
    if (!m_state)
        return std::nullopt;
    const std::optional<qint64> seconds = m_state->prefs().introPoints().value(m_screen.title.id);
    // The preferences hold seconds and the player works in milliseconds: 85 becomes 85,000.
    return seconds ? std::optional<qint64>(*seconds * 1000) : std::nullopt;
}

// ---- listeners ------------------------------------------------------------------

void PlayerEngine::onPositionChanged()
{
    // Progress goes first, because the end check may already move the controller to the next
    // episode.
    reportProgress();
    checkEndOfEpisode();
}

void PlayerEngine::onControllerChanged()
{
    savePrefsFromController();
    armSleepTimer();
    // Before playback has started nothing is passed on; markPlaying's notification then delivers
    // the values held at that time.
    if (m_controller->started && m_media) {
        // The controller's 0 to 1 becomes 0 to 100, so 0.8 is sent as 80. Muting sends 0 and
        // leaves the stored level intact for unmuting.
        m_media->setVolume(m_controller->muted ? 0 : m_controller->volume * 100);
        m_media->setSpeed(m_controller->rate);
    }
}

void PlayerEngine::onTracks()
{
    if (!m_media || !isOpen())
        return;
    // A party's audio choice may replace the first track.
    if (m_tracks->onTracks())
        m_party->applyPartyAudio();
}

void PlayerEngine::ageLinksForTest(qint64 ageMs)
{
    // Only the load time is moved back; the links themselves stay until the next opening run finds
    // them too old.
    m_linksLoadedAt = Clock::nowMs() - ageMs;
}

void PlayerEngine::onSubtitleLines(const QStringList& lines)
{
    const QString text = lines.join(QLatin1Char(' ')).trimmed();
    // An empty line between two subtitles keeps the last direction, so the layout does not flip
    // back and forth in the gaps.
    if (text.isEmpty() || !isOpen())
        return;
    const Qt::LayoutDirection direction = textDirectionOf(text);
    if (direction == m_subtitleDirection)
        return;
    m_subtitleDirection = direction;
    Q_EMIT changed();
}

void PlayerEngine::togglePlayback()
{
    if (!m_media)
        return;
    // Tells nudgePlay to stop and the near-end timer that a pause was intended.
    m_userToggled = true;
    // This is the state being asked for, the opposite of the present one.
    const bool playing = !m_media->isPlaying();
    // Play at the end plays the media again from its start.
    if (playing && isAtEnd()) {
        // Stopped so that a wait left over from the old ending cannot complete the episode that is
        // starting again.
        m_nearEndTimer.stop();
        m_completedGeneration = -1; // the end may come again
        Q_EMIT mediaSeeked(0);
        launchDetached(playFromStart(), "Play again");
        m_party->publish(true, std::nullopt, std::nullopt, 0);
        return;
    }
    launchDetached(playing ? m_media->play() : m_media->pause(), "Play toggle");
    m_party->publish(playing);
}

bool PlayerEngine::isAtEnd() const
{
    if (!m_media)
        return false;
    const qint64 duration = m_media->durationMs();
    // Without a duration the distance to the end is unknown, so the media player's own completion
    // flag decides.
    if (duration <= 0)
        return m_media->isCompleted();
    // The last second counts as the end: at 2,399,200 of 2,400,000 ms, pressing play starts over.
    return duration - m_media->positionMs() <= 1000;
}

QCoro::Task<> PlayerEngine::playFromStart()
{
    QPointer<PlayerEngine> self(this);
    // The media player may be disposed of during the seek, so it is held by a guarded pointer and
    // tested before play.
    QPointer<MediaPlayer> media = m_media;
    co_await media->seek(0);
    if (self && media && isOpen())
        co_await media->play();
}

void PlayerEngine::seekMedia(qint64 positionMs)
{
    // Comes first, while the controller's notifier still holds the position before this seek.
    learnIntroEnd(positionMs);
    if (!m_media)
        return;
    Q_EMIT mediaSeeked(positionMs);
    launchDetached(m_media->seek(positionMs), "Seek");
    m_party->publishSeek(positionMs);
}

void PlayerEngine::snack(const QString& text, const QString& icon)
{
    // The signal goes out in every case; the showSnack function is optional.
    Q_EMIT snackShown(text);
    if (showSnack)
        showSnack(text, icon);
}

QString PlayerEngine::downloadsFolderPath() const
{
    return m_state ? m_state->downloads().folder().path() : QString();
}

void PlayerEngine::savePrefsFromController()
{
    if (!m_state || !m_controller)
        return;
    const PlayerController& c = *m_controller;
    // Only the fields the controller edits are named. Quality and subtitle language are stored by
    // the remember callbacks and are left out here.
    m_state->prefs().updatePlayerPrefs([&](const PlayerPrefs& p) {
        return copyPlayerPrefs(p, {.subtitleScale = c.subtitleScale,
                                   .subtitleFontSize = c.subtitleFontSize,
                                   .subtitleFont = valueName(c.subtitleFont),
                                   .subtitleStyle = valueName(c.subtitleStyle),
                                   .subtitleColor = c.subtitleColor,
                                   .subtitleBackground = c.subtitleBackground,
                                   .subtitleBorder = c.subtitleBorder,
                                   .seekStep = c.seekStep});
    });
}
