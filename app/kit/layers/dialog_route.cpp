#include "kit/layers/dialog_route.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/tokens.h"

AppDialogRoute::AppDialogRoute(PageBuilder builder) : OverlayRoute(std::move(builder))
{
    barrierDismissible = true;
    barrierLabel = QStringLiteral("بستن");
    forwardDuration = Motion::dialogMs;
    reverseDuration = Motion::dialogMs;
    forwardCurve = Motion::emphasizedDecelerate();
    reverseCurve = Motion::emphasizedAccelerate();
    barrierBlurSigma = [](qreal t) { return kBackdropSigma * t; };
    barrierColor = [](qreal t) { return blackAt(kBackdropDim * std::clamp(t, 0.0, 1.0)); };
    fade = true;
    startScale = kStartScale;
    placement = [](const QRect& area, QWidget* page) {
        const QVariant margin = page->property(kDialogMarginProperty);
        return OverlayRoute::centred(area, page, margin.isValid() ? margin.toInt() : Spacing::windowMargin);
    };
}

AppDialogRoute* openAppDialog(QWidget* context, Route::PageBuilder builder)
{
    Navigator* nav = context ? Navigator::rootOf(context) : nullptr;
    if (!nav)
        return nullptr;
    return static_cast<AppDialogRoute*>(nav->pushRoute(std::make_unique<AppDialogRoute>(std::move(builder))));
}

QCoro::Task<RouteResult> showAppDialog(QWidget* context, Route::PageBuilder builder)
{
    AppDialogRoute* route = openAppDialog(context, std::move(builder));
    if (!route)
        co_return std::nullopt;
    // The completion outlives the route: keep a copy before the route can go.
    const SharedResult<RouteResult> done = route->completion();
    co_return co_await done.wait();
}

void popTrue(QWidget* inside)
{
    closeRouteOf(inside, QVariant(true));
}

void popFalse(QWidget* inside)
{
    closeRouteOf(inside, QVariant(false));
}

void closeDialog(QWidget* inside)
{
    closeRouteOf(inside, std::nullopt);
}

bool isTrueResult(const RouteResult& result)
{
    return result && result->typeId() == QMetaType::Bool && result->toBool();
}

bool isScreenOpen(const QPointer<QWidget>& screen)
{
    if (!screen)
        return false;
    Navigator* nav = Navigator::of(screen);
    if (!nav)
        return true;   // not on a navigator: open while it exists
    Route* route = nav->routeOf(screen);
    return route && !route->isLeaving();
}
