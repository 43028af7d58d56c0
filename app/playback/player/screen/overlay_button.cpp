/*
 * Paints a button whose picture has three possible sources, tried in this order: an embedded child
 * widget, an IconSwap fade, or the plain icon. The setters store state and ask for a repaint,
 * while hover, press and tap are left to the Pressable base that the constructor configures.
 * sizeHint(), iconBox() and paintEvent() rest on the same padding and caption gap, so a change to
 * that geometry has to fit all three.
 */
#include "playback/player/screen/overlay_button.h"

#include "kit/controls/icon_swap.h"
#include "kit/text/text_block.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/tokens.h"

#include <QPainter>

namespace {
// An icon of 24 at the hover scale of 1.18 is about 28.3 wide, which fits in the 24 + 2 * 4 = 32
// given to it.
constexpr qreal kPad = 4;         // around the icon, so the grown icon stays inside
constexpr qreal kCaptionGap = 6;
} // namespace

OverlayButton::OverlayButton(const Icon& icon, const QString& tooltip, std::function<void()> onTap, qreal iconSize,
                             QWidget* parent)
    : Pressable(parent), m_icon(icon), m_iconSize(iconSize)
{
    setHoverScale(1.18);
    setPressScale(0.85);
    hoverDurationMs = Motion::pressMs;
    pressDurationMs = Motion::pressMs;
    setRingRadius(Radius::pill);
    setLayoutDirection(Qt::LeftToRight);
    m_caption.setStyle(textStyle(13, 600, Palette::white));
    m_caption.setMaxLines(1);
    m_caption.setAlign(TextAlign::center);
    setTooltipText(tooltip);
    setOnTap(std::move(onTap));
}

OverlayButton::~OverlayButton() = default;

void OverlayButton::setIcon(const Icon& icon)
{
    // Returning early keeps a fade that is under way from starting again for the same icon.
    if (icon == m_icon)
        return;
    m_icon = icon;
    if (m_swap)
        m_swap->set(icon);
    update();
}

void OverlayButton::setIconSwitchMs(int ms)
{
    // The new swap starts from the current icon, so a later setIcon() has something to fade from.
    // Zero or less drops the swap, and icons then change at once.
    m_swap = ms > 0 ? std::make_unique<IconSwap>(this, m_icon, ms) : nullptr;
    update();
}

bool OverlayButton::isSwitchingIcon() const
{
    return m_swap && m_swap->progress() < 1;
}

QList<QPair<Icon, qreal>> OverlayButton::shownIcons() const
{
    if (!m_swap)
        return {{m_icon, 1.0}};
    const qreal t = m_swap->progress();
    QList<QPair<Icon, qreal>> out;
    // The two opacities add up to 1: at progress 0.25 the list holds the old icon at 0.75, then
    // the new one at 0.25. An icon at zero opacity is left out.
    if (t < 1 && !m_swap->previous().isNull())
        out.append({m_swap->previous(), 1 - t});
    if (t > 0)
        out.append({m_icon, t});
    return out;
}

void OverlayButton::setContent(QWidget* content)
{
    // The button owns its content, so the former one is deleted first. Null just removes it, and
    // the icon is painted again.
    delete m_content;
    m_content = content;
    if (m_content) {
        m_content->setParent(this);
        // Clicks pass through the content to the button, which keeps the tap, hover and press
        // working over it.
        m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_content->setGeometry(iconBox().toAlignedRect());
        m_content->show();
    }
    update();
}

void OverlayButton::setTooltipText(const QString& text)
{
    m_tooltip = text;
    setToolTip(plainToolTip(text));
    setAccessibleName(text);
}

void OverlayButton::setCaption(std::optional<QString> caption)
{
    const bool had = m_hasCaption;
    m_hasCaption = caption.has_value();
    m_caption.setText(caption.value_or(QString()));
    // Only gaining or losing the caption changes the height, so only then is the layout asked to
    // measure again. An empty string still counts as a caption and keeps its line.
    if (had != m_hasCaption)
        updateGeometry();
    update();
}

std::optional<QString> OverlayButton::caption() const
{
    if (!m_hasCaption)
        return std::nullopt;
    return m_caption.text();
}

void OverlayButton::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update();
}

QSize OverlayButton::sizeHint() const
{
    qreal w = m_iconSize + 2 * kPad;
    qreal h = m_iconSize + 2 * kPad;
    if (m_hasCaption) {
        w = std::max(w, m_caption.naturalWidth() + 2 * kPad);
        h += kCaptionGap + m_caption.lineHeight();
    }
    // Rounded up so that a fractional text width or line height is not cut off.
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

QRectF OverlayButton::iconBox() const
{
    return QRectF((width() - m_iconSize) / 2, kPad, m_iconSize, m_iconSize);
}

void OverlayButton::resizeEvent(QResizeEvent* event)
{
    Pressable::resizeEvent(event);
    if (m_content)
        m_content->setGeometry(iconBox().toAlignedRect());
}

void OverlayButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_active ? Palette::brandRed : Palette::white;
    if (!m_content && m_swap)
        m_swap->paint(painter, [&](const Icon& icon, qreal) {
            paintIcon(painter, iconBox(), icon, m_iconSize, color, layoutDirection());
        });
    else if (!m_content)
        paintIcon(painter, iconBox(), m_icon, m_iconSize, color, layoutDirection());
    if (m_hasCaption) {
        const QRectF box(0, iconBox().bottom() + kCaptionGap, width(), m_caption.lineHeight());
        m_caption.paint(painter, box, color);
    }
}
