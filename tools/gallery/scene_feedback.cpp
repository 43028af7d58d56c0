// Scenes of feedback and dialogs: a dialog card, the confirmation, snack
// bars, the copy fallback dialog and the form dialog, each over a page.
#include "gallery/gallery.h"
#include "kit/layers/navigator.h"
#include "kit/style/app_theme.h"
#include "kit/layers/confirm_dialog.h"
#include "kit/layers/copy_fallback_dialog.h"
#include "kit/layers/dialog_card.h"
#include "kit/layers/dialog_route.h"
#include "kit/forms/form_dialog.h"
#include "kit/forms/form_text_input.h"
#include "kit/controls/primary_button.h"
#include "kit/layers/snack_bar.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A busy page to sit under the dialogs, so the blurred backdrop shows.
class BackdropScenePage : public QWidget
{
public:
    // The children sit in a column with a 24-pixel margin, while the coloured shapes are not
    // widgets at all: paintEvent draws them, so the layout knows nothing of them and the text lies
    // on top.
    BackdropScenePage()
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(24, 24, 24, 24);
        auto* heading = new TextView(QStringLiteral("پشتیبانی"), displayFontStyle(32), this);
        column->addWidget(heading);
        // The literals are UTF-8 bytes in plain char arrays, so each one goes through fromUtf8. A
        // Latin-1 conversion would garble the Persian lines.
        for (const char* line : {"تیکت‌های شما", "پاسخ پشتیبانی به زودی می‌رسد.", "Quorvane 2024"}) {
            auto* text = new TextView(QString::fromUtf8(line), TypeScale::bodyLarge(), this);
            column->addWidget(text);
        }
        column->addStretch();
    }

protected:
    // The page fills its whole rectangle itself, then draws the shapes. Qt paints child widgets
    // after their parent, so the fill cannot cover the text.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Palette::background);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colors[] = {Palette::brandRed, Palette::violet, Palette::info, Palette::success};
        for (int i = 0; i < 4; ++i) {
            p.setBrush(withAlpha(colors[i], 0.55));
            p.setPen(Qt::NoPen);
            // Each shape starts 90 pixels after the last but is 140 wide, so neighbours overlap by
            // 50 and their translucent colours mix. The left edges are 24, 114, 204 and 294, and
            // the tops alternate between 180 and 240.
            p.drawRoundedRect(QRectF(24 + i * 90, 180 + (i % 2) * 60, 140, 200), Radius::card, Radius::card);
        }
    }
};

// What a scene needs once its page is up. Root owns the widget tree and is what the scene returns
// in the end. The other two are plain pointers, to be used only while that tree is alive.
struct Stage
{
    std::unique_ptr<QWidget> root;
    Navigator* nav = nullptr;
    QWidget* page = nullptr;
};

// Builds the common start of the dialog and snack bar scenes: a window of the given size, filled
// edge to edge by a navigator whose first route is the backdrop page. The window is already shown
// on return, so a scene has only to let it settle and open its layer on s.page.
Stage stage(QSize size)
{
    // The theme goes on before the first widget is made, so nothing here is built under the
    // default look.
    applyAppTheme(*qApp);
    Stage s;
    s.root = std::make_unique<QWidget>();
    s.root->resize(size);
    auto* column = new QVBoxLayout(s.root.get());
    column->setContentsMargins(0, 0, 0, 0);
    s.nav = new Navigator(s.root.get());
    column->addWidget(s.nav);
    s.page = new BackdropScenePage;
    QWidget* page = s.page;
    // The builder hands back the one page made above instead of making a new one, so s.page is the
    // widget the route shows and the one the dialogs are opened from.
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
                                                 "هم‌زمان با شما تماشا کنند."),
                                  TypeScale::bodyMedium().withColor(Palette::textSecondary).withHeight(1.6));
        // Close gets no click handler here and the handler of ok is empty: the scene only shows
        // the card, and nobody answers it.
        auto* close = new QPushButton(QStringLiteral("بستن"));
        setButtonVariant(close, ButtonVariant::text);
        auto* ok = new PrimaryButton(QStringLiteral("باشه"));
        ok->setOnTap([] {});
        return new DialogCard(QStringLiteral("تماشای گروهی"), body, {close, ok}, Icon("groups_rounded"),
                              Palette::violet, 440);
    });
    co_await Gallery::settle(450);
    // A member of a local is not moved implicitly on return, and a unique_ptr cannot be copied, so
    // std::move is required here.
    co_return std::move(s.root);
});

