/*
 * Keeps the local player and a watch party's session in step, in both directions. A session
 * reaches attach() from the screen's snapshot or from a party created here; after that, state
 * changes and a repeating timer both lead to follow(), which adjusts link, audio, position and
 * play state. The other way, the publish helpers pass what the user changed to publish(), which
 * pushes it to the session. Both directions share the last source id and audio key, so a choice
 * already handled is not applied again. Leaving detaches first and ends the session afterwards.
 */
#include "playback/player/engine/party_sync.h"

#include "core/base/api_error.h"
#include "core/base/launch.h"
#include "core/service/party_api.h"
#include "core/state/app_state.h"
#include "core/state/session_store.h"
#include "playback/player/engine/party_follow.h"
#include "playback/player/engine/player_engine.h"
#include "playback/player/engine/track_chooser.h"

namespace {
const QString kGroupIcon = QStringLiteral("groups_rounded");
const QString kErrorIcon = QStringLiteral("error_outline_rounded");

// Seconds with three decimals for the partyFollowed signal: 12500 ms gives "12.500".
QString secondsText(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 3);
}
} // namespace

PartySync::PartySync(PlayerEngine& engine) : QObject(&engine), m_engine(engine)
{
    // The hooks capture this object, so they must not be called after it is gone. The session hook
    // reads the QPointer at call time and therefore gives null once the session is deleted.
    m_hooks.session = [this] { return m_party.data(); };
    m_hooks.startPartyFromPlayer = [this] { return startPartyFromPlayer(); };
    m_hooks.leaveParty = [this] { return leaveParty(); };
    connect(&m_followTimer, &QTimer::timeout, this, &PartySync::follow);
    m_seekTimer.setSingleShot(true);
    // Passes the position alone; publish() fills in play state and link as they are when the timer
    // fires, not as they were at the seek.
    connect(&m_seekTimer, &QTimer::timeout, this, [this] { publish(std::nullopt, std::nullopt, std::nullopt, m_seekTarget); });
}

// ---- attaching ----------------------------------------------------------------------

void PartySync::createFromSnapshot()
{
    AppState* state = m_engine.appState();
    const std::optional<PartySnapshot>& snapshot = m_engine.screen().party;
    // A party that is already attached wins over the snapshot, so a second call changes nothing.
    if (!snapshot || !state || m_party)
        return;
    const std::optional<CurrentUser>& user = state->session().currentUser();
    attach(new PartySession(&state->apiClient(), user ? user->userId() : QString(), *snapshot, &m_engine));
}

void PartySync::attach(PartySession* session)
{
    if (!session)
        return;
    // Another session is dropped without a rebuild signal, because its replacement follows at
    // once.
    if (m_party && m_party != session)
        detach(false);
    m_party = session;
    m_memberCount = int(session->members().size());
    m_states = connect(session, &PartySession::stateChanges, this, [this](const PartyState&) { follow(); });
    m_notices = connect(session, &PartySession::changed, this, &PartySync::onPartyChanged);
    // The timer complements stateChanges: local playback can drift while the party's state stays
    // the same, and then no signal would trigger a comparison.
    m_followTimer.start(int(m_engine.timings().partyFollowMs()));
    Q_EMIT partyAttached(session);
}

void PartySync::detach(bool rebuild)
{
    // Disconnecting a connection that was not made does nothing, so this also works with no party
    // attached.
    disconnect(m_states);
    disconnect(m_notices);
    m_followTimer.stop();
    m_party = nullptr;
    m_memberCount = 0;
    if (rebuild && m_engine.isOpen())
        Q_EMIT m_engine.changed();
}

void PartySync::leaveOnClose()
{
    m_seekTimer.stop();
    if (!m_party)
        return;
    // detach() clears m_party, so the pointer is kept here for the two calls that end the session.
    // Detaching first means that whatever the session signals while leaving no longer reaches
    // follow() or onPartyChanged().
    PartySession* session = m_party;
    detach(false);
    session->leavePartySession();
    session->disposePartySession();
}

