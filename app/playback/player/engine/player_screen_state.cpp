/*
 * Runs one opening of the player: it sets up the controller and the media player, tries links
 * until one plays, recovers from failures and tears everything down. User actions arrive from the
 * controller as callbacks, while the media player's signals flow back into the controller's
 * notifiers. Each opening run takes a number from openGeneration and gives up after a wait when
 * that number is no longer current, so the newest run decides. Timed waits end early when closing
 * is emitted. start has to come first, and close undoes it once.
 */
#include "playback/player/engine/player_screen_state.h"

#include "core/base/clock.h"
#include "core/base/launch.h"
#include "core/base/shared_result.h"
#include "core/state/app_state.h"
#include "kit/text/persian.h"
#include "playback/player/engine/link_probe.h"
#include "playback/player/engine/playback_rules.h"

#include <QDebug>
#include <QSet>
#include <cmath>
#include <stdexcept>

namespace {
const QString kRetrySameText = QStringLiteral("پاسخی نیامد، در حال تلاش دوباره…");
const QString kRetryOtherText = QStringLiteral("در حال امتحان لینک دیگر…");
const QString kReconnectText = QStringLiteral("ارتباط قطع شد، در حال اتصال دوباره…");
const QString kVpnText = QStringLiteral("VPN را خاموش کنید و دوباره امتحان کنید.");
const QString kNonePlayedText = QStringLiteral("هیچ‌کدام از لینک‌ها پخش نشد.");
} // namespace

// Members are initialised in the order the class declares them, so links, which copies from
// screen, has to be declared before m_screen, which moves screen away. Nothing opens yet; start
// does that.
PlayerScreenState::PlayerScreenState(PlayerScreen screen, AppState* state, MediaPlayerFactory mediaFactory,
                                     PlayerTimings timings, QObject* parent)
    : QObject(parent), links(screen.title.links), linksLoadedAt(Clock::nowMs()), m_screen(std::move(screen)),
      m_state(state), m_mediaFactory(std::move(mediaFactory)), m_timings(timings)
{
    m_nearEndTimer.setSingleShot(true);
    m_sleepTimer.setSingleShot(true);
    // Fires when no position change has stopped the timer during the near-end wait: playback stood
    // still just short of the end, which then counts as the end.
    connect(&m_nearEndTimer, &QTimer::timeout, this, [this] {
        if (!isOpen())
            return;
        // The user paused near the end: no automatic end.
        if (m_media && !m_media->isPlaying() && userToggled)
            return;
        onPlaybackCompleted();
    });
    connect(&m_sleepTimer, &QTimer::timeout, this, [this] {
        if (!isOpen())
            return;
        if (m_media)
            launchDetached(m_media->pause(), "Sleep timer pause");
        // The spent timer is set to off in the controller too, otherwise it would still count as
        // running there.
        m_controller->setSleepTimer(SleepTimer::off);
        snack(QStringLiteral("تایمر خواب: پخش متوقف شد"), QStringLiteral("bedtime_rounded"));
    });
    partyHooks.session = [this] { return party.data(); };
    partyHooks.startPartyFromPlayer = [this] { return startPartyFromPlayer(); };
    partyHooks.leaveParty = [this] { return leaveParty(); };
    connect(&m_partyFollowTimer, &QTimer::timeout, this, &PlayerScreenState::followPartyState);
    m_partySeekTimer.setSingleShot(true);
    // The seek target is passed explicitly, because the position notifier may not have caught up
    // with the seek yet.
    connect(&m_partySeekTimer, &QTimer::timeout, this,
            [this] { broadcastPlaybackState(std::nullopt, std::nullopt, std::nullopt, m_partySeekTarget); });
}

PlayerScreenState::~PlayerScreenState()
{
    // Covers an owner that deletes the screen without closing it; after an earlier close this does
    // nothing.
    close();
}

// ---- start-up and teardown -------------------------------------------------------

