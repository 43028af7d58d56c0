#pragma once
// The navigator: a stack of pages inside the window, each in a Route. Pushing
// returns an awaitable result that completes with the value the route is
// popped with (none when it is closed without one). Covered pages stay alive;
// once an opaque route has come in, the pages below it are hidden, so their
// animations pause. Overlay routes (dialogs, sheets, menus) sit on the same
// stack above the pages with a barrier that may blur what is below; a modal
// one traps the focus and blocks input below, and a dismissible one closes
// with no value on Escape or a tap outside its page. Escape and the mouse's
// back button on a page above the first are a back request (maybePop).
// Floating entries (snack bars, the busy layer) stay above every route.
#include "core/base/shared_result.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QEasingCurve>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AnimationClock;
class FadeCover;
class Navigator;
class QPainter;

using RouteResult = std::optional<QVariant>;

class Route : public QObject
{
    Q_OBJECT
public:
    using PageBuilder = std::function<QWidget*()>;

    explicit Route(PageBuilder builder = {});
    ~Route() override;

    // Settings, read when the route is pushed or popped.
    int forwardDuration = 300;        // ms
    int reverseDuration = 300;        // ms
    QEasingCurve forwardCurve{QEasingCurve::Linear};
    QEasingCurve reverseCurve{QEasingCurve::Linear};
    bool opaque = true;               // hides the routes below once its transition has ended
    bool modal = false;               // traps focus; shortcuts of the pages below stay silent
    bool barrierDismissible = false;  // Escape or a tap outside the page closes it with no value
    QString barrierLabel;             // accessible name of the barrier

    // Asked by maybePop (the back button, a system back request): false keeps the route.
    std::function<QCoro::Task<bool>()> willPop;

    Navigator* navigator() const { return m_navigator; }
    QWidget* page() const { return m_page; }
    // The widget that holds the page (and paints the barrier of overlay routes).
    QWidget* host() const { return m_host; }
    bool isCurrent() const;
    bool isActive() const { return m_active; }
    // Popped or replaced, and still running its way out.
    bool isLeaving() const { return m_leaving; }
    // The route's animation: 0 when out, 1 when in.
    qreal animationValue() const;

    // Completes with the value the route is popped with.
    QCoro::Task<RouteResult> result() const { return m_completion.wait(); }
    const SharedResult<RouteResult>& completion() const { return m_completion; }

    // Closes this route (with its transition when it is on top).
    void close(RouteResult value = std::nullopt);

    // ---- hooks for route kinds --------------------------------------------
    // Builds the page; by default the builder given at construction.
    virtual QWidget* buildPage();
    // Places the page in the navigator's area; by default it fills it.
    virtual void layoutPage(QWidget* page, const QRect& area);
    // Opacity, scale (about the centre) and shift of the transition at curved value t.
    virtual qreal opacityAt(qreal t) const { return 1; }
    virtual qreal scaleAt(qreal t) const { return 1; }
    virtual QPointF shiftAt(qreal t) const { return {}; }
    // Paints behind the page (overlay barriers); `dirty` is the part to paint.
    virtual void paintBarrier(QPainter& painter, QWidget* host, const QRect& dirty, qreal t) {}
    // Whether the barrier repaints while the transition runs.
    virtual bool hasBarrier() const { return false; }
    // Curved value of the raw animation value, by the direction it runs in.
    qreal curved(qreal raw, bool forward) const;

private:
    friend class Navigator;
    friend class RouteHost;
    PageBuilder m_builder;
    Navigator* m_navigator = nullptr;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_host;
    QPointer<QWidget> m_savedFocus;
    AnimationClock* m_clock = nullptr;
    QPointer<FadeCover> m_cover; // what was below, fading out while the page fades in
    SharedResult<RouteResult> m_completion = SharedResult<RouteResult>::pending();
    bool m_active = false;
    bool m_leaving = false;
    bool m_forward = true;
};

// An overlay route: not opaque, modal, dismissible; a barrier colour and blur
// that follow the transition; the page placed by `placement` (centred at its
// size hint inside a 16-pixel margin by default) and brought in with a fade
// and an optional scale and shift.
class OverlayRoute : public Route
{
    Q_OBJECT
public:
    explicit OverlayRoute(PageBuilder builder = {});

    std::function<QColor(qreal t)> barrierColor;       // none: no tint
    std::function<qreal(qreal t)> barrierBlurSigma;    // none: no blur
    std::function<QRect(const QRect& area, QWidget* page)> placement;
    bool fade = true;
    qreal startScale = 1;
    QPointF startShift;

