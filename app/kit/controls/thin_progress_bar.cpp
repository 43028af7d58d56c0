/*
 * Draws a rounded progress strip, either as a widget or, through the static paintBar, into a
 * rectangle of another painter. The widget keeps the fraction as given and filledShare clamps it
 * at painting time, so fraction() can return a value outside 0..1.
 */
#include "kit/controls/thin_progress_bar.h"
#include "kit/tokens/tokens.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
constexpr qreal kRadius = 3;
constexpr qreal kTrackAlpha = 0.22;
} // namespace

ThinProgressBar::ThinProgressBar(qreal fraction, QWidget* parent) : QWidget(parent), m_fraction(fraction)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(kHeight));
}

void ThinProgressBar::setFraction(qreal fraction)
{
    if (fraction == m_fraction)
        return;
    m_fraction = fraction;
    update();
}

QSize ThinProgressBar::sizeHint() const { return QSize(100, int(kHeight)); }

qreal ThinProgressBar::filledShare(qreal fraction)
{
    return std::isfinite(fraction) ? qBound<qreal>(0, fraction, 1) : 0;
}

void ThinProgressBar::paintBar(QPainter& painter, const QRectF& rect, qreal fraction, Qt::LayoutDirection direction)
{
    if (rect.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect, kRadius, kRadius);
    // Intersecting keeps a clip the caller has already set; the rounded clip shapes the track and
    // the fill alike.
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.fillRect(rect, whiteAt(kTrackAlpha));
    const qreal filled = rect.width() * filledShare(fraction);
    if (filled > 0) {
        // A width of 200 at 0.25 fills 50: from left to left + 50, or from right - 50 to right in
        // a right-to-left layout.
        const QRectF fill = direction == Qt::RightToLeft ? QRectF(rect.right() - filled, rect.top(), filled, rect.height())
                                                         : QRectF(rect.left(), rect.top(), filled, rect.height());
        painter.fillRect(fill, Palette::brandRed);
    }
    painter.restore();
}

void ThinProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBar(painter, QRectF(rect()), m_fraction, layoutDirection());
}
