#include "playback/player/panels/panel_tabs.h"

#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/tokens.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>

PanelTab::PanelTab(const Icon& icon, const QString& label, bool selected, std::function<void()> onTap, QWidget* parent)
    : Pressable(parent), m_icon(icon), m_selected(selected), m_on(this, selected ? 1.0 : 0.0, [this] { update(); })
{
    setObjectName(QStringLiteral("PanelTab"));
    m_label.setText(label);
    m_label.setMaxLines(1);
    m_label.setStyle(selected ? textStyle(13.5, 800, Palette::textPrimary) : textStyle(13.5, 600, Palette::textMuted));
    setAccessibleName(label);
    setAccessibleSelected(selected);
    setOnTap(std::move(onTap));
}

void PanelTab::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_label.setStyle(selected ? textStyle(13.5, 800, Palette::textPrimary) : textStyle(13.5, 600, Palette::textMuted));
    m_on.animateTo(selected ? 1 : 0, Motion::hoverMs, Motion::standardCurve());
    setAccessibleSelected(selected);
}

void PanelTab::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal on = m_on.value();
    if (on > 0) {
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, withAlpha(Palette::brandRed, 0.13 * on));
        g.setColorAt(1, withAlpha(Palette::brandRed, 0.025 * on));
        painter.fillRect(rect(), g);
        painter.fillRect(QRectF(0, height() - 3, width(), 3), withAlpha(Palette::brandRed, on));
    }
    const qreal total = 30 + 9 + m_label.naturalWidth();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal start = (width() - total) / 2;
    const QRectF circle(rtl ? start + total - 30 : start, (height() - 30) / 2, 30, 30);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(Palette::brandRed, 0.16 * on));
    painter.drawEllipse(circle);
    paintIcon(painter, circle, m_icon, 18, lerpColor(Palette::textMuted, Palette::brandRed, on), Qt::LeftToRight);
    const qreal textX = rtl ? start : start + 39;
    m_label.paint(painter, QRectF(textX, (height() - m_label.lineHeight()) / 2, m_label.naturalWidth() + 1,
                                  m_label.lineHeight()));
}

PanelTabBar::PanelTabBar(bool audioSelected, std::function<void()> onAudio, std::function<void()> onSubtitles,
                         QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelTabBar"));
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 1);
    box->setSpacing(0);
    m_audio = new PanelTab(Icon("graphic_eq"), QStringLiteral("صدا"), audioSelected, std::move(onAudio), this);
    m_subtitles = new PanelTab(Icon("subtitles"), QStringLiteral("زیرنویس"), !audioSelected, std::move(onSubtitles), this);
    box->addWidget(m_audio, 1);
    box->addWidget(m_subtitles, 1);
}

void PanelTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRectF(0, height() - 1, width(), 1), whiteAt(0.08));
}