void PartySync::onPartyChanged()
{
    if (!m_engine.isOpen() || !m_party)
        return;
    const bool ended = m_party->status() == PartyConnection::ended;
    // The flag limits the end notice to one, however often the session reports a change after
    // ending. It is cleared when a party is started from the player.
    if (ended && !m_endNoticeShown) {
        m_endNoticeShown = true;
        m_engine.snack(m_party->endMessage().value_or(partyEndedFallbackText()), kGroupIcon);
    }
    const int members = int(m_party->members().size());
    // Other session changes do not touch the engine: going from 3 to 4 members signals it, a
    // change that leaves 3 members does not. An ended party signals with a count of 0.
    if (members != m_memberCount || ended) {
        m_memberCount = ended ? 0 : members;
        Q_EMIT m_engine.changed();
    }
}

// ---- following --------------------------------------------------------------------

void PartySync::follow()
{
    MediaPlayer* media = m_engine.mediaPlayer();
    if (!m_engine.isOpen() || !m_party || m_party->status() == PartyConnection::ended || !media
        || m_engine.isOpening())
        return;
    // A copy, so the whole comparison works on one state even if the calls below make the session
    // change its own.
    const PartyState s = m_party->state();
    const QList<Link>& links = m_engine.links();
    const int currentLinkIndex = m_engine.currentLinkIndex();
    if (currentLinkIndex >= 0 && currentLinkIndex < links.size()) {
        const Link c = links[currentLinkIndex];
        // Another episode: its best link, and nothing else this time.
        if (c.season > 0 && c.episode > 0 && s.episode > 0 && (c.season != s.season || c.episode != s.episode)) {
            // With the player in season 1 episode 3 and the party in episode 4, this looks for a
            // link of episode 4. The return below applies even when there is none, since the
            // party's position belongs to an episode that is not playing here.
            const int index = partyEpisodeLink(links, currentLinkIndex, s);
            if (index != -1 && index != currentLinkIndex)
                switchLinkForParty(index);
            return;
        }
        // Another version: followed only when its kind differs, once per party source.
        if (!s.sourceId.isEmpty() && s.sourceId != c.id && s.sourceId != m_lastFollowedSource) {
            // Recorded before the search, so an id that is not in the list, or whose link has the
            // same kind, is not looked up again on the next tick. While the optional is unset it
            // differs from every id.
            m_lastFollowedSource = s.sourceId;
            for (int i = 0; i < links.size(); ++i) {
                if (links[i].id != s.sourceId)
                    continue;
                if (!sameLinkKind(links[i], c)) {
                    // The party's exact link is not forced on this member: a link of the same kind
                    // in the current quality is preferred, so a party switching to a dubbed
                    // version need not change the local quality.
                    const int index = partyKindLink(links, currentLinkIndex, i);
                    if (index != -1 && index != currentLinkIndex) {
                        switchLinkForParty(index);
                        return;
                    }
                }
                break;
            }
        }
    }
    // Positions are compared only during settled playback; while the stream buffers, a correction
    // would seek again and again.
    if (m_engine.controller()->phase != PlayerPhase::playing || m_engine.isStreamBuffering())
        return;
    applyPartyAudio();
    // The user's own seek is about to be published: the party's older
    // position must not pull the player back meanwhile.
    if (m_seekTimer.isActive())
        return;
    // Applying the audio emits a signal and calls the track chooser, so the party is checked again
    // before it is used.
    if (!m_party)
        return;
    // A position that is none keeps the player where it is.
    const qint64 target = partyExpectedPosition(s, m_party->partyServerNow()).value_or(media->positionMs());
    // For a playing party expected at 12500 ms, a local 10000 ms is 2500 ms off and leads to a
    // seek, while 10500 ms is exactly at the 2000 ms threshold and does not.
    const FollowStep step = followStep(media->durationMs(), media->isPlaying(), media->positionMs(), s.playing, target);
    if (step.seekMs) {
        Q_EMIT partyFollowed(QStringLiteral("seek"), secondsText(*step.seekMs));
        launchDetached(media->seek(*step.seekMs), "Party seek");
    }
    if (step.play) {
        Q_EMIT partyFollowed(*step.play ? QStringLiteral("play") : QStringLiteral("pause"), QString());
        launchDetached(*step.play ? media->play() : media->pause(), "Party play state");
    }
}

void PartySync::switchLinkForParty(int index)
{
    Q_EMIT partyFollowed(QStringLiteral("source"), QString::number(index));
    // selectSource reaches the engine's reopening before its first wait:
    // the switch is not published back.
    m_following = true;
    m_engine.controller()->selectSource(index);
    m_following = false;
}

