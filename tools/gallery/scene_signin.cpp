// The sign-in screen against a running service, in any of its modes:
//   qv-gallery signin --origin URL [--mode password|register|reset|verify]
//     [--purpose verify|password_reset] [--identifier TEXT] [--notice TEXT]
//     [--fill] [--submit] [--captcha ANSWER] [--password TEXT] [--show-password]
// --fill types sample values into the mode's fields; --submit presses the
// primary button (with the captcha answer given, "12345" by default) and
// waits for the answer, so errors and notices can be looked at.
#include "gallery/gallery.h"
#include "core/shell/shell_destinations.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/home_store.h"
#include "core/signin/captcha_controller.h"
#include "core/state/local_store.h"
#include "kit/layers/navigator.h"
#include "core/service/secret_store.h"
#include "core/signin/sign_in_screen.h"
#include "core/signin/sign_in_text_controller.h"
#include "kit/motion/animation.h"
#include "kit/style/app_theme.h"
#include "kit/layers/fade_scale_route.h"
#include "kit/tokens/tokens.h"
#include "library/downloads/downloads_folder.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {
// The page under the sign-in screen, so that it can be popped (its back control shows).
QWidget* basePage()
{
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette p = page->palette();
    p.setColor(QPalette::Window, Palette::background);
    page->setPalette(p);
    return page;
}

// Owns the state's folder for as long as the view lives.
class SceneView : public QWidget
{
public:
    QTemporaryDir folder;
};
} // namespace

QV_GALLERY_SCENE("signin", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    auto view = std::make_unique<SceneView>();
    view->resize(args.size);
    auto store = std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), view->folder.filePath("app"));
    auto* state = new AppState(std::move(store), std::make_shared<DownloadsFolder>(view->folder.filePath("downloads")),
                               view.get());
    provideAppState(view.get(), state);
    static ShellDestinations destinations;
    installDestinations(view.get(), &destinations);
    const SharedResult<StateRestored> restored = state->restored();
    co_await restored.wait();
    for (int i = 0; i < 100 && state->home().homeLoading(); ++i)
        co_await Gallery::settle(50);

    auto* nav = new Navigator(view.get());
    nav->setGeometry(QRect(QPoint(), args.size));
    nav->pushRoute(std::make_unique<Route>([] { return basePage(); }), false);
    QPointer<SignInScreen> screen = new SignInScreen(*state);
    QPointer<SignInScreen> guard = screen;
    nav->pushRoute(std::make_unique<FadeScaleRoute>([guard]() -> QWidget* { return guard.data(); }), false);
    view->show();

    const QString mode = args.value(QStringLiteral("mode"), QStringLiteral("password"));
    if (mode == QLatin1String("register"))
        screen->switchMode(SignIn::Mode::register_);
    else if (mode == QLatin1String("reset"))
        screen->switchMode(SignIn::Mode::reset);
    if (args.flag(QStringLiteral("show-password")))
        screen->setShowPassword(true);
    if (args.flag(QStringLiteral("fill"))) {
        screen->identifierField().setText(args.value(QStringLiteral("identifier"), QStringLiteral("viewer@quorvane.test")));
        screen->passwordField().setText(args.value(QStringLiteral("password"), QStringLiteral("viewer-pass-1")));
        screen->emailField().setText(args.value(QStringLiteral("identifier"), QStringLiteral("newcomer@quorvane.test")));
        screen->usernameField().setText(QStringLiteral("newcomer"));
        screen->displayNameField().setText(QStringLiteral("تازه‌وارد"));
    }
    if (mode == QLatin1String("verify")) {
        const QString purpose = args.value(QStringLiteral("purpose"), kVerifyPurpose);
        const QString identifier = args.value(QStringLiteral("identifier"), QStringLiteral("newcomer@quorvane.test"));
        std::optional<QString> notice;
        if (!args.value(QStringLiteral("notice")).isEmpty())
            notice = args.value(QStringLiteral("notice"));
        screen->showVerifyStepForPreview(VerifyStep{identifier, purpose}, notice);
        if (args.flag(QStringLiteral("fill")))
            screen->codeField().setText(QStringLiteral("123"));
    }
    for (int i = 0; i < 100 && screen && screen->captcha().loading(); ++i)
        co_await Gallery::settle(20);
    if (screen && args.flag(QStringLiteral("submit"))) {
        screen->captcha().answerField().setText(args.value(QStringLiteral("captcha"), QStringLiteral("12345")));
        screen->submitForm();
        for (int i = 0; i < 200 && screen && screen->busy(); ++i)
            co_await Gallery::settle(20);
        for (int i = 0; i < 100 && screen && screen->captcha().loading(); ++i)
            co_await Gallery::settle(20);
    }
    co_await Gallery::settle(700); // the entrances and the cross-fades end
    std::unique_ptr<QWidget> result(view.release());
    co_return result;
});
