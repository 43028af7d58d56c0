/*
 * Paints a white button with a play icon and a one-line label, both drawn directly instead of
 * through child widgets. The compact flag picks the sizes used for measuring and painting, so
 * sizeHint() and paintEvent() must agree on the same sum of padding, icon, gap and label.
 * Highlighting comes from Pressable and dims the white fill.
 */
#include "kit/controls/play_button.h"
#include "kit/text/shown_texts.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kGap = 6;
constexpr qreal kLitFill = 0.85;
} // namespace

PlayButton::PlayButton(const QString& label, std::function<void()> onTap, bool compact, bool expand, bool autofocus,
                       QWidget* parent)
    : Pressable(parent), m_compact(compact), m_fill(this, 1.0, [this] { update(); })
{
    setHoverScale(1.03);
    setPressScale(0.96);
    setRingRadius(Radius::control);
    setAutofocus(autofocus);
    setOnTap(std::move(onTap));
    setSizePolicy(expand ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_label = TextBlock(label, textStyle(compact ? 15 : 17, 700, Palette::black));
    m_label.setMaxLines(1);
    m_label.setSoftWrap(false);
    setShownTexts(this, {label});
    // The same 40 and 48 are returned by both size hints; change them together.
    setFixedHeight(compact ? 40 : 48);
}

void PlayButton::setLabel(const QString& label)
{
    m_label.setText(label);
    setShownTexts(this, {label});
    updateGeometry();
    update();
}

qreal PlayButton::iconSize() const { return m_compact ? 26 : 32; }
qreal PlayButton::padding() const { return m_compact ? 18 : 26; }

QSize PlayButton::sizeHint() const
{
    // For a compact button with a label 50.3 wide: 36 + 26 + 6 + 51 + 1 = 120. paintEvent() adds
    // the same spare pixel to the label.
    const qreal width = 2 * padding() + iconSize() + kGap + std::ceil(m_label.naturalWidth()) + 1;
    return QSize(int(std::ceil(width)), m_compact ? 40 : 48);
}

QSize PlayButton::minimumSizeHint() const
{
    // Leaves out the label and the gap, so a button may be squeezed down to its icon: 62 wide when
    // compact, 84 otherwise.
    return QSize(int(2 * padding() + iconSize()), m_compact ? 40 : 48);
}

void PlayButton::pressableStateChanged()
{
    m_fill.animateTo(isHighlighted() ? kLitFill : 1.0, Motion::pressMs);
    update();
}

void PlayButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    fillRounded(painter, box, m_compact ? 10 : 12, whiteAt(m_fill.value()));

    // The row is centred and shrinks its label when space runs short.
    const qreal icon = iconSize();
    // At the compact minimum of 62 this would be 62 - 36 - 26 - 6 = -6, hence the floor at 0.
    const qreal room = qMax<qreal>(0, box.width() - 2 * padding() - icon - kGap);
    const qreal labelWidth = qMin(room, std::ceil(m_label.naturalWidth()) + 1);
    const qreal rowWidth = icon + kGap + labelWidth;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // In a compact button 200 wide with a 52 wide label, the row is 84 and starts at 58. Left to
    // right the icon is at 58 and the label at 90; right to left the label is at 58 and the icon
    // at 116.
    const qreal start = box.center().x() - rowWidth / 2;
    const QRectF iconBox(rtl ? start + rowWidth - icon : start, box.center().y() - icon / 2, icon, icon);
    paintIcon(painter, iconBox, Icon("play_arrow"), icon, Palette::black, layoutDirection());
    const qreal lineHeight = m_label.lineHeight();
    const QRectF labelBox(rtl ? start : start + icon + kGap, box.center().y() - lineHeight / 2, labelWidth, lineHeight);
    m_label.paint(painter, labelBox);
}
