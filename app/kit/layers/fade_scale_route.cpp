/*
 * Pushes a ready-made page on an opaque route whose start scale, unless it is exactly 1, makes the
 * navigator fade the page itself instead of using a FadeCover.
 */
#include "kit/layers/fade_scale_route.h"
#include "kit/tokens/motion_tokens.h"

FadeScaleRoute::FadeScaleRoute(PageBuilder pageBuilder, qreal startScale)
    : Route(std::move(pageBuilder)), m_startScale(startScale)
{
    opaque = true;
    barrierDismissible = false;
    forwardDuration = Motion::routePushMs;
    reverseDuration = Motion::routePopMs;
    forwardCurve = Motion::emphasizedDecelerate();
    reverseCurve = Motion::emphasizedAccelerate();
}

QCoro::Task<RouteResult> pushFadeScale(QWidget* context, QWidget* page)
{
    Navigator* navigator = Navigator::of(context);
    if (!navigator || !page) {
        // With no navigator nothing would take the page over, so it is deleted here.
        delete page;
        co_return std::nullopt;
    }
    QPointer<QWidget> guard(page);
    auto route = std::make_unique<FadeScaleRoute>([guard]() -> QWidget* { return guard.data(); });
    co_return co_await navigator->push(std::move(route));
}
