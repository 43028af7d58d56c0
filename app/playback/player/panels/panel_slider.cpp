#include "playback/player/panels/panel_slider.h"

#include "kit/paint/icon.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "playback/player/panels/player_slider.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr qreal kSwatch = 26;
constexpr qreal kSwatchGap = 8;
} // namespace

PanelSlider::PanelSlider(const QString& label, double value, double minimum, double maximum, int divisions,
                         std::function<void(double)> onChange, const QString& valueText, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelSlider"));
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    auto* name = new TextView(label, textStyle(13, 600, Palette::textSecondary), this);
    name->setFixedWidth(58);
    box->addWidget(name);
    m_slider = new PlayerSlider(this);
    m_slider->setRange(minimum, maximum, divisions);
    m_slider->setValue(value);
    m_slider->setOnChange(std::move(onChange));
    box->addWidget(m_slider, 1);
    m_value = new TextView(valueText, textStyle(12, 500, Palette::textSecondary), this);
    m_value->setAlign(TextAlign::end);
    m_value->setFixedWidth(76);
    box->addWidget(m_value);
}

void PanelSlider::setValueText(const QString& text)
{
    m_value->setText(text);
}

QString PanelSlider::valueText() const
{
    return m_value->text();
}

ColorSwatchRow::ColorSwatchRow(const QString& label, QColor current, QList<QColor> colors,
                               std::function<void(QColor)> onSelect, QWidget* parent)
    : QWidget(parent), m_current(current), m_colors(std::move(colors)), m_onSelect(std::move(onSelect))
{
    setObjectName(QStringLiteral("ColorSwatchRow"));
    m_label = new TextView(label, textStyle(13, 600, Palette::textSecondary), this);
    setFixedHeight(40);
    setCursor(Qt::PointingHandCursor);
}

int ColorSwatchRow::currentIndex() const
{
    return int(m_colors.indexOf(m_current));
}

QRectF ColorSwatchRow::swatchRect(int i) const
{
    // The circles sit at the end side, in the given order from the start.
    const int n = int(m_colors.size());
    const qreal total = n * kSwatch + (n - 1) * kSwatchGap;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal x0 = rtl ? 0 : width() - total;
    const int visual = rtl ? n - 1 - i : i;
    return QRectF(x0 + visual * (kSwatch + kSwatchGap), (height() - kSwatch) / 2, kSwatch, kSwatch);
}

void ColorSwatchRow::mouseReleaseEvent(QMouseEvent* event)
{
    for (int i = 0; i < m_colors.size(); ++i)
        if (swatchRect(i).adjusted(-3, -3, 3, 3).contains(event->position())) {
            if (m_onSelect)
                m_onSelect(m_colors[i]);
            break;
        }
    event->accept();
}

void ColorSwatchRow::paintEvent(QPaintEvent*)
{
    const int n = int(m_colors.size());
    const qreal total = n * kSwatch + (n - 1) * kSwatchGap;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int labelW = std::max(0, int(width() - total - 8));
    m_label->setGeometry(rtl ? width() - labelW : 0, (height() - m_label->sizeHint().height()) / 2, labelW,
                         m_label->sizeHint().height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < n; ++i) {
        const QRectF r = swatchRect(i);
        painter.setBrush(m_colors[i]);
        if (m_colors[i] == m_current)
            painter.setPen(QPen(Palette::brandRed, 3));
        else
            painter.setPen(QPen(whiteAt(0.24), 1));
        painter.drawEllipse(r.adjusted(1.5, 1.5, -1.5, -1.5));
    }
}

AudioDelayHint::AudioDelayHint(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AudioDelayHint"));
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(12, 10, 12, 10);
    box->setSpacing(10);
    box->addWidget(new IconView(Icon("sync_problem"), 20, Palette::textSecondary), 0, Qt::AlignTop);
    auto* text = new TextView(QStringLiteral("اگر صدا دیرتر از تصویر پخش می‌شود تأخیر منفی، و اگر زودتر است تأخیر مثبت بگذارید."),
                              textStyle(12.5, 400, Palette::textSecondary).withHeight(1.4), this);
    box->addWidget(text, 1);
}

void AudioDelayHint::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(whiteAt(0.06));
    painter.drawRoundedRect(rect(), Radius::control, Radius::control);
}
