// Tracks and subtitles in the player: labels, delays and their texts, the
// controller's choices and toggles, and the automatic choices of the engine
// on a fake media player (once per opened link, late lists, the "off"
// preference, the exact language or the first track).
#include "library/downloads/downloads_folder.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/player_engine.h"
#include "playback/player/engine/track_chooser.h"
#include "playback/player/engine/tracks/track_delays.h"
#include "playback/player/engine/tracks/track_labels.h"

#include "core/base/clock.h"
#include "core/base/origin.h"
#include "core/state/app_state.h"
#include "core/state/prefs_store.h"
#include "support/fake_media_player.h"
#include "support/store_folder.h"

#include <QCoro/QCoroTask>
#include <QTcpServer>
#include <QTest>

// Needed for the track lists in the data columns of automaticChoices_data().
Q_DECLARE_METATYPE(QList<MediaTrack>)

namespace {
// Gives an address on this machine where nothing listens. Port 0 lets the system pick a free port,
// which is read while the server still listens and then released, so that connections to it are
// refused.
QString deadOrigin()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// The links take their address from serviceOrigin() at the moment of the call, so the origin has
// to be set before this runs.
Title film()
{
    Title t;
    t.id = QStringLiteral("f1");
    t.titleEn = QStringLiteral("Film");
    for (const char* quality : {"1080p", "720p"}) {
        Link l;
        l.id = QString::fromLatin1(quality);
        l.qualityLabel = l.id;
        l.url = serviceOrigin() + QStringLiteral("/media/") + l.id + QStringLiteral(".mkv");
        t.links << l;
    }
    return t;
}

MediaTrack track(const QString& id, const QString& type, const QString& language = {}, const QString& title = {})
{
    return MediaTrack{id, type, language, title, false};
}

// Holds a restored app state and, after open(), an engine playing on a fake media player. Tests
// feed track lists to the fake through media and read back what the engine asked of it.
struct Rig : StoreFolder
{
    std::unique_ptr<AppState> state;
    std::unique_ptr<PlayerEngine> engine;
    // A QPointer, because the fake belongs to its Qt parent and not to the rig. It turns null when
    // that parent deletes the fake.
    QPointer<FakeMediaPlayer> media;

    Rig()
    {
        // Set before the state and the film are made, so that what they read from the origin
        // points at the dead port.
        setServiceOrigin(deadOrigin());
        state = std::make_unique<AppState>(store(), std::make_shared<DownloadsFolder>(dir.filePath("downloads")));
        // Blocks until the stored state is loaded, so a test doesn't change preferences while they
        // are still being restored.
        QCoro::waitFor(state->restored().wait());
    }
    ~Rig()
    {
        // The engine holds a plain pointer to the state, so it has to go first.
        engine.reset();
        // Gives pending writes up to five seconds to finish while the state and its folder still
        // exist. A timeout is ignored, since a destructor has no good way to fail a test.
        const bool settled = QTest::qWaitFor([&] { return !state->storeWritesPending(); }, 5000);
        Q_UNUSED(settled);
        Clock::resetForTest();
    }
    // Stores the subtitle preference, builds the engine on the fake and returns once it plays. The
    // preference is written first so that it is in place before the engine makes its automatic
    // choice.
    PlayerEngine& open(const QString& subtitleLanguage = {})
    {
        state->prefs().updatePlayerPrefs(
            [&](const PlayerPrefs& p) { return copyPlayerPrefs(p, {.subtitleLanguage = subtitleLanguage}); });
        engine = std::make_unique<PlayerEngine>(
            PlayerScreen{film(), 1, 1, 0, std::nullopt, std::nullopt, QStringLiteral("k")}, state.get(),
            [this](QObject* parent) {
                auto* m = new FakeMediaPlayer(parent);
                // The fake starts playing as soon as it is asked to open something, so no real
                // media is needed.
                m->onOpen = [](FakeMediaPlayer& player, const QString&) { player.startPlaying(60000); };
                media = m;
                return m;
            },
            PlayerTimings{0.01});
        engine->start();
        // Both conditions are needed: the phase must be playing and the opening must be finished
        // before a test reports tracks.
        const bool playing = QTest::qWaitFor([&] { return c().phase == PlayerPhase::playing && !engine->isOpening(); }, 5000);
        // Only a warning, because QVERIFY leaves with a bare return and can't be used in a
        // function that returns a value.
        if (!playing)
            qWarning("the fake player did not start");
        return *engine;
    }
    // May be called only after open(), because there is no engine before that.
    PlayerController& c() { return *engine->controller(); }
};
} // namespace

