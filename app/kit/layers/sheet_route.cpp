/*
 * Configures a page route that covers what is below and takes no dismissing tap, and pushes it on
 * the nearest navigator to await its value.
 */
#include "kit/layers/sheet_route.h"
#include "kit/tokens/motion_tokens.h"

SheetRoute::SheetRoute(PageBuilder builder) : Route(std::move(builder))
{
    opaque = true;
    modal = false;
    barrierDismissible = false;
    forwardDuration = Motion::sheetForwardMs;
    reverseDuration = Motion::sheetReverseMs;
    forwardCurve = Motion::easeOut();
    reverseCurve = Motion::easeOut();
}

QCoro::Task<RouteResult> pushSheet(QWidget* context, Route::PageBuilder builder)
{
    Navigator* nav = context ? Navigator::of(context) : nullptr;
    if (!nav)
        co_return std::nullopt;
    Route* route = nav->pushRoute(std::make_unique<SheetRoute>(std::move(builder)));
    // Held by value in this frame, so the wait does not go through the route pointer.
    const SharedResult<RouteResult> done = route->completion();
    co_return co_await done.wait();
}
