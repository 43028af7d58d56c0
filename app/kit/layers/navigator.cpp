#include "kit/layers/navigator.h"
#include "kit/layers/fade_cover.h"
#include "core/base/launch.h"
#include "core/base/memory.h"
#include "kit/motion/animation.h"
#include "kit/paint/backdrop.h"
#include "kit/paint/decoration_effect.h"
#include "kit/paint/picture_cache.h"
#include "kit/tokens/tokens.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <algorithm>

namespace {
// Results reach their waiters from the event loop, never in the middle of
// the navigator's own bookkeeping.
void completeLater(const SharedResult<RouteResult>& completion, RouteResult value)
{
    QTimer::singleShot(0, qApp, [c = completion, value = std::move(value)]() mutable { c.complete(std::move(value)); });
}

bool isTabFocusable(const QWidget* w, const QWidget* scope)
{
    return w && scope->isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(scope) && (w->focusPolicy() & Qt::TabFocus);
}
} // namespace

// The widget that holds one route's page: it fills the navigator, paints the
// route's barrier, closes a dismissible route on Escape or a tap outside the
// page, goes back from a pushed page on Escape, Alt+Left or the mouse's back
// button, scrolls a page to its top and bottom on Home and End, and keeps the
// focus inside a modal route.
class RouteHost : public QWidget
{
public:
    RouteHost(Navigator* navigator, Route* route) : QWidget(navigator), m_route(route)
    {
        setFocusPolicy(Qt::ClickFocus);
        if (route->opaque) {
            QPalette p = palette();
            p.setColor(QPalette::Window, Palette::background);
            setPalette(p);
            setAutoFillBackground(true);
        }
        if (!route->barrierLabel.isEmpty())
            setAccessibleName(route->barrierLabel);
    }

    void layoutPage()
    {
        if (m_route->page())
            m_route->layoutPage(m_route->page(), rect());
    }

    bool isOverlay() const { return !m_route->opaque; }
    // A modal overlay on top that a back request does not close.
    bool blocksBackRequests() const { return isOverlay() && m_route->modal && m_route->isCurrent(); }

    void paintEvent(QPaintEvent* event) override
    {
        if (!m_route->hasBarrier())
            return;
        QPainter p(this);
        m_route->paintBarrier(p, this, event->rect(), m_route->animationValue());
    }

    void resizeEvent(QResizeEvent*) override
    {
        layoutPage();
        if (m_route->m_cover)
            m_route->m_cover->setGeometry(rect());
    }

    bool event(QEvent* e) override
    {
        // A page whose size hint changed is placed again (overlays size to their page).
        if (e->type() == QEvent::LayoutRequest && isOverlay())
            layoutPage();
        return QWidget::event(e);
    }

    // A back request (Escape, the mouse's back button) on the current route:
    // a dismissible overlay closes; a page above the first asks the navigator
    // to go back, as its back control does. False when it does not apply
    // here (the request then goes on to an outer navigator).
    bool backRequest()
    {
        if (!m_route->isCurrent())
            return false;
        if (isOverlay()) {
            if (!m_route->barrierDismissible)
                return false;
            m_route->close(std::nullopt);
            return true;
        }
        Navigator* navigator = m_route->navigator();
        if (!navigator || !navigator->canPop())
            return false;
        launchDetached(
            [](QPointer<Navigator> n) -> QCoro::Task<> {
                if (n)
                    co_await n->maybePop();
            }(navigator),
            "Back request");
        return true;
    }

    // Home and End on a page: its main scrolling view (the largest one shown
    // that can scroll) goes to its top or its bottom. False when there is none.
    bool scrollPageToEdge(bool end)
    {
        QAbstractScrollArea* best = nullptr;
        qint64 bestArea = 0;
        for (QAbstractScrollArea* area : findChildren<QAbstractScrollArea*>()) {
            if (!area->isVisible() || area->verticalScrollBar()->maximum() <= 0
                || qobject_cast<QPlainTextEdit*>(area) || qobject_cast<QTextEdit*>(area))
                continue;
            const qint64 size = qint64(area->width()) * area->height();
            if (size > bestArea) {
                best = area;
                bestArea = size;
            }
        }
        if (!best)
            return false;
        QScrollBar* bar = best->verticalScrollBar();
        bar->setValue(end ? bar->maximum() : bar->minimum());
        return true;
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (!isOverlay()) {
            e->ignore();
            return;
        }
        e->accept();
        QWidget* page = m_route->page();
        const bool outside = !page || !page->geometry().contains(e->position().toPoint());
        if (outside && m_route->barrierDismissible && m_route->isCurrent())
            m_route->close(std::nullopt);
    }
    void mouseReleaseEvent(QMouseEvent* e) override { e->setAccepted(isOverlay()); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->setAccepted(isOverlay()); }
    void mouseMoveEvent(QMouseEvent* e) override { e->setAccepted(isOverlay()); }
    void wheelEvent(QWheelEvent* e) override { e->setAccepted(isOverlay()); }

