/*
 * Lays out ranked cells, each a poster card drawn over a numeral widget from the host's factory. A
 * change of titles, geometry, inset or size ends in place(), which rebuilds the child widgets when
 * the cell width or title count differs from what was built, and otherwise only moves them. All
 * geometry starts from the width left after the side room, divided by StaggeredGrid's column rule.
 * cellRect(), rebuild() and heightForWidth() each repeat that calculation, so a change to one has
 * to be made in the others.
 */
#include "kit/media/ranked_title_grid.h"

#include "kit/media/poster_card.h"
#include "kit/media/staggered_grid.h"
#include "kit/paint/icon_badge.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

const QString TopTenHeader::kTitle = QStringLiteral("۱۰ برتر");
const QString TopTenHeader::kSubtitle = QStringLiteral("بالاترین امتیاز‌ها در آرشیو");

TopTenHeader::TopTenHeader(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new IconBadge(Icon("emoji_events"), Palette::warning, 36), 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(new TextView(kTitle, displayFontStyle(23).withHeight(1.3)));
    column->addWidget(new TextView(kSubtitle, textStyle(12.5, 400, Palette::textMuted)));
    row->addLayout(column, 1);
}

RankedTitleGrid::RankedTitleGrid(QList<Title> titles, qreal maxCellWidth, qreal gap, NumeralFactory numeral,
                                 TiltCard::OpenIntent onOpen, QWidget* parent)
    : QWidget(parent), m_titles(std::move(titles)), m_maxCellWidth(qMax<qreal>(1, maxCellWidth)),
      m_gap(qMax<qreal>(0, gap)), m_numeral(std::move(numeral)), m_onOpen(std::move(onOpen))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    measureGlowRoom();
}

// Makes a throwaway numeral at the widest possible cell and reads its contents margins; rebuild()
// uses the same 0.95 factor, so no real numeral is larger. With a maximum of 200 the probe's size
// is 0.95 x 0.66 x 200 = 125.4. Left and right both count because the start edge changes side with
// the layout direction.
void RankedTitleGrid::measureGlowRoom()
{
    // The glow around the largest numeral these cells can hold: the first
    // column's reaches past the grid's start edge, the last row's below it.
    m_glowRoom = 0;
    if (!m_numeral)
        return;
    std::unique_ptr<QWidget> probe(m_numeral(1, 0.95 * kPosterShare * m_maxCellWidth));
    if (probe) {
        const QMargins m = probe->contentsMargins();
        m_glowRoom = std::max({m.left(), m.right(), m.bottom()});
    }
}

void RankedTitleGrid::setTitles(QList<Title> titles)
{
    QStringList before, after;
    for (const Title& t : m_titles)
        before << t.id;
    for (const Title& t : titles)
        after << t.id;
    m_titles = std::move(titles);
    // The same ids in the same order keep the built cards. Otherwise -1, which no cell width can
    // equal, makes place() rebuild even when the number of titles is unchanged.
    if (before != after)
        m_builtCellWidth = -1;
    updateGeometry();
    place();
}

void RankedTitleGrid::setCellGeometry(qreal maxCellWidth, qreal gap)
{
    maxCellWidth = qMax<qreal>(1, maxCellWidth);
    gap = qMax<qreal>(0, gap);
    // Compared after clamping, so a gap of -5 on a grid whose gap is 0 changes nothing.
    if (maxCellWidth == m_maxCellWidth && gap == m_gap)
        return;
    m_maxCellWidth = maxCellWidth;
    m_gap = gap;
    // Measured before the layout is told, because heightForWidth() and the side room both read the
    // result.
    measureGlowRoom();
    updateGeometry();
    place();
}

void RankedTitleGrid::setCellInset(int inset)
{
    inset = qMax(0, inset);
    if (inset == m_cellInset)
        return;
    m_cellInset = inset;
    updateGeometry();
    place();
}

std::pair<qreal, qreal> RankedTitleGrid::sideRoom() const
{
    // An inset replaces the glow's room instead of adding to it. For a width of 800 and a glow of
    // 20, no inset leaves 780 for the cells, while an inset of 24 leaves 752.
    if (m_cellInset > 0)
        return {m_cellInset, m_cellInset};
    return {m_glowRoom, 0};
}

qreal RankedTitleGrid::innerWidth(qreal width) const
{
    const auto [start, end] = sideRoom();
    return width - start - end;
}

QRectF RankedTitleGrid::cellArea() const
{
    const auto [start, end] = sideRoom();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    return QRectF(rtl ? end : start, 0, innerWidth(width()), height());
}