void PartySync::applyPartyAudio()
{
    if (!m_party || !m_engine.mediaPlayer() || m_party->state().audio.isEmpty())
        return;
    const QString audio = m_party->state().audio;
    // The link index is part of the key because track lists belong to a link: after a switch from
    // link 3 to link 5 the same descriptor gives a new key and is applied again.
    const QString key = QString::number(m_engine.currentLinkIndex()) + QLatin1Char(':') + audio;
    if (key == m_lastPartyAudioKey)
        return;
    TrackChooser& chooser = *m_engine.tracks();
    const QList<MediaTrack> tracks = chooser.selectableAudioTracks();
    if (tracks.isEmpty())
        return; // tried again once the media reports its tracks
    // Stored before matching, so a descriptor that fits no track is not retried on each tick, and
    // a track the user picks later is not overridden by the same party choice.
    m_lastPartyAudioKey = key;
    QList<QPair<QString, QString>> pairs;
    for (const MediaTrack& t : tracks)
        pairs.append({t.language, t.title});
    const int index = matchAudioDescriptor(pairs, audio);
    if (index < 0 || tracks[index].id == chooser.currentAudioTrackId())
        return;
    Q_EMIT partyFollowed(QStringLiteral("audio"), tracks[index].id);
    chooser.requestAudioTrack(tracks[index].id);
}

std::optional<QString> PartySync::currentAudioDescriptor() const
{
    if (!m_engine.mediaPlayer())
        return std::nullopt;
    const QList<MediaTrack> tracks = m_engine.tracks()->selectableAudioTracks();
    const QString id = m_engine.tracks()->currentAudioTrackId();
    // The index counts within the selectable tracks, the same list applyPartyAudio() matches
    // against. A second track with language "fr" and title "Stereo" gives "1|fr|Stereo".
    for (int i = 0; i < tracks.size(); ++i)
        if (tracks[i].id == id)
            return audioTrackDescriptor(i, tracks[i]);
    return std::nullopt;
}

// ---- publishing -------------------------------------------------------------------

void PartySync::publish(std::optional<bool> playing, std::optional<QString> audio, std::optional<Link> link,
                        std::optional<qint64> positionMs)
{
    PlayerController* controller = m_engine.controller();
    if (!m_party || m_party->isClosed() || m_party->status() == PartyConnection::ended || !controller)
        return;
    const QList<Link>& links = m_engine.links();
    const int currentLinkIndex = m_engine.currentLinkIndex();
    // A link passed by the caller takes precedence, because during a switch the engine's current
    // index may still name the old one.
    if (!link && currentLinkIndex >= 0 && currentLinkIndex < links.size())
        link = links[currentLinkIndex];
    MediaPlayer* media = m_engine.mediaPlayer();
    const bool nowPlaying = playing.value_or(media ? media->isPlaying() : false);
    const qint64 position = positionMs.value_or(controller->positionNotifier->value());
    // These stay unset without a link, as does an audio value the caller left out; that differs
    // from an empty audio text, which is a value of its own.
    std::optional<int> season;
    std::optional<int> episode;
    std::optional<QString> sourceId;
    if (link) {
        season = link->season;
        episode = link->episode;
        sourceId = link->id;
    }
    // The session's state changes before the push's first wait.
    launchDetached(m_party->pushPartyState(nowPlaying, double(position) / 1000.0, season, episode, sourceId, audio),
                   "Party publication");
    // Pushing changes the session's state and so can run connected code, hence the second check
    // before the state is read.
    if (m_party)
        Q_EMIT partyPublished(m_party->state());
}

void PartySync::publishEnd(qint64 durationMs)
{
    // This check precedes stopping the timer, so when the party is already paused a waiting seek
    // is still published.
    if (!m_party || !m_party->state().playing)
        return;
    // A seek of the user's waiting to be published would take the party away from the end.
    m_seekTimer.stop();
    publish(false, std::nullopt, std::nullopt, durationMs);
}

