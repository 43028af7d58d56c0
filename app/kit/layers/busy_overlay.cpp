/*
 * Runs a full-window layer on two clocks: the fade clock runs once and gives the opacity, the
 * spinner clock repeats and turns the spinner. showOver() creates and places the layer,
 * showEvent() starts the clocks, and paintEvent() reads both values. The widget is shown from the
 * start, so it takes pointer events even while its opacity is still 0.
 */
#include "kit/layers/busy_overlay.h"
#include "kit/layers/navigator.h"
#include "kit/controls/circular_progress.h"
#include "kit/paint/paint_helpers.h"
#include "kit/tokens/tokens.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr qreal kBox = 64;
constexpr qreal kBoxPadding = 18;
constexpr qreal kInterval = 0.35;
} // namespace

BusyOverlay::BusyOverlay(QWidget* parent)
    : QWidget(parent), m_fade(new AnimationClock(this)), m_spinner(new AnimationClock(this, kSpinnerPeriodMs))
{
    // Together with the accepting handlers below, this keeps mouse events from travelling on to
    // the parent widget.
    setAttribute(Qt::WA_NoMousePropagation);
    connect(m_fade, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
    // Spinner ticks during the invisible wait would repaint nothing, so they are dropped until the
    // opacity rises above 0.
    connect(m_spinner, &AnimationClock::valueChanged, this, [this] {
        if (currentOpacity() > 0)
            update();
    });
}

qreal BusyOverlay::opacityAt(qreal t)
{
    if (t <= kInterval)
        return 0;
    // Rescales what is left after the wait to 0..1 before easing: t = 0.675 gives 0.325 / 0.65 =
    // 0.5, the middle of the curve's input.
    return Motion::easeOut().valueForProgress(std::min<qreal>(1, (t - kInterval) / (1 - kInterval)));
}

BusyOverlay* BusyOverlay::showOver(QWidget* context)
{
    if (!context)
        return nullptr;
    auto* overlay = new BusyOverlay;
    if (Navigator* nav = navigatorOf(context)) {
        nav->addFloating(overlay, [](const QRect& area) { return area; });
    } else {
        QWidget* window = context->window();
        // Setting a parent leaves the widget hidden, so show() has to follow; raise() then lifts
        // it above its siblings.
        overlay->setParent(window);
        overlay->setGeometry(window->rect());
        overlay->show();
        overlay->raise();
    }
    return overlay;
}

void BusyOverlay::dismiss()
{
    hide();
    deleteLater();
}

void BusyOverlay::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a fade that has not begun is started, so showing the layer again does not bring back
    // the wait.
    if (m_fade->value() == 0 && !m_fade->isRunning()) {
        m_fade->setDuration(fadeDurationMs);
        m_fade->forward(0.0);
    }
    if (!m_spinner->isRunning())
        m_spinner->repeat();
}

void BusyOverlay::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A minimised window hides its widgets too: the driver holds the turn
    // where it stands, to go on from there when the window is restored.
    if (!event->spontaneous())
        m_spinner->stop();
}

void BusyOverlay::paintEvent(QPaintEvent*)
{
    const qreal opacity = currentOpacity();
    if (opacity <= 0)
        return;
    QPainter p(this);
    p.setOpacity(opacity);
    p.fillRect(rect(), blackAt(0.35));
    // A 64 px box in the centre; the 18 px padding leaves the spinner a 28 px square.
    const QRectF box((width() - kBox) / 2, (height() - kBox) / 2, kBox, kBox);
    fillRounded(p, box, Radius::card, Palette::surfaceRaised);
    strokeRounded(p, box, Radius::card, withAlpha(Palette::white, 31.0 / 255), 1);
    paintIndeterminateSpinner(p, box.adjusted(kBoxPadding, kBoxPadding, -kBoxPadding, -kBoxPadding), Palette::brandRed,
                              2.6, m_spinner->value());
}

void BusyOverlay::mousePressEvent(QMouseEvent* event) { event->accept(); }
void BusyOverlay::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void BusyOverlay::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void BusyOverlay::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void BusyOverlay::wheelEvent(QWheelEvent* event) { event->accept(); }