void PlayerScreenState::start()
{
    if (m_started)
        return;
    m_started = true;
    PlayerControllerCallbacks callbacks;
    // The controller asks for these actions and the screen carries them out, since the media
    // player and the opening runs live here.
    callbacks.selectSource = [this](int index) { reopenAtSource(index); };
    callbacks.togglePlay = [this] { togglePlayback(); };
    callbacks.seekTo = [this](qint64 ms) { seekMedia(ms); };
    callbacks.retryPlayback = [this] { launchDetached(retryPlayback(), "Playback retry"); };
    callbacks.chooseAudioTrack = [this](int index) { applyAudioTrack(index); };
    callbacks.chooseSubtitleTrack = [this](int index) { applySubtitleTrack(index); };
    callbacks.setAudioDelay = [this](qint64 ms) { setAudioDelay(ms); };
    callbacks.setSubtitleDelay = [this](qint64 ms) { setSubtitleDelay(ms); };
    m_controller = new PlayerController(m_screen.title, m_screen.season, m_screen.episode, m_screen.startFraction,
                                        std::move(callbacks), m_timings, this);
    // Applied before changed is connected, so loading the preferences does not trigger
    // onControllerChanged, which would save them again.
    m_controller->applyPlayerPrefs(m_state);
    connect(m_controller->positionNotifier, &DurationNotifier::changed, this, &PlayerScreenState::onPositionChanged);
    connect(m_controller, &PlayerController::changed, this, &PlayerScreenState::onControllerChanged);
    Q_EMIT controllerReady(m_controller);
    // Joining a party: the screen's own session, made from the fetched
    // snapshot, attached before the first opening run can start playback.
    createPartyFromSnapshot();

    // Without links the controller exists but no media player is made.
    if (links.isEmpty())
        return;
    // The wanted version wins, then the first link of the wanted episode, then link 0. For S1E2
    // without a source id, the links S1E1, S1E2, S1E2 give index 1.
    int startIndex = -1;
    if (m_screen.sourceId)
        for (int i = 0; i < links.size() && startIndex < 0; ++i)
            if (links[i].id == *m_screen.sourceId)
                startIndex = i;
    for (int i = 0; i < links.size() && startIndex < 0; ++i)
        if (links[i].season == m_screen.season && links[i].episode == m_screen.episode)
            startIndex = i;
    startIndex = qMax(0, startIndex);
    currentLinkIndex = startIndex;
    m_controller->sourceIndex = startIndex;
    createMediaPlayer();
    launchDetached(openWithFallback(startIndex), "Opening playback");
}

