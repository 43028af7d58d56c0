/*
 * Draws the small status and number markers of the editor's rows. The chip follows isActiveRecord,
 * while the badge paints itself from a number fixed at construction, so a changed position needs a
 * new badge.
 */
#include "admin/home/home_parts.h"

#include "admin/kit/admin_accessible.h"
#include "admin/home/home_model.h"
#include "core/base/digits.h"
#include "kit/controls/status_chip.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>

namespace {
constexpr qreal kRadius = 11;
constexpr qreal kFontSize = 15;
}

StatusChip* activeChip(const Json& record)
{
    if (isActiveRecord(record))
        return new StatusChip(HomeText::active, Tone::success);
    return new StatusChip(HomeText::hidden, Tone::warning, Icon("visibility_off"));
}

PositionBadge::PositionBadge(int number, QWidget* parent) : QWidget(parent), m_number(number)
{
    setObjectName(QStringLiteral("positionBadge"));
    setFixedSize(kSize, kSize);
    // The number is painted, not held in a label, so assistive tools learn it from this name.
    setAccessibleNameAndRole(this, text(), QAccessible::StaticText);
}

QString PositionBadge::text() const { return formatPersianDigits(m_number); }

void PositionBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the one-pixel border inside the widget: the box runs from 0.5 to
    // 35.5 of the 36 pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(whiteAt(0.12), 1));
    p.setBrush(whiteAt(0.06));
    p.drawRoundedRect(box, kRadius, kRadius);
    p.setFont(appFont(kFontSize, 900));
    p.setPen(Palette::textPrimary);
    p.drawText(box, Qt::AlignCenter, text());
}
