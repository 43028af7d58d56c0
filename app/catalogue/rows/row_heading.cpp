/*
 * Paints a row's heading in one pass: an icon tile, a title with an optional badge, a fading bar
 * and an optional subtitle; the see-all button is a child widget at the far end. New content comes
 * in through update(), which then has applyMetrics() derive the fonts, height and button place for
 * the compact or wide form. One clock drives the entrance, with the icon and the bar each using
 * their own part of its run. Horizontal positions are worked out from the start edge, so they
 * mirror with the layout direction.
 */
#include "catalogue/rows/row_heading.h"

#include "catalogue/rows/see_all_button.h"
#include "kit/paint/blur.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"

#include <QEvent>
#include <QPainter>

namespace {
constexpr qreal kTileCompact = 36;
constexpr qreal kTileWide = 44;
constexpr qreal kTileGapCompact = 10;
constexpr qreal kTileGapWide = 14;
constexpr qreal kSeeAllGap = 12;
constexpr qreal kBadgeGap = 8;
constexpr qreal kBadgeSide = 8;
constexpr qreal kBadgeTopBottom = 2;
constexpr qreal kBarHeight = 3;
constexpr qreal kBarGap = 4;
constexpr qreal kBarCompact = 34;
constexpr qreal kBarWide = 48;
constexpr qreal kSubtitleGap = 5;
constexpr qreal kTitleCompact = 21;
constexpr qreal kTitleWide = 28;

// The part of the controller between `from` and `to`, as 0..1.
qreal interval(qreal t, qreal from, qreal to)
{
    // At t = 0.5 the span 0.25 to 1 is a third done; before the span this gives 0, after it 1.
    return std::clamp((t - from) / (to - from), 0.0, 1.0);
}
} // namespace

RowHeading::RowHeading(const QString& title, const SectionStyle& style, std::optional<QString> subtitle,
                       std::function<void()> seeAll, QWidget* parent)
    : QWidget(parent)
    , m_clock(new AnimationClock(this, kEntranceMs))
    , m_iconCurve(QEasingCurve::OutElastic)
{
    m_iconCurve.setAmplitude(1);
    m_iconCurve.setPeriod(0.4);
    m_title.setMaxLines(1);
    m_title.setSoftWrap(false);
    m_subtitle.setMaxLines(1);
    m_subtitle.setSoftWrap(false);
    m_subtitle.setStyle(textStyle(12.5, 400, Palette::textSecondary).withHeight(1.3));
    m_badge.setMaxLines(1);
    m_badge.setSoftWrap(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // This class has an update() with other parameters, so the repaint slot is named through
    // QWidget and its overload without arguments picked. Each clock value repaints the heading.
    connect(m_clock, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
    update(title, style, std::move(subtitle), std::move(seeAll));
    // Started here and not in update(), so new content on an existing heading doesn't replay the
    // entrance.
    m_clock->forward(0);
}

void RowHeading::update(const QString& title, const SectionStyle& style, std::optional<QString> subtitle,
                        std::function<void()> seeAll)
{
    m_style = style;
    m_title.setText(title);
    m_hasSubtitle = subtitle.has_value() && !subtitle->isEmpty();
    m_subtitle.setText(subtitle.value_or(QString()));
    m_badge.setText(style.badge.value_or(QString()));
    m_badge.setStyle(textStyle(11, 800, lerpColor(style.color, Palette::white, 0.35)).withHeight(1.4));
    m_onSeeAll = std::move(seeAll);
    // An existing button is kept when the action is replaced: its callback reads m_onSeeAll at the
    // time of the tap and so runs the newest one.
    if (m_onSeeAll && !m_seeAll) {
        m_seeAll = new SeeAllButton(style.color, compact(), [this] {
            if (m_onSeeAll)
                m_onSeeAll();
        }, this);
        m_seeAll->show();
    } else if (!m_onSeeAll && m_seeAll) {
        delete m_seeAll;
        m_seeAll = nullptr;
    }
    applyMetrics();
    // The qualifier is needed, since the class's own update() hides the repaint call.
    QWidget::update();
}

qreal RowHeading::iconValue() const
{
    const qreal t = interval(m_clock->value(), 0.0, 0.75);
    // The elastic curve passes above 1 before it settles, so the tile briefly grows past full size
    // and turns past upright. The end is pinned to exactly 1.
    return t >= 1 ? 1 : m_iconCurve.valueForProgress(t);
}

qreal RowHeading::barValue() const
{
    // The bar starts a quarter into the run, while the icon is still springing, and ends with the
    // clock.
    return Motion::emphasizedDecelerate().valueForProgress(interval(m_clock->value(), 0.25, 1.0));
}

bool RowHeading::compact() const
{
    return ScreenMetrics::of(this).isCompact();
}

void RowHeading::syncMetrics()
{
    // m_compact holds the form last applied, so the fonts and height are redone only when the
    // window has crossed between compact and wide.
    if (m_compact != compact())
        applyMetrics();
}

qreal RowHeading::tileSide() const
{
    return m_compact ? kTileCompact : kTileWide;
}

void RowHeading::applyMetrics()
{
    m_compact = compact();
    m_title.setStyle(displayFontStyle(m_compact ? kTitleCompact : kTitleWide));
    if (m_seeAll)
        m_seeAll->setCompact(m_compact);
    // The order matters: the button's height enters sizeHint(), so its form is set first, and the
    // button is centred in the heading's height, so it is placed last.
    setFixedHeight(sizeHint().height());
    placeSeeAll();
}

qreal RowHeading::textColumnHeight() const
{
    // This sum must match the steps of y in paintEvent(), or the column is no longer centred and
    // may not fit the fixed height.
    qreal h = m_title.lineHeight() + kBarGap + kBarHeight;
    if (m_hasSubtitle)
        h += kSubtitleGap + m_subtitle.lineHeight();
    return h;
}

QSize RowHeading::sizeHint() const
{
    const qreal h = std::max({tileSide(), textColumnHeight(), m_seeAll ? qreal(m_seeAll->height()) : 0.0});
    return QSize(320, int(std::ceil(h)));
}

QSize RowHeading::minimumSizeHint() const
{
    return QSize(120, sizeHint().height());
}

void RowHeading::placeSeeAll()
{
    if (!m_seeAll)
        return;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int x = rtl ? 0 : width() - m_seeAll->width();
    m_seeAll->move(x, (height() - m_seeAll->height()) / 2);
}

void RowHeading::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_compact != compact())
        applyMetrics();
    placeSeeAll();
}

