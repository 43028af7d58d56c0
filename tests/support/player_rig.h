#pragma once
// A navigator window whose player pages play on fake media players, with
// every player duration shortened and the animations run by hand: what the
// player screen's tests open their titles in.
#include "playback/player/engine/player_screen.h"
#include "support/navigator_window.h"

#include <QPointer>
#include <QSize>

class FakeMediaPlayer;
class PlayerScreenPage;

struct PlayerRig
{
    explicit PlayerRig(QSize window = QSize(1280, 720), double timingScale = 0.01);
    ~PlayerRig();
    PlayerRig(const PlayerRig&) = delete;
    PlayerRig& operator=(const PlayerRig&) = delete;

    // Pushes a player on the title (in the party, on its source) and waits
    // until its fake media plays.
    PlayerScreenPage* open(const Title& title, int season = 1, int episode = 1,
                           std::optional<PartySnapshot> party = std::nullopt);
    FakeMediaPlayer* media() const { return medias.last(); }
    // The window as the screen shows it: read back from the X server on a
    // real display, else drawn into a picture.
    QImage shown();

    qint64 durationMs = 45 * 60 * 1000; // what each fake media reports
    QList<QPointer<FakeMediaPlayer>> medias;
    // Last, so its pages (and their engines) go first.
    NavigatorWindow win;

private:
    int m_count = 0;
};
