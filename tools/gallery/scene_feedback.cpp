// Scenes of feedback and dialogs: a dialog card, the confirmation, snack
// bars, the copy fallback dialog and the form dialog, each over a page.
#include "gallery/gallery.h"
#include "core/navigator.h"
#include "kit/app_theme.h"
#include "kit/confirm_dialog.h"
#include "kit/copy_fallback_dialog.h"
#include "kit/dialog_card.h"
#include "kit/dialog_route.h"
#include "kit/primary_button.h"
#include "kit/snack_bar.h"
#include "kit/text_view.h"
#include "kit/type_styles.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A busy page to sit under the dialogs, so the blurred backdrop shows.
class _BackdropPage : public QWidget
{
public:
    _BackdropPage()
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(24, 24, 24, 24);
        auto* heading = new TextView(QStringLiteral("پشتیبانی"), displayFontStyle(32), this);
        column->addWidget(heading);
        for (const char* line : {"تیکت‌های شما", "پاسخ پشتیبانی به زودی می‌رسد.", "Quorvane 2024"}) {
            auto* text = new TextView(QString::fromUtf8(line), TypeScale::bodyLarge(), this);
            column->addWidget(text);
        }
        column->addStretch();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Palette::background);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colors[] = {Palette::brandRed, Palette::violet, Palette::info, Palette::success};
        for (int i = 0; i < 4; ++i) {
            p.setBrush(withAlpha(colors[i], 0.55));
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(QRectF(24 + i * 90, 180 + (i % 2) * 60, 140, 200), Radius::card, Radius::card);
        }
    }
};

struct Stage
{
    std::unique_ptr<QWidget> root;
    Navigator* nav = nullptr;
    QWidget* page = nullptr;
};

Stage stage(QSize size)
{
    applyAppTheme(*qApp);
    Stage s;
    s.root = std::make_unique<QWidget>();
    s.root->resize(size);
    auto* column = new QVBoxLayout(s.root.get());
    column->setContentsMargins(0, 0, 0, 0);
    s.nav = new Navigator(s.root.get());
    column->addWidget(s.nav);
    s.page = new _BackdropPage;
    QWidget* page = s.page;
    s.nav->pushRoute(std::make_unique<Route>([page] { return page; }), false);
    s.root->show();
    return s;
}
} // namespace

// dialog: a dialog card with a body and two actions over a page.
QV_GALLERY_SCENE("dialog", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    Stage s = stage(args.size);
    co_await Gallery::settle(50);
    openAppDialog(s.page, [] {
        auto* body = new TextView(QStringLiteral("پیوند دعوت در حافظه کپی شد. آن را برای دوستانتان بفرستید تا "
                                                 "همزمان با شما تماشا کنند."),
                                  TypeScale::bodyMedium().withColor(Palette::textSecondary).withHeight(1.6));
        auto* close = new QPushButton(QStringLiteral("بستن"));
        setButtonVariant(close, ButtonVariant::text);
        auto* ok = new PrimaryButton(QStringLiteral("باشه"));
        ok->setOnTap([] {});
        return new DialogCard(QStringLiteral("تماشای گروهی"), body, {close, ok}, Icon("groups_rounded"),
                              Palette::violet, 440);
    });
    co_await Gallery::settle(450);
    co_return std::move(s.root);
});

// confirm [--no-body]: the yes/no question with its default button text.
QV_GALLERY_SCENE("confirm", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    Stage s = stage(args.size);
    co_await Gallery::settle(50);
    const std::optional<QString> body = args.flag(QStringLiteral("no-body"))
        ? std::nullopt
        : std::optional(QStringLiteral("این فهرست پخش و همهٔ عنوان‌های آن برای همیشه حذف می‌شود."));
    openAppDialog(s.page, [body] { return confirmCard(QStringLiteral("فهرست پخش حذف شود؟"), body); });
    co_await Gallery::settle(450);
    co_return std::move(s.root);
});

// snack [--width W] [--message TEXT] [--no-icon]: a snack bar at the bottom of a window W wide.
QV_GALLERY_SCENE("snack", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    QSize size = args.size;
    size.setWidth(args.intValue(QStringLiteral("width"), size.width()));
    Stage s = stage(size);
    s.root->setFixedSize(size);   // the window is W wide whatever --size says
    co_await Gallery::settle(50);
    const QString message = args.value(QStringLiteral("message"), QStringLiteral("تغییرات ذخیره شد."));
    showAppSnackBar(s.page, message, args.flag(QStringLiteral("no-icon")) ? Icon() : Icon("check_circle_rounded"));
    co_await Gallery::settle(400);
    co_return std::move(s.root);
});

// copy-fallback: the dialog that shows a text the clipboard refused.
QV_GALLERY_SCENE("copy-fallback", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    Stage s = stage(args.size);
    co_await Gallery::settle(50);
    openAppDialog(s.page, [] { return new CopyFallbackDialog(QStringLiteral("http://127.0.0.1:8790/?party=QX7K2M")); });
    co_await Gallery::settle(450);
    co_return std::move(s.root);
});
