// The player's layers as the window shows them: the skip-intro button and
// the next-episode card stay under every side panel and under the lock
// layer, the overlay draws nothing under a panel, the subtitle line stays
// clear of the prompts and the controls at 1280 and 420 px (with the party
// panel docked too), and a new episode starts without the last one's line.
// CTest runs it offscreen and again in a real X window.
#include "kit/controls/play_button.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/panels/side_panel_host.h"
#include "playback/player/screen/lock_layer.h"
#include "playback/player/screen/next_episode_card.h"
#include "playback/player/screen/overlay_button.h"
#include "playback/player/screen/player_overlay.h"
#include "playback/player/screen/player_screen_page.h"
#include "playback/player/screen/skip_intro_button.h"
#include "playback/player/screen/source_chip.h"
#include "playback/player/screen/subtitle_view.h"

#include "core/base/origin.h"
#include "support/fake_media_player.h"
#include "support/frozen_clock.h"
#include "support/player_rig.h"

#include <QtTest>

Q_DECLARE_METATYPE(PlayerPanel)

namespace {
constexpr qint64 kMinute = 60 * 1000;
const QString kLine = QStringLiteral("کجا بودی؟ همه دنبالت می‌گشتند");

Title series()
{
    Title t;
    t.id = QStringLiteral("s1");
    t.titleEn = QStringLiteral("Harbor Lights");
    t.kind = MediaType::series;
    Season season;
    season.number = 1;
    for (int e = 1; e <= 2; ++e) {
        season.episodes.append(Episode{e, QStringLiteral("Ep %1").arg(e), QString()});
        Link l;
        l.id = QStringLiteral("s1e%1").arg(e);
        l.label = l.qualityLabel = QStringLiteral("720p");
        l.season = 1;
        l.episode = e;
        l.url = serviceOrigin() + QStringLiteral("/media/") + l.id + QStringLiteral(".mp4");
        t.links.append(l);
    }
    t.seasons.append(season);
    return t;
}

// A widget's rectangle in its window.
QRect inWindow(const QWidget* w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

QRect inWindow(const QWidget* w, const QRectF& r)
{
    return r.toAlignedRect().translated(w->mapTo(w->window(), QPoint(0, 0)));
}

void clickOn(PlayerRig& rig, QWidget* w)
{
    QTest::mouseClick(rig.win.window.windowHandle(), Qt::LeftButton, {}, w->mapTo(&rig.win.window, w->rect().center()));
}

// The control a viewer clicks to open each panel.
QWidget* openerOf(PlayerOverlay* overlay, PlayerPanel panel)
{
    switch (panel) {
    case PlayerPanel::subtitles: return overlay->subtitlesButton();
    case PlayerPanel::settings: return overlay->settingsButton();
    case PlayerPanel::sources: return overlay->sourceChip();
    case PlayerPanel::episodes: return overlay->episodesButton();
    case PlayerPanel::party: return overlay->partyButton();
    case PlayerPanel::none: break;
    }
    return nullptr;
}

// Pixels inside `r` whose colour differs between the two pictures by more than a little.
int differing(const QImage& a, const QImage& b, const QRect& r)
{
    int count = 0;
    const QRect inside = r & a.rect() & b.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (qAbs(p.red() - q.red()) > 8 || qAbs(p.green() - q.green()) > 8 || qAbs(p.blue() - q.blue()) > 8)
                ++count;
        }
    return count;
}

int brightest(const QImage& image, const QRect& r)
{
    int best = 0;
    const QRect inside = r & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            best = std::max(best, image.pixelColor(x, y).lightness());
    return best;
}

// Paused (the controls stay shown) at `ms`.
void pauseAt(PlayerRig& rig, qint64 ms)
{
    rig.media()->playStarts = false;
    rig.media()->emitPlaying(false);
    rig.media()->emitPosition(ms);
}

// Whether the widgets lie in this order from back to front among their siblings.
bool stackedInOrder(const QList<QWidget*>& order)
{
    for (int i = 1; i < order.size(); ++i) {
        const QObjectList& siblings = order[i]->parentWidget()->children();
        if (siblings.indexOf(order[i - 1]) >= siblings.indexOf(order[i]))
            return false;
    }
    return true;
}
} // namespace

