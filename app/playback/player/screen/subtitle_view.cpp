#include "playback/player/screen/subtitle_view.h"

#include "kit/text/persian.h"
#include "kit/tokens/motion_tokens.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/screen/subtitle_text_style.h"

#include <QPainter>

SubtitleView::SubtitleView(PlayerController* controller, Source source, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_source(source),
      m_bottom(this, 140.0, [this] { update(); })
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_block.setAlign(TextAlign::center);
    if (m_controller && source == Source::cues)
        connect(m_controller->positionNotifier, &DurationNotifier::changed, this, &SubtitleView::refresh);
    refresh();
}

void SubtitleView::setMediaLines(const QString& text, Qt::LayoutDirection direction)
{
    m_block.setDirection(direction);
    if (text == m_block.text())
        return;
    m_block.setText(text);
    update();
}

void SubtitleView::setControlsVisible(bool visible)
{
    m_bottom.animateTo(visible ? 140 : 48, Motion::hoverMs, Motion::standardCurve());
}

void SubtitleView::setDimming(qreal alpha)
{
    if (alpha == m_dimming)
        return;
    m_dimming = alpha;
    refresh();
}

QColor SubtitleView::dimmed(const QColor& colour) const
{
    // What the veil's black at m_dimming makes of the colour.
    const qreal keep = 1 - m_dimming;
    return QColor::fromRgbF(colour.redF() * keep, colour.greenF() * keep, colour.blueF() * keep, colour.alphaF());
}

void SubtitleView::refresh()
{
    if (!m_controller)
        return;
    const SubtitleTextStyle style = subtitleTextStyle(*m_controller);
    TextStyle text = style.text;
    text.size *= m_controller->subtitleScale;
    if (!(text == m_block.style()))
        m_block.setStyle(text);
    std::vector<TextShadow> shadows = style.shadows;
    for (TextShadow& shadow : shadows)
        shadow.color = dimmed(shadow.color);
    m_block.setShadows(shadows);
    m_background = style.background ? std::optional<QColor>(dimmed(*style.background)) : std::nullopt;
    if (m_source == Source::cues) {
        const QString cue = activeCueText(*m_controller, m_controller->positionNotifier->value());
        m_block.setDirection(std::nullopt);
        if (cue != m_block.text())
            m_block.setText(cue);
    }
    update();
}

QRectF SubtitleView::textBox() const
{
    const qreal side = m_source == Source::cues ? 24 : 16;
    const qreal w = std::max<qreal>(0, width() - 2 * side);
    const QSizeF size = m_block.text().isEmpty() ? QSizeF(w, 0) : m_block.sizeFor(w);
    // A tall text rises from the bottom padding but never leaves the view at the top.
    return QRectF(side, std::max<qreal>(0, height() - m_bottom.value() - size.height()), w, size.height());
}

void SubtitleView::paintEvent(QPaintEvent*)
{
    if (m_block.text().isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = textBox();
    const qreal w = box.width();
    if (m_background) {
        const qreal tw = std::min(w, m_block.naturalWidth());
        painter.setPen(Qt::NoPen);
        painter.setBrush(*m_background);
        painter.drawRoundedRect(QRectF(box.center().x() - tw / 2 - 8, box.top() - 4, tw + 16, box.height() + 8), 4, 4);
    }
    m_block.paint(painter, box, dimmed(m_block.style().color));
}