    void keyPressEvent(QKeyEvent* e) override
    {
        const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
        const bool back = (e->key() == Qt::Key_Escape && mods == Qt::NoModifier) || e->key() == Qt::Key_Back
                          || (e->key() == Qt::Key_Left && mods == Qt::AltModifier);
        if (back && backRequest()) {
            e->accept();
            return;
        }
        const bool edge = (e->key() == Qt::Key_Home || e->key() == Qt::Key_End) && mods == Qt::NoModifier;
        if (edge && !isOverlay() && m_route->isCurrent() && scrollPageToEdge(e->key() == Qt::Key_End)) {
            e->accept();
            return;
        }
        if (m_route->modal) {
            e->accept(); // nothing below hears the keys of a modal route
            return;
        }
        QWidget::keyPressEvent(e);
    }

    bool focusNextPrevChild(bool next) override
    {
        if (!m_route->modal)
            return QWidget::focusNextPrevChild(next);
        // Cycle through the focusable widgets inside this route only.
        QWidget* current = QApplication::focusWidget();
        if (!current || !(current == this || isAncestorOf(current)))
            current = this;
        QWidget* w = current;
        for (int guard = 0; guard < 10000; ++guard) {
            w = next ? w->nextInFocusChain() : w->previousInFocusChain();
            if (!w || w == current)
                break;
            if (isTabFocusable(w, this)) {
                w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
        return true;
    }

private:
    Route* m_route;
};

// ---- Route -------------------------------------------------------------------

Route::Route(PageBuilder builder) : m_builder(std::move(builder)) {}

Route::~Route() = default;

bool Route::isCurrent() const
{
    return m_navigator && m_active && !m_leaving && m_navigator->topRoute() == this;
}

qreal Route::animationValue() const
{
    return m_clock ? curved(m_clock->value(), m_forward) : 1.0;
}

qreal Route::curved(qreal raw, bool forward) const
{
    if (raw <= 0)
        return 0;
    if (raw >= 1)
        return 1;
    return (forward ? forwardCurve : reverseCurve).valueForProgress(raw);
}

void Route::close(RouteResult value)
{
    if (m_navigator && m_active && !m_leaving)
        m_navigator->removeRoute(this, std::move(value));
}

QWidget* Route::buildPage()
{
    return m_builder ? m_builder() : nullptr;
}

void Route::layoutPage(QWidget* page, const QRect& area)
{
    page->setGeometry(area);
}

// ---- OverlayRoute ----------------------------------------------------------------

OverlayRoute::OverlayRoute(PageBuilder builder) : Route(std::move(builder))
{
    opaque = false;
    modal = true;
    barrierDismissible = true;
    forwardDuration = Motion::dialogMs;
    reverseDuration = Motion::dialogMs;
    forwardCurve = Motion::emphasizedDecelerate();
    reverseCurve = Motion::emphasizedAccelerate();
}

QRect OverlayRoute::centred(const QRect& area, QWidget* page, int margin)
{
    const QRect avail = area.adjusted(margin, margin, -margin, -margin);
    const QSize hint = page->sizeHint().expandedTo(page->minimumSizeHint()).expandedTo(page->minimumSize());
    const int w = std::clamp(std::min(hint.width(), page->maximumWidth()), 0, std::max(0, avail.width()));
    int h = hint.height();
    // The height for the width the page gets: its own, or its layout's. A
    // page that states a size hint of its own over a layout (a sheet as tall
    // as the window allows) keeps the hint rather than its layout's height.
    QLayout* layout = page->layout();
    const bool ownHint = layout && page->sizeHint() != layout->totalSizeHint();
    const bool layoutsHeight =
        layout && (!page->hasHeightForWidth() || page->heightForWidth(w) == layout->totalHeightForWidth(w));
    if (page->hasHeightForWidth() && !(ownHint && layoutsHeight))
        h = page->heightForWidth(w);
    else if (!ownHint && layout && layout->hasHeightForWidth())
        h = layout->totalHeightForWidth(w);
    h = std::max(h, page->minimumHeight());
    h = std::clamp(std::min(h, page->maximumHeight()), 0, std::max(0, avail.height()));
    return QRect(avail.x() + (avail.width() - w) / 2, avail.y() + (avail.height() - h) / 2, w, h);
}

void OverlayRoute::layoutPage(QWidget* page, const QRect& area)
{
    page->setGeometry(placement ? placement(area, page) : centred(area, page, Spacing::windowMargin));
}

void OverlayRoute::paintBarrier(QPainter& painter, QWidget* host, const QRect& dirty, qreal t)
{
    if (barrierBlurSigma) {
        const qreal sigma = barrierBlurSigma(t);
        if (sigma >= 0.3)
            Backdrop::paintBlurred(painter, host, host->rect(), sigma, dirty);
    }
    if (barrierColor) {
        const QColor c = barrierColor(t);
        if (c.alpha() > 0)
            painter.fillRect(dirty, c);
    }
}

// ---- Navigator ---------------------------------------------------------------

Navigator::Navigator(QWidget* parent) : QWidget(parent)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, Palette::background);
    setPalette(p);
    setAutoFillBackground(true);
    qApp->installEventFilter(this);
    // A focused control that goes away (a bar rebuilt for another window
    // class, a page closed) leaves the window without focus, and Escape
    // would reach nothing: the top route takes it back.
    auto queued = std::make_shared<bool>(false);
    connect(qApp, &QApplication::focusChanged, this, [this, queued](QWidget*, QWidget* now) {
        if (now || *queued)
            return;
        *queued = true;
        QTimer::singleShot(0, this, [this, queued] {
            *queued = false;
            if (!QApplication::focusWidget() && isVisible() && window()->isActiveWindow())
                focusInto(topRoute());
        });
    });
}

