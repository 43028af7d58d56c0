/*
 * Paints one subtitle search hit as a card and reports taps on it. The constructor prepares both
 * text blocks and fixes the current and enabled flags, so a change of either needs a new row.
 * heightForWidth() and paintEvent() measure the text at the same textWidth() and stack it with the
 * same spacing; they must change together or the text no longer fits the card.
 */
#include "playback/player/panels/subtitle_result_row.h"

#include "core/base/digits.h"
#include "kit/paint/icon.h"
#include "kit/tokens/tokens.h"

#include <QPainter>

namespace {
// textWidth() in the header repeats this padding and the icon size as plain numbers, so a change
// here is needed there too.
constexpr qreal kPad = 12;
constexpr qreal kIcon = 22;
constexpr qreal kGap = 4;
} // namespace

QString SubtitleResultRow::languageName(const QString& code)
{
    if (code == QLatin1String("fa"))
        return QStringLiteral("فارسی");
    if (code == QLatin1String("en"))
        return QStringLiteral("انگلیسی");
    if (code == QLatin1String("all"))
        return QStringLiteral("همه");
    // An unknown code is shown as it is, so the detail line always names what the result carries.
    return code;
}

SubtitleResultRow::SubtitleResultRow(const SubtitleResult& result, bool current, bool enabled,
                                     std::function<void()> onTap, QWidget* parent)
    : Pressable(parent), m_current(current), m_enabled(enabled)
{
    setObjectName(QStringLiteral("SubtitleResultRow"));
    m_title.setText(result.release.isEmpty() ? result.name : result.release);
    m_title.setStyle(textStyle(13, 600, Palette::textPrimary));
    m_title.setDirection(Qt::LeftToRight);
    m_title.setMaxLines(2);
    m_detail.setText(languageName(result.language) + QStringLiteral(" · ") + formatPersianDigits(result.downloads) +
                     QStringLiteral(" دانلود"));
    m_detail.setStyle(textStyle(12, 400, Palette::textMuted));
    setAccessibleName(m_title.text());
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A disabled row is still drawn in full, only without the hover tint and the hand cursor; this
    // check is what stops its tap.
    setOnTap([this, onTap = std::move(onTap)] {
        if (m_enabled && onTap)
            onTap();
    });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize SubtitleResultRow::sizeHint() const
{
    return QSize(280, heightForWidth(280));
}

int SubtitleResultRow::heightForWidth(int width) const
{
    const qreal w = textWidth(width);
    // The 10 px above and below are the same 10 that paintEvent() starts the title at. Rounding up
    // keeps the last pixel row of text from being cut off.
    return int(std::ceil(2 * 10 + m_title.sizeFor(w).height() + kGap + m_detail.sizeFor(w).height()));
}

void SubtitleResultRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so that a 1 px border centred on the edge stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal hover = isHighlighted() && m_enabled ? 0.04 : 0;
    painter.setBrush(whiteAt((m_current ? 0.14 : 0.06) + hover));
    painter.setPen(m_current ? QPen(Palette::brandRed, 1.5) : QPen(whiteAt(0.08), 1));
    painter.drawRoundedRect(box, 12, 12);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal w = textWidth(width());
    // The icon takes the trailing side. At width 280, right to left, it spans 12 to 34 and the
    // text 44 to 268; left to right, the text spans 12 to 236 and the icon 246 to 268.
    const QRectF iconBox(rtl ? kPad : width() - kPad - kIcon, (height() - kIcon) / 2, kIcon, kIcon);
    paintIcon(painter, iconBox, Icon(m_current ? "check_circle" : "download"), kIcon,
              m_current ? Palette::brandRed : Palette::textSecondary, layoutDirection());
    const qreal x = rtl ? width() - kPad - w : kPad;
    const QSizeF t = m_title.sizeFor(w);
    m_title.paint(painter, QRectF(x, 10, w, t.height()));
    const QSizeF d = m_detail.sizeFor(w);
    m_detail.paint(painter, QRectF(x, 10 + t.height() + kGap, w, d.height()));
}
