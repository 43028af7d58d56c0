#pragma once
// The root view: it hands the AppState and the destinations to every screen
// inside it, runs right to left in the fa_IR locale, and holds the root
// navigator with the two named routes "/" (the intro) and "/home" (the tab
// shell), wrapped in the player's overlay layer.
#include <QPointer>
#include <QWidget>
#include <memory>

class AppState;
class Navigator;
class PlayerOverlayLayer;
class Route;
class ShellDestinations;

class AppRoot : public QWidget
{
    Q_OBJECT
public:
    // `state` lives for the whole run and outlives the root. The navigator
    // starts with `initialRoute` ("/" in the program).
    explicit AppRoot(AppState* state, const QString& initialRoute = QStringLiteral("/"), QWidget* parent = nullptr);
    ~AppRoot() override;

    AppState& state() const { return *m_state; }
    Navigator* navigator() const { return m_navigator; }
    PlayerOverlayLayer* playerOverlay() const { return m_overlay; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    AppState* m_state;
    Navigator* m_navigator = nullptr;
    PlayerOverlayLayer* m_overlay = nullptr;
    std::unique_ptr<ShellDestinations> m_destinations;
};

// The route of a name: "/home" gives the tab shell with a start scale of
// 1.06; every other name, "/" included, the intro screen without scaling.
std::unique_ptr<Route> generateAppRoute(const QString& name, AppState& state);

// Puts the navigator into the player's overlay layer, so every page shares
// one layer above it.
PlayerOverlayLayer* wrapWithPlayerOverlay(QWidget* navigator, QWidget* parent);

// The root navigator of the running program (null before the root exists).
Navigator* appNavigator();

// The route names.
inline const QString kIntroRoute = QStringLiteral("/");
inline const QString kHomeRoute = QStringLiteral("/home");
