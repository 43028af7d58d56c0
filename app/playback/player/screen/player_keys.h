#pragma once
// The player's keyboard: which key does what (the key table, with its rules
// for key repeats, text fields and Enter), and the application-wide event
// filter that applies it while the player's route is the topmost one.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QWidget;

enum class PlayerKeyEvent { down, repeat };
// Where the keyboard focus lies: the player's own focus, a button (or any
// other control), or a text field.
enum class PlayerKeyFocus { player, button, text };

// The operations a key runs, in order, by name: "togglePlay", "showControls",
// "seekBack", "seekForward", "volumeUp", "volumeDown", "toggleMute",
// "fullScreen", "toggleSubtitles", "playNextEpisode", "handleBack".
struct PlayerKeyDecision
{
    bool handled = false;
    QStringList actions;
};

PlayerKeyDecision playerKeyAction(int key, PlayerKeyEvent event, PlayerKeyFocus focus);
// The key of a name as qv-probe and the tests give it ("Space", "K", "Left", "MediaPlay", "Escape" ...); 0 when unknown.
int playerKeyOfName(const QString& name);

struct PlayerKeyActions
{
    std::function<void()> togglePlay;
    std::function<void()> showControls;
    std::function<void(int sign)> seekByStep; // -1 or +1: the seek step back or forward
    std::function<void(double delta)> changeVolume;
    std::function<void()> toggleMute;
    std::function<void()> fullScreen;
    std::function<void()> toggleSubtitles;
    std::function<void()> playNextEpisode;
    std::function<void()> handleBack;
    // The player screen is shown and its route is the topmost one.
    std::function<bool()> isActive;
};

// Installed on the application for as long as it lives (the player screen's life).
class PlayerKeyHandler : public QObject
{
    Q_OBJECT
public:
    PlayerKeyHandler(QWidget* screen, PlayerKeyActions actions, QObject* parent = nullptr);
    ~PlayerKeyHandler() override;

    // Removes the filter; no key is handled after this.
    void stop();
    // Runs the decision for a key; true when handled.
    bool handleKey(int key, bool repeat, PlayerKeyFocus focus);
    PlayerKeyFocus currentFocus() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_screen;
    PlayerKeyActions m_actions;
    bool m_stopped = false;
};
