// The page frame and the action buttons: the header by window width, the
// top bar, subtitle and tabs, the centred widths, the back button, the title
// name's letters and line height, button sizes and the error banner's direction.
#include "kit/layers/navigator.h"
#include "core/models/title.h"
#include "kit/motion/animation.h"
#include "kit/controls/notice_box.h"
#include "kit/paint/icon_badge.h"
#include "kit/controls/icon_label_button.h"
#include "kit/media/page_scaffold.h"
#include "kit/controls/play_button.h"
#include "kit/controls/secondary_button.h"
#include "kit/text/text_view.h"
#include "kit/media/title_name.h"

#include <QHBoxLayout>
#include <QTabBar>
#include <QtTest>

namespace {
// A window of the given width holding one page frame.
struct FrameWindow
{
    // The frame sits in the window without a layout, so it gets the same size by hand; resizing
    // only the window would leave the frame's width class untouched. The spec is taken by value
    // and moved on, so each window needs its own.
    explicit FrameWindow(int width, PageScaffoldSpec spec, int height = 700)
    {
        window.resize(width, height);
        frame = new PageScaffold(std::move(spec), &window);
        frame->resize(width, height);
        window.show();
        // Runs the events that show() queued, so that the geometry read by the tests is settled.
        QCoreApplication::processEvents();
    }
    QWidget window;
    // A child of window, which deletes it; it must not be deleted separately.
    PageScaffold* frame = nullptr;
};

// Each call makes a new body widget without a parent, so one returned spec may feed only one
// frame.
PageScaffoldSpec pageSpec(const QString& title = QStringLiteral("حساب کاربری"))
{
    PageScaffoldSpec spec;
    spec.title = title;
    spec.body = new QWidget;
    spec.maxContentWidth = 860;
    return spec;
}

Title titleWithName(const QString& name)
{
    Title t = titleStub("x");
    t.titleEn = name;
    return t;
}
} // namespace

class TestPageFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headerFollowsTheWidthClass_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("side");
        QTest::addColumn<qreal>("titleSize");
        QTest::addColumn<qreal>("badge");
        // The two rows sit on either side of the limit: one pixel more takes the side margin from
        // 12 to 24, the title from 25 to 32 and the badge from 34 to 40.
        QTest::newRow("639 is compact") << 639 << 12 << 25.0 << 34.0;
        QTest::newRow("640 is wide") << 640 << 24 << 32.0 << 40.0;
    }
    void headerFollowsTheWidthClass()
    {
        QFETCH(int, width);
        QFETCH(int, side);
        QFETCH(qreal, titleSize);
        QFETCH(qreal, badge);
        PageScaffoldSpec spec = pageSpec();
        // The badge size can only be read when the spec has an icon, which pageSpec leaves out.
        spec.icon = Icon("person");
        FrameWindow w(width, std::move(spec));
        const QMargins margins = w.frame->header()->layout()->contentsMargins();
        QCOMPARE(margins.left(), side);
        QCOMPARE(margins.right(), side);
        QCOMPARE(margins.top(), 12);
        QCOMPARE(margins.bottom(), 8);
        QCOMPARE(w.frame->titleView()->style().size, titleSize);
        QCOMPARE(w.frame->iconBadge()->badgeSize(), badge);
        QVERIFY(w.frame->backButton());
    }

    void topBarReplacesTheBackButton()
    {
        PageScaffoldSpec spec = pageSpec();
        spec.topBar = new QWidget;
        spec.topBar->setFixedHeight(56);
        FrameWindow w(900, std::move(spec));
        QVERIFY(!w.frame->backButton());
        // With a bar of its own above it, the header needs less air: 4 at the top instead of the
        // 12 checked for a page with a back button.
        QCOMPARE(w.frame->header()->layout()->contentsMargins().top(), 4);
    }

    void subtitleAndTabs()
    {
        {
            // A spec without subtitle and tabs yields null for both, not empty widgets, so callers
            // must check before use. The inner scope closes this window before the next one opens.
            FrameWindow w(900, pageSpec());
            QVERIFY(!w.frame->subtitleView());
            QVERIFY(!w.frame->tabBar());
        }
        PageScaffoldSpec spec = pageSpec();
        spec.subtitle = QStringLiteral("سه دستگاه فعال");
        spec.tabs = QStringList{QStringLiteral("همه"), QStringLiteral("باز"), QStringLiteral("بسته")};
        FrameWindow w(900, std::move(spec));
        QVERIFY(w.frame->subtitleView());
        QVERIFY(w.frame->tabBar());
        QCOMPARE(w.frame->tabBar()->count(), 3);
        QCOMPARE(w.frame->tabBar()->currentIndex(), 0);
        // The enclosing frame can be found from the body alone, which lets page content reach its
        // scaffold without being handed a pointer.
        QCOMPARE(PageScaffold::of(w.frame->body()), w.frame);
        // Header, then tabs, then the body.
        const int tabsTop = w.frame->tabBar()->mapTo(w.frame, QPoint(0, 0)).y();
        QVERIFY(tabsTop > w.frame->header()->mapTo(w.frame, QPoint(0, 0)).y());
        QVERIFY(w.frame->body()->mapTo(w.frame, QPoint(0, 0)).y() > tabsTop);
    }

    // In a wide window the body keeps its maximum width and the header 48 more, both centred.
    void widthsStayCentred()
    {
        FrameWindow w(1600, pageSpec());
        QWidget* body = w.frame->body();
        QCOMPARE(body->width(), 860);
        const int bodyLeft = body->mapTo(w.frame, QPoint(0, 0)).x();
        // (1600 - 860) / 2 = 370; one pixel either way is allowed for rounding.
        QVERIFY(std::abs(bodyLeft - (1600 - 860) / 2) <= 1);
        QCOMPARE(w.frame->header()->width(), 860 + 48);
        const int headerLeft = w.frame->header()->mapTo(w.frame, QPoint(0, 0)).x();
        // The header is 860 + 48 = 908 wide, so it starts at (1600 - 908) / 2 = 346, which is 24
        // to the left of the body.
        QVERIFY(std::abs(headerLeft - (1600 - 908) / 2) <= 1);
        FrameWindow narrow(500, pageSpec());
        // Below the maximum of 860 the body takes the full 500, with no side margin added by the
        // frame.
        QCOMPARE(narrow.frame->body()->width(), 500);
    }

    // The back button closes the page, unless the page declines.
    void backButtonClosesThePage()
    {
        AnimationDriver::instance().setManualForTest(true);
        QWidget window;
        window.resize(800, 600);
        auto* nav = new Navigator(&window);
        nav->resize(800, 600);
        // A first route stays underneath, so that closing the page takes the depth from 2 to 1.
        nav->pushRoute(std::make_unique<Route>([] { return new QWidget; }), false);
        window.show();
        PageScaffold* frame = nullptr;
        // The builder passes the frame out through the captured pointer. The check right after
        // pushRoute relies on the builder having run by then.
        auto route = std::make_unique<Route>([&frame] {
            frame = new PageScaffold(pageSpec());
            return frame;
        });
        bool allow = false;
        // Reads allow through a reference each time it is asked, so the same route can decline
        // first and agree later.
        route->willPop = [&allow]() -> QCoro::Task<bool> { co_return allow; };
        nav->pushRoute(std::move(route), false);
        QVERIFY(frame && frame->backButton());
        auto* back = qobject_cast<Pressable*>(frame->backButton());
        QVERIFY(back);
        back->activate();
        QCoreApplication::processEvents();
        // Events have been processed and the depth is still 2: the refusal left the page in place.
        QCOMPARE(nav->depth(), 2);
        allow = true;
        back->activate();
        // The route's answer comes from a coroutine, so the depth is polled rather than read at
        // once.
        QTRY_COMPARE(nav->depth(), 1);
        // The driver is one shared instance, so manual mode is switched off for the tests that
        // follow.
        AnimationDriver::instance().setManualForTest(false);
    }

    void titleNameLetters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<qreal>("lineHeight");
        QTest::newRow("latin in capitals") << "The Last of Us" << "THE LAST OF US" << 0.95;
        QTest::newRow("persian unchanged") << "بازی تاج و تخت" << "بازی تاج و تخت" << 1.35;
        // Only the Latin letters are raised. In this mixed name the Persian part also decides the
        // line height, 1.35 instead of 0.95.
        QTest::newRow("mixed keeps persian") << "Dune: پارت دو" << "DUNE: پارت دو" << 1.35;
    }
    void titleNameLetters()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QFETCH(qreal, lineHeight);
        TitleName view(titleWithName(name), 34);
        QCOMPARE(view.text(), shown);
        QCOMPARE(view.style().height, lineHeight);
        QCOMPARE(view.style().weight, 900);
    }

    void buttonSizes()
    {
        // The last argument picks the compact size, 40 instead of 48. Without a label the button
        // is a square.
        SecondaryButton compact(Icon("add"), QString(), [] {}, true);
        QCOMPARE(compact.size(), QSize(40, 40));
        SecondaryButton large(Icon("add"), QString(), [] {}, false);
        QCOMPARE(large.size(), QSize(48, 48));
        SecondaryButton labelled(Icon("add"), QStringLiteral("لیست من"), [] {}, true);
        QCOMPARE(labelled.height(), 40);
        // A label lets the button grow sideways only; its height stays at 40.
        QVERIFY(labelled.sizeHint().width() > 40);
        PlayButton play(QStringLiteral("پخش"), [] {}, false);
        QCOMPARE(play.height(), 48);
        PlayButton compactPlay(QStringLiteral("پخش"), [] {}, true);
        QCOMPARE(compactPlay.height(), 40);
        IconLabelButton round(Icon("close"), [] {}, 46, QStringLiteral("بستن"));
        QCOMPARE(round.size(), QSize(46, 46));
        // Half of 46, so the ring follows the round edge.
        QCOMPARE(round.ringRadius(), 23.0);
    }

    void errorBannerDirection_data()
    {
        QTest::addColumn<QString>("message");
        // The direction travels as an int, which a test column and QCOMPARE take without further
        // registration.
        QTest::addColumn<int>("direction");
        QTest::newRow("latin") << "Network unreachable" << int(Qt::LeftToRight);
        QTest::newRow("persian") << "اتصال برقرار نشد." << int(Qt::RightToLeft);
    }
    void errorBannerDirection()
    {
        QFETCH(QString, message);
        QFETCH(int, direction);
        ErrorBanner banner(message);
        QCOMPARE(int(banner.messageDirection()), direction);
        // Even a message of one short line keeps the banner at least 44 high.
        QVERIFY(banner.heightForWidth(300) >= 44);
    }
};

QTEST_MAIN(TestPageFrame)
#include "tst_page_frame.moc"
