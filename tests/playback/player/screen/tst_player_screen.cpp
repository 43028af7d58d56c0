// The player screen on the engine's fake media player, with every duration
// at a hundredth: the controls rule, the next-episode card and the
// skip-intro button, the route notifier's black page, the teardown's order,
// the seek bar, the lock layer, full screen and the side panels.
#include "playback/player/engine/party_sync.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/player_engine.h"
#include "playback/player/engine/player_engine_overrides.h"
#include "playback/player/open_player.h"
#include "playback/player/panels/choice_strip.h"
#include "playback/player/panels/episodes_panel.h"
#include "playback/player/panels/panel_option.h"
#include "playback/player/panels/player_episode_row.h"
#include "playback/player/panels/settings_panel.h"
#include "playback/player/panels/side_panel_host.h"
#include "playback/player/panels/sources_panel.h"
#include "playback/player/panels/speed_selector.h"
#include "playback/player/player_overlay_layer.h"
#include "playback/player/screen/gesture_feedback.h"
#include "playback/player/screen/lock_layer.h"
#include "playback/player/screen/next_episode_card.h"
#include "playback/player/screen/overlay_button.h"
#include "playback/player/screen/player_gesture_layer.h"
#include "playback/player/screen/player_overlay.h"
#include "playback/player/screen/player_screen_page.h"
#include "playback/player/screen/seek_bar.h"
#include "playback/player/screen/skip_intro_button.h"
#include "playback/player/screen/subtitle_view.h"

#include "core/base/clock.h"
#include "core/base/origin.h"
#include "core/chrome/window_full_screen.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/home_store.h"
#include "library/downloads/downloads_folder.h"
#include "kit/layers/navigator.h"
#include "kit/motion/cross_fade_group.h"
#include "support/fake_media_player.h"
#include "support/navigator_window.h"
#include "support/player_rig.h"
#include "support/silent_service.h"
#include "support/store_folder.h"

#include <QCoro/QCoroTask>
#include <QScopeGuard>
#include <QtTest>

namespace {

Link link(int season, int episode, const QString& quality)
{
    Link l;
    l.id = QStringLiteral("s%1e%2-%3").arg(season).arg(episode).arg(quality);
    l.label = quality;
    l.qualityLabel = quality;
    l.season = season;
    l.episode = episode;
    l.url = serviceOrigin() + QStringLiteral("/media/") + l.id + QStringLiteral(".mp4");
    return l;
}

Title film()
{
    Title t;
    t.id = QStringLiteral("f1");
    t.titleEn = QStringLiteral("Film");
    t.kind = MediaType::movie;
    t.links = {link(0, 0, "1080p"), link(0, 0, "720p")};
    return t;
}

Title series(int seasons = 1)
{
    Title t;
    t.id = QStringLiteral("s1");
    t.titleEn = QStringLiteral("Series");
    t.kind = MediaType::series;
    for (int s = 1; s <= seasons; ++s) {
        Season season;
        season.number = s;
        for (int e = 1; e <= 2; ++e) {
            season.episodes.append(Episode{e, QStringLiteral("Ep %1").arg(e), QString()});
            t.links.append(link(s, e, "720p"));
        }
        t.seasons.append(season);
    }
    return t;
}

// The player rig, recording the teardown's steps as they happen.
struct Rig : PlayerRig
{
    QStringList events;
    QObject listening; // goes first: the pages closing with the rig record nothing

    explicit Rig(QSize window = QSize(1280, 720)) : PlayerRig(window)
    {
        PlayerEngineOverrides o = *playerEngineOverrides();
        o.onEngineCreated = [this](PlayerEngine* engine) {
            QObject::connect(engine, &PlayerEngine::progressReported, &listening, [this] { events << "progress"; });
            QObject::connect(engine, &PlayerEngine::mediaDisposed, &listening, [this] {
                events << "media";
                if (PlayerRouteNotifier::instance().currentPlayer().isEmpty())
                    events << "released";
            });
            QObject::connect(engine, &PlayerEngine::tornDown, &listening, [this, engine] {
                events << QStringLiteral("controller:%1").arg(engine->controller()->isDisposed());
            });
        };
        setPlayerEngineOverrides(o);
    }
};

void clickAt(QWidget* w, QPointF at)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, at.toPoint());
}

