// The navigator and the page transition: timing and curves of a push and a
// pop, the awaited result, covered pages, and overlay routes (barrier taps,
// Escape, focus trap).
#include "kit/layers/navigator.h"
#include "kit/motion/animation.h"
#include "kit/paint/decoration_effect.h"
#include "kit/layers/fade_scale_route.h"
#include "kit/tokens/motion_tokens.h"
#include "support/navigator_window.h"

#include <QCoro/QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {
DecorationEffect* effectOf(QWidget* w)
{
    return w ? qobject_cast<DecorationEffect*>(w->graphicsEffect()) : nullptr;
}

// A page with a size hint of its own (as tall as a window allows, up to its
// maximum) over a layout whose height for any width is one short line.
class OwnHintPage : public QWidget
{
public:
    OwnHintPage()
    {
        setMaximumSize(880, 860);
        auto* label = new QLabel(QStringLiteral("short"), this);
        label->setWordWrap(true);
        (new QVBoxLayout(this))->addWidget(label);
    }
    QSize sizeHint() const override { return QSize(880, 860); }
};

struct Fixture : NavigatorWindow
{
    Fixture() : NavigatorWindow({.stepMs = 4, .wait = NavigatorWindowSetup::Wait::active}) {}
};
} // namespace

class TestNavigator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pushFadesAndShrinksOver520ms()
    {
        Fixture f;
        auto* page = new QWidget;
        auto task = pushFadeScale(f.first, page);
        Route* route = f.nav->topRoute();
        QVERIFY(route && route->page() == page);
        DecorationEffect* e = effectOf(route->host());
        QVERIFY(e);
        QCOMPARE(e->opacity(), 0.0);
        QCOMPARE(e->scale(), 1.04);
        // The covered page stays still and visible while the new one comes in.
        QVERIFY(!effectOf(f.nav->routeAt(0)->host()));
        QVERIFY(f.nav->routeAt(0)->host()->isVisible());

        f.advance(104); // 20 %: the entrance curve is already far along
        const qreal expected = Motion::emphasizedDecelerate().valueForProgress(0.2);
        QVERIFY(std::abs(e->opacity() - expected) < 0.02);
        QVERIFY(std::abs(e->scale() - (1.04 - 0.04 * expected)) < 0.002);
        f.advance(412);
        QVERIFY(f.nav->isTransitioning());
        f.advance(8);
        QVERIFY(!f.nav->isTransitioning());
        QVERIFY(!effectOf(route->host()));
        // Covered once the push has ended: hidden (and so paused), not destroyed.
        QVERIFY(f.nav->routeAt(0)->host()->isHidden());
        QVERIFY(f.first);

        // The pop takes 280 ms and reverses with the accelerating curve.
        QVERIFY(f.nav->pop(QVariant(42)));
        QVERIFY(f.nav->routeAt(0)->host()->isVisible());
        QPointer<QWidget> host = route->host();
        f.advance(140);
        e = effectOf(host);
        QVERIFY(e);
        const qreal back = Motion::emphasizedAccelerate().valueForProgress(0.5);
        QVERIFY(std::abs(e->opacity() - back) < 0.02);
        f.advance(136);
        QVERIFY(host);
        f.advance(8);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!host);
        const RouteResult result = QCoro::waitFor(std::move(task));
        QVERIFY(result.has_value());
        QCOMPARE(result->toInt(), 42);
    }

    void results_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("hasValue");
        QTest::newRow("with value") << QVariant(QStringLiteral("ok")) << true;
        QTest::newRow("without") << QVariant() << false;
    }
    void results()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, hasValue);
        Fixture f;
        auto task = pushFadeScaleFor<QString>(f.first, new QWidget);
        f.advance(600);
        auto second = f.nav->topRoute()->result(); // any number of waiters get the same value
        f.nav->pop(hasValue ? RouteResult(value) : std::nullopt);
        const std::optional<QString> r = QCoro::waitFor(std::move(task));
        const RouteResult r2 = QCoro::waitFor(std::move(second));
        QCOMPARE(r2.has_value(), hasValue);
        if (hasValue)
            QCOMPARE(r2->toString(), value.toString());
        QCOMPARE(r.has_value(), hasValue);
        if (hasValue)
            QCOMPARE(*r, value.toString());
    }

    void singleRouteDoesNotPop()
    {
        Fixture f;
        QVERIFY(!f.nav->canPop());
        QVERIFY(!f.nav->pop());
        QCOMPARE(f.nav->depth(), 1);
    }

    void replaceCompletesOldAndRemovesItAfterTheNewCameIn()
    {
        Fixture f;
        auto first = f.nav->push(std::make_unique<FadeScaleRoute>([] { return new QWidget; }));
        f.advance(600);
        QPointer<QWidget> oldHost = f.nav->topRoute()->host();
        f.nav->replaceRoute(std::make_unique<FadeScaleRoute>([] { return new QWidget; }, 1.06), QVariant(7));
        QCOMPARE(f.nav->depth(), 2);
        QVERIFY(oldHost && oldHost->isVisible());
        f.advance(600);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!oldHost);
        QCOMPARE(QCoro::waitFor(std::move(first))->toInt(), 7);
    }

    void popToFirstAndClosingByWidget()
    {
        Fixture f;
        auto* inner = new QPushButton(QStringLiteral("x"));
        f.nav->pushRoute(std::make_unique<Route>([] { return new QWidget; }), false);
        Route* top = f.nav->pushRoute(std::make_unique<Route>([inner] { return inner; }), false);
        auto result = top->result();
        QCOMPARE(f.nav->depth(), 3);
        QVERIFY(closeRouteOf(inner, QVariant(true)));
        QCOMPARE(f.nav->depth(), 2);
        QVERIFY(QCoro::waitFor(std::move(result))->toBool());
        f.nav->popToFirst();
        QCOMPARE(f.nav->depth(), 1);
        QCOMPARE(navigatorOf(f.first), f.nav);
    }

    void overlayBarrierEscapeAndFocusTrap()
    {
        Fixture f;
        auto* below = new QPushButton(QStringLiteral("below"), f.first);
        below->setFocusPolicy(Qt::StrongFocus);
        QWidget* card = nullptr;
        QLineEdit* a = nullptr;
        QLineEdit* b = nullptr;
        auto route = std::make_unique<OverlayRoute>([&] {
            card = new QWidget;
            card->setFixedSize(300, 200);
            auto* layout = new QVBoxLayout(card);
            a = new QLineEdit;
            b = new QLineEdit;
            layout->addWidget(a);
            layout->addWidget(b);
            return card;
        });
        route->barrierColor = [](qreal t) { return QColor(0, 0, 0, int(150 * t)); };
        auto task = f.nav->push(std::move(route));
        f.advance(300);
        QCOMPARE(f.nav->size(), QSize(800, 600));
        QCOMPARE(card->geometry(), QRect(250, 200, 300, 200));
        // The covered page stays visible under an overlay.
        QVERIFY(f.first->isVisible());

        // A tap on the page does not close it; the focus cycles inside it.
        QTest::mouseClick(f.nav->topRoute()->host(), Qt::LeftButton, {}, QPoint(400, 300));
        QCOMPARE(f.nav->depth(), 2);
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), b);
        QTest::keyClick(b, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), a);
        QTest::keyClick(a, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), b);

        // Escape closes it with no value.
        QTest::keyClick(b, Qt::Key_Escape);
        QCOMPARE(f.nav->depth(), 1);
        QVERIFY(!QCoro::waitFor(std::move(task)).has_value());
    }

    // Escape and the mouse's back button are a back request on a pushed page
    // (from its focused field too); the first page stays, and a page that
    // declines to close stays.
    void backRequests_data()
    {
        QTest::addColumn<bool>("mouse");
        QTest::addColumn<bool>("declines");
        QTest::newRow("Escape") << false << false;
        QTest::newRow("back button") << true << false;
        QTest::newRow("Escape, declined") << false << true;
    }

    void backRequests()
    {
        QFETCH(bool, mouse);
        QFETCH(bool, declines);
        Fixture f;
        auto* field = new QLineEdit;
        auto route = std::make_unique<FadeScaleRoute>([field] {
            auto* page = new QWidget;
            (new QVBoxLayout(page))->addWidget(field);
            return page;
        });
        if (declines)
            route->willPop = []() -> QCoro::Task<bool> { co_return false; };
        auto task = f.nav->push(std::move(route));
        f.advance(600);
        QCOMPARE(f.nav->depth(), 2);
        field->setFocus();
        const auto request = [&](QWidget* target) {
            if (mouse)
                QTest::mouseClick(target, Qt::BackButton, {}, QPoint(5, 5));
            else
                QTest::keyClick(target, Qt::Key_Escape);
            f.advance(600);
            QCoreApplication::processEvents();
        };
        request(field);
        QCOMPARE(f.nav->depth(), declines ? 2 : 1);
        if (declines)
            return;
        QVERIFY(!QCoro::waitFor(std::move(task)).has_value());
        // On the first page nothing happens.
        request(f.first);
        QCOMPARE(f.nav->depth(), 1);
    }

    void overlayTapOutsideCloses()
    {
        Fixture f;
        auto task = f.nav->push(std::make_unique<OverlayRoute>([] {
            auto* w = new QWidget;
            w->setFixedSize(100, 100);
            return w;
        }));
        f.advance(300);
        QTest::mouseClick(f.nav->topRoute()->host(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(f.nav->depth(), 1);
        QVERIFY(!QCoro::waitFor(std::move(task)).has_value());
    }

    // A centred overlay gets its page's own hint (up to its maximum and the
    // area less the margins); a page whose hint is only its layout's gets the
    // layout's height for the width it is given.
    void centredPlacement_data()
    {
        QTest::addColumn<bool>("ownHint");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("own hint, 760 x 900") << true << QSize(760, 900) << QRect(24, 24, 712, 852);
        QTest::newRow("own hint, 1280 x 1200") << true << QSize(1280, 1200) << QRect(200, 170, 880, 860);
        QTest::newRow("layout's hint") << false << QSize(760, 900) << QRect();
    }
    void centredPlacement()
    {
        QFETCH(bool, ownHint);
        QFETCH(QSize, area);
        QFETCH(QRect, expected);
        std::unique_ptr<QWidget> page;
        if (ownHint) {
            page = std::make_unique<OwnHintPage>();
        } else {
            page = std::make_unique<QWidget>();
            page->setMaximumWidth(300);
            auto* label = new QLabel(QString(QStringLiteral("a few words that wrap ")).repeated(20), page.get());
            label->setWordWrap(true);
            (new QVBoxLayout(page.get()))->addWidget(label);
            const int w = std::min(page->sizeHint().width(), 300);
            const int h = page->layout()->totalHeightForWidth(w);
            QVERIFY(h > page->sizeHint().height());
            expected = QRect(24 + (area.width() - 48 - w) / 2, 24 + (area.height() - 48 - h) / 2, w, h);
        }
        QCOMPARE(OverlayRoute::centred(QRect(QPoint(0, 0), area), page.get(), 24), expected);
    }

    void clocksOfHiddenPagesPause()
    {
        Fixture f;
        auto* clock = new AnimationClock(f.first, 100);
        clock->forward();
        f.advance(40);
        const qreal before = clock->value();
        QVERIFY(before > 0.3 && before < 0.5);
        f.nav->pushRoute(std::make_unique<Route>([] { return new QWidget; }), false);
        QVERIFY(clock->isPaused());
        f.advance(200);
        QCOMPARE(clock->value(), before);
        f.nav->pop();
        f.advance(100);
        QCOMPARE(clock->value(), 1.0);
    }
};

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
