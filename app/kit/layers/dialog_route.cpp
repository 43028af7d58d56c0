#include "kit/layers/dialog_route.h"
#include "kit/controls/pressable.h"
#include "kit/layers/dialog_card.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/tokens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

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

namespace {
bool isTextField(const QWidget* w)
{
    const auto* line = qobject_cast<const QLineEdit*>(w);
    const auto* plain = qobject_cast<const QPlainTextEdit*>(w);
    const auto* rich = qobject_cast<const QTextEdit*>(w);
    return (line && !line->isReadOnly()) || (plain && !plain->isReadOnly()) || (rich && !rich->isReadOnly());
}

// The action Enter runs in a dialog: the last of a card's actions, the
// primary one at the end of the line.
QWidget* defaultActionOf(QWidget* content)
{
    auto* card = qobject_cast<DialogCard*>(content);
    return card && !card->actions().empty() ? card->actions().back() : nullptr;
}

// Where the focus goes when a dialog opens, so typing at once is kept: its
// first text field (the focus chain runs in the order the fields were
// made), else its default action.
QWidget* entryFocusOf(QWidget* content)
{
    for (QWidget* w = content->nextInFocusChain(); w && w != content; w = w->nextInFocusChain()) {
        if (content->isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(content) && isTextField(w))
            return w;
    }
    return defaultActionOf(content);
}

// Enter that no control of the dialog took (a text field keeps its own):
// a focused button runs, otherwise the dialog's default action.
class DialogEnterKey : public QObject
{
public:
    explicit DialogEnterKey(QWidget* content) : QObject(content), m_content(content) { content->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_content || event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return QObject::eventFilter(watched, event);
        QWidget* focus = QApplication::focusWidget();
        const bool inside = focus && m_content->isAncestorOf(focus);
        if (inside && isTextField(focus))
            return QObject::eventFilter(watched, event);
        QWidget* target = inside && (qobject_cast<QAbstractButton*>(focus) || qobject_cast<Pressable*>(focus))
                              ? focus
                              : defaultActionOf(m_content);
        if (target && target->isEnabled() && target->isVisible()) {
            if (auto* button = qobject_cast<QAbstractButton*>(target))
                button->click();
            else if (auto* pressable = qobject_cast<Pressable*>(target))
                pressable->activate();
        }
        return true;
    }

private:
    QWidget* m_content;
};
} // namespace

AppDialogRoute* openAppDialog(QWidget* context, Route::PageBuilder builder)
{
    Navigator* nav = context ? Navigator::rootOf(context) : nullptr;
    if (!nav)
        return nullptr;
    auto* route = static_cast<AppDialogRoute*>(nav->pushRoute(std::make_unique<AppDialogRoute>(std::move(builder))));
    if (QWidget* content = route ? route->page() : nullptr) {
        new DialogEnterKey(content);
        if (QWidget* first = entryFocusOf(content))
            first->setFocus(Qt::OtherFocusReason);
    }
    return route;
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