// A press and release at the middle of a widget, sent to its window.
void clickOnWindow(NavigatorWindow& win, QWidget* w)
{
    QTest::mouseClick(win.window.windowHandle(), Qt::LeftButton, {}, w->mapTo(&win.window, w->rect().center()));
}

// A party another member is playing the title's first link in, from its start.
PartySnapshot partyOn(const Title& title)
{
    PartySnapshot snapshot;
    snapshot.code = QStringLiteral("abc123");
    snapshot.titleId = title.id;
    snapshot.members = {PartyMember{QStringLiteral("other"), QStringLiteral("Other"), QString()},
                        PartyMember{QString(), QStringLiteral("Me"), QString()}};
    snapshot.state.playing = true;
    snapshot.state.sourceId = title.links.first().id;
    snapshot.state.at = Clock::nowMs();
    snapshot.state.by = QStringLiteral("other");
    snapshot.state.seq = 7;
    snapshot.serverTime = Clock::nowMs();
    return snapshot;
}
} // namespace

class TestPlayerScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void controlsRule()
    {
        Rig rig;
        PlayerScreenPage* page = rig.open(film());
        QVERIFY(page->controlsVisible());
        // Playing with no panel: they hide after the (shortened) 3.2 s.
        QTRY_VERIFY(!page->controlsVisible());
        // Pointer movement on a wide window shows them again.
        QTest::mouseMove(page, QPoint(300, 300));
        QTRY_VERIFY(page->controlsVisible());
        // Paused never hides (the opening's nudges to play may still be running: they find no stream that starts).
        rig.media()->playStarts = false;
        rig.media()->emitPlaying(false);
        QVERIFY(!page->isHideTimerActive());
        QTest::qWait(80);
        QVERIFY(page->controlsVisible());
        rig.media()->emitPlaying(true);
        QTRY_VERIFY(!page->controlsVisible());
        // A panel shows them and keeps them shown.
        page->controller()->togglePanel(PlayerPanel::settings);
        QVERIFY(page->controlsVisible());
        QTest::qWait(80);
        QVERIFY(page->controlsVisible());
        QVERIFY(qobject_cast<SettingsPanel*>(page->panelHost()->content()));
        // Pressing the same button twice closes the panel; they may hide again.
        page->controller()->togglePanel(PlayerPanel::settings);
        QCOMPARE(page->controller()->panel, PlayerPanel::none);
        QTRY_VERIFY(!page->controlsVisible());
    }

    void clicksOnTheVideo()
    {
        Rig rig;
        PlayerScreenPage* page = rig.open(film());
        // Wide window: a click toggles playback and shows the controls.
        clickAt(page, QPointF(640, 360));
        QTRY_VERIFY(!page->controller()->playing);
        QVERIFY(page->controlsVisible());
        // With a panel open, the dim layer's click closes it and leaves playback alone.
        page->controller()->togglePanel(PlayerPanel::sources);
        clickAt(page->panelHost(), QPointF(100, 360));
        QCOMPARE(page->controller()->panel, PlayerPanel::none);
        QVERIFY(!page->controller()->playing);
        // The step buttons seek and record the feedback.
        const qint64 before = page->controller()->positionNotifier->value();
        page->seekByStep(-10);
        QCOMPARE(page->feedbackStep(), -10);
        QCOMPARE(page->feedbackCounter(), 1);
        QCOMPARE(page->controller()->positionNotifier->value(), std::max<qint64>(0, before - 10000));
    }

    void dockedPartyPanelLeavesTheVideoUsable()
    {
        // A compact portrait window docks the party panel under the video.
        Rig rig(QSize(400, 800));
        PlayerScreenPage* page = rig.open(film());
        QWindow* window = rig.win.window.windowHandle();
        auto clickOn = [&](QWidget* w) {
            QTest::mouseClick(window, Qt::LeftButton, {}, w->mapTo(&rig.win.window, w->rect().center()));
        };
        page->showControls();
        clickOn(page->overlay()->partyButton());
        QCOMPARE(page->controller()->panel, PlayerPanel::party);
        QVERIFY(!page->panelHost()->isDimmed());
        rig.win.advance(600);
        const QRect panel = page->panelHost()->surface()->geometry();
        QVERIFY(panel.top() > 0 && panel.bottom() >= page->height() - 1);
        // Play and the step back above the panel work, and the panel stays.
        page->showControls();
        QVERIFY(page->controller()->playing);
        clickOn(page->overlay()->playButton());
        QTRY_VERIFY(!page->controller()->playing);
        QCOMPARE(page->controller()->panel, PlayerPanel::party);
        rig.media()->emitPosition(60000);
        page->showControls();
        clickOn(page->overlay()->stepBackButton());
        QTRY_COMPARE(rig.media()->positionMs(), qint64(50000));
        QCOMPARE(page->controller()->panel, PlayerPanel::party);
        // A press inside the panel (near its top edge, clear of its buttons) stays in it.
        QTest::mouseClick(window, Qt::LeftButton, {},
                          page->mapTo(&rig.win.window, QPoint(panel.center().x(), panel.top() + 4)));
        QCOMPARE(page->controller()->panel, PlayerPanel::party);
    }

    void playAfterTheEndStartsAgain()
    {
        Rig rig;
        PlayerScreenPage* page = rig.open(film());
        auto end = [&] {
            rig.media()->emitPosition(rig.durationMs);
            rig.media()->emitPlaying(false);
            rig.media()->emitCompleted();
            QVERIFY(!page->controller()->playing);
        };
        end();
        page->showControls();
        clickOnWindow(rig.win, page->overlay()->playButton());
        QTRY_VERIFY(page->controller()->playing);
        QCOMPARE(rig.media()->seeks, QList<qint64>{0});
        // Space does the same.
        end();
        QTest::keyClick(page, Qt::Key_Space);
        QTRY_VERIFY(page->controller()->playing);
        QCOMPARE(rig.media()->seeks, (QList<qint64>{0, 0}));
        // Mid-film, play only plays on.
        rig.media()->emitPosition(rig.durationMs / 2);
        QTest::keyClick(page, Qt::Key_Space);
        QTRY_VERIFY(!page->controller()->playing);
        QTest::keyClick(page, Qt::Key_Space);
        QTRY_VERIFY(page->controller()->playing);
        QCOMPARE(rig.media()->seeks.size(), 2);
    }

    void playAfterTheEndInAPartyPublishesOnlyThePlay()
    {
        // A signed-out viewer's state (a party needs one) over a service that
        // keeps the party connecting and never moves the player.
        SilentService service;
        setServiceOrigin(service.origin());
        StoreFolder folder;
        AppState state(folder.store(), std::make_shared<DownloadsFolder>(folder.dir.filePath(QStringLiteral("downloads"))));
        QCoro::waitFor(state.restored().wait());
        auto settle = qScopeGuard([&] {
            const bool settled = QTest::qWaitFor([&] { return !state.home().homeLoading() && !state.storeWritesPending(); }, 5000);
            Q_UNUSED(settled);
        });
        Rig rig;
        setServiceOrigin(service.origin());
        provideAppState(&rig.win.window, &state);
        const Title title = film();
        PlayerScreenPage* page = rig.open(title, 1, 1, partyOn(title));
        PartySync* party = page->engine()->party();
        QVERIFY(party->session());
        QList<PartyState> published;
        connect(party, &PartySync::partyPublished, this, [&](const PartyState& s) { published << s; });
        // The end pauses a party that still says playing, once, at the end.
        auto end = [&] {
            rig.media()->emitPosition(rig.durationMs);
            rig.media()->emitPlaying(false);
            rig.media()->emitCompleted();
            QVERIFY(!page->controller()->playing);
            QVERIFY(published.size() <= 1);
            for (const PartyState& s : published) {
                QVERIFY(!s.playing);
                QCOMPARE(s.position, rig.durationMs / 1000.0);
            }
            published.clear();
        };
        auto playedFromTheStartOnce = [&] {
            QTRY_VERIFY(page->controller()->playing);
            QCOMPARE(rig.media()->seeks.last(), 0);
            QCOMPARE(published.size(), 1);
            QVERIFY(published[0].playing);
            QCOMPARE(published[0].position, 0.0);
            QVERIFY(!party->isSeekPending());
            published.clear();
        };
        // Space at the end plays again from the start and publishes that play only.
        end();
        QTest::keyClick(page, Qt::Key_Space);
        playedFromTheStartOnce();
        // So does the play button.
        end();
        page->showControls();
        clickOnWindow(rig.win, page->overlay()->playButton());
        playedFromTheStartOnce();
    }

    void subtitlesClearTheControlsAndDimWithTheBrightness()
    {
        Rig rig;
        PlayerScreenPage* page = rig.open(film());
        PlayerController* c = page->controller();
        auto bottomGap = [](SubtitleView* v) { return v->height() - v->textBox().bottom(); };
        // Paused: the controls show and stay.
        rig.media()->playStarts = false;
        rig.media()->emitPlaying(false);
        // The media's own line, while a subtitle track is chosen.
        c->setTrackOptions({}, {TrackOption{QStringLiteral("2"), QStringLiteral("فارسی"), QStringLiteral("fa")}}, -1, 0);
        rig.media()->emitSubtitleLines({QStringLiteral("یک خط از زیرنویس فیلم")});
        SubtitleView* media = page->mediaSubtitleView();
        SubtitleView* cues = page->cueView();
        QTRY_VERIFY(media->isVisible());
        QCOMPARE(media->shownText(), QStringLiteral("یک خط از زیرنویس فیلم"));
        rig.win.advance(400);
        QVERIFY(page->controlsVisible());
        QCOMPARE(bottomGap(media), 140.0);
        QVERIFY(media->textBox().top() >= 0 && media->textBox().height() > 0);
        // Playing again, the controls hide: both layers come down to 48.
        rig.media()->playStarts = true;
        rig.media()->emitPlaying(true);
        QTRY_VERIFY(!page->controlsVisible());
        rig.win.advance(400);
        QCOMPARE(bottomGap(media), 48.0);
        // A loaded file's cues take the same places, a whole line inside the view.
        c->attachExternalCues(QStringLiteral("film.srt"),
                              {SubtitleCue{0, rig.durationMs, QStringLiteral("یک خط از فایل زیرنویس")}});
        QTRY_VERIFY(cues->isVisible());
        QVERIFY(!media->isVisible());
        QCOMPARE(cues->shownText(), QStringLiteral("یک خط از فایل زیرنویس"));
        rig.win.advance(400);
        QCOMPARE(bottomGap(cues), 48.0);
        rig.media()->playStarts = false;
        rig.media()->emitPlaying(false);
        QVERIFY(page->controlsVisible());
        rig.win.advance(400);
        QCOMPARE(bottomGap(cues), 140.0);
        QVERIFY(cues->textBox().top() >= 0 && cues->textBox().height() > 0);
        // The line lies over the controls' gradient, not darkened by it: its brightest point is white.
        auto brightest = [&] {
            const QImage shown = page->grab().toImage();
            const QRect box = cues->textBox().toRect().translated(cues->mapTo(page, QPoint(0, 0)));
            int best = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    best = std::max(best, shown.pixelColor(x, y).lightness());
            return best;
        };
        QVERIFY2(brightest() > 240, qPrintable(QString::number(brightest())));
        // Both layers dim with the brightness as the picture does under its veil.
        c->brightness = 0.3;
        c->notifyListeners();
        QCOMPARE(cues->dimming(), (1 - 0.3) * 0.9);
        QCOMPARE(media->dimming(), (1 - 0.3) * 0.9);
        QVERIFY2(brightest() < 110, qPrintable(QString::number(brightest())));
    }

    void volumeKeysShowTheLevel()
    {
        Rig rig;
        PlayerScreenPage* page = rig.open(film());
        PlayerController* c = page->controller();
        c->setVolumeLevel(0.5);
        GestureFeedback* pill = page->keyFeedback();
        QVERIFY(!pill->isVisible());
        QTest::keyClick(page, Qt::Key_Up);
        QVERIFY(pill->isVisible());
        QCOMPARE(pill->level(), c->volume);
        QVERIFY(c->volume > 0.5);
        QVERIFY(page->videoArea().contains(pill->geometry()));
        // It hides once the clock has passed its moment; mute shows 0.
        Clock::advanceForTest(PlayerGestureLayer::kFeedbackHideMs);
        QVERIFY(!pill->isVisible());
        QTest::keyClick(page, Qt::Key_M);
        QVERIFY(pill->isVisible());
        QCOMPARE(pill->level(), 0.0);
        QCOMPARE(pill->icon(), QStringLiteral("volume_off"));
    }

    void panelsOverABlurredStillHideTheControlsUnderThem()
    {
        Rig rig;
        // A red picture stands in for the video.
        PlayerEngineOverrides o = *playerEngineOverrides();
        o.pictureFactory = [](QWidget* parent) {
            auto* picture = new QWidget(parent);
            picture->setAutoFillBackground(true);
            QPalette palette = picture->palette();
            palette.setColor(QPalette::Window, Qt::red);
            picture->setPalette(palette);
            return picture;
        };
        setPlayerEngineOverrides(o);
        PlayerScreenPage* page = rig.open(film());
        // Paused, so the controls stay.
        rig.media()->playStarts = false;
        rig.media()->emitPlaying(false);
        page->showControls();
        rig.win.advance(400);
        QVERIFY(page->overlay()->isVisible());
        // The brightest point of the settings button (its icon or caption), which the panel will cover.
        QWidget* settingsButton = page->overlay()->settingsButton();
        const QImage before = page->grab().toImage();
        QPoint button;
        QColor buttonColour(Qt::black);
        const QRect buttonRect(settingsButton->mapTo(page, QPoint(0, 0)), settingsButton->size());
        for (int y = buttonRect.top(); y <= buttonRect.bottom(); ++y)
            for (int x = buttonRect.left(); x <= buttonRect.right(); ++x)
                if (before.pixelColor(x, y).lightness() > buttonColour.lightness()) {
                    buttonColour = before.pixelColor(x, y);
                    button = QPoint(x, y);
                }
        QVERIFY2(buttonColour.lightness() > 200, qPrintable(buttonColour.name()));
        page->controller()->togglePanel(PlayerPanel::settings);
        rig.win.advance(600);
        // The surface shows the picture's still, blurred, under its 86 % fill.
        const QImage still = page->panelHost()->surfaceStill();
        QCOMPARE(still.size(), page->size());
        const QRect panel = page->panelHost()->surface()->geometry();
        const QColor under = still.pixelColor(panel.center());
        QVERIFY2(under.red() > 200 && under.green() < 60, qPrintable(under.name()));
        // The controls stay (dimmed beside the panel); the one under the panel does not show through it.
        QVERIFY(page->controlsVisible());
        QVERIFY(page->overlay()->isVisible());
        QVERIFY(panel.contains(button));
        const QImage shown = page->grab().toImage();
        const QColor through = shown.pixelColor(button);
        const QColor surface = shown.pixelColor(panel.left() + 8, button.y());
        QVERIFY2(qAbs(through.red() - surface.red()) < 12 && qAbs(through.green() - surface.green()) < 12,
                 qPrintable(through.name() + QLatin1Char(' ') + surface.name()));
    }

    void panelsCrossFade()
    {
        Rig rig;
        PlayerScreenPage* page = rig.open(film());
        PlayerController* c = page->controller();
        SidePanelHost* host = page->panelHost();
        c->togglePanel(PlayerPanel::settings);
        QPointer<QWidget> settings = host->content();
        QCOMPARE(host->contentFade()->opacityOf(settings), 1.0); // opening shows the content at once
        rig.win.advance(500);
        // Another panel: the two trade places over 280 ms of the animation clock.
        c->togglePanel(PlayerPanel::sources);
        QWidget* sources = host->content();
        QVERIFY(qobject_cast<SourcesPanel*>(sources));
        QCOMPARE(host->contentFade()->opacityOf(settings), 1.0);
        QCOMPARE(host->contentFade()->opacityOf(sources), 0.0);
        rig.win.advance(140);
        const qreal out = host->contentFade()->opacityOf(settings);
        const qreal in = host->contentFade()->opacityOf(sources);
        QVERIFY2(out > 0 && out < 1 && in > 0 && in < 1, qPrintable(QStringLiteral("%1 %2").arg(out).arg(in)));
        QVERIFY(host->contentFade()->isSwitching());
        rig.win.advance(160);
        QCOMPARE(host->contentFade()->opacityOf(sources), 1.0);
        QVERIFY(!settings || settings->isHidden());
        QVERIFY(!host->contentFade()->isSwitching());
        // The faded-out panel goes with the next switch.
        c->togglePanel(PlayerPanel::episodes);
        QTRY_VERIFY(!settings);
    }

    void nextEpisodeCard()
    {
        Rig rig;
        PlayerScreenPage* page = rig.open(series(), 1, 1);
        PlayerController* c = page->controller();
        rig.media()->emitPosition(rig.durationMs - 26000);
        QVERIFY(!page->nextEpisodeCard()->isShown());
        rig.media()->emitPosition(rig.durationMs - 25000);
        QVERIFY(page->nextEpisodeCard()->isShown());
        QCOMPARE(page->nextEpisodeCard()->countdownText(), QStringLiteral("قسمت بعد تا ۲۵ ثانیه‌ی دیگر"));
        c->dismissNextEpisode();
        QVERIFY(!page->nextEpisodeCard()->isShown());
        QVERIFY(c->isAutoAdvanceBlocked());
        rig.media()->emitPosition(rig.durationMs - 5000);
        QVERIFY(!page->nextEpisodeCard()->isShown());
        // A film has no card at all.
        PlayerScreenPage* filmPage = rig.open(film());
        rig.media()->emitPosition(rig.durationMs - 10000);
        QVERIFY(!filmPage->nextEpisodeCard()->isShown());
    }

    void skipIntroButton()
    {
        Rig rig;
        PlayerScreenPage* page = rig.open(series());
        // No remembered intro end: 85 s, so from 3 s to just before 82 s.
        for (const auto& [at, shown] : {std::pair{2000, false}, {3000, true}, {81000, true}, {82000, false}}) {
            rig.media()->emitPosition(at);
            QCOMPARE(page->skipIntroButton()->isShown(), shown);
        }
        rig.media()->emitPosition(10000);
        const int seeksBefore = int(rig.media()->seeks.size());
        page->skipIntroButton()->activate();
        QTRY_VERIFY(rig.media()->seeks.size() > seeksBefore);
        QCOMPARE(rig.media()->seeks.last(), qint64(85000));
    }

    void aNewerPlayerTurnsTheOlderBlack()
    {
        Rig rig;
        QPointer<PlayerScreenPage> first = rig.open(film());
        QPointer<FakeMediaPlayer> firstMedia = rig.media();
        QPointer<PlayerScreenPage> second = rig.open(film());
        QVERIFY(first && first->isBlack() && first->isTornDown());
        QVERIFY(!firstMedia || firstMedia->disposed);   // let go, or disposed and not yet deleted
        QVERIFY(!second->isBlack());
        QCOMPARE(PlayerRouteNotifier::instance().currentPlayer(), second->key());
        // The older one's teardown does not release the newer one's route.
        second->teardown();
        QCOMPARE(PlayerRouteNotifier::instance().currentPlayer(), QString());
    }

    void teardownInOrder()
    {
        Rig rig;
        PlayerScreenPage* page = rig.open(film());
        QPointer<FakeMediaPlayer> media = rig.media();
        rig.events.clear();
        const int opened = int(media->opened.size());
        page->closePage();
        rig.win.advance(400);
        // The forced progress report, then the media player, then the route, then the controller.
        QCOMPARE(rig.events, (QStringList{"progress", "media", "released", "controller:1"}));
        QCOMPARE(PlayerRouteNotifier::instance().currentPlayer(), QString());
        QTest::qWait(100);
        if (media) {
            QVERIFY(media->disposed);
            QCOMPARE(int(media->opened.size()), opened);
        }
    }

    void seekBarSeeksOnEveryMove()
    {
        Rig rig;
        PlayerScreenPage* page = rig.open(film());
        SeekBar* bar = page->overlay()->seekBar();
        PlayerController* c = page->controller();
        const qreal w = bar->trackWidth();
        const qint64 d = c->effectiveDuration();
        const int y = bar->height() / 2;
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(int(w / 2), y));
        QCOMPARE(c->positionNotifier->value(), qint64(std::llround(d * std::round(w / 2) / w)));
        QCOMPARE(rig.media()->seeks.size(), 1);
        QMouseEvent move1(QEvent::MouseMove, QPointF(w + 50, y), bar->mapToGlobal(QPointF(w + 50, y)), Qt::NoButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(bar, &move1);
        QCOMPARE(c->positionNotifier->value(), d);
        QCOMPARE(bar->dragFraction(), std::optional<qreal>(1.0));
        QMouseEvent move2(QEvent::MouseMove, QPointF(-30, y), bar->mapToGlobal(QPointF(-30, y)), Qt::NoButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(bar, &move2);
        QCOMPARE(c->positionNotifier->value(), qint64(0));
        QCOMPARE(rig.media()->seeks.size(), 3);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(0, y));
        QVERIFY(!bar->dragFraction());
        // A press at the right end seeks to the full duration.
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(int(w), y));
        QCOMPARE(c->positionNotifier->value(), d);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(int(w), y));
        QCOMPARE(bar->remainingText(), QStringLiteral("-۰۰:۰۰"));
    }

    void positionRepaintsOnlyTheSeekBar()
    {
        Rig rig;
        PlayerScreenPage* page = rig.open(film());
        page->showControls();
        QApplication::processEvents();
        QTest::qWait(20);
        const int overlayPaints = page->overlay()->paintCount();
        const int barPaints = page->overlay()->seekBar()->paintCount();
        for (int i = 1; i <= 5; ++i) {
            rig.media()->emitPosition(i * 1000);
            page->repaint(); // flushes what the position change asked for
        }
        QVERIFY(page->overlay()->seekBar()->paintCount() > barPaints);
        // The rest of the overlay is drawn from its kept picture, even when the whole page repaints.
        QCOMPARE(page->overlay()->paintCount() - overlayPaints, 0);
    }

    void lockLayer()
    {
        Rig rig;
        PlayerScreenPage* page = rig.open(film());
        LockLayer* lock = page->lockLayer();
        // The hint's 2.5 s pass on the manual clock only: it stands still unless the test moves it.
        const qint64 t0 = QDateTime::currentMSecsSinceEpoch();
        Clock::setForTest([t0] { return t0; });
        const auto restoreClock = qScopeGuard([] { Clock::resetForTest(); });
        lock->setHideDelayMs(2500);
        page->controller()->setLocked(true);
        QVERIFY(lock->isVisible());
        QVERIFY(lock->isHintVisible());
        // Taps, drags and wheels stop at the layer: playback goes on.
        clickAt(lock, QPointF(640, 400));
        QTest::mouseMove(lock, QPoint(700, 420));
        QVERIFY(page->controller()->playing);
        QVERIFY(lock->isHintVisible());
        // The hint hides once the clock has passed the 2.5 s, and a tap shows it again.
        Clock::advanceForTest(2499);
        QVERIFY(lock->isHintVisible());
        Clock::advanceForTest(1);
        QVERIFY(!lock->isHintVisible());
        clickAt(lock, QPointF(640, 400));
        QVERIFY(lock->isHintVisible());
        QVERIFY(lock->isHideTimerActive());
        // A tap on the visible hint unlocks.
        clickAt(lock, lock->hintRect().center());
        QVERIFY(!page->controller()->locked);
        QVERIFY(!lock->isVisible());
    }

    void fullScreen()
    {
        Rig rig;
        registerAppWindow(&rig.win.window);
        PlayerScreenPage* page = rig.open(film());
        QVERIFY(!page->fullScreen());
        page->overlay()->fullScreenButton()->activate();
        QTRY_VERIFY(page->fullScreen());
        QCOMPARE(page->overlay()->fullScreenButton()->tooltipText(), QStringLiteral("خروج از تمام‌صفحه (F)"));
        page->controller()->togglePanel(PlayerPanel::settings);
        // Back leaves full screen first, then closes the panel, then the page.
        page->handleBack();
        QTRY_VERIFY(!page->fullScreen());
        QCOMPARE(page->controller()->panel, PlayerPanel::settings);
        page->handleBack();
        QCOMPARE(page->controller()->panel, PlayerPanel::none);
        QVERIFY(!page->isTornDown());
        registerAppWindow(nullptr);
    }

    void settingsPanel()
    {
        Rig rig;
        PlayerScreenPage* page = rig.open(film());
        PlayerController* c = page->controller();
        c->togglePanel(PlayerPanel::settings);
        auto* panel = qobject_cast<SettingsPanel*>(page->panelHost()->content());
        QVERIFY(panel);
        SpeedSelector* speed = panel->speedSelector();
        QCOMPARE(speed->selectedIndex(), 2);
        clickAt(speed, speed->stopRect(5).center());
        QCOMPARE(c->rate, 2.0);
        QCOMPARE(speed->selectedIndex(), 5);
        QCOMPARE(rig.media()->speed, 2.0);
        // A click inside the panel leaves it open.
        QCOMPARE(c->panel, PlayerPanel::settings);
        // Seek steps: 10 selected by default; a tap on 30 sets it.
        QVERIFY(panel->stepOptions()[1]->isSelected());
        panel->stepOptions()[3]->activate();
        QCOMPARE(c->seekStep, 30);
        QVERIFY(panel->stepOptions()[3]->isSelected());
        QCOMPARE(page->overlay()->stepBackButton()->icon().name, QStringLiteral("replay_30"));
    }

    void sourcesPanel()
    {
        Rig rig;
        PlayerScreenPage* page = rig.open(film());
        PlayerController* c = page->controller();
        c->togglePanel(PlayerPanel::sources);
        auto* panel = qobject_cast<SourcesPanel*>(page->panelHost()->content());
        QVERIFY(panel);
        QCOMPARE(panel->entries(), (QList<int>{0, 1}));
        QVERIFY(panel->options()[0]->isSelected());
        QVERIFY(panel->hasReportButton());
        // Picking the other version reopens there and closes the panel.
        panel->options()[1]->activate();
        QCOMPARE(c->panel, PlayerPanel::none);
        QTRY_COMPARE(c->sourceIndex, 1);
        // Without a current link: nothing selected, no report button.
        c->sourceIndex = -1;
        c->togglePanel(PlayerPanel::sources);
        panel = qobject_cast<SourcesPanel*>(page->panelHost()->content());
        QVERIFY(!panel->hasReportButton());
        QVERIFY(!panel->options()[0]->isSelected() && !panel->options()[1]->isSelected());
    }

    void episodesPanel_data()
    {
        QTest::addColumn<int>("seasons");
        QTest::addColumn<QList<int>>("chips");
        QTest::newRow("one season") << 1 << QList<int>{};
        QTest::newRow("two seasons") << 2 << QList<int>{1, 2};
    }
    void episodesPanel()
    {
        QFETCH(int, seasons);
        Rig rig;
        PlayerScreenPage* page = rig.open(series(seasons), 1, 2);
        page->controller()->togglePanel(PlayerPanel::episodes);
        auto* panel = qobject_cast<EpisodesPanel*>(page->panelHost()->content());
        QVERIFY(panel);
        QTEST(panel->seasonChips(), "chips");
        QCOMPARE(panel->selectedSeason(), std::optional<int>(1));
        QCOMPARE(panel->rows().size(), 2);
        QVERIFY(!panel->rows()[0]->isCurrent());
        QVERIFY(panel->rows()[1]->isCurrent());
        QCOMPARE(panel->rows()[1]->chipTexts(), QStringList{"720P"});
        if (seasons < 2)
            return;
        // A click on the second season's chip: the same row selects it, animating on the clock.
        rig.win.advance(600);
        ChoiceStrip* row = panel->seasonRow();
        QVERIFY(row && row->isVisible());
        const QPoint at = row->mapTo(&rig.win.window, row->entryRects()[1].center().toPoint());
        QTest::mouseClick(rig.win.window.windowHandle(), Qt::LeftButton, {}, at);
        QCOMPARE(panel->selectedSeason(), std::optional<int>(2));
        QCOMPARE(panel->seasonRow(), row);
        QCOMPARE(row->selectedIndex(), 1);
        rig.win.advance(140);
        QVERIFY(row->changeProgress() > 0 && row->changeProgress() < 1);
        rig.win.advance(160);
        QCOMPARE(row->changeProgress(), 1.0);
        QVERIFY(!panel->rows()[0]->isCurrent());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    TestPlayerScreen test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_player_screen.moc"
