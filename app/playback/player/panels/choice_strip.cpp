/*
 * Draws a row of text choices, either as equal pills in a rounded track or as scrollable chips,
 * and reports taps by index. Painting and hit testing both take their geometry from entryRects(),
 * so what is drawn and what is tapped agree. A tap only calls the callback; the highlight moves
 * once the owner answers with setSelectedIndex(), which restarts a progress from 0 to 1 that the
 * painting reads.
 */
#include "playback/player/panels/choice_strip.h"

#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/tokens.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {
constexpr qreal kSegmentedHeight = 36;
constexpr qreal kChipHeight = 40;
constexpr qreal kChipGap = 8;
constexpr qreal kChipPad = 14;
constexpr int kChangeMs = 280;

QRectF lerpRect(const QRectF& a, const QRectF& b, qreal t)
{
    return QRectF(a.left() + (b.left() - a.left()) * t, a.top() + (b.top() - a.top()) * t,
                  a.width() + (b.width() - a.width()) * t, a.height() + (b.height() - a.height()) * t);
}
} // namespace

// The progress starts at 1, so the initial selection is drawn finished, with no opening animation.
ChoiceStrip::ChoiceStrip(Kind kind, QStringList labels, int selected, std::function<void(int)> onSelect,
                         QWidget* parent)
    : QWidget(parent), m_kind(kind), m_selected(selected), m_change(this, 1.0, [this] { update(); }),
      m_onSelect(std::move(onSelect))
{
    setObjectName(kind == Kind::segmented ? QStringLiteral("SegmentedPicker") : QStringLiteral("PanelChipRow"));
    setCursor(Qt::PointingHandCursor);
    for (const QString& l : labels) {
        TextBlock block(l, textStyle(13, 700));
        block.setMaxLines(1);
        block.setAlign(TextAlign::center);
        m_labels.push_back(block);
    }
    setFixedHeight(int(kind == Kind::segmented ? kSegmentedHeight : kChipHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Does not call m_onSelect, so an owner can set the index from inside its own callback without a
// loop. Passing the current index leaves m_previous and a running animation as they are.
void ChoiceStrip::setSelectedIndex(int index)
{
    if (index == m_selected)
        return;
    m_previous = m_selected;
    m_selected = index;
    m_change.jumpTo(0);
    m_change.animateTo(1, kChangeMs, Motion::standardCurve());
}

// Going from entry 0 to entry 2, a progress of 0.25 gives 0.75 for entry 0, 0.25 for entry 2 and 0
// for the rest.
qreal ChoiceStrip::selectedness(int i) const
{
    const qreal t = m_change.value();
    if (i == m_selected)
        return t;
    return i == m_previous ? 1 - t : 0;
}

QStringList ChoiceStrip::labels() const
{
    QStringList out;
    for (const TextBlock& b : m_labels)
        out << b.text();
    return out;
}

QList<QRectF> ChoiceStrip::entryRects() const
{
    QList<QRectF> rects;
    const int n = int(m_labels.size());
    if (n == 0)
        return rects;
    if (m_kind == Kind::segmented) {
        // The track keeps 4 px free on each side: 308 px and three entries give pills of 100 px,
        // and right to left entry 0 takes slot 2, at x = 204.
        const qreal w = qreal(width() - 8) / n;
        for (int i = 0; i < n; ++i) {
            const int visual = layoutDirection() == Qt::RightToLeft ? n - 1 - i : i;
            rects << QRectF(4 + visual * w, 4, w, height() - 8);
        }
        return rects;
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    qreal x = 0;
    for (int i = 0; i < n; ++i) {
        const qreal w = m_labels[size_t(i)].naturalWidth() + 2 * kChipPad;
        // x counts from the start side. Right to left it is mirrored and the scroll is added
        // instead of subtracted, so a growing m_scroll brings later chips into view in both
        // directions.
        const qreal left = rtl ? width() - x - w + m_scroll : x - m_scroll;
        rects << QRectF(left, 2, w, height() - 4);
        x += w + kChipGap;
    }
    return rects;
}

int ChoiceStrip::indexAt(qreal x) const
{
    const QList<QRectF> rects = entryRects();
    // Half-open, so the shared edge of two touching pills belongs to one of them only.
    for (int i = 0; i < rects.size(); ++i)
        if (x >= rects[i].left() && x < rects[i].right())
            return i;
    return -1;
}

QSize ChoiceStrip::sizeHint() const
{
    qreal w = 0;
    for (const TextBlock& b : m_labels)
        w += b.naturalWidth() + 2 * kChipPad + kChipGap;
    return QSize(int(std::ceil(w)), height());
}

// Far narrower than the chips together, so a layout can squeeze the row and leave the rest to
// scrolling.
QSize ChoiceStrip::minimumSizeHint() const
{
    return QSize(40, height());
}

void ChoiceStrip::mousePressEvent(QMouseEvent* event)
{
    m_pressed = indexAt(event->position().x());
    event->accept();
}

// Selects only when press and release hit the same entry. m_pressed is written after the callback,
// so the callback must not delete the strip on the spot; deleteLater() is fine.
void ChoiceStrip::mouseReleaseEvent(QMouseEvent* event)
{
    const int index = indexAt(event->position().x());
    if (index >= 0 && index == m_pressed && m_onSelect)
        m_onSelect(index);
    m_pressed = -1;
    event->accept();
}

void ChoiceStrip::wheelEvent(QWheelEvent* event)
{
    if (m_kind != Kind::chips)
        return QWidget::wheelEvent(event);
    const qreal overflow = std::max<qreal>(0, sizeHint().width() - width());
    const QPoint d = event->angleDelta();
    // A wheel notch of 120 moves the row 60 px. With an overflow of 100, two notches of -120 go
    // from 0 to 60 and then stop at 100.
    m_scroll = std::clamp(m_scroll - (d.x() != 0 ? d.x() : d.y()) / 2.0, 0.0, overflow);
    update();
    event->accept();
}

void ChoiceStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QList<QRectF> rects = entryRects();
    const bool hasSelected = m_selected >= 0 && m_selected < rects.size();
    const bool hadPrevious = m_previous >= 0 && m_previous < rects.size();
    if (m_kind == Kind::segmented) {
        painter.setBrush(whiteAt(0.06));
        painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
        // The highlight slides from the previous pill to the selected one (or fades where one is missing).
        const qreal t = m_change.value();
        std::optional<QRectF> highlight;
        qreal alpha = 1;
        if (hasSelected && hadPrevious) {
            highlight = lerpRect(rects[m_previous], rects[m_selected], t);
        } else if (hasSelected) {
            highlight = rects[m_selected];
            alpha = t;
        } else if (hadPrevious && t < 1) {
            // The selection was cleared: the pill fades out where it stood, and at t = 1 nothing
            // is drawn.
            highlight = rects[m_previous];
            alpha = 1 - t;
        }
        if (highlight) {
            painter.setBrush(whiteAt(0.9 * alpha));
            painter.drawRoundedRect(*highlight, highlight->height() / 2, highlight->height() / 2);
        }
    }
    for (int i = 0; i < rects.size(); ++i) {
        const qreal s = selectedness(i);
        const QRectF r = rects[i];
        QColor text;
        if (m_kind == Kind::segmented) {
            text = lerpColor(Palette::textSecondary, Palette::black, s);
        } else {
            painter.setBrush(lerpColor(whiteAt(0.08), Palette::white, s));
            painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
            text = lerpColor(Palette::textPrimary, Palette::black, s);
        }
        const TextBlock& label = m_labels[size_t(i)];
        label.paint(painter, QRectF(r.left(), r.center().y() - label.lineHeight() / 2, r.width(), label.lineHeight()),
                    text);
    }
}
