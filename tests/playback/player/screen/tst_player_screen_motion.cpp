// The player screen's motion on the manual animation clock: the loading and
// error views cross-fading as the phase changes, the play/pause icon's
// switch, the skip-intro button rising above the controls, and the time
// label's tabular digits.
#include "core/base/launch.h"
#include "core/base/origin.h"
#include "core/state/app_state.h"
#include "kit/motion/cross_fade_group.h"
#include "kit/tokens/motion_tokens.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/player_engine.h"
#include "playback/player/engine/player_engine_overrides.h"
#include "playback/player/player_overlay_layer.h"
#include "playback/player/screen/next_episode_card.h"
#include "playback/player/screen/overlay_button.h"
#include "playback/player/screen/player_error_view.h"
#include "playback/player/screen/player_loading_view.h"
#include "playback/player/screen/player_overlay.h"
#include "playback/player/screen/player_screen_page.h"
#include "playback/player/screen/seek_bar.h"
#include "playback/player/screen/skip_intro_button.h"

#include "kit/layers/navigator.h"
#include "support/fake_media_player.h"
#include "support/navigator_window.h"

#include <QTcpServer>
#include <QtTest>

namespace {
constexpr qint64 kDuration = 45 * 60 * 1000;

QString deadOrigin()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

Title title(bool series)
{
    Title t;
    t.id = series ? QStringLiteral("s1") : QStringLiteral("f1");
    t.titleEn = QStringLiteral("Title");
    t.kind = series ? MediaType::series : MediaType::movie;
    Season season;
    season.number = 1;
    for (int e = 1; e <= (series ? 2 : 1); ++e) {
        Link l;
        l.id = QStringLiteral("l%1").arg(e);
        l.label = l.qualityLabel = QStringLiteral("720p");
        l.url = serviceOrigin() + QStringLiteral("/media/l%1.mp4").arg(e);
        if (series) {
            season.episodes.append(Episode{e, QStringLiteral("Ep %1").arg(e), QString()});
            l.season = 1;
            l.episode = e;
        }
        t.links.append(l);
    }
    if (series)
        t.seasons.append(season);
    return t;
}

// A navigator window (animations by hand) whose player pages open fake media
// players that play, hold (never start) or fail, as `opens` says at each open.
struct Rig
{
    enum class Open { play, hold, fail };
    Open opens = Open::play;
    QList<QPointer<FakeMediaPlayer>> medias;
    NavigatorWindow win{NavigatorWindowSetup{QSize(1280, 720)}};

    explicit Rig(double timingScale = 0.1)
    {
        setServiceOrigin(deadOrigin());
        PlayerEngineOverrides o;
        o.timings = PlayerTimings{timingScale};
        o.mediaFactory = [this](QObject* parent) {
            auto* m = new FakeMediaPlayer(parent);
            m->onOpen = [this](FakeMediaPlayer& player, const QString&) {
                if (opens == Open::play)
                    player.startPlaying(kDuration);
                else if (opens == Open::fail)
                    player.emitError(QStringLiteral("Failed to open the stream."));
            };
            medias << m;
            return m;
        };
        setPlayerEngineOverrides(o);
    }
    ~Rig() { setPlayerEngineOverrides(std::nullopt); }

    PlayerScreenPage* open(bool series = false)
    {
        const PlayerScreen screen{title(series), 1, 1, 0, std::nullopt, std::nullopt, QStringLiteral("motion")};
        PlayerRouteNotifier::instance().setCurrentPlayer(screen.key);
        win.nav->pushRoute(std::make_unique<Route>([screen] { return new PlayerScreenPage(screen); }), false);
        auto* page = qobject_cast<PlayerScreenPage*>(win.nav->topRoute()->page());
        if (!QTest::qWaitFor([&] { return page->controller() && page->phaseViews(); }, 5000))
            qWarning("the player did not start");
        return page;
    }
    // Waits for the phase; connecting stands for both phases of the loading view.
    bool reach(PlayerScreenPage* page, PlayerPhase phase)
    {
        const bool reached = QTest::qWaitFor([&] {
            const PlayerPhase now = page->controller()->phase;
            return now == phase || (phase == PlayerPhase::connecting && now == PlayerPhase::buffering);
        }, 10000);
        if (!reached)
            qWarning("phase %d instead of %d", int(page->controller()->phase), int(phase));
        return reached;
    }
    FakeMediaPlayer* media() const { return medias.last(); }
};

// The icons a button draws now, as "name@opacity" with the opacity in hundredths.
QStringList shownIcons(const OverlayButton* button)
{
    QStringList out;
    for (const auto& [icon, share] : button->shownIcons())
        out << QStringLiteral("%1@%2").arg(icon.name).arg(qRound(share * 100));
    return out;
}

qreal curved(qreal linear)
{
    return Motion::emphasizedDecelerate().valueForProgress(linear);
}
} // namespace

