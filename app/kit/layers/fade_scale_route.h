#pragma once
// The page transition of almost every page: the new page fades in while it
// settles from a slightly larger scale to its own size (520 ms), and fades
// out on the way back (280 ms). A page it covers does not move.
#include "kit/layers/navigator.h"

class FadeScaleRoute : public Route
{
    Q_OBJECT
public:
    static constexpr qreal defaultStartScale = 1.04;

    explicit FadeScaleRoute(PageBuilder pageBuilder, qreal startScale = defaultStartScale);

    qreal startScale() const { return m_startScale; }

    qreal opacityAt(qreal t) const override { return t; }
    qreal scaleAt(qreal t) const override { return m_startScale + (1 - m_startScale) * t; }

private:
    qreal m_startScale;
};

// Pushes `page` on the nearest navigator of `context` in a FadeScaleRoute with
// the default scale; completes with the value the page is popped with (none
// without one, or when there is no navigator).
QCoro::Task<RouteResult> pushFadeScale(QWidget* context, QWidget* page);

// The same, typed: the popped value converted to T (none when absent or of another type).
template <typename T>
QCoro::Task<std::optional<T>> pushFadeScaleFor(QWidget* context, QWidget* page)
{
    const RouteResult r = co_await pushFadeScale(context, page);
    if (!r || !r->template canConvert<T>())
        co_return std::nullopt;
    co_return r->template value<T>();
}