Navigator::~Navigator()
{
    qApp->removeEventFilter(this);
    // Whoever still waits for a route learns that it closed without a value,
    // once this navigator is gone.
    for (Route* r : m_routes)
        completeLater(r->m_completion, std::nullopt);
    std::vector<Route*> all = m_routes;
    all.insert(all.end(), m_leaving.begin(), m_leaving.end());
    m_routes.clear();
    m_leaving.clear();
    // Hosts refer to their routes: they go first.
    for (Route* r : all)
        delete r->m_host.data();
    for (Route* r : all)
        delete r;
}

Navigator* Navigator::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* n = qobject_cast<Navigator*>(const_cast<QWidget*>(w)))
            return n;
    }
    return nullptr;
}

Navigator* Navigator::rootOf(const QWidget* widget)
{
    Navigator* found = nullptr;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* n = qobject_cast<Navigator*>(const_cast<QWidget*>(w)))
            found = n;
    }
    return found;
}

Navigator* navigatorOf(const QWidget* widget)
{
    return Navigator::rootOf(widget);
}

bool closeRouteOf(const QWidget* widget, RouteResult value)
{
    Navigator* nav = Navigator::of(widget);
    Route* route = nav ? nav->routeOf(widget) : nullptr;
    if (!route || !route->isActive() || route->isLeaving())
        return false;
    route->close(std::move(value));
    return true;
}

Route* Navigator::routeAt(int index) const
{
    return index >= 0 && index < depth() ? m_routes[size_t(index)] : nullptr;
}

Route* Navigator::routeOf(const QWidget* widget) const
{
    for (const QWidget* w = widget; w && w != this; w = w->parentWidget()) {
        for (Route* r : m_routes)
            if (r->m_host == w)
                return r;
        for (Route* r : m_leaving)
            if (r->m_host == w)
                return r;
    }
    return nullptr;
}

bool Navigator::isTransitioning() const
{
    for (Route* r : m_routes)
        if (r->m_clock && r->m_clock->isRunning())
            return true;
    return !m_leaving.empty();
}

void Navigator::mount(Route* route)
{
    route->m_navigator = this;
    route->m_active = true;
    auto* host = new RouteHost(this, route);
    route->m_host = host;
    host->setGeometry(rect());
    route->m_clock = new AnimationClock(host, route->forwardDuration);
    route->m_clock->setReverseDuration(route->reverseDuration);
    route->m_clock->setPauseWith(host);
    connect(route->m_clock, &AnimationClock::valueChanged, host, [this, route] { applyTransition(route); });
    connect(route->m_clock, &AnimationClock::finished, host, [this, route] { transitionEnded(route); });
    QWidget* page = route->buildPage();
    if (page) {
        page->setParent(host);
        route->m_page = page;
        host->layoutPage();
        page->show();
    }
    host->show();
    host->raise();
    raiseFloating();
}

