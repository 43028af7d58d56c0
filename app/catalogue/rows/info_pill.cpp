/*
 * Draws one line of bold text on a half-black capsule with a hairline rim. The painter works on
 * its own for code that draws without a widget, and the widget only wraps it. Painting and the
 * widget's fixed size both start from the painter's size(), so a change of padding reaches both.
 */
#include "catalogue/rows/info_pill.h"

#include "kit/paint/paint_helpers.h"

#include <QPainter>

namespace {
constexpr qreal kSide = 8;
constexpr qreal kTopBottom = 2;
} // namespace

InfoPillPainter::InfoPillPainter(const QString& text)
    : m_text(text, textStyle(11, 700, Palette::textPrimary).withHeight(1.4))
{
    m_text.setMaxLines(1);
    m_text.setSoftWrap(false);
}

QSizeF InfoPillPainter::size() const
{
    return QSizeF(std::ceil(m_text.naturalWidth()) + 2 * kSide, m_text.lineHeight() + 2 * kTopBottom);
}

void InfoPillPainter::paint(QPainter& painter, const QPointF& topLeft) const
{
    const QRectF box(topLeft, size());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    fillRounded(painter, box, box.height() / 2, blackAt(0.5));
    strokeRounded(painter, box, box.height() / 2, whiteAt(0.2), Stroke::hairline);
    painter.restore();
    m_text.paint(painter, box.adjusted(kSide, kTopBottom, -kSide, -kTopBottom));
}

InfoPill::InfoPill(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_pill(text)
{
    setFixedSize(sizeHint());
}

QSize InfoPill::sizeHint() const
{
    // The width is whole already after the ceil in size(), so this adds one spare column; only the
    // height is rounded here.
    return m_pill.size().toSize() + QSize(1, 0);
}

void InfoPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_pill.paint(p, QPointF(0, 0));
}