    void layoutPage(QWidget* page, const QRect& area) override;
    qreal opacityAt(qreal t) const override { return fade ? t : 1; }
    qreal scaleAt(qreal t) const override { return startScale + (1 - startScale) * t; }
    QPointF shiftAt(qreal t) const override { return startShift * (1 - t); }
    void paintBarrier(QPainter& painter, QWidget* host, const QRect& dirty, qreal t) override;
    bool hasBarrier() const override { return bool(barrierColor) || bool(barrierBlurSigma); }

    // The default placement: centred at the page's size hint (height for its
    // width when it has one), inside `margin` on every side.
    static QRect centred(const QRect& area, QWidget* page, int margin);
};

class Navigator : public QWidget
{
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    // ---- named routes -------------------------------------------------------
    using RouteGenerator = std::function<std::unique_ptr<Route>(const QString& name)>;
    void setRouteGenerator(RouteGenerator generator) { m_generator = std::move(generator); }
    QCoro::Task<RouteResult> pushNamed(const QString& name, bool animated = true);
    QCoro::Task<RouteResult> replaceNamed(const QString& name, RouteResult resultForOld = std::nullopt);

    // ---- the stack ------------------------------------------------------------
    // Pushes `route`; completes when it is popped, with its value.
    QCoro::Task<RouteResult> push(std::unique_ptr<Route> route, bool animated = true);
    // The same without awaiting: returns the pushed route (its result() awaits the pop).
    Route* pushRoute(std::unique_ptr<Route> route, bool animated = true);
    // Replaces the top route: the old one completes with `resultForOld` and
    // goes once the new one has come in.
    QCoro::Task<RouteResult> replace(std::unique_ptr<Route> route, RouteResult resultForOld = std::nullopt);
    Route* replaceRoute(std::unique_ptr<Route> route, RouteResult resultForOld = std::nullopt);
    // Pops the top route with `value`; false when it is the only one.
    bool pop(RouteResult value = std::nullopt);
    // A back request: asks the top route's willPop first; true when it popped.
    QCoro::Task<bool> maybePop(RouteResult value = std::nullopt);
    bool canPop() const { return m_routes.size() > 1; }
    // Closes `route` with `value`: with its transition when on top, at once otherwise.
    void removeRoute(Route* route, RouteResult value = std::nullopt);
    // Pops routes from the top until `keep` holds for the top one.
    void popUntil(const std::function<bool(Route*)>& keep);
    // Pops every route above the first.
    void popToFirst();

    // While `route` fades in over a picture of what it covers, that picture
    // takes `area` of the pages below as they are drawn now (a card that has
    // just given its poster to a flight).
    void redrawCovered(Route* route, const QRect& area);

    int depth() const { return int(m_routes.size()); }
    Route* topRoute() const { return m_routes.empty() ? nullptr : m_routes.back(); }
    Route* routeAt(int index) const;
    // The route whose page holds `widget`.
    Route* routeOf(const QWidget* widget) const;
    bool isTransitioning() const;

    // ---- floating entries -------------------------------------------------
    // Keeps `widget` above every route, placed by `place` (given the
    // navigator's rectangle) now and on every resize; it is deleted with the
    // navigator unless removed (deleted or re-parented) earlier.
    void addFloating(QWidget* widget, std::function<QRect(const QRect& area)> place);

    // The nearest navigator that holds `widget`, and the outermost one.
    static Navigator* of(const QWidget* widget);
    static Navigator* rootOf(const QWidget* widget);

Q_SIGNALS:
    void routesChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class Route;
    friend class RouteHost;
    void mount(Route* route);
    void startTransition(Route* route, bool forward, bool animated);
    // Whether `route` comes in by fading out a picture of what it covers.
    bool fadesInUnderCover(const Route* route, bool animated) const;
    void coverWith(Route* route, QImage picture);
    void applyTransition(Route* route);
    void transitionEnded(Route* route);
    void destroyRoute(Route* route);
    void updateVisibility();
    void raiseFloating();
    void focusInto(Route* route);

    std::vector<Route*> m_routes;       // the logical stack, bottom first
    std::vector<Route*> m_leaving;      // popped or replaced, still on screen
    std::vector<std::pair<QPointer<QWidget>, std::function<QRect(const QRect&)>>> m_floating;
    RouteGenerator m_generator;
};

// The root navigator of `widget`'s window (nullptr when there is none).
Navigator* navigatorOf(const QWidget* widget);
// Closes the route that holds `widget` with `value`; false when there is none.
bool closeRouteOf(const QWidget* widget, RouteResult value = std::nullopt);
