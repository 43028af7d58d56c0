/*
 * Adds an elastic pull past the top of a vertical scroll view. The wheel and drag handlers both
 * feed a raw distance to pullTo(), which damps it into the visible pull; the pull's callback,
 * applyPull(), then moves the content and publishes the page offset. springBack() ends either kind
 * of pull by animating it to 0. Raw distance and visible pull are separate state: the distance
 * drops to 0 as soon as the spring starts, while the pull is still on its way.
 */
#include "kit/lists/bouncing_scroll_area.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

BouncingScrollArea::BouncingScrollArea(QWidget* parent)
    : QScrollArea(parent)
    , m_pull(this, 0.0, [this] { applyPull(); })
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    m_rest.setSingleShot(true);
    connect(&m_rest, &QTimer::timeout, this, &BouncingScrollArea::springBack);
}

// A distance of 180 gives 180 * (1 - 1 / 1.55), about 64 px. The negated test also sends NaN to 0.
qreal BouncingScrollArea::pullFor(qreal distance)
{
    if (!(distance > 0))
        return 0;
    // Grows like the distance at first and never reaches kMaxPull.
    return kMaxPull * (1 - 1 / (1 + 0.55 * distance / kMaxPull));
}

qreal BouncingScrollArea::distanceFor(qreal pull)
{
    if (!(pull > 0))
        return 0;
    // The cap keeps the divisor at 1 or more, even for a pull at or beyond kMaxPull.
    pull = std::min(pull, kMaxPull - 1);
    return kMaxPull / 0.55 * (pull / (kMaxPull - pull));
}

qreal BouncingScrollArea::pageOffset() const
{
    return verticalScrollBar()->value() - overscroll();
}

void BouncingScrollArea::setMovesContent(bool moves)
{
    m_movesContent = moves;
    applyPull();
}

bool BouncingScrollArea::atTop() const
{
    return verticalScrollBar()->value() <= verticalScrollBar()->minimum();
}

void BouncingScrollArea::pullTo(qreal distance)
{
    m_distance = std::max<qreal>(0, distance);
    m_pull.jumpTo(pullFor(m_distance));
}

void BouncingScrollArea::springBack()
{
    m_distance = 0;
    m_pull.animateTo(0, springMs, Motion::easeOut());
}

void BouncingScrollArea::applyPull()
{
    if (m_movesContent && widget())
        widget()->move(widget()->x(), -verticalScrollBar()->value() + int(std::lround(overscroll())));
    Q_EMIT pageOffsetChanged(pageOffset());
}

void BouncingScrollArea::wheelEvent(QWheelEvent* event)
{
    const QPoint pixels = event->pixelDelta();
    const qreal dy = !pixels.isNull() ? pixels.y() : event->angleDelta().y() / 120.0 * wheelStep;
    const bool pulled = overscroll() > 0.5 || m_distance > 0;
    if ((dy > 0 && atTop()) || (dy < 0 && pulled)) {
        // Up at the top pulls further; down while pulled gives the pull back
        // first. A pull caught while it springs back goes on from where it is.
        if (m_pull.isAnimating())
            m_distance = distanceFor(overscroll());
        pullTo(m_distance + dy);
        // Each wheel step restarts the wait, so the spring starts only after a pause of
        // wheelRestMs.
        m_rest.start(wheelRestMs);
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}

void BouncingScrollArea::mousePressEvent(QMouseEvent* event)
{
    // Only presses on the page's background reach the view itself.
    if (event->button() == Qt::LeftButton && atTop()) {
        // The origin is set back by the distance already pulled, so a press during the spring
        // continues from there instead of snapping to 0 on the first move.
        m_dragStart = event->position().y() - distanceFor(overscroll());
        m_rest.stop();
        event->accept();
        return;
    }
    QScrollArea::mousePressEvent(event);
}

void BouncingScrollArea::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragStart) {
        pullTo(event->position().y() - *m_dragStart);
        event->accept();
        return;
    }
    QScrollArea::mouseMoveEvent(event);
}

void BouncingScrollArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragStart) {
        m_dragStart.reset();
        springBack();
        event->accept();
        return;
    }
    QScrollArea::mouseReleaseEvent(event);
}

void BouncingScrollArea::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    // The base class places the content by the scroll value alone, so the pull has to be added
    // again. applyPull() emits the offset too, hence the else.
    if (m_movesContent && overscroll() > 0)
        applyPull();
    else
        Q_EMIT pageOffsetChanged(pageOffset());
}

void BouncingScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (m_movesContent && overscroll() > 0)
        applyPull();
}
