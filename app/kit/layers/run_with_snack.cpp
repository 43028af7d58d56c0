/*
 * Awaits an action and reports how it ended in a snack bar, as long as the screen that started it
 * is still open. Both overloads end in the Json one: an action without an answer is wrapped to
 * yield an empty Json, which leaves the caller's own text to show.
 */
#include "kit/layers/run_with_snack.h"
#include "core/base/api_error.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/snack_bar.h"

#include <QPointer>

std::optional<QString> successMessageOf(const Json& answer, const std::optional<QString>& successText)
{
    if (answer.is_object()) {
        const auto it = answer.find("message");
        if (it != answer.end() && it->is_string())
            return fromStd(it->get<std::string>());
    }
    return successText;
}

QCoro::Task<bool> runWithSnack(QWidget* screen, std::function<QCoro::Task<Json>()> action,
                               std::optional<QString> successText)
{
    // The screen may be deleted during the await; the QPointer then reads null instead of
    // dangling.
    const QPointer<QWidget> caller(screen);
    const auto run = std::move(action);   // kept in this frame while it runs
    Json answer;
    try {
        answer = co_await run();
    } catch (const ApiError& e) {
        if (isScreenOpen(caller))
            showAppSnackBar(caller, e.message(), Icon("error_outline_rounded"));
        co_return false;
    }
    const std::optional<QString> text = successMessageOf(answer, successText);
    if (text && isScreenOpen(caller))
        showAppSnackBar(caller, *text, Icon("check_circle_rounded"));
    co_return true;
}

namespace {
QCoro::Task<Json> answerNothing(std::function<QCoro::Task<>()> action)
{
    co_await action();
    co_return Json();
}

std::function<QCoro::Task<Json>()> withoutAnswer(std::function<QCoro::Task<>()> action)
{
    // Each call copies the action into answerNothing's frame, so it lives as long as the suspended
    // call does.
    return [action = std::move(action)]() { return answerNothing(action); };
}
} // namespace

QCoro::Task<bool> runWithSnack(QWidget* screen, std::function<QCoro::Task<>()> action,
                               std::optional<QString> successText)
{
    return runWithSnack(screen, withoutAnswer(std::move(action)), std::move(successText));
}
