// The video output on an X display: libmpv draws the clip through its render
// API into the view, fitted inside it on black; teardown frees the render
// context before the core; and a play action through openPlayer shows the
// picture on the player's page.
#include "playback/mpv/mpv_library.h"
#include "playback/mpv/mpv_load.h"
#include "playback/mpv/mpv_media_player.h"
#include "playback/mpv/mpv_video_view.h"
#include "playback/player/engine/player_engine_overrides.h"
#include "playback/player/open_player.h"
#include "playback/player/screen/player_screen_page.h"

#include "core/base/launch.h"
#include "kit/layers/navigator.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"

#include <QCoro/QCoroTask>
#include <QKeyEvent>
#include <QtTest>

namespace {
ServiceFixture* g_service = nullptr;

const MediaHeaders kHeaders{{"User-Agent", "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 "
                                           "Chrome/131 Safari/537.36"}};

bool isDark(QRgb c)
{
    return qRed(c) < 24 && qGreen(c) < 24 && qBlue(c) < 24;
}

// Share of the sampled pixels of the rows from..to that are not dark.
double litShare(const QImage& image, int fromY, int toY)
{
    int lit = 0;
    int all = 0;
    for (int y = fromY; y < toY; y += 4)
        for (int x = 0; x < image.width(); x += 4, ++all)
            lit += isDark(image.pixel(x, y)) ? 0 : 1;
    return all ? double(lit) / all : 0;
}
} // namespace

class TestMpvVideo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QCoro::waitFor(whenMpvLoaded()), qPrintable(MpvLibrary::errorText()));
        prepareRightToLeftViews();
        g_service = new ServiceFixture;
        QVERIFY(g_service->startAsServiceOrigin());
    }
    void cleanupTestCase() { delete g_service; }

    void drawsTheClipFittedOnBlack()
    {
        QWidget window;
        window.resize(640, 480); // 4:3 around a 16:9 picture: black above and below
        auto* player = new MpvMediaPlayer(MpvMediaPlayer::Output::video, &window);
        auto* view = new MpvVideoView(player, &window);
        view->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy shown(view, &MpvVideoView::frameShown);
        QCoro::waitFor(player->open(g_service->origin() + QStringLiteral("/media/t01/720p-softsub.mp4"), kHeaders));
        QTRY_VERIFY_WITH_TIMEOUT(shown.count() >= 3, 20000);
        QVERIFY(view->hasRenderContext());

        const QImage frame = view->picture();
        QCOMPARE(frame.size(), QSize(640, 480) * view->devicePixelRatio());
        const int bar = (480 - 360) / 2 - 8; // 640 wide at 16:9 is 360 high
        QCOMPARE(litShare(frame, 0, bar), 0.0);
        QCOMPARE(litShare(frame, 480 - bar, 480), 0.0);
        QVERIFY(litShare(frame, 60 + 16, 420 - 16) > 0.5);

        // Teardown: the render context goes first, then the core.
        player->dispose();
        QVERIFY(!view->hasRenderContext());
        QVERIFY(!player->handle());
        delete view;
        delete player;
    }

    void aPlayActionShowsThePicture()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(960, 540));
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        QWidget* first = rig.navigator->topRoute()->page();
        launchDetached(openPlayer(first, {.title = titleStub(QStringLiteral("t01"))}), "test play");
        QPointer<PlayerScreenPage> page;
        QTRY_VERIFY_WITH_TIMEOUT((page = qobject_cast<PlayerScreenPage*>(rig.navigator->topRoute()->page())), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(page->videoView() && page->videoView()->framesDrawn() >= 3, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(page->engine()->controller()->phase, PlayerPhase::playing, 5000);
        // Two seconds into playback, under the player's overlay, the picture is still there.
        QTest::qWait(2000);
        QVERIFY(page->overlay());
        const QImage frame = page->videoView()->picture();
        QVERIFY(litShare(frame, 0, frame.height()) > 0.5);

        // Escape, as typed: the page holds its window's keyboard focus.
        QTRY_COMPARE(rig.window->focusWidget(), page.data());
        QTest::keyClick(rig.window->focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!page, 5000);
    }
};

int main(int argc, char** argv)
{
    // The picture is drawn on the X display (the tests run under Xvfb).
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestMpvVideo test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mpv_video_it_service.moc"
