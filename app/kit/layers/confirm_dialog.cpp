/*
 * Builds the question card and turns the way its dialog closes into a bool. The card's buttons
 * close the route around it with false or true, and confirmDialog() waits for that result, reading
 * an empty one as false.
 */
#include "kit/layers/confirm_dialog.h"
#include "kit/style/app_theme.h"
#include "kit/layers/dialog_card.h"
#include "kit/layers/dialog_route.h"
#include "kit/text/persian.h"
#include "kit/controls/primary_button.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QPointer>
#include <QPushButton>

namespace {
constexpr qreal kMaxWidth = 400;
constexpr qreal kBodyLineHeight = 1.6;
} // namespace

DialogCard* confirmCard(const QString& question, const std::optional<QString>& body, const QString& confirmText)
{
    TextView* bodyView = nullptr;
    // No body leaves the view null and the card without a body area; an empty string still makes a
    // view.
    if (body) {
        bodyView = new TextView(*body, TypeScale::bodyMedium().withColor(Palette::textSecondary).withHeight(kBodyLineHeight));
        bodyView->setDirection(textDirectionOf(*body));
    }
    auto* cancel = new QPushButton(QStringLiteral("انصراف"));
    setButtonVariant(cancel, ButtonVariant::text);
    auto* confirm = new PrimaryButton(confirmText);
    // The order matters: Enter runs the last action by default, so confirm has to stay at the end.
    auto* card = new DialogCard(question, bodyView, {cancel, confirm}, Icon("warning_amber_rounded"), Palette::danger,
                                kMaxWidth);
    QObject::connect(cancel, &QPushButton::clicked, card, [card] { popFalse(card); });
    confirm->setOnTap([card] { popTrue(card); });
    return card;
}

QCoro::Task<bool> confirmDialog(QWidget* screen, QString question, std::optional<QString> body, QString confirmText)
{
    const QPointer<QWidget> caller(screen);
    // The builder captures the strings by value, so it does not depend on the caller's own copies.
    const RouteResult result = co_await showAppDialog(caller, [question, body, confirmText]() -> QWidget* {
        return confirmCard(question, body, confirmText);
    });
    co_return isTrueResult(result);
}