void PlayerScreenState::close()
{
    if (!m_started || m_closed)
        return;
    // The party first: this member leaves it, then the session goes.
    if (party) {
        // Detached before it leaves, so the session's last changes do not come back as notices.
        PartySession* session = party;
        detachParty(false);
        session->leavePartySession();
        session->disposePartySession();
    }
    m_partySeekTimer.stop();
    // Reported while the screen still counts as open and the controller still has its position and
    // duration.
    reportProgress(true);
    m_closed = true;
    if (m_controller)
        m_controller->positionNotifier->disconnect(this);
    // Makes opening runs and a pending recovery stale before the closing signal wakes their waits.
    ++openGeneration;
    m_nearEndTimer.stop();
    m_sleepTimer.stop();
    Q_EMIT closing();
    if (m_media) {
        // Disconnected first, so nothing emitted during disposal reaches this object. The deletion
        // is left to the event loop, as one of the player's own signals may still be on the call
        // stack.
        m_media->disconnect(this);
        m_media->dispose();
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

void PlayerScreenState::createMediaPlayer()
{
    // A repeated call, as from retryPlayback, keeps the existing player. Without a factory, or
    // when it gives null, m_media stays null and openWithFallback returns at once.
    if (m_media || !m_mediaFactory || m_closed)
        return;
    m_media = m_mediaFactory(this);
    if (!m_media)
        return;
    MediaPlayer* media = m_media;
    connect(media, &MediaPlayer::positionChanged, this, [this](qint64 ms) { m_controller->positionNotifier->setValue(ms); });
    connect(media, &MediaPlayer::bufferChanged, this, [this](qint64 ms) { m_controller->bufferNotifier->setValue(ms); });
    connect(media, &MediaPlayer::durationChanged, this, [this](qint64 ms) {
        // A duration of 0 or less is dropped, so the last known one stays available to the end
        // check and the progress report.
        if (ms > 0)
            m_controller->cachedDuration = ms;
    });
    connect(media, &MediaPlayer::playingChanged, this, [this](bool playing) {
        // Only a real change notifies, because each notification runs onControllerChanged, which
        // saves preferences and sets volume and speed again.
        if (m_controller->playing == playing)
            return;
        m_controller->playing = playing;
        m_controller->notifyListeners();
    });
    connect(media, &MediaPlayer::bufferingChanged, this, [this](bool buffering) {
        if (!isOpen() || streamBuffering == buffering)
            return;
        streamBuffering = buffering;
        Q_EMIT changed();
    });
    connect(media, &MediaPlayer::completedChanged, this, &PlayerScreenState::onMediaCompleted);
    connect(media, &MediaPlayer::errorOccurred, this, &PlayerScreenState::handlePlaybackError);
    connect(media, &MediaPlayer::subtitleLinesChanged, this, &PlayerScreenState::onSubtitleLines);
    connect(media, &MediaPlayer::tracksChanged, this, &PlayerScreenState::onTracks);
    connect(media, &MediaPlayer::chosenTracksChanged, this, &PlayerScreenState::onChosenTracks);
}

// ---- waits ------------------------------------------------------------------

QCoro::Task<bool> PlayerScreenState::sleepFor(qint64 ms)
{
    // The result is true when the time ran out and false when the screen closed first.
    if (!isOpen())
        co_return false;
    // Several sources share this result; the first to finish it wins and later ones are ignored.
    SharedResult<bool> done = SharedResult<bool>::pending();
    auto finish = [done](bool elapsed) mutable {
        if (!done.isFinished())
            done.complete(elapsed);
    };
    // Timer and connections hang on scope and go with it. As a child of this object it also dies
    // with it, and its destroyed signal then ends the wait.
    QPointer<QObject> scope = new QObject(this);
    QTimer::singleShot(std::max<qint64>(0, ms), scope, [finish]() mutable { finish(true); });
    connect(this, &PlayerScreenState::closing, scope, [finish]() mutable { finish(false); });
    connect(scope, &QObject::destroyed, [finish]() mutable { finish(false); });
    const bool elapsed = co_await done.wait();
    if (scope)
        scope->deleteLater();
    co_return elapsed;
}

QCoro::Task<qint64> PlayerScreenState::waitForDuration(qint64 limitMs)
{
    // Gives the first positive duration reported from now on, or 0 when the limit passes or the
    // screen closes. An already known duration is not seen here, so the caller reads durationMs
    // first.
    if (!m_media || !isOpen())
        co_return 0;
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
    connect(this, &PlayerScreenState::closing, scope, [finish]() mutable { finish(0); });
    connect(scope, &QObject::destroyed, [finish]() mutable { finish(0); });
    const qint64 duration = co_await done.wait();
    if (scope)
        scope->deleteLater();
    co_return duration;
}

QCoro::Task<StartResult> PlayerScreenState::waitForStart()
{
    // The first outcome decides: a positive duration or position means started, the limit means
    // timedOut, an error that outlasts its grace or the closing of the screen means failed.
    // openWithFallback treats timedOut differently from failed.
    if (!m_media || !isOpen())
        co_return StartResult::failed;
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
    // Only the first error starts the grace. With a grace of 2000 ms, errors at 0 and 1500 ms
    // still end it at 2000 ms, not at 3500.
    auto graceStarted = std::make_shared<bool>(false);
    const qint64 graceMs = m_timings.errorGraceMs();
    connect(m_media, &MediaPlayer::errorOccurred, scope, [grace, graceStarted, graceMs](const QString& text) {
        // A start within the grace still wins.
        if (isBenignPlaybackError(text) || *graceStarted)
            return;
        *graceStarted = true;
        grace->start(int(graceMs));
    });
    connect(this, &PlayerScreenState::closing, scope, [finish]() mutable { finish(StartResult::failed); });
    connect(scope, &QObject::destroyed, [finish]() mutable { finish(StartResult::failed); });
    limit->start(int(m_timings.startLimitMs()));
    const StartResult result = co_await done.wait();
    // Tested before m_media is touched: when the scope is gone, this object may be gone too.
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

QCoro::Task<> PlayerScreenState::openWithFallback(int start, std::optional<QString> statusText, bool skipStart)
{
    if (!m_media || !isOpen())
        co_return;
    // The new number makes an older run stale. That run returns at its next check without clearing
    // opening, which by then belongs to this run.
    const int run = ++openGeneration;
    QPointer<PlayerScreenState> self(this);
    // Works through a QPointer and a copied number, so it can still be asked after this object was
    // destroyed.
    const std::function<bool()> stale = [self, run] {
        return !self || !self->isOpen() || self->openGeneration != run;
    };

    QList<int> candidates = candidateLinks(links, start);
    // Takes out each occurrence of the start link, so this run does not come back to it.
    if (skipStart)
        candidates.removeAll(start);
    // While this is set, errors start no recovery, the end check does nothing and the party is not
    // followed.
    opening = true;
    m_controller->setBuffering(statusText);
    QSet<int> timedOut;
    int attempt = 0;
    for (const int candidate : std::as_const(candidates)) {
        // A link that ran into the start limit gets no second turn, which could cost the whole
        // limit again. One that failed in another way is tried again if the list repeats it.
        if (timedOut.contains(candidate))
            continue;
        if (attempt > 0) {
            // currentLinkIndex still names the previous attempt here, which tells a repeat from a
            // different link.
            m_controller->statusText = candidate == currentLinkIndex ? kRetrySameText : kRetryOtherText;
            m_controller->phase = PlayerPhase::buffering;
            m_controller->errorText.reset();
            m_controller->notifyListeners();
            co_await sleepFor(m_timings.attemptWaitMs(attempt));
            if (stale())
                co_return;
        }
        const bool aged = Clock::nowMs() - linksLoadedAt > m_timings.linkLifetimeMs();
        // Addresses may have expired, so they are fetched again before a further attempt or once
        // past their lifetime. Local files need no refresh.
        if ((attempt > 0 || aged) && !links.value(candidate).url.startsWith(QLatin1String("file:")))
            co_await refreshLinks();
        if (stale())
            co_return;

        currentLinkIndex = candidate;
        // Track choices belong to the previous opening; -1 matches no link index, so they are made
        // afresh.
        audioChosenForLink = -1;
        subtitleChosenForLink = -1;
        m_requestedAudioId.clear();
        m_controller->sourceIndex = candidate;

        StartResult result = StartResult::failed;
        try {
            // Read after the refresh, which may have replaced the address.
            const QString url = links.value(candidate).url;
            Q_EMIT attemptStarted(candidate, url);
            co_await attemptOpen(url);
            if (stale())
                co_return;
            // The duration may have arrived while open was still waiting. waitForStart sees only
            // later signals and could then run on to its limit.
            result = m_media->durationMs() > 0 ? StartResult::started : co_await waitForStart();
        } catch (const std::exception& error) {
            // Queries are stripped from addresses before the text is logged.
            qDebug().noquote() << QStringLiteral("Playback failed: ") + withoutUrlQueries(QString::fromUtf8(error.what()));
            result = StartResult::failed;
        }
        if (stale())
            co_return;
        if (result != StartResult::started) {
            if (result == StartResult::timedOut)
                timedOut.insert(candidate);
            // Counts failures, so the first try has no wait, the second waits attemptWaitMs(1) and
            // the third attemptWaitMs(2).
            ++attempt;
            continue;
        }

        // Cleared, and the phase set to playing, before followPartyState runs, because that method
        // would otherwise return without correcting the position.
        opening = false;
        m_controller->markPlaying();
        Q_EMIT playbackStarted(candidate);
        // In a party the party's state decides where and whether it plays.
        if (party) {
            followPartyState();
            co_return;
        }
        co_await resumeAtFraction(stale);
        if (stale())
            co_return;
        co_await nudgePlay(stale);
        co_return;
    }

    // Every candidate failed: one probe of the start link decides the text.
    const bool unavailable = co_await probeLink(links.value(start).url, m_timings.probeHeadLimitMs());
    if (stale())
        co_return;
    opening = false;
    m_controller->setPlaybackError(unavailable ? kVpnText : kNonePlayedText);
}

QCoro::Task<> PlayerScreenState::attemptOpen(QString url)
{
    // Service links are opened only over http or https, a downloaded file
    // only from the downloads folder; libmpv would open any protocol it knows.
    const std::optional<QString> address = playableAddress(url, downloadsFolderPath());
    // Throwing turns a refused address into a failed attempt, so openWithFallback goes on to the
    // next candidate.
    if (!address)
        throw std::runtime_error("the link's address is not one the player opens: " + url.toStdString());
    co_await m_media->open(*address, MediaHeaders{{QByteArray("User-Agent"), kMediaUserAgent}});
}

QCoro::Task<> PlayerScreenState::resumeAtFraction(std::function<bool()> isStale)
{
    const double fraction = m_controller->resumeFraction;
    // The negated range also refuses NaN. With 0 playback simply starts at the beginning, and with
    // 1 there would be nothing left to play.
    if (!(fraction > 0 && fraction < 1) || !m_media)
        co_return;
    QPointer<PlayerScreenState> self(this);
    qint64 duration = m_media->durationMs();
    // The start may have been recognised by a position alone, with the duration still to come.
    if (duration <= 0)
        duration = co_await waitForDuration(m_timings.resumeWaitMs());
    if (!self || !isOpen() || duration <= 0 || isStale())
        co_return;
    // The fraction is read again after the wait. With 2,400,000 ms and 0.25 the target is 600,000
    // ms.
    const qint64 target = qint64(std::llround(double(duration) * m_controller->resumeFraction));
    Q_EMIT mediaSeeked(target);
    co_await m_media->seek(target);
    // Cleared only after the seek, so a run that goes stale before it leaves the fraction to the
    // next run.
    if (self && m_controller)
        m_controller->resumeFraction = 0;
}

QCoro::Task<> PlayerScreenState::nudgePlay(std::function<bool()> isStale)
{
    // Earlier toggles are forgotten here. A toggle during the three rounds ends them, so a
    // deliberate pause is not undone.
    userToggled = false;
    QPointer<PlayerScreenState> self(this);
    for (int round = 0; round < 3; ++round) {
        co_await sleepFor(m_timings.nudgeWaitMs(round));
        if (isStale() || !self || userToggled)
            co_return;
        if (m_media && !m_media->isPlaying())
            co_await m_media->play();
    }
}

QCoro::Task<> PlayerScreenState::refreshLinks()
{
    if (!m_state)
        co_return;
    QPointer<PlayerScreenState> self(this);
    try {
        const Title fresh = co_await m_state->fetchTitleDetails(m_screen.title, true);
        if (!self || !isOpen())
            co_return;
        QHash<QString, Link> byId;
        for (const Link& link : fresh.links)
            byId.insert(link.id, link);
        // Rebuilt in the order and number of the screen's original links, so an index held
        // elsewhere still names the same link. A link absent from the fresh title keeps its
        // original data.
        QList<Link> rebuilt;
        for (const Link& link : m_screen.title.links)
            rebuilt.append(byId.value(link.id, link));
        links = rebuilt;
        // Renewed only on success; after a failed fetch the links keep their age.
        linksLoadedAt = Clock::nowMs();
    } catch (...) {
        // The old links stay; the attempt goes on with them.
    }
}

void PlayerScreenState::reopenAtSource(int index)
{
    // A newly chosen link starts with a clean count. The party is told first, with the index
    // passed along, because currentLinkIndex changes only later in the opening run.
    failureCount = 0;
    if (!followingParty)
        broadcastLinkSwitch(index);
    launchDetached(openWithFallback(index), "Opening playback");
}

QCoro::Task<> PlayerScreenState::retryPlayback()
{
    if (links.isEmpty() || !isOpen())
        co_return;
    createMediaPlayer();
    // Shown before the fetch, so the retry is visible at once.
    m_controller->setBuffering();
    QPointer<PlayerScreenState> self(this);
    co_await refreshLinks();
    if (!self || !isOpen())
        co_return;
    // The list is not empty here, so the bounds are valid: -1 becomes 0 and an index past the end
    // becomes the last link.
    co_await openWithFallback(qBound(0, currentLinkIndex, int(links.size()) - 1));
}

// ---- recovery and the end of an episode ---------------------------------------------

void PlayerScreenState::handlePlaybackError(const QString& text)
{
    // Errors count only in steady playback. During an opening waitForStart judges them, and with
    // recovering set a recovery is already waiting.
    if (!isOpen() || opening || recovering || m_controller->phase != PlayerPhase::playing)
        return;
    if (isBenignPlaybackError(text))
        return;
    // At or near the end an error is taken as the file finishing, so the end check deals with it
    // and nothing is reopened.
    if (endSignOf(m_controller->positionNotifier->value(), m_controller->cachedDuration) != EndSign::no) {
        checkEndOfEpisode();
        return;
    }
    qDebug().noquote() << QStringLiteral("Playback error: ") + withoutUrlQueries(text);
    recovering = true;
    // Generation and position are passed by value, so recover can compare them with the state
    // after its wait.
    launchDetached(recover(openGeneration, m_controller->positionNotifier->value()), "Playback recovery");
}

QCoro::Task<> PlayerScreenState::recover(int generation, qint64 positionMs)
{
    QPointer<PlayerScreenState> self(this);
    co_await sleepFor(m_timings.recoveryWaitMs());
    if (!self)
        co_return;
    // Cleared before the checks below, so a recovery that is dropped does not block the next one.
    recovering = false;
    // A stream that went on by itself, or a switch made meanwhile, wins.
    if (!isOpen() || generation != openGeneration || m_controller->positionNotifier->value() > positionMs)
        co_return;
    // Has to precede the reopening, since resumeAtFraction reads resumeFraction once a link plays.
    m_controller->captureResumeFraction();
    const qint64 now = Clock::nowMs();
    // The window runs from the latest failure, not from the first. Failures inside it add up: the
    // first three start again from the current link, the fourth leaves that link out.
    if (now - lastFailureAt > m_timings.failureWindowMs())
        failureCount = 0;
    lastFailureAt = now;
    ++failureCount;
    co_await openWithFallback(currentLinkIndex, kReconnectText, failureCount > 3);
}

void PlayerScreenState::onMediaCompleted(bool completed)
{
    if (!completed || !isOpen())
        return;
    // libmpv also reports the end of a file when the host breaks the
    // connection off mid-file: far from the end that is a failure, not the
    // end of the episode.
    const qint64 duration = m_media ? m_media->durationMs() : 0;
    const qint64 position = m_media ? m_media->positionMs() : 0;
    // Of 2,700,000 ms, an end at 1,200,000 leaves 1,500,000 and is a failure, while an end at
    // 2,692,000 leaves 8,000 and completes the episode. An unknown duration also completes it.
    if (duration > 0 && duration - position > 10000) {
        handlePlaybackError(QStringLiteral("The media ended at %1 s of %2 s").arg(position / 1000).arg(duration / 1000));
        return;
    }
    onPlaybackCompleted();
}

void PlayerScreenState::checkEndOfEpisode()
{
    // Stopped at each call and started again only near the end, so it runs out only when positions
    // stop coming for the whole wait.
    m_nearEndTimer.stop();
    if (!isOpen() || opening || m_controller->phase != PlayerPhase::playing)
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

void PlayerScreenState::onPlaybackCompleted()
{
    m_nearEndTimer.stop();
    // The position, the near-end timer and the media's own signal can all notice the same end; the
    // generation lets only the first act. The next opening run raises openGeneration and so
    // permits a new end.
    if (!isOpen() || completedGeneration == openGeneration)
        return;
    completedGeneration = openGeneration;
    // Takes precedence over the next episode: playback pauses and no advance follows.
    if (m_controller->sleepTimer == SleepTimer::episodeEnd) {
        m_controller->setSleepTimer(SleepTimer::off);
        if (m_media)
            launchDetached(m_media->pause(), "Sleep timer pause");
        snack(QStringLiteral("تایمر خواب: پخش تمام شد"), QStringLiteral("bedtime_rounded"));
        return;
    }
    if (m_controller->hasNextEpisode() && !m_controller->isAutoAdvanceBlocked()) {
        // Forced, so the final position is recorded under this episode before the controller moves
        // on.
        reportProgress(true);
        m_controller->playNextEpisode();
    }
}

// ---- progress, sleep timer, intro ------------------------------------------------

void PlayerScreenState::reportProgress(bool force)
{
    if (!m_controller)
        return;
    const qint64 now = Clock::nowMs();
    // Position changes come often, so ordinary reports are spaced out. A forced one skips the
    // interval but still needs a known duration.
    if (!force && now - lastReportAt < m_timings.progressIntervalMs())
        return;
    if (!m_controller->cachedDuration || *m_controller->cachedDuration <= 0)
        return;
    // Stamped only when a report is really made, so calls before the duration is known do not use
    // up the interval.
    lastReportAt = now;
    const Title& title = m_screen.title;
    const bool series = title.isSeries();
    // Titles that are not series are recorded as season 0, episode 0, without a next episode.
    const int season = series ? m_controller->season : 0;
    const int episode = series ? m_controller->episode : 0;
    const std::optional<EpisodePair> next = series ? m_controller->nextEpisodeNumbers() : std::nullopt;
    const qint64 position = m_controller->positionNotifier->value();
    const qint64 duration = *m_controller->cachedDuration;
    if (m_state)
        m_state->recordProgress(title, season, episode, position, duration, next);
    Q_EMIT progressReported(season, episode, position, duration);
}

void PlayerScreenState::armSleepTimer()
{
    // Reached on each controller change; an unchanged deadline leaves the running timer alone.
    if (!m_controller || m_controller->sleepDeadline == sleepArmedFor)
        return;
    sleepArmedFor = m_controller->sleepDeadline;
    m_sleepTimer.stop();
    // QTimer takes an int, hence the upper bound. A deadline at 1,000,000 with the clock at
    // 940,000 gives 60,000 ms.
    if (sleepArmedFor) // a deadline in the past fires at once
        m_sleepTimer.start(int(std::clamp<qint64>(*sleepArmedFor - Clock::nowMs(), 0, INT_MAX)));
}

void PlayerScreenState::skipIntro()
{
    m_controller->seekTo(introEndOrDefault());
    // Lets learnIntroEnd see how soon after this skip a later seek comes.
    lastSkipAt = Clock::nowMs();
}

void PlayerScreenState::learnIntroEnd(qint64 targetMs)
{
    const qint64 position = m_controller->positionNotifier->value();
    if (!m_state || !learnsIntroEnd(m_screen.title.kind, position, targetMs, Clock::nowMs() - lastSkipAt,
                                    m_timings.skipCorrectionMs()))
        return;
    // Handed over in seconds: a target of 85,000 ms becomes 85.0, and introEndFor multiplies by
    // 1000 again.
    m_state->rememberIntroEnd(m_screen.title, double(targetMs) / 1000.0);
}

std::optional<qint64> PlayerScreenState::introEndFor() const
{
    if (!m_state)
        return std::nullopt;
    const std::optional<qint64> seconds = m_state->introPoints().value(m_screen.title.id);
    return seconds ? std::optional<qint64>(*seconds * 1000) : std::nullopt;
}

// ---- listeners ------------------------------------------------------------------

void PlayerScreenState::onPositionChanged()
{
    // The report comes first, since the end check may advance to the next episode and so change
    // the numbers it would be filed under.
    reportProgress();
    checkEndOfEpisode();
}

void PlayerScreenState::onControllerChanged()
{
    savePrefsFromController();
    armSleepTimer();
    // Volume is scaled by 100, so 0.5 becomes 50. Mute sends 0 and leaves the controller's volume
    // as it is, ready for unmuting.
    if (m_controller->started && m_media) {
        m_media->setVolume(m_controller->muted ? 0 : m_controller->volume * 100);
        m_media->setSpeed(m_controller->rate);
    }
}

void PlayerScreenState::onSubtitleLines(const QStringList& lines)
{
    const QString text = lines.join(QLatin1Char(' ')).trimmed();
    // The gap between two subtitles keeps the last direction, so the layout does not flip back and
    // forth.
    if (text.isEmpty() || !isOpen())
        return;
    const Qt::LayoutDirection direction = textDirectionOf(text);
    if (direction == subtitleDirection)
        return;
    subtitleDirection = direction;
    Q_EMIT changed();
}

void PlayerScreenState::togglePlayback()
{
    if (!m_media)
        return;
    // Tells nudgePlay and the near-end timer that a pause was the user's choice.
    userToggled = true;
    // The wanted state is worked out once and published explicitly, as isPlaying may still give
    // the old value right after the command.
    const bool playing = !m_media->isPlaying();
    launchDetached(playing ? m_media->play() : m_media->pause(), "Play toggle");
    broadcastPlaybackState(playing);
}

void PlayerScreenState::seekMedia(qint64 positionMs)
{
    learnIntroEnd(positionMs);
    if (!m_media)
        return;
    Q_EMIT mediaSeeked(positionMs);
    launchDetached(m_media->seek(positionMs), "Seek");
    // Only the last of quick seeks reaches the party.
    if (party) {
        m_partySeekTarget = positionMs;
        // Each seek restarts the wait and replaces the target. While it runs, followPartyState
        // leaves position and play state alone.
        m_partySeekTimer.start(int(m_timings.partySeekPushMs()));
    }
}

void PlayerScreenState::snack(const QString& text, const QString& icon)
{
    // Emitted even when no showSnack is set, so listeners still learn the text.
    Q_EMIT snackShown(text);
    if (showSnack)
        showSnack(text, icon);
}

QString PlayerScreenState::downloadsFolderPath() const
{
    return m_state ? m_state->downloads().folder().path() : QString();
}

void PlayerScreenState::savePrefsFromController()
{
    if (!m_state || !m_controller)
        return;
    const PlayerController& c = *m_controller;
    // The new preferences are built from the stored ones and the controller's present values; font
    // and style go in through valueName.
    m_state->updatePlayerPrefs([&](const PlayerPrefs& p) {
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
