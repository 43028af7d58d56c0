/*
 * Draws and operates an on/off row: only the label is a child widget, while panel, track, thumb
 * and focus ring are painted in paintEvent. Clicks, Space and calls from code all end in setOn,
 * which changes m_on, starts the animation and emits toggled. Painting reads m_position instead of
 * m_on, so the switch shows the way between the two states.
 */
#include "kit/forms/form_toggle_row.h"
#include "kit/style/app_theme.h"
#include "kit/style/focus_highlight.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Thumb diameters at the two ends; halfway through the animation the thumb measures 16 + 8 * 0.5 =
// 20.
constexpr qreal kThumbOn = 24;
constexpr qreal kThumbOff = 16;
} // namespace

// The position starts at the end that matches `on`, so a row that opens switched on doesn't slide
// there first.
FormToggleRow::FormToggleRow(const QString& label, bool on, QWidget* parent)
    : QWidget(parent), m_on(on), m_position(this, on ? 1.0 : 0.0, [this] { update(); })
{
    m_label = new TextView(label, TypeScale::bodyLarge(), this);
    m_label->setMaxLines(2);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
    // The focus ring depends on the keyboard mode, which can change while the focus stays where it
    // is.
    connect(&FocusHighlight::instance(), &FocusHighlight::modeChanged, this, qOverload<>(&QWidget::update));
}

QString FormToggleRow::label() const
{
    return m_label->text();
}

// Setting the present value emits nothing, so a listener that writes the state back causes no
// loop.
void FormToggleRow::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    m_position.animateTo(on ? 1.0 : 0.0, Motion::hoverMs, Motion::standardCurve());
    update();
    Q_EMIT toggled(on);
}

QSize FormToggleRow::sizeHint() const
{
    return {280, kHeight};
}

// In a row 300 wide the track starts at 300 - 8 - 52 = 240, or at 8 when the layout runs right to
// left.
QRectF FormToggleRow::trackRect() const
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal x = rtl ? kEndPadding : width() - kEndPadding - kTrackWidth;
    return QRectF(x, (height() - kTrackHeight) / 2.0, kTrackWidth, kTrackHeight);
}

void FormToggleRow::resizeEvent(QResizeEvent*)
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The label gets what the paddings, the track and a gap of 12 leave: 212 of 300. Right to left
    // it starts at 300 - 16 - 212 = 72, again 12 clear of the track's end at 60.
    const int textWidth = std::max(0, int(width() - kStartPadding - kEndPadding - kTrackWidth - 12));
    const int h = m_label->heightForWidth(textWidth);
    const int x = rtl ? width() - kStartPadding - textWidth : kStartPadding;
    m_label->setGeometry(x, (height() - h) / 2, textWidth, h);
}

void FormToggleRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the row before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        toggle();
}

void FormToggleRow::keyPressEvent(QKeyEvent* event)
{
    // Space flips the switch; Enter goes on to the form, which submits.
    if (event->key() == Qt::Key_Space) {
        toggle();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FormToggleRow::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void FormToggleRow::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void FormToggleRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    fillRounded(p, box, Radius::field, whiteAt(0.04));
    strokeRounded(p, box, Radius::field, whiteAt(0.08), Stroke::hairline);

    // The switch: a pill track and a white thumb that grows when on.
    const qreal t = m_position.value();
    const QRectF track = trackRect();
    const QColor trackColour = lerpValue(switchTrackColour(false), switchTrackColour(true), t);
    fillRounded(p, track, Radius::pill, trackColour);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal thumb = kThumbOff + (kThumbOn - kThumbOff) * t;
    // Both ends use the inset of the large thumb, 4 + 12 = 16, so the centre moves from 16 to 36
    // across the track of 52 while the thumb grows around it.
    const qreal inset = (kTrackHeight - kThumbOn) / 2 + kThumbOn / 2;
    const qreal from = rtl ? track.right() - inset : track.left() + inset;
    const qreal to = rtl ? track.left() + inset : track.right() - inset;
    const QPointF c(from + (to - from) * t, track.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::white);
    p.drawEllipse(c, thumb / 2, thumb / 2);

    if (hasFocus() && FocusHighlight::instance().isKeyboardMode())
        strokeRounded(p, box, Radius::field, Palette::brandRed, Stroke::focusRing);
}