class TestPlayerScreenMotion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The phase view switches over 520 ms: the new view fades in along the
    // entrance curve while the old one fades out as fast, then is hidden.
    void phaseViewsCrossFade_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("connecting → playing") << "loading" << "none";
        QTest::newRow("playing → error") << "none" << "error";
        QTest::newRow("error → connecting (retry)") << "error" << "loading";
    }
    void phaseViewsCrossFade()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        Rig rig;
        rig.opens = from == "loading" ? Rig::Open::hold : from == "error" ? Rig::Open::fail : Rig::Open::play;
        PlayerScreenPage* page = rig.open();
        const PlayerPhase start = from == "loading" ? PlayerPhase::connecting
                                  : from == "error" ? PlayerPhase::error : PlayerPhase::playing;
        QVERIFY(rig.reach(page, start));
        rig.win.advance(600); // whatever came before has settled
        CrossFadeGroup* views = page->phaseViews();
        QWidget* loading = page->loadingView();
        QWidget* error = page->errorView();
        auto viewOf = [&](const QString& name) -> QWidget* {
            return name == "loading" ? loading : name == "error" ? error : nullptr;
        };
        QCOMPARE(views->current(), viewOf(from));
        if (QWidget* old = viewOf(from))
            QCOMPARE(views->opacityOf(old), 1.0);

        // The switch.
        if (to == "none") {
            rig.media()->startPlaying(kDuration);
            QVERIFY(rig.reach(page, PlayerPhase::playing));
        } else if (to == "error") {
            rig.opens = Rig::Open::fail;
            rig.media()->emitError(QStringLiteral("Stream lost."));
            QVERIFY(rig.reach(page, PlayerPhase::error));
        } else {
            rig.opens = Rig::Open::hold;
            launchDetached(page->engine()->retryPlayback(), "retry");
            QVERIFY(rig.reach(page, PlayerPhase::connecting));
        }
        QWidget* incoming = viewOf(to);
        QWidget* outgoing = viewOf(from);
        QCOMPARE(views->current(), incoming);

        // A quarter of the way: the new view at the curve's quarter, the old one at its mirror image.
        rig.win.advance(130);
        if (incoming) {
            QVERIFY(incoming->isVisible());
            QVERIFY(qAbs(views->opacityOf(incoming) - curved(0.25)) < 0.03);
            QVERIFY(!incoming->testAttribute(Qt::WA_TransparentForMouseEvents));
        }
        if (outgoing) {
            QVERIFY(outgoing->isVisible());
            QVERIFY(qAbs(views->opacityOf(outgoing) - (1 - curved(0.25))) < 0.03);
            // On its way out it takes no clicks.
            QVERIFY(outgoing->testAttribute(Qt::WA_TransparentForMouseEvents));
        }

        // At the end: the new view opaque, the old one hidden.
        rig.win.advance(400);
        if (incoming) {
            QCOMPARE(views->opacityOf(incoming), 1.0);
            QVERIFY(incoming->isVisible());
        }
        if (outgoing) {
            QCOMPARE(views->opacityOf(outgoing), 0.0);
            QVERIFY(!outgoing->isVisible());
        }
        QVERIFY(!views->isSwitching());
    }

    // Playing and pausing cross-fade the play/pause icon over 160 ms; the tooltip changes at once.
    void playPauseIconSwitches()
    {
        Rig rig(1);
        PlayerScreenPage* page = rig.open();
        QVERIFY(rig.reach(page, PlayerPhase::playing));
        rig.win.advance(200);
        OverlayButton* play = page->overlay()->playButton();
        QCOMPARE(shownIcons(play), QStringList{"pause@100"});

        rig.media()->emitPlaying(false);
        QTRY_VERIFY(!page->controller()->playing);
        QCOMPARE(play->tooltipText(), QStringLiteral("پخش (Space)"));
        rig.win.advance(80);
        QCOMPARE(shownIcons(play), (QStringList{"pause@50", "play_arrow@50"}));
        rig.win.advance(80);
        QCOMPARE(shownIcons(play), QStringList{"play_arrow@100"});
        QVERIFY(!play->isSwitchingIcon());

        // Back to playing, and the other way round.
        rig.media()->emitPlaying(true);
        QTRY_VERIFY(page->controller()->playing);
        QVERIFY(play->isSwitchingIcon());
        rig.win.advance(160);
        QCOMPARE(shownIcons(play), QStringList{"pause@100"});
    }

    // The skip-intro button and the next-episode card fade in when their time
    // comes and are hidden once faded out.
    void cardsFadeInAndOut_data()
    {
        QTest::addColumn<bool>("skipIntro");
        QTest::addColumn<qint64>("inside");
        QTest::addColumn<qint64>("outside");
        QTest::newRow("skip intro") << true << qint64(10000) << qint64(100000);
        QTest::newRow("next episode") << false << kDuration - 20000 << qint64(100000);
    }
    void cardsFadeInAndOut()
    {
        QFETCH(bool, skipIntro);
        QFETCH(qint64, inside);
        QFETCH(qint64, outside);
        Rig rig(1);
        PlayerScreenPage* page = rig.open(true);
        QVERIFY(rig.reach(page, PlayerPhase::playing));
        QWidget* card = skipIntro ? static_cast<QWidget*>(page->skipIntroButton())
                                  : static_cast<QWidget*>(page->nextEpisodeCard());
        QVERIFY(!card->isVisible());
        rig.media()->emitPosition(inside);
        rig.win.advance(140);
        QVERIFY(card->isVisible());
        rig.win.advance(200);
        QVERIFY(card->isVisible());
        QVERIFY(!card->testAttribute(Qt::WA_TransparentForMouseEvents));
        rig.media()->emitPosition(outside);
        rig.win.advance(140);
        QVERIFY(card->isVisible()); // still fading out
        QVERIFY(card->testAttribute(Qt::WA_TransparentForMouseEvents));
        rig.win.advance(200);
        QVERIFY(!card->isVisible());
    }

    // The skip-intro button sits 130 px above the bottom while the controls
    // show and 40 px while they are hidden, moving over 280 ms.
    void skipIntroRisesWithTheControls()
    {
        Rig rig(1);
        PlayerScreenPage* page = rig.open(true);
        QVERIFY(rig.reach(page, PlayerPhase::playing));
        rig.media()->emitPosition(10000);
        SkipIntroButton* skip = page->skipIntroButton();
        QVERIFY(skip->isShown());
        rig.win.advance(300);
        const int bottom = page->height();
        QCOMPARE(skip->geometry().bottom() + 1, bottom - SkipIntroButton::kGapWithControls);

        page->toggleControls(); // hidden
        QVERIFY(!page->controlsVisible());
        rig.win.advance(140);
        const qreal midGap = 130 - 90 * Motion::standardCurve().valueForProgress(0.5);
        QVERIFY2(qAbs(skip->bottomGap() - midGap) < 4, qPrintable(QString::number(skip->bottomGap())));
        QCOMPARE(skip->geometry().bottom() + 1, bottom - int(std::lround(skip->bottomGap())));
        rig.win.advance(150);
        QCOMPARE(skip->geometry().bottom() + 1, bottom - SkipIntroButton::kGapWithoutControls);

        page->showControls();
        rig.win.advance(300);
        QCOMPARE(skip->geometry().bottom() + 1, bottom - SkipIntroButton::kGapWithControls);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    TestPlayerScreenMotion test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_player_screen_motion.moc"
