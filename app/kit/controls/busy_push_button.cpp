/*
 * Swaps a push button's icon for a spinner while work is running and disables the button
 * meanwhile. The setters only store their value and call refresh(), which derives the enabled
 * state, the clock and the icon from the stored fields. While busy, each clock tick draws a new
 * spinner frame and sets it as the icon.
 */
#include "kit/controls/busy_push_button.h"
#include "kit/controls/circular_progress.h"
#include "kit/controls/glyph_buttons.h"
#include "kit/motion/animation.h"

#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace {
constexpr qreal kIconSize = 20;
constexpr qreal kPixelRatio = 2;
}

BusyPushButton::BusyPushButton(const Icon& icon, const QString& label, ButtonVariant variant, QWidget* parent)
    : QPushButton(label, parent), m_icon(icon), m_clock(new AnimationClock(this, kSpinnerPeriodMs))
{
    setButtonVariant(this, variant);
    setIconSize(QSize(int(kIconSize), int(kIconSize)));
    setCursor(Qt::PointingHandCursor);
    ensurePolished();
    connect(m_clock, &AnimationClock::valueChanged, this, [this] {
        // A tick that arrives while idle must not replace the glyph with a spinner frame.
        if (m_busy)
            showSpinnerFrame();
    });
    refresh();
}

void BusyPushButton::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    refresh();
}

void BusyPushButton::setActionEnabled(bool enabled)
{
    if (enabled == m_actionEnabled)
        return;
    m_actionEnabled = enabled;
    refresh();
}

void BusyPushButton::setGlyph(const Icon& icon)
{
    if (icon == m_icon)
        return;
    m_icon = icon;
    refresh();
}

void BusyPushButton::refresh()
{
    // Both flags count, so an action disabled during the work stays disabled when setBusy(false)
    // follows.
    setEnabled(m_actionEnabled && !m_busy);
    const QColor ink = buttonVariantOf(this) == ButtonVariant::filled ? Palette::white : Palette::textPrimary;
    if (m_busy) {
        // A refresh in mid-spin, such as from setGlyph(), must not restart the turn.
        if (!m_clock->isRunning())
            m_clock->repeat();
        showSpinnerFrame();
    } else {
        m_clock->stop();
        setIcon(m_icon.isNull() ? QIcon() : glyphIcon(m_icon, kIconSize, ink));
    }
}

void BusyPushButton::showSpinnerFrame()
{
    // The spinner in the icon's place, drawn in the label's colour (the
    // disabled one: a busy button is disabled).
    const QColor ink = buttonVariantOf(this) == ButtonVariant::filled ? whiteAt(0.60) : withAlpha(Palette::textPrimary, 0.38);
    // 20 logical units at ratio 2 make a 40 by 40 pixel image, while the painter still works in 20
    // by 20 coordinates; the spinner of 18 therefore sits (20 - 18) / 2 = 1 in from each side.
    QPixmap frame(QSize(int(std::ceil(kIconSize * kPixelRatio)), int(std::ceil(kIconSize * kPixelRatio))));
    frame.setDevicePixelRatio(kPixelRatio);
    frame.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is copied into the icon.
        QPainter p(&frame);
        const qreal inset = (kIconSize - kSpinnerSize) / 2;
        paintIndeterminateSpinner(p, QRectF(inset, inset, kSpinnerSize, kSpinnerSize), ink, kSpinnerStroke, m_clock->value());
    }
    QIcon icon;
    icon.addPixmap(frame, QIcon::Normal);
    // Without its own Disabled pixmap, Qt would derive a greyed one from the Normal frame, and a
    // busy button is always disabled.
    icon.addPixmap(frame, QIcon::Disabled);
    setIcon(icon);
}
