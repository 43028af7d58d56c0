// Controls with a glow are drawn whole inside an ancestor's graphics effect:
// inside a layer picture (the sign-in column) and inside a dialog card while
// it enters. Their face and their label or icon show, not only the glow.
#include "core/support/ticket_reply_bar.h"
#include "kit/controls/primary_button.h"
#include "kit/layers/dialog_card.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/navigator.h"
#include "kit/motion/animation.h"
#include "kit/paint/icon_badge.h"
#include "kit/paint/layer_effect.h"
#include "kit/paint/shadow_underlay.h"
#include "kit/tokens/tokens.h"
#include "support/navigator_window.h"

#include <QPointer>
#include <QtTest>
#include <functional>

namespace {
// A glowing control, where its face shows and where its label or icon is painted.
struct Glowing
{
    QWidget* control = nullptr;
    QPoint face;  // a point of the face clear of the label
    QRect label;  // the label's or icon's area
};

using Maker = std::function<Glowing()>;
} // namespace
Q_DECLARE_METATYPE(Maker)
namespace {

Glowing primaryButton()
{
    auto* button = new PrimaryButton(QStringLiteral("ورود"));
    button->setOnTap([] {});
    button->setFixedSize(220, 50);
    return {button, QPoint(14, 25), QRect(70, 12, 80, 26)};
}

Glowing iconBadge()
{
    auto* badge = new IconBadge(Icon("warning_amber_rounded"), Palette::danger, 40);
    badge->setFixedSize(40, 40);
    return {badge, QPoint(5, 20), QRect(12, 12, 16, 16)};
}

Glowing sendButton()
{
    auto* send = new TicketSendButton;
    send->setState(true, false, [] {});
    constexpr int d = TicketSendButton::kDiameter;
    send->setFixedSize(d, d);
    return {send, QPoint(d / 2, 6), QRect(d / 2 - 8, d / 2 - 8, 16, 16)};
}

void addRows()
{
    QTest::addColumn<Maker>("make");
    QTest::newRow("filled button") << Maker(primaryButton);
    QTest::newRow("icon badge") << Maker(iconBadge);
    QTest::newRow("send button") << Maker(sendButton);
}

// The face is a bright red, not the faint red of a glow alone.
void verifyFace(const QImage& picture, QPoint at)
{
    QVERIFY2(picture.rect().contains(at), qPrintable(QStringLiteral("face at %1,%2 is outside").arg(at.x()).arg(at.y())));
    const QColor c = picture.pixelColor(at);
    QVERIFY2(c.red() > 150 && c.red() > c.green() + 60 && c.red() > c.blue() + 40,
             qPrintable(QStringLiteral("face at %1,%2 is %3").arg(at.x()).arg(at.y()).arg(c.name())));
}

// Some pixel of the label or icon is near white.
void verifyLabel(const QImage& picture, const QRect& area)
{
    int brightest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            brightest = std::max(brightest, std::min({c.red(), c.green(), c.blue()}));
        }
    QVERIFY2(brightest > 180, qPrintable(QStringLiteral("brightest label pixel %1").arg(brightest)));
}

// A 420 x 300 window on the app's background.
void paintDark(QWidget& window)
{
    window.setAutoFillBackground(true);
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, Palette::background);
    window.setPalette(dark);
    window.resize(420, 300);
}

void verifyDrawn(QWidget* window, const Glowing& g)
{
    const QImage picture = window->grab().toImage();
    const QPoint origin = g.control->mapTo(window, QPoint());
    if (!QRect(origin, g.control->size()).intersects(window->rect()))
        qWarning() << "control at" << QRect(origin, g.control->size()) << "window" << window->rect();
    verifyFace(picture, origin + g.face);
    if (QTest::currentTestFailed())
        return;
    verifyLabel(picture, g.label.translated(origin));
}
} // namespace

class TestGlowsInEffects : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void drawnWholeInsideALayer_data() { addRows(); }
    void drawnWholeInsideALayer()
    {
        QFETCH(Maker, make);
        QWidget window;
        paintDark(window);
        auto* column = new QWidget(&window);
        column->setGeometry(40, 40, 340, 220);
        column->setGraphicsEffect(new LayerEffect(column));
        const Glowing g = make();
        g.control->setParent(column);
        g.control->move(60, 80);
        // Glows fade in: run them on the manual clock to their resting strength.
        AnimationDriver::instance().setManualForTest(true);
        const auto realClock = qScopeGuard([] { AnimationDriver::instance().setManualForTest(false); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        AnimationDriver::instance().advanceForTest(500);
        // The glow is there, painted beside the control rather than by an effect of its own.
        QVERIFY(existingShadowOf(g.control) && existingShadowOf(g.control)->hasShadows());
        QVERIFY(!g.control->graphicsEffect());
        verifyDrawn(&window, g);
    }

    // A control in a parent just its own size (a row of actions with no
    // margin): its glow still fades out around it instead of ending at the
    // parent's edges in a hard rectangle.
    void glowReachesPastATightParent_data() { addRows(); }
    void glowReachesPastATightParent()
    {
        QFETCH(Maker, make);
        QWidget window;
        paintDark(window);
        auto* tight = new QWidget(&window);
        const Glowing g = make();
        g.control->setParent(tight);
        g.control->move(0, 0);
        tight->setGeometry(100, 100, g.control->width(), g.control->height());
        AnimationDriver::instance().setManualForTest(true);
        const auto realClock = qScopeGuard([] { AnimationDriver::instance().setManualForTest(false); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        AnimationDriver::instance().advanceForTest(500);
        const QImage picture = window.grab().toImage();
        const QColor ground = picture.pixelColor(5, 5);
        // Just past the parent's edges, below (where the glow is strongest) and at the sides.
        const QRect box = tight->geometry();
        for (const QPoint& at : {QPoint(box.center().x(), box.bottom() + 4), QPoint(box.left() - 3, box.center().y()),
                                 QPoint(box.right() + 3, box.center().y())}) {
            const QColor c = picture.pixelColor(at);
            QVERIFY2(c.red() > ground.red() + 6,
                     qPrintable(QStringLiteral("at %1,%2: %3 on %4").arg(at.x()).arg(at.y()).arg(c.name(), ground.name())));
        }
        // The glow's picture sits in the window, stacked under the tight parent.
        ShadowUnderlay* underlay = existingShadowOf(g.control);
        QVERIFY(underlay && underlay->parentWidget() == &window);
        QVERIFY(window.children().indexOf(underlay) < window.children().indexOf(tight));
    }

    void drawnWholeInAnEnteringDialog_data() { addRows(); }
    void drawnWholeInAnEnteringDialog()
    {
        QFETCH(Maker, make);
        NavigatorWindow w;
        const Glowing g = make();
        QPointer<QWidget> control = g.control;
        AppDialogRoute* route = openAppDialog(w.first, [&] {
            return new DialogCard(QStringLiteral("حذف شود؟"), nullptr, {g.control}, Icon("warning_amber_rounded"),
                                  Palette::danger, 400);
        });
        QVERIFY(route);
        // Late in the entrance: the card is still drawn through its effect.
        w.advance(Motion::dialogMs * 4 / 5);
        QVERIFY(control);
        const QWidget* target = route->opaque ? route->host() : route->page();
        QVERIFY(target && target->graphicsEffect());
        verifyDrawn(&w.window, g);
        if (QTest::currentTestFailed())
            return;
        // And at rest.
        w.advance(Motion::dialogMs);
        verifyDrawn(&w.window, g);
    }
};

QTEST_MAIN(TestGlowsInEffects)
#include "tst_glows_in_effects.moc"
