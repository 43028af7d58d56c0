/*
 * Shows an unbounded row of pages through one fractional position, building pages as they come
 * into view and dropping them as they leave. The move clock and drags both go through setPosition,
 * which lays out the pages and then reports the nearest one if it changed. Mouse events reach
 * pressAt, moveTo and releaseAt from the pager's own handlers or from the filter on the pages and
 * their children.
 */
#include "catalogue/hero/hero_pager.h"

#include <QApplication>
#include <QMouseEvent>
#include <cmath>

HeroPager::HeroPager(Builder build, int moveMs, QWidget* parent)
    : QWidget(parent)
    , m_build(std::move(build))
    , m_moveMs(moveMs)
    , m_move(new AnimationClock(this, moveMs))
{
    m_move->setCurve(Motion::standardCurve());
    connect(m_move, &AnimationClock::valueChanged, this, [this] {
        setPosition(lerpValue(m_from, m_to, m_move->curvedValue()));
    });
    // Ends exactly on the target page, so no rounding remainder keeps a neighbour alive.
    connect(m_move, &AnimationClock::finished, this, [this] { setPosition(m_to); });
    layoutPages();
}

bool HeroPager::animateTo(qint64 page)
{
    // A hidden or zero-width pager does not move; the false result tells the caller that nothing
    // was started.
    if (!isVisible() || width() <= 0)
        return false;
    m_dragging = false;
    // Starts from the present position, so a move that interrupts another continues without a
    // jump.
    m_from = m_position;
    m_to = qreal(page);
    m_move->setDuration(m_moveMs);
    m_move->forward(0);
    return true;
}

void HeroPager::setPosition(qreal position)
{
    m_position = position;
    // The layout comes before the signal, so listeners find the new page already built.
    layoutPages();
    const qint64 nearest = qint64(std::llround(position));
    if (nearest != m_current) {
        m_current = nearest;
        Q_EMIT currentPageChanged(nearest);
    }
}

void HeroPager::rebuildPages()
{
    for (QWidget* page : std::as_const(m_pages))
        drop(page);
    m_pages.clear();
    layoutPages();
}

void HeroPager::layoutPages()
{
    // The small tolerance treats a position almost on a page as resting there: 3.0000001 keeps
    // page 3 alone, while 2.5 needs pages 2 and 3.
    const qint64 first = qint64(std::floor(m_position + 1e-6));
    const qint64 last = qint64(std::ceil(m_position - 1e-6));
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        if (it.key() < first || it.key() > last) {
            drop(it.value());
            it = m_pages.erase(it);
        } else {
            ++it;
        }
    }
    for (qint64 p = first; p <= last; ++p) {
        QWidget* page = m_pages.value(p);
        if (!page) {
            // The builder may return null; nothing is stored then, and the next layout asks again.
            page = m_build(p);
            if (!page)
                continue;
            page->setParent(this);
            watch(page);
            m_pages.insert(p, page);
            // setParent hides a widget, so the page has to be shown explicitly.
            page->show();
        }
        // With width 400, position 2.25 and a sign of 1, page 2 sits at -100 and page 3 at 300.
        const qreal x = (qreal(p) - m_position) * width() * sign();
        page->setGeometry(int(std::lround(x)), 0, width(), height());
    }
}

void HeroPager::drop(QWidget* page)
{
    // A page may be in the middle of the drag's mouse event.
    page->hide();
    page->removeEventFilter(this);
    page->deleteLater();
}

void HeroPager::watch(QWidget* page)
{
    // Taps on the page's buttons still land on them; a drag that starts on
    // one belongs to the pager.
    page->installEventFilter(this);
    for (QWidget* child : page->findChildren<QWidget*>())
        child->installEventFilter(this);
}

void HeroPager::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPages();
}

// Only records where the press began. It returns false and leaves a running move alone, since this
// may still turn out to be a tap.
bool HeroPager::pressAt(const QPoint& global)
{
    m_pressed = true;
    m_dragging = false;
    m_pressGlobal = global;
    m_pressPosition = m_position;
    return false;
}

bool HeroPager::moveTo(const QPoint& global, QWidget* target)
{
    if (!m_pressed || width() <= 0)
        return false;
    const int dx = global.x() - m_pressGlobal.x();
    if (!m_dragging) {
        if (std::abs(dx) < kDragSlop)
            return false;
        m_dragging = true;
        m_move->stop();
        // Anchors the drag again where the slop was passed, so the page does not jump by that
        // distance or by what a running move covered since the press.
        m_pressPosition = m_position;
        m_pressGlobal = global;
        if (target && target != this) {
            // The button under the pointer lets go of its press.
            QMouseEvent cancel(QEvent::MouseButtonRelease, QPointF(-100000, -100000), QPointF(-100000, -100000),
                               Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(target, &cancel);
        }
        return true;
    }
    // Dragging by a full width moves one page: at width 400 and sign 1, a dx of -100 adds 0.25.
    setPosition(m_pressPosition - dx / qreal(width()) * sign());
    return true;
}

bool HeroPager::releaseAt()
{
    const bool wasDragging = m_dragging;
    m_pressed = false;
    // A press that never became a drag is passed on, so the button under it receives its click.
    if (!wasDragging)
        return false;
    m_dragging = false;
    const qreal moved = m_position - m_pressPosition;
    const qint64 start = qint64(std::llround(m_pressPosition));
    qint64 target = qint64(std::llround(m_position));
    // Rounding alone needs half a page. A drag beyond kSettleShare that still rounds to its
    // starting page goes one page on in its direction; a longer drag keeps the rounded page.
    if (moved > kSettleShare && target == start)
        target = start + 1;
    else if (moved < -kSettleShare && target == start)
        target = start - 1;
    m_from = m_position;
    m_to = qreal(target);
    // Settling after a drag takes half the time of a full move.
    m_move->setDuration(m_moveMs / 2);
    m_move->forward(0);
    return true;
}

void HeroPager::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressAt(event->globalPosition().toPoint());
}

void HeroPager::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        moveTo(event->globalPosition().toPoint(), this);
}

void HeroPager::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        releaseAt();
}

bool HeroPager::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton)
            pressAt(e->globalPosition().toPoint());
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        // Once dragging, the true result keeps the move from the child; before that it still gets
        // its events.
        if (e->buttons() & Qt::LeftButton)
            return moveTo(e->globalPosition().toPoint(), qobject_cast<QWidget*>(watched));
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        // The cancelling release sent by moveTo lies at x = -100000. It must pass through to the
        // button here, or it would end the drag that has just begun.
        if (e->button() == Qt::LeftButton && e->position().x() > -50000)
            return releaseAt();
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