void RowHeading::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        placeSeeAll();
}

void RowHeading::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal s = tileSide();
    const qreal i = iconValue();
    const qreal b = barValue();

    // The icon tile at the start, vertically centred, springing in.
    const QRectF tile(rtl ? width() - s : 0, (height() - s) / 2, s, s);
    p.save();
    p.translate(tile.center());
    // Turned and scaled about the tile's centre thanks to the two translations around it. The
    // entrance begins at -0.6 radians, about -34 degrees, and 0.3 of full size.
    p.rotate(qRadiansToDegrees(-0.6 * (1 - i)));
    const qreal scale = 0.3 + 0.7 * i;
    p.scale(scale, scale);
    p.translate(-tile.center());
    const qreal radius = 0.34 * s;
    paintBoxShadow(p, tile.adjusted(2, 2, -2, -2), radius, withAlpha(m_style.color, 0.55), QPointF(0, 0), 22);
    fillRounded(p, tile, radius, panelGradient(m_style.color, layoutDirection()));
    strokeRounded(p, tile.adjusted(0.5, 0.5, -0.5, -0.5), radius, whiteAt(0.18), Stroke::hairline);
    paintIcon(p, tile, Icon(m_style.icon), 0.52 * s, Palette::white, layoutDirection());
    p.restore();

    // The text column between the tile and the see-all pill.
    const qreal gap = m_compact ? kTileGapCompact : kTileGapWide;
    const qreal seeAll = m_seeAll ? m_seeAll->width() + kSeeAllGap : 0;
    const qreal columnWidth = std::max(0.0, width() - s - gap - seeAll);
    const qreal columnStart = rtl ? width() - s - gap : s + gap; // the start edge of the column
    // Gives the left edge of a piece w wide that grows from the start edge. In a wide heading of
    // 1000, a piece of 200 begins at 58 left to right and at 742 right to left.
    auto place = [&](qreal w) { return rtl ? columnStart - w : columnStart; };
    qreal y = (height() - textColumnHeight()) / 2;

    const bool hasBadge = !m_badge.text().isEmpty();
    const QSizeF badgeSize(hasBadge ? std::ceil(m_badge.naturalWidth()) + 2 * kBadgeSide : 0,
                           m_badge.lineHeight() + 2 * kBadgeTopBottom);
    // The badge keeps its full width and the title gives way: a column of 300 with a badge of 50
    // leaves the title 242.
    const qreal titleRoom = std::max(0.0, columnWidth - (hasBadge ? badgeSize.width() + kBadgeGap : 0));
    // Limiting the width to the text itself keeps the badge right beside a short title instead of
    // at the column's far end.
    const qreal titleWidth = std::min(titleRoom, std::ceil(m_title.naturalWidth()) + 1);
    m_title.paint(p, QRectF(place(titleWidth), y, titleWidth, m_title.lineHeight()));
    if (hasBadge) {
        const qreal bx = rtl ? columnStart - titleWidth - kBadgeGap - badgeSize.width()
                             : columnStart + titleWidth + kBadgeGap;
        const QRectF pill(QPointF(bx, y + (m_title.lineHeight() - badgeSize.height()) / 2), badgeSize);
        fillRounded(p, pill, pill.height() / 2, withAlpha(m_style.color, 0.16));
        strokeRounded(p, pill, pill.height() / 2, withAlpha(m_style.color, 0.45), Stroke::hairline);
        m_badge.paint(p, pill.adjusted(kBadgeSide, kBadgeTopBottom, -kBadgeSide, -kBadgeTopBottom));
    }
    y += m_title.lineHeight() + kBarGap;

    const qreal barWidth = (m_compact ? kBarCompact : kBarWide) * b;
    if (barWidth > 0.1) {
        const QRectF bar(place(barWidth), y, barWidth, kBarHeight);
        // The gradient runs from the start edge to the end edge, so the bar fades away from the
        // tile in both directions.
        QLinearGradient fill(rtl ? bar.topRight() : bar.topLeft(), rtl ? bar.topLeft() : bar.topRight());
        fill.setColorAt(0, m_style.color);
        fill.setColorAt(1, withAlpha(m_style.color, 0));
        fillRounded(p, bar, 2, fill);
    }
    // Added even while the bar is too narrow to be drawn, so the subtitle doesn't move during the
    // entrance.
    y += kBarHeight;
    if (m_hasSubtitle) {
        y += kSubtitleGap;
        m_subtitle.paint(p, QRectF(place(columnWidth), y, columnWidth, m_subtitle.lineHeight()));
    }
}