// confirm [--no-body]: the yes/no question with its default button text.
QV_GALLERY_SCENE("confirm", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    Stage s = stage(args.size);
    co_await Gallery::settle(50);
    // An empty optional stands for a question without a body, which is not the same as an empty
    // string. The builder below captures it by value and so does not depend on this local.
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
    // Only the width is replaced, and without --width it stays as it was: --size 800x600 with
    // --width 360 gives 360 by 600.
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

namespace {
// Fills a Field from literals. A field left with the default initial value holds a null Json,
// meaning no starting value, and is optional unless the last argument says otherwise.
Field formField(const char* key, const char* label, FieldType type, Json initial = Json(), bool required = false)
{
    Field f;
    f.key = QString::fromUtf8(key);
    f.label = QString::fromUtf8(label);
    f.type = type;
    f.initial = std::move(initial);
    f.required = required;
    return f;
}

// Gives the form at least one field of each type used here, in the order they are listed. The flag
// changes only the first field; all the others are the same in both variants.
std::vector<Field> sampleFields(bool withError)
{
    std::vector<Field> fields;
    // The title is required in both variants. With the flag set it starts as null, so submitting
    // the form has something to complain about.
    fields.push_back(formField("title_fa", "عنوان", FieldType::text, withError ? Json() : Json("تلقین"), true));
    fields.push_back(formField("title_en", "عنوان لاتین", FieldType::text, "Inception"));
    // The hint is not a parameter of formField, so this field is kept in a local and completed
    // before it joins the list. The choice field below does the same for its choices.
    Field body = formField("summary", "خلاصه", FieldType::multiline,
                           "دزدی که با فناوری اشتراک رؤیا اسرار را می‌رباید، مأموریتی وارونه می‌گیرد.");
    body.hint = QStringLiteral("حداکثر ۵۰۰ نویسه؛ خلاصه در صفحهٔ عنوان نمایش داده می‌شود.");
    fields.push_back(body);
    fields.push_back(formField("year", "سال ساخت", FieldType::number, 2010));
    fields.push_back(formField("password", "رمز عبور", FieldType::password, "secret-pass"));
    Field kind = formField("type", "نوع", FieldType::choice, "movie");
    kind.choices = {{"movie", "فیلم"}, {"series", "سریال"}};
    fields.push_back(kind);
    // Two plain strings in braces become a JSON array. Only a list made wholly of pairs that start
    // with a string would become an object.
    fields.push_back(formField("genres", "ژانر‌ها", FieldType::list, Json{"علمی تخیلی", "هیجانی"}));
    fields.push_back(formField("poster_url", "نشانی پوستر", FieldType::text));
    fields.push_back(formField("published", "منتشر شده", FieldType::toggle, true));
    return fields;
}
} // namespace

// form [--no-error]: the form dialog with every kind of field; by default the
// required title is left empty and submitted, so its message shows.
QV_GALLERY_SCENE("form", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    Stage s = stage(args.size);
    co_await Gallery::settle(50);
    const bool withError = !args.flag(QStringLiteral("no-error"));
    AppDialogRoute* route = openAppDialog(s.page, [withError] {
        // The submit callback is a coroutine that ends at once, so even an accepted form sends
        // nothing anywhere.
        return new FormDialog(sampleFields(withError), [](Json) -> QCoro::Task<> { co_return; },
                              QStringLiteral("ویرایش عنوان"));
    });
    co_await Gallery::settle(350);
    // A missing route and a page of another type both leave form null. The step is then skipped
    // and the scene still returns its window.
    if (auto* form = route ? qobject_cast<FormDialog*>(route->page()) : nullptr) {
        // Just one of the two happens. The form with the empty title is submitted to bring up its
        // message, while the filled form is left unsubmitted and gets the focus in its Latin
        // title, if that input is found.
        if (withError)
            form->submitFormDialog();
        else if (FormTextInput* input = form->textInput(QStringLiteral("title_en")))
            input->editor()->setFocus();
    }
    co_await Gallery::settle(450);
    co_return std::move(s.root);
});