// Expects the inner width, with the side room already taken off. 780 with a maximum of 200 and a
// gap of 16 gives 4 columns of (780 - 48) / 4 = 183.
qreal RankedTitleGrid::cellWidthFor(qreal width) const
{
    const int columns = StaggeredGrid::columnCountFor(width, m_maxCellWidth, m_gap);
    return qMax<qreal>(1, (width - m_gap * (columns - 1)) / columns);
}

QRectF RankedTitleGrid::cellRect(int index) const
{
    const QRectF area = cellArea();
    const int columns = StaggeredGrid::columnCountFor(area.width(), m_maxCellWidth, m_gap);
    const qreal cellW = cellWidthFor(area.width());
    const qreal cellH = cellW / kCellAspect;
    const int row = index / columns;
    qreal x = area.left() + (index % columns) * (cellW + m_gap);
    // Mirrored inside the cell area, not the whole widget, so column 0 ends at the area's right
    // edge and the start room stays free.
    if (layoutDirection() == Qt::RightToLeft)
        x = area.right() - (x - area.left()) - cellW;
    return QRectF(x, row * (cellH + m_gap + StaggeredGrid::kRowExtraGap), cellW, cellH);
}

int RankedTitleGrid::heightForWidth(int width) const
{
    if (m_titles.isEmpty())
        return 0;
    const qreal inner = innerWidth(width);
    const int columns = StaggeredGrid::columnCountFor(inner, m_maxCellWidth, m_gap);
    // Division rounded up: 10 titles in 4 columns take 13 / 4 = 3 rows.
    const int rows = (int(m_titles.size()) + columns - 1) / columns;
    const qreal cellH = cellWidthFor(inner) / kCellAspect;
    // The last row's numbers reach below their cells, and their glow further.
    const qreal overhang = 0.1 * kPosterShare * cellWidthFor(inner) + m_glowRoom;
    return int(std::ceil(rows * cellH + (rows - 1) * (m_gap + StaggeredGrid::kRowExtraGap) + overhang));
}

QSize RankedTitleGrid::sizeHint() const
{
    const int w = qMax(width(), int(m_maxCellWidth * 3 + m_gap * 2));
    return QSize(w, heightForWidth(w));
}

void RankedTitleGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void RankedTitleGrid::rebuild()
{
    for (const Cell& cell : m_cells) {
        delete cell.numeral;
        delete cell.poster;
    }
    m_cells.clear();
    const qreal posterW = kPosterShare * cellWidthFor(innerWidth(width()));
    for (int i = 0; i < m_titles.size(); ++i) {
        Cell cell;
        // The number first, so the poster lies over it.
        if (m_numeral) {
            cell.numeral = m_numeral(i + 1, 0.95 * posterW);
            cell.numeral->setParent(this);
            // A child added to a parent that is already visible stays hidden until it is shown.
            cell.numeral->show();
        }
        auto* card = new PosterCard(m_titles[i], posterW, this);
        card->setOnOpen(m_onOpen);
        card->show();
        cell.poster = card;
        m_cells << cell;
    }
    // Stored with the very expression place() compares against, so the exact comparison of two
    // fractions holds while the width stays the same.
    m_builtCellWidth = cellWidthFor(innerWidth(width()));
}

void RankedTitleGrid::place()
{
    // Without a width there is nothing to lay out; the resize that brings one calls this again.
    if (width() <= 0)
        return;
    if (m_builtCellWidth != cellWidthFor(innerWidth(width())) || m_cells.size() != m_titles.size())
        rebuild();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < m_cells.size(); ++i) {
        const QRectF r = cellRect(i);
        const qreal posterW = kPosterShare * r.width();
        const Cell& cell = m_cells[i];
        // The poster in the top-end corner, the number at the start edge.
        const qreal posterX = rtl ? r.left() : r.right() - posterW;
        cell.poster->move(int(std::floor(posterX)), int(std::floor(r.top())));
        if (cell.numeral) {
            // The numeral's box is placed; its contents margins (room for a
            // glow) reach beyond it, under the poster.
            const QMargins m = cell.numeral->contentsMargins();
            const QSize n = cell.numeral->sizeHint().shrunkBy(m);
            const qreal x = rtl ? r.right() - n.width() : r.left();
            // The numeral hangs a tenth of the poster's width below its cell: a 183 wide cell has
            // a 120.8 wide poster and an overhang of 12.1. heightForWidth() reserves the same
            // share for the last row.
            const qreal bottom = r.bottom() + 0.1 * posterW;
            cell.numeral->setGeometry(QRect(int(std::floor(x)), int(std::floor(bottom - n.height())), n.width(),
                                            n.height())
                                          .marginsAdded(m));
            cell.numeral->lower(); // every poster over every numeral's glow
        }
    }
}
