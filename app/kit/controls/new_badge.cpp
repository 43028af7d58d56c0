/*
 * Paints a gradient pill around a fixed text, with a glow that can be drawn in two ways. The
 * painter class measures and draws the pill and can put the glow beneath it, for callers with room
 * around the pill. The widget asks it for the pill alone and hands the glow to the shadow layer,
 * since a widget's own painting is clipped to its box.
 */
#include "kit/controls/new_badge.h"
#include "kit/paint/blur.h"

#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"
#include "kit/paint/shadow_underlay.h"

#include <QPainter>
#include <cmath>

const QString kNewBadgeText = QStringLiteral("تازه");

namespace {
constexpr qreal kTextSize = 11;
constexpr int kTextWeight = 800;
constexpr qreal kTextLineHeight = 1.4;
constexpr qreal kPadSide = 8;
constexpr qreal kPadVertical = 2;
constexpr qreal kGlowBlur = 12;
constexpr qreal kGlowAlpha = 0.6;
} // namespace

NewBadgePainter::NewBadgePainter()
{
    m_text = TextBlock(kNewBadgeText, textStyle(kTextSize, kTextWeight, Palette::white).withHeight(kTextLineHeight));
    // The pill is sized for a single line at its natural width, so the text must not wrap.
    m_text.setSoftWrap(false);
}

QSizeF NewBadgePainter::size() const
{
    // A text 24.3 wide gives a pill of 16 + 25 = 41.
    return QSizeF(kPadSide * 2 + std::ceil(m_text.naturalWidth()), kPadVertical * 2 + m_text.lineHeight());
}

qreal NewBadgePainter::glowExtent() { return shadowExtent(kGlowBlur); }

QColor NewBadgePainter::glowColor() { return withAlpha(Palette::brandRed, kGlowAlpha); }
qreal NewBadgePainter::glowBlur() { return kGlowBlur; }

void NewBadgePainter::paint(QPainter& painter, const QPointF& topLeft, Qt::LayoutDirection direction, bool withGlow) const
{
    const QRectF rect(topLeft, size());
    const qreal radius = rect.height() / 2;
    // Painted first, so that the pill covers the middle of the glow.
    if (withGlow)
        paintBoxShadow(painter, rect, radius, glowColor(), QPointF(0, 0), kGlowBlur);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brandGradient(direction));
    painter.drawRoundedRect(rect, radius, radius);
    // The extra pixel on the right gives the text slightly more than its measured width.
    m_text.paint(painter, rect.adjusted(kPadSide, kPadVertical, -kPadSide + 1, -kPadVertical));
    painter.restore();
}

NewBadge::NewBadge(const QString&, QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The text is fixed, so the size and the shadow are set just once, here.
    setFixedSize(sizeHint());
    // The glow reaches past the pill's box.
    const qreal radius = m_badge.size().height() / 2;
    shadowOf(this)->setShadows(QRectF(QPointF(0, 0), m_badge.size()), radius,
                                   {BoxShadow{NewBadgePainter::glowColor(), QPointF(0, 0), NewBadgePainter::glowBlur()}});
}

// toSize() rounds to the nearest pixel and may round down, which the extra pixel makes up for: a
// height of 19.4 becomes 19 and then 20.
QSize NewBadge::sizeHint() const { return m_badge.size().toSize() + QSize(1, 1); }

void NewBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_badge.paint(painter, QPointF(0, 0), layoutDirection(), false);
}
