/*
 * Paints a button of blurred backdrop, translucent white fill, icon and optional label. Two
 * animated values drive the repaints: m_fill brightens the surface when the highlight changes, and
 * m_swap crosses from the previous icon to the current one. The size hints and paintEvent share
 * the same sums for padding, icon, gap and label, so a change to one must be made in the other.
 */
#include "kit/secondary_button.h"
#include "kit/backdrop.h"
#include "kit/paint_helpers.h"
#include "kit/tokens.h"
#include "kit/type_styles.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kGap = 8;
constexpr qreal kBlurSigma = 20;
constexpr qreal kRestFill = 0.18;
constexpr qreal kLitFill = 0.30;
} // namespace

SecondaryButton::SecondaryButton(const Icon& icon, const QString& label, std::function<void()> onTap, bool compact,
                                 bool expand, QWidget* parent)
    : Pressable(parent), m_icon(icon), m_compact(compact), m_fill(this, kRestFill, [this] { update(); }),
      m_swap(new AnimationClock(this, Motion::hoverMs))
{
    setHoverScale(1.03);
    setPressScale(0.96);
    setRingRadius(Radius::control);
    setOnTap(std::move(onTap));
    m_label = TextBlock(label, textStyle(compact ? 15 : 17, 600, Palette::textPrimary));
    m_label.setMaxLines(1);
    m_label.setSoftWrap(false);
    // At 1 the swap counts as finished, so the first paint shows only the current icon.
    m_swap->setValue(1);
    connect(m_swap, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
    // Only a labelled button can stretch; one without a label is fixed to a square below.
    setSizePolicy(expand && !label.isEmpty() ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    setFixedHeight(int(side()));
    if (label.isEmpty())
        setFixedWidth(int(side()));
}

void SecondaryButton::setIcon(const Icon& icon)
{
    if (icon == m_icon)
        return;
    // The old icon must be saved before it is overwritten, because paintEvent draws both while the
    // swap runs.
    m_previousIcon = m_icon;
    m_icon = icon;
    m_swap->forward(0);
}

void SecondaryButton::setLabel(const QString& label)
{
    m_label.setText(label);
    updateGeometry();
    update();
}

QSize SecondaryButton::sizeHint() const
{
    if (m_label.text().isEmpty())
        return QSize(int(side()), int(side()));
    // A natural label width of 50.2 counts as 52 here and in paintEvent, so at the hinted width
    // the label gets all it needs.
    const qreal width = 2 * padding() + iconSize() + kGap + std::ceil(m_label.naturalWidth()) + 1;
    return QSize(int(std::ceil(width)), int(side()));
}

QSize SecondaryButton::minimumSizeHint() const
{
    if (m_label.text().isEmpty())
        return sizeHint();
    // The minimum leaves out the gap and label. At that width the room in paintEvent would be
    // about -8 and is held at 0.
    return QSize(int(2 * padding() + iconSize()), int(side()));
}

void SecondaryButton::pressableStateChanged()
{
    m_fill.animateTo(isHighlighted() ? kLitFill : kRestFill, Motion::pressMs);
    update();
}

void SecondaryButton::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // The rounded clip applies to backdrop and fill only and is dropped before the icon and label.
    painter.save();
    painter.setClipPath(roundedPath(box, radius()));
    Backdrop::paintBlurred(painter, this, rect(), kBlurSigma, event->rect());
    painter.fillRect(box, whiteAt(m_fill.value()));
    painter.restore();

    const Qt::LayoutDirection direction = layoutDirection();
    const bool rtl = direction == Qt::RightToLeft;
    const qreal icon = iconSize();
    const bool labelled = !m_label.text().isEmpty();
    const qreal room = labelled ? qMax<qreal>(0, box.width() - 2 * padding() - icon - kGap) : 0;
    const qreal labelWidth = labelled ? qMin(room, std::ceil(m_label.naturalWidth()) + 1) : 0;
    const qreal rowWidth = icon + (labelled ? kGap + labelWidth : 0);
    const qreal start = box.center().x() - rowWidth / 2;
    // A row 100 wide centred at 80 starts at 30; an icon of 20 then sits at 30, or at 110 in
    // right-to-left.
    const QRectF iconBox(rtl ? start + rowWidth - icon : start, box.center().y() - icon / 2, icon, icon);

    // The icon swaps with a scale and a fade about its centre.
    const qreal t = m_swap->value();
    auto drawIcon = [&](const Icon& which, qreal k) {
        if (which.isNull() || k <= 0)
            return;
        painter.save();
        painter.setOpacity(k);
        painter.translate(iconBox.center());
        painter.scale(k, k);
        painter.translate(-iconBox.center());
        paintIcon(painter, iconBox, which, icon, Palette::textPrimary, direction);
        painter.restore();
    };
    // k is both size and opacity: at 0.25 the old icon is drawn at 0.75 and the new one at 0.25.
    if (t < 1)
        drawIcon(m_previousIcon, 1 - t);
    drawIcon(m_icon, t);

    if (labelled) {
        const qreal lineHeight = m_label.lineHeight();
        m_label.paint(painter, QRectF(rtl ? start : start + icon + kGap, box.center().y() - lineHeight / 2, labelWidth,
                                      lineHeight));
    }
}
