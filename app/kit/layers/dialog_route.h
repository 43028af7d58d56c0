#pragma once
// The one modal presenter of the client. A dialog's route is pushed on the
// root navigator; over the whole window a blurred, darkened backdrop follows
// the transition (blur 12·t, black at 0.6·t) while the content fades in and
// grows from 0.94 to its size; a tap outside the content closes it with no
// value. Its result is the value it is closed with.
#include "kit/layers/navigator.h"

#include <QCoro/QCoroTask>
#include <functional>

class AppDialogRoute : public OverlayRoute
{
    Q_OBJECT
public:
    static constexpr qreal kStartScale = 0.94;
    static constexpr qreal kBackdropSigma = 12;
    static constexpr qreal kBackdropDim = 0.6;

    explicit AppDialogRoute(PageBuilder builder);
};

// A dialog's view may ask for another distance from the window's edges
// (16 by default) with this property.
inline constexpr const char* kDialogMarginProperty = "dialogMargin";

// Shows the view `builder` makes as a modal dialog and completes with the
// value it is closed with, or none when it is dismissed (or there is no
// navigator to show it on).
QCoro::Task<RouteResult> showAppDialog(QWidget* context, Route::PageBuilder builder);
// The same without awaiting: the pushed route (its result() awaits the
// closing), or nullptr when there is no navigator.
AppDialogRoute* openAppDialog(QWidget* context, Route::PageBuilder builder);

// The dialog actions: close the dialog that holds `inside` with true, with
// false, or with no value.
void popTrue(QWidget* inside);
void popFalse(QWidget* inside);
void closeDialog(QWidget* inside);

// True exactly when a dialog closed with true (a dismissal counts as no).
bool isTrueResult(const RouteResult& result);

// Whether the screen that `screen` belongs to is still open: the view exists
// and its route is neither gone nor on its way out.
bool isScreenOpen(const QPointer<QWidget>& screen);
