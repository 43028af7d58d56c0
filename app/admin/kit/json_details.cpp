/*
 * Turns a JSON value into indented text and shows it in a dialog card with a copy and a close
 * button. The fetching entry point awaits its request first and hands the reply to the showing
 * one, which builds the card inside the dialog's builder. One string feeds both the text box and
 * the copy button, so they cannot differ. Button callbacks and the fetch hold guarded pointers,
 * since the card or the page may be gone when they run.
 */
#include "admin/kit/json_details.h"

#include "admin/kit/admin_actions.h"
#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_parts.h"
#include "core/base/launch.h"
#include "kit/controls/primary_button.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/run_with_snack.h"
#include "kit/tokens/fonts.h"
#include "kit/tokens/tokens.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace {
const QColor kViewerColour(0x38, 0xBD, 0xF8);
constexpr qreal kViewerMaxWidth = 640;

class JsonTextBox : public QPlainTextEdit
{
public:
    explicit JsonTextBox(const QString& text)
    {
        setObjectName(QStringLiteral("jsonDetailsText"));
        setPlainText(text);
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setLayoutDirection(Qt::LeftToRight);
        QTextOption option = document()->defaultTextOption();
        option.setTextDirection(Qt::LeftToRight);
        option.setAlignment(Qt::AlignLeft);
        document()->setDefaultTextOption(option);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPointSizeF(10);
        setFont(mono);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setFrameShape(QFrame::NoFrame);
        QPalette p = palette();
        p.setColor(QPalette::Base, blackAt(0.35));
        p.setColor(QPalette::Text, Palette::textPrimary);
        setPalette(p);
        setMinimumHeight(160);
    }
    QSize sizeHint() const override
    {
        // One line more than the text has, up to 24: 5 blocks ask for 6 lines, 100 blocks for 24.
        // A wrapped block still counts once.
        const int lines = std::min(24, document()->blockCount() + 1);
        return QSize(560, fontMetrics().lineSpacing() * lines + 16);
    }
};
} // namespace

QString jsonDetailsText(const Json& value)
{
    // The replace handler writes a replacement character for invalid UTF-8, where the default one
    // would throw; the false leaves Persian text unescaped.
    return fromStd(value.dump(2, ' ', false, Json::error_handler_t::replace));
}

QWidget* buildJsonDetailsCard(const QString& title, const Json& value)
{
    const QString text = jsonDetailsText(value);
    auto* body = new JsonTextBox(text);
    auto* card = new AdminDialog(title, body, {}, Icon("data_object"), kViewerColour, kViewerMaxWidth);
    // The callbacks below need the card, so it is built without actions and gets them at the end
    // through setActions().
    const QPointer<AdminDialog> guard(card);
    auto* copy = new AdminActionButton(
        QStringLiteral("کپی"),
        [guard, text] {
            if (guard)
                launchDetached(copyIdWithSnack(guard, text, QStringLiteral("کپی شد")), "Copy the JSON text");
        },
        Icon("content_copy"));
    copy->setObjectName(QStringLiteral("jsonDetailsCopy"));
    auto* close = new PrimaryButton(QStringLiteral("بستن"));
    close->setObjectName(QStringLiteral("jsonDetailsClose"));
    close->setOnTap([guard] {
        if (guard)
            closeDialog(guard);
    });
    card->setActions({copy, close});
    return card;
}

QCoro::Task<> showJsonDetails(QWidget* context, QString title, Json value)
{
    const Json shown = value;
    co_await showAppDialog(context, [title, shown]() -> QWidget* { return buildJsonDetailsCard(title, shown); });
}

QCoro::Task<> fetchAndShowJson(QWidget* context, QString title, std::function<QCoro::Task<Json>()> fetch)
{
    const QPointer<QWidget> page(context);
    const auto run = std::move(fetch);
    // runWithSnack() reports only success here, so the reply travels through this shared value and
    // the wrapper returns an empty one.
    auto reply = std::make_shared<Json>();
    const bool ok = co_await runWithSnack(
        context,
        [run, reply]() -> QCoro::Task<Json> {
            *reply = co_await run();
            co_return Json();
        },
        std::nullopt);
    // Checked after the await, because the page may have closed while the request ran.
    if (!ok || !isScreenOpen(page))
        co_return;
    co_await showJsonDetails(page, title, *reply);
}