Route* Navigator::pushRoute(std::unique_ptr<Route> owned, bool animated)
{
    if (!owned)
        return nullptr;
    Route* route = owned.release();
    if (Route* below = topRoute()) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && below->m_host && below->m_host->isAncestorOf(focus))
            below->m_savedFocus = focus;
    }
    QImage covered;
    if (fadesInUnderCover(route, animated))
        covered = FadeCover::shownPicture(this);
    m_routes.push_back(route);
    mount(route);
    coverWith(route, std::move(covered));
    startTransition(route, true, animated);
    focusInto(route);
    updateVisibility();
    Q_EMIT routesChanged();
    return route;
}

QCoro::Task<RouteResult> Navigator::push(std::unique_ptr<Route> route, bool animated)
{
    Route* pushed = pushRoute(std::move(route), animated);
    if (!pushed)
        co_return std::nullopt;
    const SharedResult<RouteResult> completion = pushed->completion();
    co_return co_await completion.wait();
}

Route* Navigator::replaceRoute(std::unique_ptr<Route> owned, RouteResult resultForOld)
{
    if (!owned)
        return nullptr;
    Route* old = topRoute();
    if (!old)
        return pushRoute(std::move(owned), true);
    m_routes.pop_back();
    old->m_leaving = true;
    m_leaving.push_back(old);
    if (old->m_host)
        old->m_host->setAttribute(Qt::WA_TransparentForMouseEvents);
    completeLater(old->m_completion, std::move(resultForOld));
    Route* route = owned.release();
    QImage covered;
    if (fadesInUnderCover(route, true))
        covered = FadeCover::shownPicture(this);
    m_routes.push_back(route);
    mount(route);
    coverWith(route, std::move(covered));
    route->setProperty("_replaces", QVariant::fromValue(static_cast<QObject*>(old)));
    startTransition(route, true, true);
    focusInto(route);
    updateVisibility();
    Q_EMIT routesChanged();
    return route;
}

QCoro::Task<RouteResult> Navigator::replace(std::unique_ptr<Route> route, RouteResult resultForOld)
{
    Route* pushed = replaceRoute(std::move(route), std::move(resultForOld));
    if (!pushed)
        co_return std::nullopt;
    const SharedResult<RouteResult> completion = pushed->completion();
    co_return co_await completion.wait();
}

QCoro::Task<RouteResult> Navigator::pushNamed(const QString& name, bool animated)
{
    std::unique_ptr<Route> route = m_generator ? m_generator(name) : nullptr;
    if (!route)
        co_return std::nullopt;
    co_return co_await push(std::move(route), animated);
}

QCoro::Task<RouteResult> Navigator::replaceNamed(const QString& name, RouteResult resultForOld)
{
    std::unique_ptr<Route> route = m_generator ? m_generator(name) : nullptr;
    if (!route)
        co_return std::nullopt;
    co_return co_await replace(std::move(route), std::move(resultForOld));
}

bool Navigator::pop(RouteResult value)
{
    if (m_routes.size() <= 1)
        return false;
    Route* route = m_routes.back();
    m_routes.pop_back();
    route->m_leaving = true;
    m_leaving.push_back(route);
    if (route->m_host)
        route->m_host->setAttribute(Qt::WA_TransparentForMouseEvents);
    completeLater(route->m_completion, std::move(value));
    updateVisibility();
    focusInto(topRoute());
    startTransition(route, false, true);
    Q_EMIT routesChanged();
    return true;
}

QCoro::Task<bool> Navigator::maybePop(RouteResult value)
{
    QPointer<Navigator> self(this);
    Route* top = topRoute();
    if (!top || !canPop())
        co_return false;
    if (top->willPop) {
        QPointer<Route> guard(top);
        const bool ok = co_await top->willPop();
        if (!ok || !self || !guard || topRoute() != guard)
            co_return false;
    }
    co_return pop(std::move(value));
}

void Navigator::removeRoute(Route* route, RouteResult value)
{
    if (!route || route->m_navigator != this || route->m_leaving)
        return;
    if (route == topRoute()) {
        pop(std::move(value));
        return;
    }
    auto it = std::find(m_routes.begin(), m_routes.end(), route);
    if (it == m_routes.end())
        return;
    m_routes.erase(it);
    completeLater(route->m_completion, std::move(value));
    destroyRoute(route);
    updateVisibility();
    Q_EMIT routesChanged();
}

