#pragma once
// The page route in which the title page opens: the page fades in over the
// one below (ease-out, 480 ms; back out in 360 ms) without a slide or a
// scale, covers the screen once it is in, keeps its page's state while
// covered, and is not closed by a tap outside its page.
#include "kit/layers/navigator.h"

class SheetRoute : public Route
{
    Q_OBJECT
public:
    explicit SheetRoute(PageBuilder builder);

    qreal opacityAt(qreal t) const override { return t; }
};

// Pushes `builder`'s page in a SheetRoute on the nearest navigator of
// `context`; completes with the value it is popped with (none without one,
// or when there is no navigator).
QCoro::Task<RouteResult> pushSheet(QWidget* context, Route::PageBuilder builder);