class TestPlayerLayers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void promptsStayUnderPanels_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<PlayerPanel>("panel");
        for (const QSize size : {QSize(1280, 800), QSize(420, 860)})
            for (const auto& [name, panel] : {std::pair{"subtitles", PlayerPanel::subtitles},
                                              {"settings", PlayerPanel::settings}, {"sources", PlayerPanel::sources},
                                              {"episodes", PlayerPanel::episodes}, {"party", PlayerPanel::party}})
                QTest::addRow("%d %s", size.width(), name) << size << panel;
    }
    void promptsStayUnderPanels()
    {
        QFETCH(QSize, size);
        QFETCH(PlayerPanel, panel);
        PlayerRig rig(size);
        rig.durationMs = kMinute;
        PlayerScreenPage* page = rig.open(series());
        NextEpisodeCard* card = page->nextEpisodeCard();
        SkipIntroButton* skip = page->skipIntroButton();
        // 40 s into a one-minute episode: the button (to 82 s) and the card (the last 25 s) both show.
        pauseAt(rig, 40000);
        QVERIFY(card->isShown() && skip->isShown());
        rig.win.advance(400);
        clickOn(rig, openerOf(page->overlay(), panel));
        QCOMPARE(page->controller()->panel, panel);
        rig.win.advance(600);

        // One order, which the prompts' showing did not change: the panels and the lock in front.
        const QList<QWidget*> order = page->layers().order();
        QVERIFY(stackedInOrder(order));
        QVERIFY(order.indexOf(page->panelHost()) > order.indexOf(card));
        QVERIFY(order.indexOf(page->panelHost()) > order.indexOf(skip));
        QCOMPARE(order.last(), page->lockLayer());

        // Where the panel lies, the window shows the same with the prompts as without them.
        const QRect surface = inWindow(page->panelHost()->surface());
        const QImage with = rig.shown();
        pauseAt(rig, 1000);
        QVERIFY(!card->isShown() && !skip->isShown());
        rig.win.advance(400);
        const QImage without = rig.shown();
        const bool docked = panel == PlayerPanel::party && size.height() > size.width();
        for (QWidget* prompt : {static_cast<QWidget*>(card), static_cast<QWidget*>(skip)}) {
            const QRect under = inWindow(prompt) & surface;
            if (docked) {
                // The docked party panel leaves the video, and the prompts in it, in view above it.
                QVERIFY(under.isEmpty());
                QVERIFY(page->videoArea().contains(prompt->geometry().topLeft()));
                continue;
            }
            QVERIFY(!under.isEmpty());
            QCOMPARE(differing(with, without, under), 0);
        }
    }

    void overlayDrawsNothingUnderAPanel_data()
    {
        promptsStayUnderPanels_data();
    }
    void overlayDrawsNothingUnderAPanel()
    {
        QFETCH(QSize, size);
        QFETCH(PlayerPanel, panel);
        PlayerRig rig(size);
        PlayerScreenPage* page = rig.open(series());
        pauseAt(rig, 5 * kMinute);
        rig.win.advance(400);
        clickOn(rig, openerOf(page->overlay(), panel));
        rig.win.advance(600);
        // The panel's picture over a hidden overlay and over a shown one: the same.
        const QRect surface = inWindow(page->panelHost()->surface());
        const QImage over = rig.shown();
        page->overlay()->hide();
        const QImage bare = rig.shown();
        page->overlay()->show();
        QCOMPARE(differing(over, bare, surface), 0);
        // Beside it the controls still show.
        int beside = 0;
        for (const QRect& r : QRegion(inWindow(page->overlay())).subtracted(surface))
            beside += differing(over, bare, r);
        QVERIFY(beside > 0);
    }

    void lockLayerCoversThePrompts_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280") << QSize(1280, 800);
        QTest::newRow("420") << QSize(420, 860);
    }
    void lockLayerCoversThePrompts()
    {
        QFETCH(QSize, size);
        PlayerRig rig(size);
        rig.durationMs = kMinute;
        PlayerScreenPage* page = rig.open(series());
        PlayerController* c = page->controller();
        SkipIntroButton* skip = page->skipIntroButton();
        NextEpisodeCard* card = page->nextEpisodeCard();
        pauseAt(rig, 40000);
        rig.win.advance(400);
        QVERIFY(skip->isVisible() && card->isVisible());
        const QRect skipRect = inWindow(skip);
        const QRect cardRect = inWindow(card);
        // Compact windows lock with the overlay's button; wide ones have none.
        if (page->isCompact())
            clickOn(rig, page->overlay()->lockButton());
        else
            c->setLocked(true);
        QVERIFY(c->locked);
        rig.win.advance(400);
        QCOMPARE(page->layers().order().last(), page->lockLayer());
        QVERIFY(stackedInOrder(page->layers().order()));
        // A press where the button was reaches the lock layer, not the button.
        const int seeks = int(rig.media()->seeks.size());
        QTest::mouseClick(rig.win.window.windowHandle(), Qt::LeftButton, {}, skipRect.center());
        QCOMPARE(int(rig.media()->seeks.size()), seeks);
        QVERIFY(page->lockLayer()->isHintVisible());
        // Locked, the window shows the same where the prompts were as when they would not show at all.
        const QImage locked = rig.shown();
        pauseAt(rig, 1000);
        rig.win.advance(400);
        const QImage early = rig.shown();
        QCOMPARE(differing(locked, early, skipRect), 0);
        QCOMPARE(differing(locked, early, cardRect), 0);
    }

    void subtitlesStayReadable_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("controls");
        QTest::addColumn<QString>("prompts");
        QTest::addColumn<bool>("docked");
        for (const QSize size : {QSize(1280, 800), QSize(420, 860)})
            for (const bool controls : {true, false})
                for (const char* prompts : {"none", "skip", "card", "both"})
                    QTest::addRow("%d %s %s", size.width(), controls ? "controls" : "bare", prompts)
                        << size << controls << QString::fromLatin1(prompts) << false;
        // The party panel docked under a video 236 px high, where the controls stay while it is
        // open; the card takes most of such a video, and the line keeps clear of the top controls.
        for (const char* prompts : {"none", "skip", "card"})
            QTest::addRow("420 docked %s", prompts) << QSize(420, 860) << true << QString::fromLatin1(prompts) << true;
    }
    void subtitlesStayReadable()
    {
        QFETCH(QSize, size);
        QFETCH(bool, controls);
        QFETCH(QString, prompts);
        QFETCH(bool, docked);
        PlayerRig rig(size);
        // The button shows from 3 s to 82 s, the card in the last 25 s.
        rig.durationMs = prompts == QLatin1String("both") ? kMinute : 45 * kMinute;
        const qint64 at = prompts == QLatin1String("skip") ? 10000
            : prompts == QLatin1String("card")             ? rig.durationMs - 20000
            : prompts == QLatin1String("both")             ? 40000
                                                           : 5 * kMinute;
        PlayerScreenPage* page = rig.open(series());
        PlayerController* c = page->controller();
        if (docked) {
            clickOn(rig, page->overlay()->partyButton());
            QCOMPARE(c->panel, PlayerPanel::party);
        }
        if (controls) {
            pauseAt(rig, at);
        } else {
            rig.media()->emitPosition(at);
            QTRY_VERIFY(!page->controlsVisible());
        }
        c->setTrackOptions({}, {TrackOption{QStringLiteral("2"), QStringLiteral("فارسی"), QStringLiteral("fa")}}, -1, 0);
        rig.media()->emitSubtitleLines({kLine});
        rig.win.advance(600);
        QCOMPARE(page->controlsVisible(), controls);
        SubtitleView* line = page->mediaSubtitleView();
        QVERIFY(line->isVisible());
        QCOMPARE(line->shownText(), kLine);

        const QRect ink = inWindow(line, line->inkBox());
        QVERIFY(!ink.isEmpty());
        // Inside the video, clear of every prompt that shows.
        QVERIFY2(inWindow(page, page->videoArea()).contains(ink), qPrintable(QStringLiteral("%1,%2 %3x%4")
                    .arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
        QCOMPARE(page->skipIntroButton()->isShown(), prompts == QLatin1String("skip") || prompts == QLatin1String("both"));
        QCOMPARE(page->nextEpisodeCard()->isShown(), prompts == QLatin1String("card") || prompts == QLatin1String("both"));
        const bool shortVideoWithCard = docked && page->nextEpisodeCard()->isShown();
        for (QWidget* prompt : {static_cast<QWidget*>(page->skipIntroButton()), static_cast<QWidget*>(page->nextEpisodeCard())})
            if (prompt->isVisible() && !shortVideoWithCard)
                QVERIFY(!ink.intersects(inWindow(prompt)));
        // Below the top controls and above the seek bar while they show.
        if (controls) {
            PlayerOverlay* overlay = page->overlay();
            QVERIFY(ink.top() >= overlay->mapTo(&rig.win.window, QPoint(0, overlay->topBarBottom())).y());
            QVERIFY(ink.bottom() < overlay->mapTo(&rig.win.window, QPoint(0, overlay->seekBarTop())).y());
            // The prompts keep clear of the top controls too.
            for (QWidget* prompt : {static_cast<QWidget*>(page->skipIntroButton()), static_cast<QWidget*>(page->nextEpisodeCard())})
                if (prompt->isVisible())
                    QVERIFY(inWindow(prompt).top() >= overlay->mapTo(&rig.win.window, QPoint(0, overlay->topBarBottom())).y());
        }
        // In the window's picture the line is drawn in full white.
        if (!shortVideoWithCard)
            QVERIFY2(brightest(rig.shown(), ink) > 230, qPrintable(QString::number(brightest(rig.shown(), ink))));
    }

    void aNewEpisodeStartsWithoutTheLastLine()
    {
        PlayerRig rig;
        PlayerScreenPage* page = rig.open(series(), 1, 1);
        PlayerController* c = page->controller();
        const QString cue = QStringLiteral("آخرین خط فایل");
        pauseAt(rig, rig.durationMs - 10000);
        FrozenClock clock;
        // The media's line near the end, then a loaded file's cue in its place.
        c->setTrackOptions({}, {TrackOption{QStringLiteral("2"), QStringLiteral("فارسی"), QStringLiteral("fa")}}, -1, 0);
        rig.media()->emitSubtitleLines({kLine});
        QCOMPARE(page->mediaSubtitleView()->shownText(), kLine);
        c->attachExternalCues(QStringLiteral("s1e1.srt"), {SubtitleCue{rig.durationMs - 20000, rig.durationMs, cue}});
        QCOMPARE(page->cueView()->shownText(), cue);
        rig.win.advance(400);
        // The card's play button: the next episode starts with neither line, before the clock moves.
        clickOn(rig, page->nextEpisodeCard()->findChild<PlayButton*>());
        QCOMPARE(c->episode, 2);
        QCOMPARE(page->mediaSubtitleView()->shownText(), QString());
        QCOMPARE(page->cueView()->shownText(), QString());
        QVERIFY(c->externalCues.isEmpty());
        // The new episode's load, and its own line when it comes.
        QTRY_VERIFY(!rig.media()->opened.isEmpty() && rig.media()->opened.last().contains(QLatin1String("s1e2")));
        QCOMPARE(page->mediaSubtitleView()->shownText(), QString());
        c->setTrackOptions({}, {TrackOption{QStringLiteral("2"), QStringLiteral("فارسی"), QStringLiteral("fa")}}, -1, 0);
        rig.media()->emitSubtitleLines({QStringLiteral("خط اول قسمت دوم")});
        QCOMPARE(page->mediaSubtitleView()->shownText(), QStringLiteral("خط اول قسمت دوم"));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    TestPlayerLayers test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_player_layers.moc"
