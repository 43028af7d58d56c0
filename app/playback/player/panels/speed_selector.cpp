/*
 * Draws the playback speeds as a row of dots and turns a tap into a rate change on the controller.
 * The controller's rate is the only record of the selection: a release calls setRate(), and the
 * dots follow once refresh() reads the rate back. The move is animated through m_at, a fractional
 * stop index that paintEvent() turns into dot sizes and colours.
 */
#include "playback/player/panels/speed_selector.h"

#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/tokens.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/player_screen_rules.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// The stops sit 24 px in from each end, so the first and last columns stay inside.
constexpr qreal kInset = 24;
} // namespace

SpeedSelector::SpeedSelector(PlayerController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_at(this, -1.0, [this] { update(); })
{
    setObjectName(QStringLiteral("SpeedSelector"));
    setLayoutDirection(Qt::LeftToRight);
    setFixedHeight(56);
    setCursor(Qt::PointingHandCursor);
    for (size_t i = 0; i < kSpeeds.size(); ++i) {
        m_labels[i].setText(speedLabel(kSpeeds[i]));
        m_labels[i].setDirection(kSpeeds[i] == 1 ? Qt::RightToLeft : Qt::LeftToRight);
        m_labels[i].setAlign(TextAlign::center);
        m_labels[i].setMaxLines(1);
    }
    // Starts on the current stop, so the dot does not slide in from -1 when the widget first
    // appears.
    m_at.jumpTo(selectedIndex());
    refresh();
}

int SpeedSelector::selectedIndex() const
{
    if (!m_controller)
        return -1;
    // The comparison is exact, so a rate between stops, such as 1.1, selects none and gives -1.
    for (size_t i = 0; i < kSpeeds.size(); ++i)
        if (kSpeeds[i] == m_controller->rate)
            return int(i);
    return -1;
}

void SpeedSelector::refresh()
{
    const int selected = selectedIndex();
    for (size_t i = 0; i < kSpeeds.size(); ++i)
        m_labels[i].setStyle(int(i) == selected ? textStyle(11.5, 700, Palette::textPrimary)
                                                : textStyle(11.5, 500, Palette::textMuted));
    // A target of -1 lies one whole step before the first stop, so every dot ends up small.
    m_at.animateTo(selected, Motion::hoverMs, Motion::emphasizedDecelerate());
    update();
}

QRectF SpeedSelector::stopRect(int i) const
{
    // Six stops have five gaps. At width 280 the span is 232 and the step 46.4, so stop 0 covers 0
    // to 48 and stop 5 covers 232 to 280.
    const qreal span = width() - 2 * kInset;
    return QRectF(kInset + i * (span / 5) - 24, 0, 48, height());
}

int SpeedSelector::stopAt(qreal x) const
{
    // At that width neighbouring columns overlap by 1.6 px; the lower stop wins there.
    for (int i = 0; i < int(kSpeeds.size()); ++i)
        if (stopRect(i).contains(x, height() / 2.0))
            return i;
    return -1;
}

void SpeedSelector::mousePressEvent(QMouseEvent* event)
{
    // Keeps the press here, as QWidget's own handler would pass it to the parent and the release
    // would follow it.
    event->accept();
}

void SpeedSelector::mouseReleaseEvent(QMouseEvent* event)
{
    const int i = stopAt(event->position().x());
    if (i >= 0 && m_controller)
        m_controller->setRate(kSpeeds[size_t(i)]);
    event->accept();
}

void SpeedSelector::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal dotY = 16;
    painter.fillRect(QRectF(kInset, dotY - 1, width() - 2 * kInset, 2), whiteAt(0.24));
    const qreal at = m_at.value();
    for (int i = 0; i < int(kSpeeds.size()); ++i) {
        // With m_at at 2.25, stop 2 gets 0.75 and an 18 px dot, stop 3 gets 0.25 and a 14 px dot.
        const qreal t = std::clamp(1 - std::abs(at - i), 0.0, 1.0); // 1 on the selected stop
        const QRectF column = stopRect(i);
        const qreal d = 12 + 8 * t;
        const QPointF c(column.center().x(), dotY);
        painter.setPen(t < 1 ? QPen(whiteAt(0.54 * (1 - t)), 1.5) : Qt::NoPen);
        painter.setBrush(lerpColor(Palette::overlay, Palette::white, t));
        painter.drawEllipse(c, d / 2, d / 2);
        const TextBlock& label = m_labels[size_t(i)];
        // The largest dot has a radius of 10, so the label starts 6 px below it.
        label.paint(painter, QRectF(column.left() - 8, dotY + 10 + 6, column.width() + 16, label.lineHeight()));
    }
}
