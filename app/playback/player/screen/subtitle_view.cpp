#include "playback/player/screen/subtitle_view.h"

#include "kit/text/persian.h"
#include "kit/tokens/motion_tokens.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/screen/subtitle_text_style.h"

#include <QPainter>

#include <algorithm>
#include <optional>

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
    if (m_controller)
        m_linesEpisode = {m_controller->season, m_controller->episode};
    m_block.setDirection(direction);
    if (text == m_block.text())
        return;
    m_block.setText(text);
    relayout();
}

void SubtitleView::setControlsVisible(bool visible)
{
    m_base = visible ? 140 : 48;
    relayout();
}

void SubtitleView::setClearance(const Clearance& clearance)
{
    if (clearance == m_clearance)
        return;
    m_clearance = clearance;
    relayout();
}

qreal SubtitleView::side() const
{
    return m_source == Source::cues ? 24 : 16;
}

qreal SubtitleView::columnWidth() const
{
    return std::max<qreal>(0, width() - 2 * side());
}

namespace {
constexpr qreal kGap = 8;           // between the line and what it keeps clear of
constexpr qreal kLowestAtAll = 8;   // the least bottom padding, whatever it covers
// The text sizes tried in a video too short for the line: a smaller picture, smaller letters.
constexpr qreal kFitSizes[] = {1, 0.9, 0.8, 0.7, 0.6};
} // namespace

std::optional<SubtitleView::Place> SubtitleView::placeClear(qreal lowestAllowed) const
{
    const qreal h = height();
    const qreal full = columnWidth();
    const bool empty = m_block.text().isEmpty();
    auto textHeight = [&](qreal w) { return empty ? 0.0 : m_block.sizeFor(w).height(); };
    // The ink of the text centred in the column [left, left + w], `bottom` above the view's bottom.
    auto inkAt = [&](qreal left, qreal w, qreal bottom) {
        const qreal ink = empty ? 0.0 : m_block.sizeFor(w).width();
        return QRectF(left + (w - ink) / 2, h - bottom - textHeight(w), ink, textHeight(w));
    };
    auto clearOfAll = [&](const QRectF& ink) {
        return std::none_of(m_clearance.keepClear.begin(), m_clearance.keepClear.end(),
                            [&ink](const QRectF& r) { return r.intersects(ink); });
    };
    // A bottom padding lowered as far as the top clearance needs, not below the lowest.
    const qreal lowest = std::min({m_base, m_clearance.lowest, lowestAllowed});
    auto settled = [&](qreal w, qreal bottom) -> std::optional<qreal> {
        bottom = std::min(bottom, h - m_clearance.top - textHeight(w));
        if (bottom < lowest - 0.5)
            return std::nullopt;
        return bottom;
    };
    // Across the whole width: at its place, or lifted above what it would cover.
    QList<qreal> bottoms{m_base};
    for (const QRectF& r : m_clearance.keepClear)
        if (h - r.top() + kGap > m_base)
            bottoms.append(h - r.top() + kGap);
    std::sort(bottoms.begin(), bottoms.end());
    for (qreal b : bottoms)
        if (const std::optional<qreal> at = settled(full, b); at && clearOfAll(inkAt(side(), full, *at)))
            return Place{side(), full, *at};
    // Too short for that: beside what it keeps clear of, on the wider free side.
    QList<QPair<qreal, qreal>> taken;
    for (const QRectF& r : m_clearance.keepClear)
        taken.append({r.left() - kGap, r.right() + kGap});
    std::sort(taken.begin(), taken.end());
    qreal from = side();
    qreal bestLeft = side();
    qreal bestWidth = 0;
    for (const auto& [l, r] : taken) {
        if (l - from > bestWidth) {
            bestLeft = from;
            bestWidth = l - from;
        }
        from = std::max(from, r);
    }
    if (side() + full - from > bestWidth) {
        bestLeft = from;
        bestWidth = side() + full - from;
    }
    if (!taken.isEmpty() && bestWidth >= full / 3)
        if (const std::optional<qreal> at = settled(bestWidth, m_base);
            at && clearOfAll(inkAt(bestLeft, bestWidth, *at)))
            return Place{bestLeft, bestWidth, *at};
    return std::nullopt;
}

void SubtitleView::relayout(bool animate)
{
    std::optional<Place> place;
    if (m_block.text().isEmpty()) {
        place = Place{side(), columnWidth(), m_base};
    } else {
        // Clear of the bottom controls too where it can be, else over them
        // but still clear of the top controls and the prompts.
        for (qreal lowestAllowed : {m_base, kLowestAtAll}) {
            for (qreal fit : kFitSizes) {
                setFit(fit);
                if ((place = placeClear(lowestAllowed)))
                    break;
            }
            if (place)
                break;
        }
    }
    // Nowhere clear even with the smallest letters: below the top clearance,
    // as far down as it must, whatever it covers there.
    if (!place) {
        const qreal th = m_block.sizeFor(columnWidth()).height();
        place = Place{side(), columnWidth(),
                      std::max(kLowestAtAll, std::min(m_base, height() - m_clearance.top - th))};
    }
    m_left = place->left;
    m_width = place->width;
    if (animate && isVisible())
        m_bottom.animateTo(place->bottom, Motion::hoverMs, Motion::standardCurve());
    else
        m_bottom.jumpTo(place->bottom);
    update();
}

void SubtitleView::setFit(qreal fit)
{
    TextStyle text = m_style;
    text.size *= fit;
    if (!(text == m_block.style()))
        m_block.setStyle(text);
    m_fit = fit;
}

void SubtitleView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout(false);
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
    const QString before = m_block.text();
    const bool restyled = !(text == m_style);
    m_style = text;
    std::vector<TextShadow> shadows = style.shadows;
    for (TextShadow& shadow : shadows)
        shadow.color = dimmed(shadow.color);
    m_block.setShadows(shadows);
    m_background = style.background ? std::optional<QColor>(dimmed(*style.background)) : std::nullopt;
    // The media's lines belong to the episode they came with: another
    // episode starts without them, not with the last line of the one before.
    if (m_source == Source::media && !m_block.text().isEmpty() &&
        m_linesEpisode != std::pair{m_controller->season, m_controller->episode})
        m_block.setText(QString());
    if (m_source == Source::cues) {
        const QString cue = activeCueText(*m_controller, m_controller->positionNotifier->value());
        m_block.setDirection(std::nullopt);
        if (cue != m_block.text())
            m_block.setText(cue);
    }
    if (restyled || m_block.text() != before)
        relayout();
    else
        update();
}

QRectF SubtitleView::textBox() const
{
    const qreal w = m_width;
    const qreal th = m_block.text().isEmpty() ? 0.0 : m_block.sizeFor(w).height();
    // A tall text rises from the bottom padding but never leaves the view at the top.
    return QRectF(m_left, std::max<qreal>(0, height() - m_bottom.value() - th), w, th);
}

QRectF SubtitleView::inkBox() const
{
    const QRectF box = textBox();
    const qreal ink = m_block.text().isEmpty() ? 0.0 : m_block.sizeFor(box.width()).width();
    return QRectF(box.center().x() - ink / 2, box.top(), ink, box.height());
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
