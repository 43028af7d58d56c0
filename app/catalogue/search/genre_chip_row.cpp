/*
 * Shows a widget of chips in a sideways scrolling area without scroll bars and paints a gradient
 * over each edge that hides more of them. The overlay reads the scroll bar when it paints and
 * stores no position, so it must be repainted whenever the range or the position changes. It lies
 * beside the viewport under the same parent, so it also has to be resized with the viewport and
 * kept raised above it.
 */
#include "catalogue/search/genre_chip_row.h"
#include "kit/paint/paint_helpers.h"
#include "kit/tokens/tokens.h"

#include <QPainter>
#include <QScrollBar>

// Over the viewport: the page's colour growing toward each edge that has
// more chips beyond it.
class GenreChipRow::Fade : public QWidget
{
public:
    explicit Fade(GenreChipRow* row) : QWidget(row), m_row(row)
    {
        // The overlay covers the viewport, so without this it would take the clicks meant for the
        // chips.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // A third of the width at most keeps the two fades apart: a row 90 wide gets 30 instead of
        // 40.
        const qreal w = std::min<qreal>(kFadeWidth, width() / 3.0);
        auto fade = [&](bool atLeft) {
            const QRectF box = atLeft ? QRectF(0, 0, w, height()) : QRectF(width() - w, 0, w, height());
            QLinearGradient g(atLeft ? box.topRight() : box.topLeft(), atLeft ? box.topLeft() : box.topRight());
            g.setColorAt(0, withAlpha(Palette::background, 0));
            g.setColorAt(1, Palette::background);
            p.fillRect(box, g);
        };
        if (m_row->fadesAtStart())
            fade(!rtl);
        if (m_row->fadesAtEnd())
            fade(rtl);
    }

private:
    GenreChipRow* m_row;
};

GenreChipRow::GenreChipRow(int height, QWidget* parent)
    : QScrollArea(parent)
    , m_fade(new Fade(this))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setFixedHeight(height);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // New chips can change the range while the position stays put, so scrollContentsBy alone would
    // miss it.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, m_fade, qOverload<>(&QWidget::update));
}

void GenreChipRow::setChips(QWidget* chips)
{
    // takeWidget gives up the scroll area's ownership, so the old chips must be deleted here; with
    // none set, this deletes null, which does nothing.
    delete takeWidget();
    setWidget(chips);
    if (!chips)
        return;
    // The scroll area fills its content with the window colour; the page shows through instead.
    chips->setAutoFillBackground(false);
    // A content set while the row is visible stays hidden unless shown.
    chips->show();
    m_fade->raise();
}

bool GenreChipRow::fadesAtStart() const
{
    return horizontalScrollBar()->value() > horizontalScrollBar()->minimum();
}

bool GenreChipRow::fadesAtEnd() const
{
    return horizontalScrollBar()->value() < horizontalScrollBar()->maximum();
}

void GenreChipRow::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    m_fade->setGeometry(viewport()->geometry());
    m_fade->raise();
}

void GenreChipRow::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    m_fade->update();
}