void Navigator::popUntil(const std::function<bool(Route*)>& keep)
{
    while (canPop() && !keep(topRoute()))
        pop();
}

void Navigator::popToFirst()
{
    if (m_routes.empty())
        return;
    Route* first = m_routes.front();
    popUntil([first](Route* r) { return r == first; });
}

bool Navigator::fadesInUnderCover(const Route* route, bool animated) const
{
    // Only a plain fade of an opaque page, over something already on screen.
    return animated && route->forwardDuration > 0 && route->opaque && !route->hasBarrier() && !m_routes.empty()
        && isVisible() && route->scaleAt(0) == 1 && route->shiftAt(0).isNull();
}

void Navigator::coverWith(Route* route, QImage picture)
{
    if (picture.isNull() || !route->m_host)
        return;
    route->m_cover = new FadeCover(std::move(picture), route->m_host);
    route->m_cover->show();
    route->m_cover->raise();
}

void Navigator::redrawCovered(Route* route, const QRect& area)
{
    if (!route || !route->m_cover)
        return;
    const auto at = std::find(m_routes.begin(), m_routes.end(), route);
    if (at == m_routes.end())
        return;
    // The pages below, from the last opaque one up.
    std::vector<QWidget*> layers;
    for (auto it = at; it != m_routes.begin();) {
        --it;
        if ((*it)->m_host && (*it)->m_host->isVisible())
            layers.insert(layers.begin(), (*it)->m_host);
        if ((*it)->opaque)
            break;
    }
    route->m_cover->redraw(layers, area);
}

void Navigator::startTransition(Route* route, bool forward, bool animated)
{
    route->m_forward = forward;
    const int ms = forward ? route->forwardDuration : route->reverseDuration;
    if (!animated || ms <= 0) {
        route->m_clock->setValue(forward ? 1 : 0);
        applyTransition(route);
        transitionEnded(route);
        return;
    }
    if (forward)
        route->m_clock->forward();
    else
        route->m_clock->reverse();
    applyTransition(route);
}

void Navigator::applyTransition(Route* route)
{
    QWidget* target = route->opaque ? route->m_host.data() : route->m_page.data();
    if (!target)
        return;
    const qreal t = route->animationValue();
    const qreal opacity = route->opacityAt(t);
    if (route->m_cover) {
        // Coming in: the picture of what it covers fades out over the page.
        // Going back, or in, the cover has done its part.
        if (route->m_forward && opacity < 1) {
            route->m_cover->setCoverOpacity(1 - opacity);
            return;
        }
        delete route->m_cover.data();
    }
    const qreal scale = route->scaleAt(t);
    const QPointF shift = route->shiftAt(t);
    if (opacity >= 1 && scale == 1 && shift.isNull()) {
        if (auto* e = qobject_cast<DecorationEffect*>(target->graphicsEffect())) {
            e->setOpacity(1);
            e->setScale(1);
            e->setShift({});
            dropDecorationIfIdle(target);
        }
    } else {
        DecorationEffect* e = decorationOf(target);
        e->setOpacity(opacity);
        e->setScale(scale);
        e->setShift(shift);
    }
    if (route->hasBarrier() && route->m_host)
        route->m_host->update();
}

void Navigator::transitionEnded(Route* route)
{
    if (route->m_leaving) {
        // A replaced route waits for its successor; a popped one leaves now.
        if (!route->m_forward || route->m_clock->value() <= 0)
            destroyRoute(route);
        return;
    }
    if (QObject* replaced = route->property("_replaces").value<QObject*>()) {
        route->setProperty("_replaces", QVariant());
        auto* old = static_cast<Route*>(replaced);
        if (std::find(m_leaving.begin(), m_leaving.end(), old) != m_leaving.end())
            destroyRoute(old);
    }
    updateVisibility();
}

