// One headless libmpv run with the service's clip (two audio tracks, one
// subtitle track): the options and the automatic choices, a chosen track and
// a clamped delay read back from libmpv, and libmpv drawing no subtitles of
// its own.
#include "playback/mpv/mpv_library.h"
#include "playback/mpv/mpv_load.h"
#include "playback/mpv/mpv_media_player.h"
#include "playback/player/engine/player_engine.h"
#include "playback/player/engine/track_chooser.h"

#include "core/state/app_state.h"
#include "core/state/title_cache.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"

#include <QCoro/QCoroTask>
#include <QtTest>

class TestMpvTracksService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QCoro::waitFor(whenMpvLoaded()), qPrintable(MpvLibrary::errorText()));
        m_service = new ServiceFixture;
        QVERIFY(m_service->startAsServiceOrigin());
    }
    void cleanupTestCase() { delete m_service; }

    void automaticChoicesAndDelays()
    {
        SignedInWindow window{nullptr, nullptr, QSize(900, 600)};
        const Title title = QCoro::waitFor(window.state->titleCache().fetchTitleDetails(titleStub(QStringLiteral("t01"))));
        std::optional<QString> source;
        for (const Link& l : title.links)
            if (l.url.contains(QLatin1String("720p-softsub")))
                source = l.id;
        QVERIFY(source);
        QPointer<MpvMediaPlayer> player;
        PlayerEngine engine(PlayerScreen{title, 1, 1, 0, source, std::nullopt, QStringLiteral("k")},
                                 window.state.get(),
                                 [&player](QObject* parent) {
                                     player = new MpvMediaPlayer(MpvMediaPlayer::Output::none, parent);
                                     return player.data();
                                 },
                                 PlayerTimings{0.2});
        engine.start();
        PlayerController& c = *engine.controller();
        QTRY_VERIFY_WITH_TIMEOUT(c.phase == PlayerPhase::playing && c.subtitleTracks.size() == 1, 20000);
        QCOMPARE(c.audioTracks.size(), 2);
        QCOMPARE(c.audioTracks[0].label, QStringLiteral("English"));
        QCOMPARE(c.audioTracks[1].label, QStringLiteral("فارسی"));
        QCOMPARE(c.subtitleTracks[0].label, QStringLiteral("فارسی"));
        // The first audio track and, with the default preference, the first subtitle track.
        QTRY_COMPARE_WITH_TIMEOUT(c.audioTrackIndex, 0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(c.subtitleTrackIndex, 0, 5000);
        QVERIFY(engine.tracks()->isAudioChosen());
        QCOMPARE(player->readStringProperty("sub-visibility"), QStringLiteral("no"));

        c.chooseAudioOption(1);
        QTRY_COMPARE_WITH_TIMEOUT(player->readStringProperty("aid"), c.audioTracks[1].id, 5000);
        c.chooseSubtitleOption(-1);
        QTRY_COMPARE_WITH_TIMEOUT(player->readStringProperty("sid"), QStringLiteral("no"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(c.subtitleTrackIndex, -1, 5000);
        c.changeSubtitleDelay(12);
        c.changeAudioDelay(-0.25);
        QTRY_COMPARE_WITH_TIMEOUT(player->readStringProperty("sub-delay").toDouble(), 10.0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(player->readStringProperty("audio-delay").toDouble(), -0.25, 5000);
        engine.close();
    }

private:
    ServiceFixture* m_service = nullptr;
};

QTEST_MAIN(TestMpvTracksService)
#include "tst_mpv_tracks_it_service.moc"
