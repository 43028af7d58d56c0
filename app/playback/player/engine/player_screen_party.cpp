// The player screen's side of a watch party: it follows the party's shared
// state (episode, version, audio, position, play state) and publishes what
// the local user changes. What the follow does goes to the media player
// directly (or through selectSource under followingParty), never through the
// callbacks that publish, so a member never echoes the party back.
#include "playback/player/engine/player_screen_state.h"

#include "core/base/api_error.h"
#include "core/base/launch.h"
#include "core/service/party_api.h"
#include "core/state/app_state.h"
#include "playback/player/engine/party_follow.h"

namespace {
const QString kGroupIcon = QStringLiteral("groups_rounded");
const QString kErrorIcon = QStringLiteral("error_outline_rounded");

QString secondsText(qint64 ms)
{
    // Milliseconds as seconds with three decimals: 1500 gives "1.500".
    return QString::number(double(ms) / 1000.0, 'f', 3);
}
} // namespace

// ---- attaching ----------------------------------------------------------------------

void PlayerScreenState::createPartyFromSnapshot()
{
    // Runs once from start; without a snapshot or app state, or with a session already attached,
    // the screen stays outside any party.
    if (!m_screen.party || !m_state || party)
        return;
    const std::optional<CurrentUser>& user = m_state->currentUser();
    attachParty(new PartySession(&m_state->apiClient(), user ? user->userId() : QString(), *m_screen.party, this));
}

void PlayerScreenState::attachParty(PartySession* session)
{
    if (!session)
        return;
    // A different session is detached first, and quietly, because partyAttached below announces
    // the new one.
    if (party && party != session)
        detachParty(false);
    party = session;
    partyMemberCount = int(session->members().size());
    m_partyStates = connect(session, &PartySession::stateChanges, this, [this](const PartyState&) { followPartyState(); });
    m_partyNotices = connect(session, &PartySession::changed, this, &PlayerScreenState::onPartyChanged);
    // The repeating timer calls followPartyState even when no new state arrives, so drift between
    // the player and the party is still corrected.
    m_partyFollowTimer.start(int(m_timings.partyFollowMs()));
    Q_EMIT partyAttached(session);
}

void PlayerScreenState::detachParty(bool rebuild)
{
    // Only cuts the ties to the session. Leaving the party and disposing of the session are
    // separate steps, which close and leaveParty take afterwards through their own pointer, since
    // party is null from here on.
    disconnect(m_partyStates);
    disconnect(m_partyNotices);
    m_partyFollowTimer.stop();
    party = nullptr;
    partyMemberCount = 0;
    if (rebuild && isOpen())
        Q_EMIT changed();
}

void PlayerScreenState::onPartyChanged()
{
    if (!isOpen() || !party)
        return;
    const bool ended = party->status() == PartyConnection::ended;
    // The session can signal several changes after its end; the flag keeps the notice to one.
    // startPartyFromPlayer clears it for the next party.
    if (ended && !partyEndNoticeShown) {
        partyEndNoticeShown = true;
        snack(party->endMessage().value_or(partyEndedFallbackText()), kGroupIcon);
    }
    const int members = int(party->members().size());
    // Other changes of the session do not rebuild the screen. With an ended party the count goes
    // to 0, whatever the member list still holds.
    if (members != partyMemberCount || ended) {
        partyMemberCount = ended ? 0 : members;
        Q_EMIT changed();
    }
}

// ---- following --------------------------------------------------------------------

