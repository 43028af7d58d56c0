/*
 * Offers a tap action while playback is inside the intro of a series. Each position change runs
 * refresh(), which decides whether the button should show and starts a fade when the answer
 * changes. The fade's callback also controls the widget's visibility, so a button fading out stays
 * up until its opacity reaches 0. Placement is separate: placeAt() stores the limits and moves the
 * gap, and each step of that move recomputes the geometry from them.
 */
#include "playback/player/screen/skip_intro_button.h"

#include "kit/paint/icon.h"
#include "kit/tokens/tokens.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/player_screen_rules.h"

#include <QPainter>

namespace {
constexpr qreal kPadX = 18;
constexpr qreal kPadY = 14;
constexpr qreal kIcon = 22;
} // namespace

SkipIntroButton::SkipIntroButton(PlayerController* controller, std::function<qint64()> introEnd,
                                 std::function<void()> onSkip, QWidget* parent)
    : Pressable(parent), m_controller(controller), m_introEnd(std::move(introEnd)),
      m_opacity(this, 0.0, [this] {
          // Shown, or still fading out: a fade-in starts from 0 and must not hide the button.
          setVisible(m_shown || m_opacity.value() > 0);
          update();
      }),
      m_gap(this, qreal(kGapWithControls), [this] { place(); })
{
    setObjectName(QStringLiteral("SkipIntroButton"));
    setRingRadius(Radius::control);
    m_label.setText(QStringLiteral("رد کردن تیتراژ"));
    m_label.setStyle(textStyle(15, 700, Palette::white));
    m_label.setMaxLines(1);
    setAccessibleName(m_label.text());
    setOnTap(std::move(onSkip));
    hide();
    if (m_controller)
        connect(m_controller->positionNotifier, &DurationNotifier::changed, this, &SkipIntroButton::refresh);
}

void SkipIntroButton::refresh()
{
    if (!m_controller)
        return;
    // m_introEnd is tested before it is called, since calling an empty std::function throws. A
    // change of phase or lock takes effect at the next position change or direct call of
    // refresh().
    const PlayerController& c = *m_controller;
    // A locked screen shows the picture alone.
    const bool shown = c.title.isSeries() && c.phase == PlayerPhase::playing && !c.locked && m_introEnd &&
                       skipIntroVisible(c.positionNotifier->value(), m_introEnd());
    if (shown == m_shown)
        return;
    // Set before the fade starts, because the opacity callback reads it: with the old value, a
    // callback at opacity 0 would hide the button again.
    m_shown = shown;
    // A button that is fading out no longer takes clicks; they reach what lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    if (shown)
        setVisible(true);
    m_opacity.animateTo(shown ? 1 : 0, Motion::hoverMs, Motion::standardCurve());
    Q_EMIT shownChanged();
}

void SkipIntroButton::placeAt(int right, int bottom, bool controlsVisible, int top, int above, bool animate)
{
    m_right = right;
    m_bottom = bottom;
    m_top = top;
    m_above = above;
    const qreal gap = controlsVisible ? kGapWithControls : kGapWithoutControls;
    // A hidden button takes its place at once rather than sliding when it appears.
    if (animate && isVisible())
        m_gap.animateTo(gap, Motion::hoverMs, Motion::standardCurve());
    else
        m_gap.jumpTo(gap);
    // Needed even when the gap stays the same, since the edges stored above may have moved.
    place();
}

QRect SkipIntroButton::geometryAt(qreal gap) const
{
    const QSize size = sizeHint();
    // The lower limit is applied first and the top limit last, so the top wins. With bottom 700,
    // gap 130, above 500 and height 50, the bottom edge moves from 570 up to 500 and y is 450; a
    // top of 460 would push y down to 460.
    const int y = std::max(m_top, std::min(m_above, int(std::lround(m_bottom - gap))) - size.height());
    return QRect(m_right - size.width(), y, size.width(), size.height());
}

QRect SkipIntroButton::targetGeometry() const
{
    // Uses the gap's target instead of its current value, so the result does not change while the
    // button slides.
    return geometryAt(m_gap.target());
}

void SkipIntroButton::place()
{
    setGeometry(geometryAt(m_gap.value()));
}

QSize SkipIntroButton::sizeHint() const
{
    // The 8 is the space between label and icon. A label 100 px wide gives 36 + 22 + 8 + 100 =
    // 166.
    return QSize(int(std::ceil(2 * kPadX + kIcon + 8 + m_label.naturalWidth())),
                 int(std::ceil(2 * kPadY + std::max(kIcon, m_label.lineHeight()))));
}

void SkipIntroButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity.value());
    painter.setPen(QPen(whiteAt(0.6), 1));
    painter.setBrush(blackAt(0.55));
    // The half-pixel inset centres the 1 px outline on whole pixels and keeps it inside the
    // widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Radius::control, Radius::control);
    // Right to left: the icon leads on the right.
    const QRectF iconBox(width() - kPadX - kIcon, (height() - kIcon) / 2, kIcon, kIcon);
    paintIcon(painter, iconBox, Icon("skip_next"), kIcon, Palette::white, Qt::LeftToRight);
    m_label.paint(painter, QRectF(kPadX, (height() - m_label.lineHeight()) / 2, m_label.naturalWidth() + 1,
                                  m_label.lineHeight()));
}