// Tests track handling from the inside out. First come the functions that turn a track or a delay
// into text, then a controller on its own whose callbacks record what it sends, and last the whole
// engine in a Rig. There the fake player reports its tracks, the engine chooses from them, and the
// choices come back as lists of ids.
class TestTrackLogic : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void labels_data()
    {
        QTest::addColumn<QVariant>("title");
        QTest::addColumn<QVariant>("language");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("label");
        QTest::newRow("title wins") << QVariant(QStringLiteral("English")) << QVariant(QStringLiteral("eng")) << "1"
                                    << QStringLiteral("English");
        QTest::newRow("language code in any case") << QVariant() << QVariant(QStringLiteral("EN")) << "1"
                                                   << QStringLiteral("انگلیسی");
        // The title is trimmed and then looked up like a language code, so " per " is shown as the
        // language's name.
        QTest::newRow("title that is a code") << QVariant(QStringLiteral(" per ")) << QVariant() << "1"
                                              << QStringLiteral("فارسی");
        // A title that is present but empty still keeps the language from being used. The label is
        // then a number, one more than the id: 2 gives ۳.
        QTest::newRow("empty title is present") << QVariant(QString()) << QVariant(QStringLiteral("fa")) << "2"
                                                << QStringLiteral("ترک ۳");
        // A title of spaces counts as empty, and an id that isn't a number can't be counted up, so
        // the id itself is shown.
        QTest::newRow("id not a number") << QVariant(QStringLiteral("  ")) << QVariant() << "x" << QStringLiteral("x");
        // A code missing from the table is shown unchanged.
        QTest::newRow("unknown language kept") << QVariant() << QVariant(QStringLiteral("swe")) << "1"
                                               << QStringLiteral("swe");
        QTest::newRow("korean") << QVariant() << QVariant(QStringLiteral("kor")) << "1" << QStringLiteral("کره‌ای");
        QTest::newRow("nothing") << QVariant() << QVariant() << "0" << QStringLiteral("ترک ۱");
    }
    void labels()
    {
        QFETCH(QVariant, title);
        QFETCH(QVariant, language);
        QFETCH(QString, id);
        QFETCH(QString, label);
        // Tells a missing title from an empty one: a QVariant without a value becomes nullopt,
        // while one that holds an empty string stays a value.
        auto opt = [](const QVariant& v) { return v.isNull() ? std::nullopt : std::optional<QString>(v.toString()); };
        QCOMPARE(trackLabel(opt(title), opt(language), id), label);
        // The size of the table is fixed here, so adding or removing a language means changing
        // this number too.
        QCOMPARE(trackLanguageNames().size(), 30);
    }

    void optionsOfTheMediaTracks()
    {
        // A track that reports an empty title is numbered; one without a title names its language.
        MediaTrack emptyTitle = track("2", "audio", "fa");
        // hasTitle is what marks the empty title as reported. The same track without it gets the
        // language's name two lines below.
        emptyTitle.hasTitle = true;
        QCOMPARE(trackOptionOf(emptyTitle).label, QStringLiteral("ترک ۳"));
        QCOMPARE(trackOptionOf(track("2", "audio", "fa")).label, QStringLiteral("فارسی"));
        // Subtitle tracks of pictures are not offered (the screen draws text only).
        auto sub = [](const char* id, const char* codec) {
            MediaTrack t = track(id, "sub", "fa");
            t.codec = QString::fromLatin1(codec);
            return t;
        };
        const QList<MediaTrack> tracks{sub("1", "hdmv_pgs_subtitle"), sub("2", "dvd_subtitle"), sub("3", "dvb_subtitle"),
                                       sub("4", "subrip"), sub("5", "ass"), track("no", "sub")};
        // Three tracks go because of their picture codecs, and "no" goes although its type is
        // "sub": it stands for no subtitles and is not a track to offer.
        QCOMPARE(selectableTracks(tracks, QStringLiteral("sub")), (QList<MediaTrack>{tracks[3], tracks[4]}));
    }

    void delays_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("text");
        QTest::newRow("quarter back") << -0.25 << "-0.250" << QStringLiteral("\u2066-۰٫۲۵\u2069 ثانیه");
        QTest::newRow("one and a half") << 1.5 << "1.500" << QStringLiteral("\u2066۱٫۵۰\u2069 ثانیه");
        // The property is held to ten seconds but the text is not: the player gets 10.000 while
        // the text, made from the raw seconds, says 12.00.
        QTest::newRow("clamped high") << 12.0 << "10.000" << QStringLiteral("\u2066۱۲٫۰۰\u2069 ثانیه");
        QTest::newRow("clamped low") << -10.5 << "-10.000" << QStringLiteral("\u2066-۱۰٫۵۰\u2069 ثانیه");
        // 0.4 ms rounds to zero whole milliseconds.
        QTest::newRow("whole milliseconds") << 0.0004 << "0.000" << QStringLiteral("\u2066۰٫۰۰\u2069 ثانیه");
        // The property keeps the millisecond. The text has two decimals, where this rounds to
        // zero, and the minus sign goes with it.
        QTest::newRow("small negative") << -0.001 << "-0.001" << QStringLiteral("\u2066۰٫۰۰\u2069 ثانیه");
    }
    void delays()
    {
        QFETCH(double, seconds);
        QFETCH(QString, property);
        QFETCH(QString, text);
        QCOMPARE(delayPropertyText(trackDelayMs(seconds)), property);
        QCOMPARE(delayText(seconds), text);
    }

    void controllerDelaysAndAppearance()
    {
        QList<qint64> sent;
        PlayerControllerCallbacks cb;
        cb.setSubtitleDelay = [&](qint64 ms) { sent << ms; };
        // The sign is turned so that both callbacks can share one list and still be told apart: an
        // audio delay of −250 is recorded as 250.
        cb.setAudioDelay = [&](qint64 ms) { sent << -ms; };
        PlayerController c(film(), 1, 1, 0, cb);
        c.changeSubtitleDelay(12);
        QCOMPARE(c.subtitleDelay, 10.0);
        // Rounded to whole milliseconds: −250.4 becomes −250, and the stored value is the rounded
        // one.
        c.changeAudioDelay(-0.2504);
        QCOMPARE(c.audioDelay, -0.25);
        QCOMPARE(sent, (QList<qint64>{10000, 250}));
        // Each of the four values lies outside its range and is moved to the nearest limit: 3 to
        // 2, 8 to 16, 5 to 3 and 0 to 0.15.
        c.setSubtitleScale(3);
        c.setSubtitleSize(8);
        c.setZoom(5);
        c.setBrightness(0);
        QCOMPARE(c.subtitleScale, 2.0);
        QCOMPARE(c.subtitleFontSize, 16.0);
        QCOMPARE(c.zoom, 3.0);
        QCOMPARE(c.brightness, 0.15);
    }

    // Walks one controller through embedded tracks, external cues and the options. The order
    // matters, because each step starts from the state the one before left.
    void toggleSequence()
    {
        QList<int> applied;
        PlayerControllerCallbacks cb;
        cb.chooseSubtitleTrack = [&](int i) { applied << i; };
        PlayerController c(film(), 1, 1, 0, cb);
        QStringList remembered;
        c.rememberSubtitleLanguage = [&](const QString& l) { remembered << l; };
        // No audio tracks and two subtitle tracks, the second without a language. The first
        // subtitle track is the current one.
        c.setTrackOptions({}, {{"3", "فارسی", "fa"}, {"4", "x", ""}}, -1, 0);
        // Embedded only: off, then the first track again.
        c.toggleSubtitles();
        QCOMPARE(c.subtitleTrackIndex, -1);
        c.toggleSubtitles();
        QCOMPARE(c.subtitleTrackIndex, 0);
        // External cues: shown, hidden, shown again.
        c.attachExternalCues(QStringLiteral("a.srt"), {{0, 1000, QStringLiteral("hi")}});
        QVERIFY(c.externalSubtitlesOn);
        // Attaching external cues switches the embedded track off, so two subtitles are never
        // shown at once here.
        QCOMPARE(c.subtitleTrackIndex, -1);
        QCOMPARE(c.activeCueText(500), QStringLiteral("hi"));
        c.toggleSubtitles();
        QVERIFY(!c.externalSubtitlesOn);
        // Hidden cues give no text but are not thrown away: the next toggle shows them without
        // attaching the file again.
        QCOMPARE(c.activeCueText(500), QString());
        c.toggleSubtitles();
        QVERIFY(c.externalSubtitlesOn);
        // The steps in order: off, the first track, then −1 for attaching, hiding and showing the
        // external cues.
        QCOMPARE(applied, (QList<int>{-1, 0, -1, -1, -1}));
        // The toggle never touches the remembered language; the options do.
        QVERIFY(remembered.isEmpty());
        c.chooseSubtitleOption(1); // a track without a language
        QVERIFY(remembered.isEmpty());
        QVERIFY(!c.externalSubtitlesOn);
        c.chooseSubtitleOption(0);
        // Choosing no track is remembered as "off", not as an empty language.
        c.chooseSubtitleOption(-1);
        QCOMPARE(remembered, (QStringList{"fa", "off"}));
        // An index outside the lists is stored, nothing is asked of the media.
        c.chooseSubtitleOption(7);
        QCOMPARE(c.subtitleTrackIndex, 7);
        QCOMPARE(remembered.size(), 2);
        // The external cues have outlived the choice of embedded tracks and can still be brought
        // back.
        c.showExternalCues();
        QVERIFY(c.externalSubtitlesOn);
        QCOMPARE(c.subtitleTrackIndex, -1);
    }

    void automaticChoices_data()
    {
        QTest::addColumn<QString>("preference");
        QTest::addColumn<QList<MediaTrack>>("tracks");
        QTest::addColumn<QString>("subtitle");
        // "per" and "fa" both mean Persian, but codes are compared as they stand. With the
        // preference "fa" track 6 wins over 5, although 5 comes first.
        const QList<MediaTrack> perThenFa{track("1", "audio", "eng"), track("2", "audio", "per"),
                                          track("5", "sub", "per"), track("6", "sub", "fa")};
        QTest::newRow("exact language") << "fa" << perThenFa << "6";
        QTest::newRow("no exact match: first") << "fa" << QList<MediaTrack>{track("1", "audio"), track("5", "sub", "per")}
                                               << "5";
        QTest::newRow("default: first") << "" << perThenFa << "5";
        // Turning subtitles off is a choice too: the player is told "no" rather than nothing.
        QTest::newRow("off selects no") << "off" << perThenFa << "no";
    }
    void automaticChoices()
    {
        QFETCH(QString, preference);
        QFETCH(QList<MediaTrack>, tracks);
        QFETCH(QString, subtitle);
        Rig rig;
        PlayerEngine& e = rig.open(preference);
        rig.media->emitTracks(tracks);
        // One entry in the list means the choice was made once. The subtitle preference has no say
        // in it: the first audio track wins even where the second is Persian.
        QCOMPARE(rig.media->audioChoices, QStringList{"1"});
        QCOMPARE(rig.media->subtitleChoices, QStringList{subtitle});
        QVERIFY(e.tracks()->isAudioChosen());
        QVERIFY(e.tracks()->isSubtitleChosen());
        // The options follow the media player's lists, labelled from the table.
        QCOMPARE(rig.c().audioTracks.first().id, QStringLiteral("1"));
        // Only the lists that start with an English track have this label to check. In the other
        // row the first track has no language.
        if (tracks.first().language == QLatin1String("eng"))
            QCOMPARE(rig.c().audioTracks.first().label, QStringLiteral("انگلیسی"));
    }

    // Reports track lists again and again to one engine. Each opening gets one automatic choice,
    // made at the first list that has something to choose from, and later lists only refresh the
    // options.
    void choicesOncePerOpenedLink()
    {
        Rig rig;
        PlayerEngine& e = rig.open();
        // A list without selectable tracks sets no mark: a later report still chooses.
        rig.media->emitTracks({track("no", "sub"), track("auto", "audio")});
        QVERIFY(rig.media->audioChoices.isEmpty());
        QVERIFY(!e.tracks()->isAudioChosen());
        QVERIFY(rig.c().audioTracks.isEmpty());
        rig.media->emitTracks({track("1", "audio"), track("7", "sub", "fa")});
        QCOMPARE(rig.media->audioChoices.size(), 1);
        QCOMPARE(rig.c().subtitleTracks.size(), 1);
        // Reported again for the same link: options refreshed, no new choice.
        rig.media->emitTracks({track("1", "audio"), track("2", "audio"), track("7", "sub", "fa")});
        QCOMPARE(rig.c().audioTracks.size(), 2);
        QCOMPARE(rig.media->audioChoices.size(), 1);
        QCOMPARE(rig.media->subtitleChoices.size(), 1);
        // A reopening of the same link chooses again.
        e.reopenAtSource(e.currentLinkIndex());
        // Reopening goes on in the background, so the next list is reported only once the new
        // opening has finished.
        QVERIFY(QTest::qWaitFor([&] { return rig.c().phase == PlayerPhase::playing && !e.isOpening(); }, 5000));
        rig.media->emitTracks({track("1", "audio"), track("7", "sub", "fa")});
        QCOMPARE(rig.media->audioChoices.size(), 2);
        QCOMPARE(rig.media->subtitleChoices.size(), 2);
        // The panel's choices reach the media player by index.
        rig.c().chooseAudioOption(0);
        // Index 0 of the options is turned back into the track's id before it reaches the player.
        QCOMPARE(rig.media->audioChoices.last(), QStringLiteral("1"));
        rig.c().chooseSubtitleOption(-1);
        // The controller's −1 becomes "no" for the player.
        QCOMPARE(rig.media->subtitleChoices.last(), QStringLiteral("no"));
        rig.c().changeSubtitleDelay(-0.25);
        rig.c().changeAudioDelay(1.5);
        // The delay reaches the player in milliseconds-exact text, written as in delays_data():
        // −0.25 s is "-0.250".
        QVERIFY(rig.media->properties.contains(QStringLiteral("sub-delay=-0.250")));
        QVERIFY(rig.media->properties.contains(QStringLiteral("audio-delay=1.500")));
        // The remembered "off" reaches the preferences.
        QCOMPARE(rig.state->prefs().playerPrefs().subtitleLanguage, QStringLiteral("off"));
    }
};

QTEST_MAIN(TestTrackLogic)
#include "tst_track_logic.moc"
