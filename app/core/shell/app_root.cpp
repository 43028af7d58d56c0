#include "core/shell/app_root.h"

#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/shell/home_shell.h"
#include "core/shell/shell_destinations.h"
#include "core/intro/intro_screen.h"
#include "core/state/local_store.h"
#include "kit/layers/navigator.h"
#include "kit/layers/fade_scale_route.h"
#include "kit/layers/snack_bar.h"
#include "kit/tokens/fonts.h"
#include "library/downloads/download_manager.h"
#include "playback/player/player_overlay_layer.h"

#include <QLocale>
#include <QResizeEvent>
#include <QShortcut>

namespace {
constexpr qreal kHomeStartScale = 1.06;
constexpr qreal kIntroStartScale = 1.0;

QPointer<Navigator>& rootNavigator()
{
    static QPointer<Navigator> navigator;
    return navigator;
}
} // namespace

std::unique_ptr<Route> generateAppRoute(const QString& name, AppState& state)
{
    if (name == kHomeRoute)
        return std::make_unique<FadeScaleRoute>(
            [] {
                // The intro draws no text, so start-up may still be registering
                // the fonts in its idle time; every other page needs them now.
                registerAppFonts();
                return new HomeShell;
            },
            kHomeStartScale);
    LocalStore* store = &state.localStore();
    return std::make_unique<FadeScaleRoute>([store] { return new IntroScreen(store); }, kIntroStartScale);
}

PlayerOverlayLayer* wrapWithPlayerOverlay(QWidget* navigator, QWidget* parent)
{
    Q_ASSERT(navigator);
    return new PlayerOverlayLayer(navigator, parent);
}

Navigator* appNavigator()
{
    return rootNavigator();
}

AppRoot::AppRoot(AppState* state, const QString& initialRoute, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("AppRoot"));
    setLocale(QLocale(QLocale::Persian, QLocale::Iran));
    setLayoutDirection(Qt::RightToLeft);
    provideAppState(this, state);
    m_destinations = std::make_unique<ShellDestinations>();
    installDestinations(this, m_destinations.get());

    m_navigator = new Navigator;
    m_navigator->setObjectName(QStringLiteral("appNavigator"));
    m_navigator->setRouteGenerator([state](const QString& name) { return generateAppRoute(name, *state); });
    m_overlay = wrapWithPlayerOverlay(m_navigator, this);
    rootNavigator() = m_navigator;
    // The first route comes in without a transition.
    m_navigator->pushRoute(generateAppRoute(initialRoute, *state), false);

    // Ctrl+Q ends the program from anywhere in the window, as desktop programs here do.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setContext(Qt::WindowShortcut);
    connect(quit, &QShortcut::activated, this, [this] {
        if (QWidget* top = window())
            top->close();
    });

    // Settings that could not be written are kept for the run; the user is told once.
    QPointer<Navigator> navigator(m_navigator);
    state->localStore().setSaveFailureNotice([navigator] {
        if (navigator)
            showAppSnackBar(navigator, kPreferencesNotSaved);
    });
    state->downloads().setUnreadableListNotice([navigator] {
        if (navigator)
            showAppSnackBar(navigator, kDownloadsListKeptAside);
    });
}

AppRoot::~AppRoot() = default;

void AppRoot::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_overlay->setGeometry(rect());
}
