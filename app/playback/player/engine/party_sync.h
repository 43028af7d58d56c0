#pragma once
// The player's side of a watch party: it attaches a party session, follows
// the party's shared state (episode, version, audio, position and play
// state, on every change and every 2 s) and publishes what the local user
// changes. What the follow does goes to the media player directly (or
// through selectSource while following), never through the callbacks that
// publish, so a member never echoes the party back.
#include "core/models/title.h"
#include "playback/party/party_session.h"
#include "playback/player/engine/party_hooks.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

struct MediaTrack;
class PlayerEngine;

class PartySync : public QObject
{
    Q_OBJECT
public:
    explicit PartySync(PlayerEngine& engine);

    // The attached party (the engine owns it), or none.
    PartySession* session() const { return m_party; }
    bool isAttached() const { return m_party != nullptr; }
    // Shown by the overlay; 0 without a party or once it ended.
    int memberCount() const { return m_memberCount; }
    // True only while the player switches links because of the party.
    bool isFollowing() const { return m_following; }
    bool isSeekPending() const { return m_seekTimer.isActive(); }
    const std::optional<QString>& lastFollowedSource() const { return m_lastFollowedSource; }
    const std::optional<QString>& lastPartyAudioKey() const { return m_lastPartyAudioKey; }

    // The sign-in gate of startPartyFromPlayer; the page sets it (none: a
    // signed-in user passes, nobody else).
    std::function<QCoro::Task<bool>()> signInGate;
    // The party views' way to the party sync: the attached session, start and leave.
    const PartyHooks& hooks() const { return m_hooks; }

    // Joining a party: the screen's own session, made from its snapshot.
    void createFromSnapshot();
    // Follows `session` (its states, its notifications, every 2 s) until detached.
    void attach(PartySession* session);
    void detach(bool rebuild = true);
    // The screen closes: this member leaves the party, then the session goes.
    void leaveOnClose();

    // One comparison with the party's state: episode, version, audio, position and play state.
    void follow();
    // Selects the audio track the party's current descriptor designates, once per link and descriptor.
    void applyPartyAudio();
    // Publishes the local playback; missing values are the current ones.
    void publish(std::optional<bool> playing = std::nullopt, std::optional<QString> audio = std::nullopt,
                 std::optional<Link> link = std::nullopt, std::optional<qint64> positionMs = std::nullopt);
    // The local playback reached the end of the media (and goes on to no
    // other episode): a party that still plays becomes paused at the end,
    // `durationMs`, for everyone. Nothing when the party no longer plays.
    void publishEnd(qint64 durationMs);
    // A seek the user made: only the last of quick seeks is published.
    void publishSeek(qint64 positionMs);
    // A switch the user made to link `index`: published with the party's audio cleared.
    void publishLinkSwitch(int index);
    // The user chose audio track `index` of the options.
    void publishAudioChoice(int index, const MediaTrack& track);

    // Creates a party from the current playback and attaches it (asks for sign-in first).
    QCoro::Task<> startPartyFromPlayer();
    // Detaches the party, closes the side panel and leaves the party.
    QCoro::Task<> leaveParty();

Q_SIGNALS:
    // What following the party did to the media: "seek" (seconds), "play",
    // "pause", "source" (link index) or "audio" (track id).
    void partyFollowed(const QString& action, const QString& value);
    // A local change handed to the party (its state right after).
    void partyPublished(const PartyState& state);
    // A party was attached (joined at start-up, or started from the player).
    void partyAttached(PartySession* session);

private:
    void onPartyChanged();
    // Switches to a link because of the party, without publishing it.
    void switchLinkForParty(int index);
    // The descriptor of the current audio track, or none.
    std::optional<QString> currentAudioDescriptor() const;

    PlayerEngine& m_engine;
    PartyHooks m_hooks;
    QPointer<PartySession> m_party;
    int m_memberCount = 0;
    bool m_endNoticeShown = false;
    bool m_following = false;
    std::optional<QString> m_lastFollowedSource;
    std::optional<QString> m_lastPartyAudioKey; // link index + ":" + descriptor
    QTimer m_followTimer;
    QTimer m_seekTimer; // the pending publication of a seek
    qint64 m_seekTarget = 0;
    QMetaObject::Connection m_states;
    QMetaObject::Connection m_notices;
};
