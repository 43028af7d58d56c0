/*
 * Draws a top bar's backdrop from one number, the page's scroll offset. The controller's signals
 * lead to onOffsetChanged, which caches the offset and asks for a repaint; paintEvent then derives
 * the opacities and the blur afresh from the cached value, so painting does not read the
 * controller.
 */
#include "core/chrome/top_bar_frame.h"

#include "core/chrome/tab.h"
#include "kit/paint/backdrop.h"
#include "kit/tokens/tokens.h"

#include <QPaintEvent>
#include <QPainter>

namespace {
constexpr qreal kFullBackdropOffset = 120;
constexpr qreal kShadeTop = 0.7;
constexpr qreal kFillMax = 0.62;
constexpr qreal kHairlineMax = 0.09;
constexpr qreal kBlurSigmaMax = 22;
} // namespace

TopBarBackdrop TopBarBackdrop::at(qreal offset)
{
    TopBarBackdrop b;
    b.t = std::clamp(offset / kFullBackdropOffset, 0.0, 1.0);
    // Written as a negated test so that a NaN offset, which clamp lets through, also ends in the
    // resting state.
    if (!(b.t > 0)) {
        b.t = 0;
        b.shadeOpacity = kShadeTop;
        return b;
    }
    // At offset 60, t is 0.5: fill 0.31, shade 0.35, hairline 0.045, blur sigma 11.
    b.fillOpacity = kFillMax * b.t;
    b.shadeOpacity = b.t < 1 ? kShadeTop * (1 - b.t) : 0;
    b.hairlineOpacity = kHairlineMax * b.t;
    b.blurSigma = kBlurSigmaMax * b.t;
    return b;
}

TopBarFrame::TopBarFrame(ScrollController* controller, QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setScrollController(controller);
}

TopBarFrame::~TopBarFrame()
{
    disconnect(m_offsetConnection);
    disconnect(m_attachConnection);
}

void TopBarFrame::setScrollController(ScrollController* controller)
{
    // Null goes on even when m_controller is already null: the pointer may have been cleared by
    // the controller's destruction while m_offset still holds the old offset, which the last call
    // resets to 0.
    if (controller == m_controller && controller)
        return;
    disconnect(m_offsetConnection);
    disconnect(m_attachConnection);
    m_controller = controller;
    if (controller) {
        m_offsetConnection = connect(controller, &ScrollController::offsetChanged, this, &TopBarFrame::onOffsetChanged);
        m_attachConnection =
            connect(controller, &ScrollController::attachmentChanged, this, &TopBarFrame::onOffsetChanged);
    }
    onOffsetChanged();
}

void TopBarFrame::onOffsetChanged()
{
    const qreal offset = m_controller ? m_controller->offset() : 0.0;
    if (offset == m_offset)
        return;
    m_offset = offset;
    update();
}

void TopBarFrame::paintEvent(QPaintEvent* event)
{
    ++m_backdropPaints;
    const TopBarBackdrop b = backdrop();
    QPainter p(this);
    // As a QRectF its bottom edge is y + height, so the hairline below ends exactly at the bar's
    // lower edge.
    const QRectF box = rect();
    // The page under the bar, blurred and clipped to the bar.
    if (b.blurSigma > 0)
        Backdrop::paintBlurred(p, this, rect(), b.blurSigma, event->rect());
    if (b.fillOpacity > 0)
        p.fillRect(box, withAlpha(Palette::background, b.fillOpacity));
    if (b.shadeOpacity > 0) {
        QLinearGradient shade(box.topLeft(), box.bottomLeft());
        shade.setColorAt(0, blackAt(b.shadeOpacity));
        shade.setColorAt(1, blackAt(0));
        p.fillRect(box, shade);
    }
    if (b.hairlineOpacity > 0)
        p.fillRect(QRectF(box.left(), box.bottom() - Stroke::hairline, box.width(), Stroke::hairline),
                   whiteAt(b.hairlineOpacity));
}