void Navigator::destroyRoute(Route* route)
{
    m_leaving.erase(std::remove(m_leaving.begin(), m_leaving.end(), route), m_leaving.end());
    m_routes.erase(std::remove(m_routes.begin(), m_routes.end(), route), m_routes.end());
    route->m_active = false;
    if (QObject* replaced = route->property("_replaces").value<QObject*>()) {
        auto* old = static_cast<Route*>(replaced);
        route->setProperty("_replaces", QVariant());
        if (std::find(m_leaving.begin(), m_leaving.end(), old) != m_leaving.end())
            destroyRoute(old);
    }
    route->m_clock = nullptr;
    if (route->m_host) {
        QWidget* host = route->m_host;
        host->hide();
        dropUndrawnPicturesSoon();
        // What the page held (its pictures above all) goes back to the system with it.
        connect(host, &QObject::destroyed, qApp, &releaseFreedMemorySoon);
        host->deleteLater();
    }
    route->deleteLater();
    updateVisibility();
}

void Navigator::updateVisibility()
{
    bool show = true;
    for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it) {
        Route* r = *it;
        if (r->m_host && r->m_host->isHidden() == show) {
            // A covered host is not resized with the navigator (see
            // resizeEvent): it takes the navigator's size as it comes back,
            // so its page lays out for the window as it is now.
            if (show)
                r->m_host->setGeometry(rect());
            r->m_host->setVisible(show);
            if (!show)
                dropUndrawnPicturesSoon(); // covered: what it drew is not on screen any more
        }
        const bool settled = !(r->m_clock && r->m_clock->isRunning());
        if (show && r->opaque && settled)
            show = false;
    }
    // A route that is leaving keeps its place on screen until it is gone;
    // what lies directly below it must stay visible as well.
}

void Navigator::raiseFloating()
{
    m_floating.erase(std::remove_if(m_floating.begin(), m_floating.end(),
                                    [this](const auto& f) { return !f.first || f.first->parentWidget() != this; }),
                     m_floating.end());
    for (auto& f : m_floating)
        f.first->raise();
}

void Navigator::addFloating(QWidget* widget, std::function<QRect(const QRect& area)> place)
{
    if (!widget)
        return;
    widget->setParent(this);
    m_floating.emplace_back(widget, std::move(place));
    if (m_floating.back().second)
        widget->setGeometry(m_floating.back().second(rect()));
    widget->show();
    raiseFloating();
}

void Navigator::focusInto(Route* route)
{
    if (!route || !route->m_host)
        return;
    if (route->m_savedFocus && route->m_host->isAncestorOf(route->m_savedFocus)) {
        QWidget* w = route->m_savedFocus;
        route->m_savedFocus = nullptr;
        w->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A page that asked for focus keeps it; otherwise the route itself takes it.
    QWidget* focus = QApplication::focusWidget();
    if (focus && route->m_host->isAncestorOf(focus))
        return;
    route->m_host->setFocus(Qt::OtherFocusReason);
}

void Navigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Covered (hidden) hosts keep their size until they are shown again. A
    // hidden widget that is resized keeps the resize pending, and Qt delivers
    // every pending resize of the window, hidden ones included, with updates
    // switched off whenever something of the window is rendered (a fade's
    // picture, a blurred backdrop, a transition). A page that builds its
    // bars for the window's width class in its resize would then build them
    // with updates switched off for good: present, but never drawn.
    for (Route* r : m_routes)
        if (r->m_host && !r->m_host->isHidden())
            r->m_host->setGeometry(rect());
    for (Route* r : m_leaving)
        if (r->m_host)
            r->m_host->setGeometry(rect());
    for (auto& f : m_floating)
        if (f.first && f.second)
            f.first->setGeometry(f.second(rect()));
}

bool Navigator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::BackButton
        && watched->isWidgetType()) {
        // The mouse's back button wherever it is pressed (a field takes every
        // button): the innermost route that can go back does.
        for (QWidget* w = static_cast<QWidget*>(watched); w; w = w->parentWidget()) {
            auto* host = dynamic_cast<RouteHost*>(w);
            if (!host)
                continue;
            if (host->backRequest())
                return true;
            if (host->blocksBackRequests())
                return true;   // a modal overlay that stays: nothing below goes back
        }
    }
    if (event->type() == QEvent::Shortcut) {
        // Shortcuts of pages under a modal route stay silent.
        Route* top = topRoute();
        if (top && top->modal && top->m_host) {
            QWidget* owner = qobject_cast<QWidget*>(watched->parent());
            if (qobject_cast<QShortcut*>(watched) && owner && isAncestorOf(owner) && !top->m_host->isAncestorOf(owner)) {
                bool floating = false;
                for (auto& f : m_floating)
                    if (f.first && (f.first == owner || f.first->isAncestorOf(owner)))
                        floating = true;
                if (!floating)
                    return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
