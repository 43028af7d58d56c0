/*
 * Writes through a replaceable writer or the system clipboard, and reports failure as false rather
 * than by an exception. copyOrShow() builds on that: after a failed copy it opens the fallback
 * dialog and waits until it closes.
 */
#include "kit/layers/copy_or_show.h"
#include "kit/layers/copy_fallback_dialog.h"
#include "kit/layers/dialog_route.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace {
std::function<bool(const QString&)>& writerForTest()
{
    // An empty function means no replacement is set, and copyToClipboard() then uses the system
    // clipboard.
    static std::function<bool(const QString&)> writer;
    return writer;
}
} // namespace

void setClipboardWriterForTest(std::function<bool(const QString&)> writer)
{
    writerForTest() = std::move(writer);
}

QCoro::Task<bool> copyToClipboard(QString text)
{
    try {
        if (writerForTest())
            co_return writerForTest()(text);
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            co_return false;
        clipboard->setText(text, QClipboard::Clipboard);
        // A platform without a working clipboard keeps nothing: read it back.
        co_return clipboard->text(QClipboard::Clipboard) == text;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> copyOrShow(QWidget* screen, QString text)
{
    // The screen may be destroyed while the copy is awaited; the guarded pointer then turns null
    // and isScreenOpen() returns false.
    const QPointer<QWidget> caller(screen);
    if (co_await copyToClipboard(text))
        co_return true;
    if (!isScreenOpen(caller))
        co_return false;
    AppDialogRoute* route = openAppDialog(caller, [text]() -> QWidget* { return new CopyFallbackDialog(text); });
    // Without a navigator there is no route, so nothing is shown and the result is false at once.
    if (route) {
        const SharedResult<RouteResult> done = route->completion(); // the route goes away when closed
        co_await done.wait();
    }
    co_return false;
}

QCoro::Task<bool> canShareNatively()
{
    co_return false;
}
