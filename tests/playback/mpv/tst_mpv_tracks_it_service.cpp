// Headless libmpv runs with the service's clips: the clip with two audio
// tracks and one subtitle track (the options and the automatic choices, a
// chosen track and a clamped delay read back from libmpv, and libmpv drawing
// no subtitles of its own), and the clip whose first subtitle track is of
// pictures (VobSub), which is not offered while its text track is.
#include "core/base/origin.h"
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

// Each test runs a PlayerEngine around a real MpvMediaPlayer that has no video output, and
// compares what the controller offers with the properties libmpv itself reports. The factory
// lambda given to the engine also stores the new player in a QPointer, so the test can read libmpv
// while the engine drives it. Playback moves on by itself, so a test first waits for the playing
// phase and the expected tracks, and then reads the lists directly. Both tests need the library
// loaded and the local service started, which initTestCase does once.
class TestMpvTracksService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Loading is awaited here because QtTest runs no test function after initTestCase fails,
        // so a missing library is reported once with its own text.
        QVERIFY2(QCoro::waitFor(whenMpvLoaded()), qPrintable(MpvLibrary::errorText()));
        m_service = new ServiceFixture;
        QVERIFY(m_service->startAsServiceOrigin());
    }
    void cleanupTestCase() { delete m_service; }

    void automaticChoicesAndDelays()
    {
        // Declared before the engine, so it is destroyed after it: the engine is given a pointer
        // to this window's state.
        SignedInWindow window{nullptr, nullptr, QSize(900, 600)};
        const Title title = QCoro::waitFor(window.state->titleCache().fetchTitleDetails(titleStub(QStringLiteral("t01"))));
        // The link id comes from the service's data, so the clip is found by its URL. With no
        // match the optional stays empty and the check below ends the test before an engine
        // exists.
        std::optional<QString> source;
        for (const Link& l : title.links)
            if (l.url.contains(QLatin1String("720p-softsub")))
                source = l.id;
        QVERIFY(source);
        // Filled by the factory below through a captured reference, so it has to be declared
        // before the engine. A QPointer turns null if the player is destroyed first.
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
        // Both conditions are awaited together, since the sizes and labels below are read once
        // without retrying.
        QTRY_VERIFY_WITH_TIMEOUT(c.phase == PlayerPhase::playing && c.subtitleTracks.size() == 1, 20000);
        QCOMPARE(c.audioTracks.size(), 2);
        QCOMPARE(c.audioTracks[0].label, QStringLiteral("English"));
        QCOMPARE(c.audioTracks[1].label, QStringLiteral("فارسی"));
        QCOMPARE(c.subtitleTracks[0].label, QStringLiteral("فارسی"));
        // The first audio track and, with the default preference, the first subtitle track.
        QTRY_COMPARE_WITH_TIMEOUT(c.audioTrackIndex, 0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(c.subtitleTrackIndex, 0, 5000);
        // The automatic choice already counts as chosen, before any call to chooseAudioOption.
        QVERIFY(engine.tracks()->isAudioChosen());
        QCOMPARE(player->readStringProperty("sub-visibility"), QStringLiteral("no"));

        // The option is an index into audioTracks, while libmpv's "aid" holds a track id, so the
        // property is compared with the id of entry 1 and not with 1.
        c.chooseAudioOption(1);
        QTRY_COMPARE_WITH_TIMEOUT(player->readStringProperty("aid"), c.audioTracks[1].id, 5000);
        // An option of -1 turns subtitles off: libmpv then reports "no" as its track, and the
        // controller's index returns to -1.
        c.chooseSubtitleOption(-1);
        QTRY_COMPARE_WITH_TIMEOUT(player->readStringProperty("sid"), QStringLiteral("no"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(c.subtitleTrackIndex, -1, 5000);
        // The 12 is beyond the limit and reads back as 10.0, while -0.25 is within the range and
        // reads back unchanged.
        c.changeSubtitleDelay(12);
        c.changeAudioDelay(-0.25);
        QTRY_COMPARE_WITH_TIMEOUT(player->readStringProperty("sub-delay").toDouble(), 10.0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(player->readStringProperty("audio-delay").toDouble(), -0.25, 5000);
        engine.close();
    }

    void aSubtitleTrackOfPicturesIsNotOffered()
    {
        SignedInWindow window{nullptr, nullptr, QSize(900, 600)};
        // The title is built by hand around this one link, so nothing is fetched before the engine
        // starts. The URL needs the origin of the service started in initTestCase.
        Link link;
        link.id = QStringLiteral("dvdsub");
        link.label = QStringLiteral("360p");
        link.qualityLabel = QStringLiteral("360p");
        link.kind = QStringLiteral("softsub");
        link.subtitled = true;
        link.url = serviceOrigin() + QStringLiteral("/media/film-dvdsub.mkv");
        Title title;
        title.id = QStringLiteral("f-dvdsub");
        title.titleEn = QStringLiteral("Film");
        title.kind = MediaType::movie;
        title.links = {link};
        QPointer<MpvMediaPlayer> player;
        QStringList lines; // every subtitle line the media reported
        PlayerEngine engine(PlayerScreen{title, 0, 0, 0, link.id, std::nullopt, QStringLiteral("k")}, window.state.get(),
                            [&player, &lines](QObject* parent) {
                                player = new MpvMediaPlayer(MpvMediaPlayer::Output::none, parent);
                                // Connected inside the factory, before the engine has the player,
                                // so no early line is missed. The lambda holds a reference to the
                                // list, which must therefore outlive the player.
                                QObject::connect(player, &MediaPlayer::subtitleLinesChanged,
                                                 [&lines](const QStringList& shown) { lines << shown; });
                                return player.data();
                            },
                            PlayerTimings{0.2});
        engine.start();
        PlayerController& c = *engine.controller();
        // libmpv reports both subtitle tracks, the pictures by their codec.
        auto subtitleCodecs = [&] {
            QStringList codecs;
            // The pointer is null until the factory has run. The list is then empty, so the wait
            // below can poll from the start.
            if (player)
                for (const MediaTrack& t : player->tracks())
                    if (t.type == QLatin1String("sub"))
                        codecs << t.codec;
            return codecs;
        };
        // Waits on libmpv's own list, because one offered track alone could not tell a picture
        // track left out from one not yet reported.
        QTRY_VERIFY_WITH_TIMEOUT(c.phase == PlayerPhase::playing && subtitleCodecs().size() == 2, 30000);
        QCOMPARE(subtitleCodecs(), (QStringList{QStringLiteral("dvd_subtitle"), QStringLiteral("subrip")}));
        // Only the text track is offered, and chosen: the screen draws its lines.
        QCOMPARE(c.subtitleTracks.size(), 1);
        QCOMPARE(c.subtitleTracks[0].label, QStringLiteral("فارسی"));
        // Index 0 counts offered tracks only. In libmpv's list the text track comes second, so the
        // selection has to go through the track's id, as the next check shows.
        QTRY_COMPARE_WITH_TIMEOUT(c.subtitleTrackIndex, 0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(player->readStringProperty("sid"), c.subtitleTracks[0].id, 5000);
        QCOMPARE(player->readStringProperty("sub-visibility"), QStringLiteral("no"));
        // The lines still arrive although libmpv's own drawing is off. Joining all reports makes
        // the check independent of how many changes came before the text.
        QTRY_VERIFY_WITH_TIMEOUT(lines.join(QLatin1Char(' ')).contains(QStringLiteral("زیرنویس آزمایشی")), 10000);
        engine.close();
    }

private:
    ServiceFixture* m_service = nullptr;
};

QTEST_MAIN(TestMpvTracksService)
#include "tst_mpv_tracks_it_service.moc"
