/*
 * Paints a gradient call-to-action button and keeps its tap handler, glow, spinner and leading
 * element in step with the action, the icon and the busy flag. The setters for these three store
 * the value and call refresh(), which hands Pressable an action or an empty one, picks the lead
 * and starts or stops the clocks. The clocks and the animated glow values then drive repaints and
 * shadow updates. Painting only reads this state, so changing one of the three without refresh()
 * leaves the tap handler and the lead out of date.
 */
#include "kit/controls/primary_button.h"
#include "kit/text/shown_texts.h"
#include "kit/controls/circular_progress.h"

#include "kit/paint/paint_helpers.h"
#include "kit/tokens/tokens.h"
#include "kit/paint/shadow_underlay.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kHeight = 50;
constexpr qreal kPadding = 24;
constexpr qreal kGap = 10;
constexpr qreal kSpinnerSize = 18;
constexpr qreal kIconSize = 20;
} // namespace

PrimaryButton::PrimaryButton(const QString& label, QWidget* parent)
    : Pressable(parent), m_leadFade(new AnimationClock(this, Motion::quickFadeMs)),
      m_spinner(new AnimationClock(this, kSpinnerPeriodMs)), m_glowAlpha(this, 0.0, [this] { updateShadow(); }),
      m_glowBlur(this, 16.0, [this] { updateShadow(); })
{
    setHoverScale(1.02);
    setPressScale(0.96);
    setRingRadius(Radius::control);
    setRingOnAccent(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_label.setText(label);
    m_label.setStyle(textStyle(15.5, 800, Palette::white));
    m_label.setMaxLines(1);
    m_label.setAlign(TextAlign::center);
    setShownTexts(this, {label});
    // A fade value of 1 means no transition is under way, so the first paint shows the current
    // lead alone.
    m_leadFade->setValue(1);
    connect(m_leadFade, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_spinner, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
    refresh();
}

void PrimaryButton::setLabel(const QString& label)
{
    m_label.setText(label);
    setShownTexts(this, {label});
    updateGeometry();
    update();
}

void PrimaryButton::setOnTap(std::function<void()> onTap)
{
    m_action = std::move(onTap);
    refresh();
}

void PrimaryButton::setIcon(const Icon& icon)
{
    m_icon = icon;
    refresh();
}

void PrimaryButton::setBusy(bool busy)
{
    m_busy = busy;
    refresh();
}

void PrimaryButton::setExpand(bool expand)
{
    setSizePolicy(expand ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
    updateGeometry();
}

// Busy outranks the icon, which stays stored and comes back when the busy state ends.
PrimaryButton::Lead PrimaryButton::leadKind() const
{
    if (m_busy)
        return Lead::spinner;
    if (!m_icon.isNull())
        return Lead::icon;
    return Lead::none;
}

qreal PrimaryButton::leadWidth(Lead kind) const
{
    switch (kind) {
    case Lead::spinner: return kSpinnerSize;
    case Lead::icon: return kIconSize;
    case Lead::none: return 0;
    }
    return 0;
}

void PrimaryButton::refresh()
{
    // The base class gets an empty function while the button is busy. m_action itself is kept, so
    // setBusy(false) restores the tap without another setOnTap().
    Pressable::setOnTap(isActionEnabled() ? m_action : std::function<void()>());
    const Lead lead = leadKind();
    // Only a change of kind fades; swapping one icon for another stays Lead::icon and just
    // repaints. A change in the middle of a fade starts again from 0 with the lead just replaced
    // as the previous one, and the older one is dropped.
    if (lead != m_lead) {
        m_previousLead = m_lead;
        m_lead = lead;
        m_leadFade->forward(0.0);
    }
    // Several setters lead here, so a spinner that is already turning is left alone instead of
    // being started again.
    if (m_busy && !m_spinner->isRunning())
        m_spinner->repeat();
    else if (!m_busy)
        m_spinner->stop();
    pressableStateChanged();
    updateGeometry();
    update();
}

void PrimaryButton::pressableStateChanged()
{
    const bool enabled = isActionEnabled();
    const bool h = isHighlighted();
    // Without an enabled action the glow fades to nothing, highlighted or not. Otherwise it rests
    // at 0.32 and rises to 0.55.
    m_glowAlpha.animateTo(!enabled ? 0.0 : h ? 0.55 : 0.32, Motion::quickFadeMs);
    m_glowBlur.animateTo(h ? 26.0 : 16.0, Motion::quickFadeMs);
    updateShadow();
    update();
}

void PrimaryButton::updateShadow()
{
    const qreal alpha = m_glowAlpha.value();
    // At the end of a fade to 0 the shadow is removed altogether instead of being kept at an
    // invisible strength.
    if (alpha <= 0.001) {
        clearShadowsOf(this);
        return;
    }
    shadowOf(this)->setShadows(QRectF(rect()), Radius::control,
                             {BoxShadow{withAlpha(Palette::brandRed, alpha), QPointF(0, 6), m_glowBlur.value()}});
}

void PrimaryButton::resizeEvent(QResizeEvent* event)
{
    Pressable::resizeEvent(event);
    // The shadow is built from rect(), so a new size needs it set again even when the glow is not
    // animating.
    updateShadow();
}

QSize PrimaryButton::sizeHint() const
{
    const Lead lead = leadKind();
    const qreal leadW = leadWidth(lead);
    const qreal gap = lead == Lead::none ? 0 : kGap;
    // Rounded up so that the label keeps its full width: an icon and a label 83.4 wide need 48 +
    // 20 + 10 + 83.4 = 161.4, which gives 162.
    return QSize(int(std::ceil(2 * kPadding + leadW + gap + m_label.naturalWidth())), int(kHeight));
}

QSize PrimaryButton::minimumSizeHint() const
{
    return QSize(int(2 * kPadding + leadWidth(leadKind()) + kGap + 24), int(kHeight));
}

void PrimaryButton::paintLead(QPainter& p, Lead kind, const QRectF& box, qreal opacity)
{
    if (kind == Lead::none || opacity <= 0)
        return;
    p.save();
    // Multiplied into the painter's own opacity, which lets two leads cross-fade: at a fade of
    // 0.25 the old one is drawn at 0.75 and the new one at 0.25.
    p.setOpacity(p.opacity() * opacity);
    if (kind == Lead::spinner) {
        const QRectF s(box.center().x() - kSpinnerSize / 2, box.center().y() - kSpinnerSize / 2, kSpinnerSize, kSpinnerSize);
        paintIndeterminateSpinner(p, s, Palette::white, 2.2, m_spinner->value());
    } else {
        paintIcon(p, box, m_icon, kIconSize, Palette::white, layoutDirection());
    }
    p.restore();
}

void PrimaryButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    fillRounded(p, box, Radius::control, brandGradient(layoutDirection()));

    // The row: leading element, gap, label; centred, laid out along the reading direction.
    const qreal fade = m_leadFade->value();
    // During a fade the box takes the wider of the two leads, 20 when an icon gives way to the 18
    // wide spinner, so that both fit it.
    const qreal leadW = fade < 1 ? std::max(leadWidth(m_lead), leadWidth(m_previousLead)) : leadWidth(m_lead);
    const bool hasLead = m_lead != Lead::none || (fade < 1 && m_previousLead != Lead::none);
    const qreal gap = (m_lead != Lead::none) ? kGap : 0;
    // With a width of 200, an icon and a label 90 wide, 122 is available, the row is 120 and
    // starts at 40. Left to right the icon is at 40 and the label at 70; right to left the icon is
    // at 140 and the label at 40.
    const qreal available = std::max<qreal>(0, box.width() - 2 * kPadding - leadW - gap);
    const qreal labelW = std::min(available, m_label.naturalWidth());
    const qreal rowW = leadW + gap + labelW;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal rowStart = (box.width() - rowW) / 2;
    QRectF leadBox, labelBox;
    const qreal labelH = m_label.sizeFor(labelW).height();
    if (!rtl) {
        leadBox = QRectF(rowStart, 0, leadW, box.height());
        labelBox = QRectF(rowStart + leadW + gap, (box.height() - labelH) / 2, labelW, labelH);
    } else {
        leadBox = QRectF(box.width() - rowStart - leadW, 0, leadW, box.height());
        labelBox = QRectF(box.width() - rowStart - leadW - gap - labelW, (box.height() - labelH) / 2, labelW, labelH);
    }
    if (hasLead) {
        paintLead(p, m_previousLead, leadBox, 1 - fade);
        paintLead(p, m_lead, leadBox, fade);
    }
    m_label.paint(p, labelBox);

    // Painted last, so the gradient, the lead and the label are dimmed together.
    if (!isActionEnabled())
        fillRounded(p, box, Radius::control, blackAt(0.35));
}
