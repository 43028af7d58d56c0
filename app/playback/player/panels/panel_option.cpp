#include "playback/player/panels/panel_option.h"

#include "kit/paint/icon.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/tokens.h"

#include <QPainter>

namespace {
constexpr qreal kPadX = 12;
constexpr qreal kPadY = 10;
constexpr qreal kCheck = 20;
constexpr qreal kGap = 10;
} // namespace

PanelOption::PanelOption(const QString& title, std::optional<QString> subtitle, bool selected,
                         std::function<void()> onTap, QWidget* parent)
    : Pressable(parent), m_subtitle(std::move(subtitle)), m_selected(selected),
      m_check(this, selected ? 1.0 : 0.0, [this] { update(); }),
      m_fill(this, selected ? whiteAt(0.08) : whiteAt(0), [this] { update(); })
{
    setObjectName(QStringLiteral("PanelOption"));
    setRingRadius(10);
    m_title.setText(title);
    m_title.setStyle(selected ? textStyle(14, 700, Palette::textPrimary) : textStyle(14, 500, Palette::textSecondary));
    m_subtitleBlock.setText(m_subtitle.value_or(QString()));
    m_subtitleBlock.setStyle(textStyle(12, 400, Palette::textMuted));
    m_subtitleBlock.setFallbackDirection(Qt::RightToLeft);
    // Both texts keep to the panel's start side whatever their own direction.
    const TextAlign start = QGuiApplication::layoutDirection() == Qt::RightToLeft ? TextAlign::right : TextAlign::left;
    m_title.setAlign(start);
    m_subtitleBlock.setAlign(start);
    setAccessibleName(title);
    setAccessibleSelected(selected);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setOnTap(std::move(onTap));
}

void PanelOption::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_title.setStyle(selected ? textStyle(14, 700, Palette::textPrimary) : textStyle(14, 500, Palette::textSecondary));
    m_check.animateTo(selected ? 1 : 0, Motion::hoverMs, Motion::emphasizedDecelerate());
    setAccessibleSelected(selected);
    pressableStateChanged();
}

void PanelOption::setSubtitle(std::optional<QString> subtitle)
{
    if (subtitle == m_subtitle)
        return;
    m_subtitle = std::move(subtitle);
    m_subtitleBlock.setText(m_subtitle.value_or(QString()));
    updateGeometry();
    update();
}

void PanelOption::pressableStateChanged()
{
    const QColor fill = m_selected ? whiteAt(0.08) : isHighlighted() ? whiteAt(0.06) : whiteAt(0);
    m_fill.animateTo(fill, Motion::pressMs);
    update();
}

qreal PanelOption::textWidth(qreal width) const
{
    return std::max<qreal>(10, width - 2 * kPadX - kCheck - kGap);
}

int PanelOption::heightForWidth(int width) const
{
    qreal h = m_title.sizeFor(textWidth(width)).height();
    if (m_subtitle)
        h += 2 + m_subtitleBlock.sizeFor(textWidth(width)).height();
    return int(std::ceil(std::max(h, kCheck) + 2 * kPadY));
}

QSize PanelOption::sizeHint() const
{
    return QSize(260, heightForWidth(260));
}

void PanelOption::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill.value());
    painter.drawRoundedRect(rect(), 10, 10);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal tw = textWidth(width());
    const QRectF check(rtl ? width() - kPadX - kCheck : kPadX, (height() - kCheck) / 2, kCheck, kCheck);
    if (m_check.value() > 0) {
        painter.setOpacity(m_check.value());
        paintIcon(painter, check, Icon("check"), kCheck, Palette::white, Qt::LeftToRight);
        painter.setOpacity(1);
    }
    const qreal x = rtl ? kPadX : kPadX + kCheck + kGap;
    const qreal th = m_title.sizeFor(tw).height();
    const qreal sh = m_subtitle ? 2 + m_subtitleBlock.sizeFor(tw).height() : 0;
    qreal y = (height() - th - sh) / 2;
    m_title.paint(painter, QRectF(x, y, tw, th));
    if (m_subtitle)
        m_subtitleBlock.paint(painter, QRectF(x, y + th + 2, tw, sh - 2));
}