void PlayerScreenState::followPartyState()
{
    // Called by the session's state signal, by the follow timer and by openWithFallback once a
    // link plays. While a link is opening nothing is followed, since the run would be disturbed by
    // its own correction.
    if (!isOpen() || !party || party->status() == PartyConnection::ended || !m_media || opening)
        return;
    const PartyState s = party->state();
    // The checks go from coarse to fine: episode, version, audio, position, play state. A link
    // switch returns at once, because the later checks would still look at the old link's media.
    if (currentLinkIndex >= 0 && currentLinkIndex < links.size()) {
        const Link c = links[currentLinkIndex];
        // Another episode: its best link, and nothing else this time.
        if (c.season > 0 && c.episode > 0 && s.episode > 0 && (c.season != s.season || c.episode != s.episode)) {
            // An index of -1 means no fitting link. The method returns then as well, as the
            // party's position belongs to another episode.
            const int index = partyEpisodeLink(links, currentLinkIndex, s);
            if (index != -1 && index != currentLinkIndex)
                switchLinkForParty(index);
            return;
        }
        // Another version: followed only when its kind differs, once per party source.
        if (!s.sourceId.isEmpty() && s.sourceId != c.id && s.sourceId != lastFollowedSource) {
            // Remembered before the kinds are compared, so a source that leads to no switch is not
            // examined again at each timer tick.
            lastFollowedSource = s.sourceId;
            for (int i = 0; i < links.size(); ++i) {
                if (links[i].id != s.sourceId)
                    continue;
                // A member whose link is of the same kind as the party's stays on it; only the
                // exact version differs.
                if (!sameLinkKind(links[i], c)) {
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
    // While the stream stalls or has not started, its position says nothing about drift, so no
    // seek or play command is sent.
    if (m_controller->phase != PlayerPhase::playing || streamBuffering)
        return;
    // Comes before the seek check below, so a pending seek of the user does not hold back the
    // party's audio choice.
    applyPartyAudio(s);
    // The user's own seek is about to be published: the party's older
    // position must not pull the player back meanwhile.
    if (m_partySeekTimer.isActive())
        return;
    if (!m_media || !party)
        return;
    const qint64 target = partyExpectedPosition(s, party->partyServerNow());
    // The step carries up to two independent corrections; an empty seekMs or play means that part
    // already fits.
    const FollowStep step = followStep(m_media->durationMs(), m_media->isPlaying(), m_media->positionMs(), s.playing, target);
    if (step.seekMs) {
        Q_EMIT partyFollowed(QStringLiteral("seek"), secondsText(*step.seekMs));
        launchDetached(m_media->seek(*step.seekMs), "Party seek");
    }
    if (step.play) {
        Q_EMIT partyFollowed(*step.play ? QStringLiteral("play") : QStringLiteral("pause"), QString());
        launchDetached(*step.play ? m_media->play() : m_media->pause(), "Party play state");
    }
}

void PlayerScreenState::switchLinkForParty(int index)
{
    Q_EMIT partyFollowed(QStringLiteral("source"), QString::number(index));
    // selectSource reaches reopenAtSource before its first wait: the switch
    // is not published back.
    followingParty = true;
    m_controller->selectSource(index);
    followingParty = false;
}

QString PlayerScreenState::currentAudioTrackId() const
{
    // The requested track counts before the one the media reports, so a selection still on its way
    // is not requested again.
    if (!m_requestedAudioId.isEmpty())
        return m_requestedAudioId;
    return m_media ? m_media->audioTrackId() : QString();
}

void PlayerScreenState::applyPartyAudio(const PartyState& state)
{
    if (!m_media || state.audio.isEmpty())
        return;
    // Link index and descriptor together form the key, for instance "2:" followed by the
    // descriptor. Each pair is applied once, so a track the user picks afterwards is not overruled
    // at the next tick, while another link or another party choice is applied anew.
    const QString key = QString::number(currentLinkIndex) + QLatin1Char(':') + state.audio;
    if (key == lastPartyAudioKey)
        return;
    const QList<MediaTrack> tracks = selectableAudioTracks();
    if (tracks.isEmpty())
        return; // tried again once the media reports its tracks
    lastPartyAudioKey = key;
    QList<QPair<QString, QString>> pairs;
    for (const MediaTrack& t : tracks)
        pairs.append({t.language, t.title});
    // The index refers to pairs, which has the same order as tracks, so it can be used for both. A
    // negative index means no track matches and the current one stays.
    const int index = matchAudioDescriptor(pairs, state.audio);
    if (index < 0 || tracks[index].id == currentAudioTrackId())
        return;
    Q_EMIT partyFollowed(QStringLiteral("audio"), tracks[index].id);
    m_requestedAudioId = tracks[index].id;
    m_media->selectAudioTrack(tracks[index].id);
    refreshTrackOptions();
}

std::optional<QString> PlayerScreenState::currentAudioDescriptor() const
{
    if (!m_media)
        return std::nullopt;
    // The descriptor depends on the track's place in the selectable list, so the search runs over
    // that list and not over the media's raw tracks. No match gives none.
    const QList<MediaTrack> tracks = selectableAudioTracks();
    const QString id = currentAudioTrackId();
    for (int i = 0; i < tracks.size(); ++i)
        if (tracks[i].id == id)
            return audioTrackDescriptor(i, tracks[i]);
    return std::nullopt;
}

// ---- publishing -------------------------------------------------------------------

void PlayerScreenState::broadcastPlaybackState(std::optional<bool> playing, std::optional<QString> audio,
                                               std::optional<Link> link, std::optional<qint64> positionMs)
{
    // An argument left out is filled from the player: the play state from the media, the position
    // from the notifier, the link from currentLinkIndex. A missing audio is passed on as missing,
    // which differs from the empty string that clears the choice.
    if (!party || party->isClosed() || party->status() == PartyConnection::ended || !m_controller)
        return;
    if (!link && currentLinkIndex >= 0 && currentLinkIndex < links.size())
        link = links[currentLinkIndex];
    const bool nowPlaying = playing.value_or(m_media ? m_media->isPlaying() : false);
    const qint64 position = positionMs.value_or(m_controller->positionNotifier->value());
    std::optional<int> season;
    // With no usable link, season, episode and source go out as none instead of as invented
    // numbers.
    std::optional<int> episode;
    std::optional<QString> sourceId;
    if (link) {
        season = link->season;
        episode = link->episode;
        sourceId = link->id;
    }
    // The session's state changes before the push's first wait.
    launchDetached(party->pushPartyState(nowPlaying, double(position) / 1000.0, season, episode, sourceId, audio),
                   "Party publication");
    // Checked again because the push may have changed the session's ties to this screen.
    if (party)
        Q_EMIT partyPublished(party->state());
}

void PlayerScreenState::broadcastLinkSwitch(int index)
{
    if (!party || index < 0 || index >= links.size())
        return;
    const Link l = links[index];
    // Marks the new source as already followed, so followPartyState does not treat this member's
    // own switch as one to follow.
    lastFollowedSource = l.id;
    const PartyState& s = party->state();
    // Another version of the same episode goes on where the party is; another episode starts at 0.
    // With the party at S1E3, a link of S1E3 keeps the party's position and a link of S1E4 gets 0.
    const qint64 position =
        l.season == s.season && l.episode == s.episode ? partyExpectedPosition(s, party->partyServerNow()) : 0;
    // The empty audio clears the party's audio choice: the new link's tracks may differ.
    broadcastPlaybackState(true, QString(), l, position);
}

// ---- starting and leaving ---------------------------------------------------------------

QCoro::Task<> PlayerScreenState::startPartyFromPlayer()
{
    if (!isOpen() || party)
        co_return;
    // The screen can be closed or destroyed during either wait, so self is tested before members
    // are used again.
    QPointer<PlayerScreenState> self(this);
    bool signedIn = false;
    if (signInGate)
        signedIn = co_await signInGate();
    else
        signedIn = m_state && m_state->currentUser().has_value();
    // Everything is checked again after the sign-in wait; a party may have been joined meanwhile.
    if (!self || !isOpen() || !signedIn || !m_state || party)
        co_return;
    // Held apart from the screen, because the app state is still needed to give up the new party
    // when the screen is already gone.
    const QPointer<AppState> state = m_state;
    // The pointer is used only up to the next wait. The values are copied out of it, since
    // refreshLinks replaces the list it points into.
    const Link* link = currentLinkIndex >= 0 && currentLinkIndex < links.size() ? &links[currentLinkIndex] : nullptr;
    const bool playing = m_media && m_media->isPlaying();
    const double position = double(m_controller->positionNotifier->value()) / 1000.0;
    const int season = link ? link->season : 0;
    const int episode = link ? link->episode : 0;
    const QString sourceId = link ? link->id : QString();
    const QString audio = currentAudioDescriptor().value_or(QString());
    try {
        const PartySnapshot snapshot = co_await createParty(state->apiClient(), m_screen.title.id, playing, position,
                                                            season, episode, sourceId, audio);
        // Without the app state there is no API client left, not even for the leave request.
        if (!state)
            co_return;
        if (!self || !isOpen() || party) {
            // Nobody follows this party any more: the service is told at once.
            launchDetached(leavePartyRequest(state->apiClient(), snapshot.code), "Leaving an unused party");
            co_return;
        }
        // The new party gets its own end notice.
        partyEndNoticeShown = false;
        const std::optional<CurrentUser>& user = state->currentUser();
        attachParty(new PartySession(&state->apiClient(), user ? user->userId() : QString(), snapshot, this));
        Q_EMIT changed();
    } catch (const ApiError& error) {
        if (self && isOpen())
            snack(error.message(), kErrorIcon);
    }
}

QCoro::Task<> PlayerScreenState::leaveParty()
{
    // Kept here because detachParty clears party. Detaching comes before leaving, so what the
    // session changes while it leaves no longer reaches onPartyChanged.
    const QPointer<PartySession> session = party;
    if (!session)
        co_return;
    detachParty(true);
    if (m_controller)
        m_controller->closePanel();
    session->leavePartySession();
    session->disposePartySession();
}
