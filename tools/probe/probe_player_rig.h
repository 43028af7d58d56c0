#pragma once
// What the probe's headless player runs share: the app state in a temporary
// folder, a 1280 x 720 window with a navigator and a base page to open the
// player on, each snack bar's message printed as it shows, and players built
// on libmpv that draw and play nothing. The player overrides are taken back
// when the rig goes.
#include "core/base/json.h"
#include "core/state/app_state.h"
#include "playback/player/engine/player_timings.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>

class PlayerEngine;

class HeadlessPlayerRig
{
public:
    HeadlessPlayerRig();
    ~HeadlessPlayerRig();

    AppState& state() { return *m_state; }
    // The page the player opens on.
    QWidget* base() const { return m_base; }
    // The player's page once one is made.
    QWidget* page() const { return m_page; }

    // Waits for the start-up restore, then takes the session "ACCESS,REFRESH" when one is given.
    QCoro::Task<> restore(QString sessionPair);
    // Each snack bar's message goes to `print` as {"snack": message} while `receiver` lives.
    void printSnacks(QObject* receiver, std::function<void(const Json&)> print);
    // Players from now on draw and play nothing; `onEngine` hears each one's state object.
    void useHeadlessPlayers(PlayerTimings timings, std::function<void(PlayerEngine*)> onEngine);

private:
    QTemporaryDir m_folder;
    std::unique_ptr<AppState> m_state;
    QWidget m_window;
    QWidget* m_base = nullptr;
    QPointer<QWidget> m_page;
};

// Resumes after `ms` of the event loop.
QCoro::Task<> pauseProbe(int ms);
