/*
 * Paints a translucent button, an icon with an optional label, over a blurred view of what lies
 * behind it. Each paint draws the face first and then the centred row of icon and label. The face
 * is either blurred afresh or taken from a stored picture, which is reused while its age, size,
 * scale, window position and fill all still match. Highlighting animates the fill, and each new
 * value asks for a repaint and makes the stored picture out of date.
 */
#include "kit/controls/secondary_button.h"
#include "kit/paint/row_bands.h"
#include "kit/text/shown_texts.h"
#include "kit/paint/backdrop.h"
#include "kit/paint/paint_helpers.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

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
    : Pressable(parent), m_compact(compact), m_fill(this, kRestFill, [this] { update(); }), m_icon(this, icon)
{
    setHoverScale(1.03);
    setPressScale(0.96);
    setRingRadius(Radius::control);
    setOnTap(std::move(onTap));
    m_label = TextBlock(label, textStyle(compact ? 15 : 17, 600, Palette::textPrimary));
    m_label.setMaxLines(1);
    m_label.setSoftWrap(false);
    setShownTexts(this, {label});
    // Without a label the button is a square of side(), so expand has no effect on it.
    setSizePolicy(expand && !label.isEmpty() ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    setFixedHeight(int(side()));
    if (label.isEmpty())
        setFixedWidth(int(side()));
}

void SecondaryButton::setIcon(const Icon& icon)
{
    m_icon.set(icon);
}

void SecondaryButton::setLabel(const QString& label)
{
    m_label.setText(label);
    setShownTexts(this, {label});
    updateGeometry();
    update();
}

QSize SecondaryButton::sizeHint() const
{
    if (m_label.text().isEmpty())
        return QSize(int(side()), int(side()));
    // The rounding and the extra 1 match the label width in paintEvent(), so a button at exactly
    // this size has room for its whole label. Change both together.
    const qreal width = 2 * padding() + iconSize() + kGap + std::ceil(m_label.naturalWidth()) + 1;
    return QSize(int(std::ceil(width)), int(side()));
}

QSize SecondaryButton::minimumSizeHint() const
{
    if (m_label.text().isEmpty())
        return sizeHint();
    // A labelled button may shrink until only the icon and the paddings fit; the label then gets a
    // width of 0.
    return QSize(int(2 * padding() + iconSize()), int(side()));
}

void SecondaryButton::setFrostMaxAgeMs(int ms)
{
    m_frostMaxAgeMs = std::max(0, ms);
    // A null picture fails the size check, so the next paint that uses the store makes a new one.
    // An age of 0 turns the store off.
    m_frost = QPixmap();
}

void SecondaryButton::pressableStateChanged()
{
    m_fill.animateTo(isHighlighted() ? kLitFill : kRestFill, Motion::pressMs);
    update();
}

void SecondaryButton::paintFace(QPainter& painter, const QRegion& dirty)
{
    const QRectF box(rect());
    const qreal fill = m_fill.value();
    // Inside another frosted layer's capture the backdrop paints nothing: not a picture to keep.
    if (m_frostMaxAgeMs <= 0 || Backdrop::isCapturing()) {
        // Here the blur goes straight to the widget, limited to the bounds of the dirty region,
        // and the stored picture is left untouched.
        painter.save();
        painter.setClipPath(roundedPath(box, radius()));
        Backdrop::paintBlurred(painter, this, rect(), kBlurSigma, dirty.boundingRect());
        painter.fillRect(box, whiteAt(fill));
        painter.restore();
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    const qint64 now = AnimationDriver::instance().nowMs();
    // Made again when old, and at once when the button moved over what lies behind (a scroll) or lit up.
    const QPoint inWindow = mapTo(window(), QPoint());
    // With a maximum age of 100, a picture made at 1000 is reused at 1099 and made again at 1100.
    // A clock that reads earlier than the stored time also counts as out of date, as the age would
    // be negative.
    if (m_frost.size() != pixels || m_frost.devicePixelRatio() != ratio || now - m_frostAtMs >= m_frostMaxAgeMs
        || now < m_frostAtMs || inWindow != m_frostPosition || fill != m_frostFill) {
        // At least one pixel each way, because a painter cannot open on a null pixmap.
        m_frost = QPixmap(pixels.expandedTo(QSize(1, 1)));
        m_frost.setDevicePixelRatio(ratio);
        m_frost.fill(Qt::transparent);
        QPainter frost(&m_frost);
        // The whole face is blurred, not just the dirty part, because later paints may need other
        // parts of the same picture.
        Backdrop::paintBlurred(frost, this, rect(), kBlurSigma, rect());
        frost.fillRect(box, whiteAt(fill));
        // The corners cut piece by piece, not by a rounded clip: under one Qt
        // blends span by span and hands the spans to its threads.
        RowBands::cutCorners(frost, rect(), radius(), ratio);
        m_frostAtMs = now;
        m_frostPosition = inWindow;
        m_frostFill = fill;
    }
    // Rectangle by rectangle: a rounded clip would make Qt blend the picture span by span.
    painter.save();
    // The rectangles of a QRegion do not overlap, so no pixel of the translucent picture is
    // blended twice.
    for (const QRect& part : dirty) {
        painter.setClipRect(part);
        painter.drawPixmap(0, 0, m_frost);
    }
    painter.restore();
}

void SecondaryButton::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    paintFace(painter, event->region());

    const Qt::LayoutDirection direction = layoutDirection();
    const bool rtl = direction == Qt::RightToLeft;
    const qreal icon = iconSize();
    const bool labelled = !m_label.text().isEmpty();
    // If padding() were 20 and iconSize() 24, a box 160 wide would have room for 88. A label of 61
    // makes a row of 93 that starts at 33.5, with the label at 65.5. Right to left the label takes
    // 33.5 and the icon 102.5.
    const qreal room = labelled ? qMax<qreal>(0, box.width() - 2 * padding() - icon - kGap) : 0;
    const qreal labelWidth = labelled ? qMin(room, std::ceil(m_label.naturalWidth()) + 1) : 0;
    const qreal rowWidth = icon + (labelled ? kGap + labelWidth : 0);
    const qreal start = box.center().x() - rowWidth / 2;
    const QRectF iconBox(rtl ? start + rowWidth - icon : start, box.center().y() - icon / 2, icon, icon);

    // The icon swaps with a scale and a fade about its centre.
    m_icon.paint(painter, [&](const Icon& which, qreal k) {
        // Scaling works from the origin, so the origin is moved to the icon's centre and back. At
        // k = 0.5 the icon is half as large around the same point.
        painter.translate(iconBox.center());
        painter.scale(k, k);
        painter.translate(-iconBox.center());
        paintIcon(painter, iconBox, which, icon, Palette::textPrimary, direction);
    });

    if (labelled) {
        const qreal lineHeight = m_label.lineHeight();
        m_label.paint(painter, QRectF(rtl ? start : start + icon + kGap, box.center().y() - lineHeight / 2, labelWidth,
                                      lineHeight));
    }
}