void PartySync::publishSeek(qint64 positionMs)
{
    if (!m_party)
        return;
    m_seekTarget = positionMs;
    // Starting a running timer restarts it: seeks to 60000, 70000 and 80000 ms within the delay
    // publish 80000. While it runs, follow() leaves position and play state alone.
    m_seekTimer.start(int(m_engine.timings().partySeekPushMs()));
}

void PartySync::publishLinkSwitch(int index)
{
    const QList<Link>& links = m_engine.links();
    if (!m_party || index < 0 || index >= links.size())
        return;
    const Link l = links[index];
    // Set before publishing, because the push changes the party's state and can trigger follow(),
    // which would otherwise treat the user's own source id as a new one to follow.
    m_lastFollowedSource = l.id;
    const PartyState& s = m_party->state();
    const qint64 position =
        l.season == s.season && l.episode == s.episode ? partyExpectedPosition(s, m_party->partyServerNow()).value_or(0)
                                                       : 0;
    // The empty audio clears the party's audio choice: the new link's tracks may differ.
    publish(true, QString(), l, position);
}

void PartySync::publishAudioChoice(int index, const MediaTrack& track)
{
    if (!m_party)
        return;
    const QString descriptor = audioTrackDescriptor(index, track);
    // Must have the same form as the key in applyPartyAudio(), which then regards the user's
    // choice as already applied.
    m_lastPartyAudioKey = QString::number(m_engine.currentLinkIndex()) + QLatin1Char(':') + descriptor;
    publish(std::nullopt, descriptor);
}

// ---- starting and leaving ---------------------------------------------------------------

QCoro::Task<> PartySync::startPartyFromPlayer()
{
    if (!m_engine.isOpen() || m_party)
        co_return;
    // The player can close while a request is awaited, so after each wait this pointer is tested
    // before any member is touched.
    QPointer<PartySync> self(this);
    bool signedIn = false;
    if (signInGate)
        signedIn = co_await signInGate();
    else
        signedIn = m_engine.appState() && m_engine.appState()->session().currentUser().has_value();
    if (!self || !m_engine.isOpen() || !signedIn || !m_engine.appState() || m_party)
        co_return;
    const QPointer<AppState> state = m_engine.appState();
    const QList<Link>& links = m_engine.links();
    const int currentLinkIndex = m_engine.currentLinkIndex();
    // Points into the engine's list, so its values are copied out below before the next wait,
    // during which the list may change.
    const Link* link = currentLinkIndex >= 0 && currentLinkIndex < links.size() ? &links[currentLinkIndex] : nullptr;
    MediaPlayer* media = m_engine.mediaPlayer();
    const bool playing = media && media->isPlaying();
    const double position = double(m_engine.controller()->positionNotifier->value()) / 1000.0;
    const int season = link ? link->season : 0;
    const int episode = link ? link->episode : 0;
    const QString sourceId = link ? link->id : QString();
    const QString audio = currentAudioDescriptor().value_or(QString());
    try {
        const PartySnapshot snapshot = co_await createParty(state->apiClient(), m_engine.screen().title.id, playing,
                                                            position, season, episode, sourceId, audio);
        // Tested before the player itself, because giving up the new party needs the API client
        // even when the player is gone.
        if (!state)
            co_return;
        if (!self || !m_engine.isOpen() || m_party) {
            // Nobody follows this party any more: the service is told at once.
            launchDetached(leavePartyRequest(state->apiClient(), snapshot.code), "Leaving an unused party");
            co_return;
        }
        m_endNoticeShown = false;
        const std::optional<CurrentUser>& user = state->session().currentUser();
        attach(new PartySession(&state->apiClient(), user ? user->userId() : QString(), snapshot, &m_engine));
        // attach() does not signal the engine, so views that depend on the party are told here.
        Q_EMIT m_engine.changed();
    } catch (const ApiError& error) {
        if (self && m_engine.isOpen())
            m_engine.snack(error.message(), kErrorIcon);
    }
}

QCoro::Task<> PartySync::leaveParty()
{
    const QPointer<PartySession> session = m_party;
    if (!session)
        co_return;
    // Unlike leaveOnClose(), the screen stays open, so the rebuild signal is wanted. The local
    // pointer outlives the clearing of m_party and serves the calls below.
    detach(true);
    if (PlayerController* controller = m_engine.controller())
        controller->closePanel();
    session->leavePartySession();
    session->disposePartySession();
}
