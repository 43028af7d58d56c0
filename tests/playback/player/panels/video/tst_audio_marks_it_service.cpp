// The audio tab of the player's audio and subtitle panel on the service's
// clips with two audio tracks, played through libmpv on an X display as the
// program plays them: the track that plays is marked when the tab opens and
// after each choice, also when libmpv reports no track at all (a machine
// without a sound device).
#include "playback/mpv/mpv_factory.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/media_player.h"
#include "playback/player/engine/player_engine.h"
#include "playback/player/open_player.h"
#include "playback/player/panels/audio_subtitle_panel.h"
#include "playback/player/panels/panel_option.h"
#include "playback/player/panels/panel_tabs.h"
#include "playback/player/panels/side_panel_host.h"
#include "playback/player/screen/overlay_button.h"
#include "playback/player/screen/player_overlay.h"
#include "playback/player/screen/player_screen_page.h"

#include "core/base/launch.h"
#include "core/state/title_cache.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"

#include <QtTest>

namespace {
ServiceFixture* g_service = nullptr;

void clickOn(QWidget* w)
{
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), w->rect().center()));
}

// The titles of the audio options, the marked one followed by "*".
QStringList marks(AudioSubtitlePanel* panel)
{
    QStringList out;
    for (PanelOption* o : panel->audioOptions())
        out << o->title() + (o->isSelected() ? QStringLiteral("*") : QString());
    return out;
}
} // namespace

class TestAudioMarks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        prepareRightToLeftViews();
        g_service = new ServiceFixture;
        QVERIFY(g_service->startAsServiceOrigin());
    }
    void cleanupTestCase() { delete g_service; }

    void thePlayingTrackIsMarked_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("first link") << QString();             // what a play action opens
        QTest::newRow("soft subtitles") << QStringLiteral("720p-softsub");
    }
    void thePlayingTrackIsMarked()
    {
        QFETCH(QString, link);
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        std::optional<QString> source;
        if (!link.isEmpty()) {
            const Title title = QCoro::waitFor(rig.state->titleCache().fetchTitleDetails(titleStub(QStringLiteral("t01"))));
            for (const Link& l : title.links)
                if (l.url.contains(link))
                    source = l.id;
            QVERIFY(source);
        }
        launchDetached(openPlayer(rig.navigator->topRoute()->page(),
                                  {.title = titleStub(QStringLiteral("t01")), .sourceId = source}),
                       "test play");
        QPointer<PlayerScreenPage> page;
        QTRY_VERIFY_WITH_TIMEOUT((page = qobject_cast<PlayerScreenPage*>(rig.navigator->topRoute()->page())), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(page->controller() && page->controller()->phase == PlayerPhase::playing &&
                                     page->controller()->audioTracks.size() == 2,
                                 20000);
        PlayerController* c = page->controller();
        MediaPlayer* media = page->engine()->mediaPlayer();

        // The panel, opened with its overlay button, on its audio tab.
        c->togglePlay(); // paused, the controls stay
        page->showControls();
        clickOn(page->overlay()->subtitlesButton());
        QCOMPARE(c->panel, PlayerPanel::subtitles);
        auto* panel = page->findChild<AudioSubtitlePanel*>();
        QVERIFY(panel);
        // Once it has slid in.
        QTRY_VERIFY_WITH_TIMEOUT(page->panelHost()->surface()->geometry() == page->panelHost()->geometryNow().open, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(panel->tabBar()->audioTab()->isVisible(), 5000);
        clickOn(panel->tabBar()->audioTab());
        QVERIFY(panel->showAudioTab());
        QTRY_COMPARE_WITH_TIMEOUT(marks(panel), (QStringList{"English*", "فارسی"}), 5000);

        // Each choice, clicked: marked, and played.
        for (int choice : {1, 0, 1}) {
            QTRY_VERIFY_WITH_TIMEOUT(panel->audioOptions().size() == 2 && panel->audioOptions()[choice]->isVisible(), 5000);
            clickOn(panel->audioOptions()[choice]);
            const QStringList expected = choice == 0 ? QStringList{"English*", "فارسی"} : QStringList{"English", "فارسی*"};
            QTRY_COMPARE_WITH_TIMEOUT(marks(panel), expected, 5000);
            // Still marked once libmpv has taken the choice and reported it (a machine without
            // a sound device plays no audio track at all: it reports "no").
            QTRY_VERIFY_WITH_TIMEOUT(media->audioTrackId() == mpvPropertyText(media, "aid"), 5000);
            QCOMPARE(marks(panel), expected);
        }
    }
};

int main(int argc, char** argv)
{
    // Played and drawn on the X display (the tests run under Xvfb).
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestAudioMarks test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_audio_marks_it_service.moc"
