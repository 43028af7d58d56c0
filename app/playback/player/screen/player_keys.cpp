/*
 * Turns key presses anywhere in the application into player operations while the player screen is
 * visible and active. The event filter takes a press at its first delivery, finds where the focus
 * lies, asks the key table for a list of operation names and runs the matching callbacks in that
 * order. A press the table leaves alone travels on to the focused widget. The table depends on
 * nothing but the key, the repeat flag and the focus kind, so it can be used without a widget.
 */
#include "playback/player/screen/player_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

PlayerKeyDecision playerKeyAction(int key, PlayerKeyEvent event, PlayerKeyFocus focus)
{
    // In a text field every key but Escape stays unhandled, so K types a letter and Left moves the
    // cursor instead of seeking.
    if (focus == PlayerKeyFocus::text && key != Qt::Key_Escape)
        return {};
    const bool down = event == PlayerKeyEvent::down;
    auto with = [](QStringList actions) { return PlayerKeyDecision{true, std::move(actions)}; };
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        // Enter and Select count as play/pause only on the player's own focus; elsewhere they stay
        // unhandled so that the focused control still receives them.
        if (focus != PlayerKeyFocus::player)
            return {};
        [[fallthrough]];
    case Qt::Key_Space:
    case Qt::Key_K:
    case Qt::Key_MediaTogglePlayPause:
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaPause:
        // The play keys are the only ones that look at the repeat flag: holding Space toggles once
        // and then just keeps the controls shown, where toggling on each repeat would flicker
        // between play and pause.
        return down ? with({QStringLiteral("togglePlay"), QStringLiteral("showControls")})
                    : with({QStringLiteral("showControls")});
    case Qt::Key_Left:
    case Qt::Key_J:
    case Qt::Key_AudioRewind:
        return with({QStringLiteral("seekBack")});
    case Qt::Key_Right:
    case Qt::Key_L:
    case Qt::Key_AudioForward:
        return with({QStringLiteral("seekForward")});
    case Qt::Key_Up: return with({QStringLiteral("volumeUp"), QStringLiteral("showControls")});
    case Qt::Key_Down: return with({QStringLiteral("volumeDown"), QStringLiteral("showControls")});
    case Qt::Key_M: return with({QStringLiteral("toggleMute"), QStringLiteral("showControls")});
    case Qt::Key_F: return with({QStringLiteral("fullScreen"), QStringLiteral("showControls")});
    case Qt::Key_C: return with({QStringLiteral("toggleSubtitles"), QStringLiteral("showControls")});
    case Qt::Key_P: return with({QStringLiteral("showControls")});
    case Qt::Key_N: return with({QStringLiteral("playNextEpisode"), QStringLiteral("showControls")});
    case Qt::Key_Escape: return with({QStringLiteral("handleBack"), QStringLiteral("showControls")});
    default: return {};
    }
}

int playerKeyOfName(const QString& name)
{
    static const QHash<QString, int> keys{
        {QStringLiteral("space"), Qt::Key_Space},
        {QStringLiteral("enter"), Qt::Key_Return},
        {QStringLiteral("return"), Qt::Key_Return},
        {QStringLiteral("select"), Qt::Key_Select},
        {QStringLiteral("escape"), Qt::Key_Escape},
        {QStringLiteral("esc"), Qt::Key_Escape},
        {QStringLiteral("left"), Qt::Key_Left},
        {QStringLiteral("right"), Qt::Key_Right},
        {QStringLiteral("up"), Qt::Key_Up},
        {QStringLiteral("down"), Qt::Key_Down},
        {QStringLiteral("mediaplaypause"), Qt::Key_MediaTogglePlayPause},
        {QStringLiteral("mediaplay"), Qt::Key_MediaPlay},
        {QStringLiteral("mediapause"), Qt::Key_MediaPause},
        {QStringLiteral("mediarewind"), Qt::Key_AudioRewind},
        {QStringLiteral("mediafastforward"), Qt::Key_AudioForward},
        {QStringLiteral("tab"), Qt::Key_Tab},
    };
    const QString lower = name.trimmed().toLower();
    // Single letters are computed, as Qt numbers A to Z in sequence: " K " becomes "k", which is
    // 10 after "a", giving Key_A + 10 = Key_K.
    if (lower.size() == 1 && lower[0] >= QLatin1Char('a') && lower[0] <= QLatin1Char('z'))
        return Qt::Key_A + (lower[0].unicode() - 'a');
    return keys.value(lower, 0);
}

PlayerKeyHandler::PlayerKeyHandler(QWidget* screen, PlayerKeyActions actions, QObject* parent)
    : QObject(parent), m_screen(screen), m_actions(std::move(actions))
{
    qApp->installEventFilter(this);
}

PlayerKeyHandler::~PlayerKeyHandler()
{
    stop();
}

void PlayerKeyHandler::stop()
{
    // The destructor calls this too, so a second call must do nothing.
    if (m_stopped)
        return;
    m_stopped = true;
    qApp->removeEventFilter(this);
}

PlayerKeyFocus PlayerKeyHandler::currentFocus() const
{
    QWidget* focus = QApplication::focusWidget();
    // A cast of a null focus widget gives null, so with no focus at all the checks fall through to
    // the button case and Enter is left alone.
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
        qobject_cast<QAbstractSpinBox*>(focus))
        return PlayerKeyFocus::text;
    if (focus && focus == m_screen)
        return PlayerKeyFocus::player;
    return PlayerKeyFocus::button;
}

bool PlayerKeyHandler::handleKey(int key, bool repeat, PlayerKeyFocus focus)
{
    // The decision is a local value, so the loop below can go on even if an action destroys this
    // handler.
    const PlayerKeyDecision d = playerKeyAction(key, repeat ? PlayerKeyEvent::repeat : PlayerKeyEvent::down, focus);
    if (!d.handled)
        return false;
    // The actions may close the screen: only copies of the callbacks run.
    const PlayerKeyActions a = m_actions;
    auto run = [](const std::function<void()>& f) {
        if (f)
            f();
    };
    for (const QString& action : d.actions) {
        if (action == QLatin1String("togglePlay"))
            run(a.togglePlay);
        else if (action == QLatin1String("showControls"))
            run(a.showControls);
        else if (action == QLatin1String("seekBack") && a.seekByStep)
            a.seekByStep(-1);
        else if (action == QLatin1String("seekForward") && a.seekByStep)
            a.seekByStep(+1);
        else if (action == QLatin1String("volumeUp") && a.changeVolume)
            a.changeVolume(0.1);
        else if (action == QLatin1String("volumeDown") && a.changeVolume)
            a.changeVolume(-0.1);
        else if (action == QLatin1String("toggleMute"))
            run(a.toggleMute);
        else if (action == QLatin1String("fullScreen"))
            run(a.fullScreen);
        else if (action == QLatin1String("toggleSubtitles"))
            run(a.toggleSubtitles);
        else if (action == QLatin1String("playNextEpisode"))
            run(a.playNextEpisode);
        else if (action == QLatin1String("handleBack"))
            run(a.handleBack);
    }
    // The key counts as handled even when its callback is empty, so it does not reach the focused
    // widget.
    return true;
}

bool PlayerKeyHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (m_stopped || event->type() != QEvent::KeyPress)
        return false;
    // A key press travels from the focus widget up through its parents: it is
    // judged once, where it is first delivered.
    auto* widget = qobject_cast<QWidget*>(watched);
    // An application filter also sees events sent to objects that are not widgets, such as the
    // native window; those are passed over.
    if (!widget)
        return false;
    QWidget* focus = QApplication::focusWidget();
    // With a focus widget only its own delivery counts; without one, the press is taken at the
    // top-level window. Otherwise a key the focus widget ignored would be judged again at each
    // parent.
    if (focus ? widget != focus : !widget->isWindow())
        return false;
    // An empty isActive callback counts as active; the screen must still exist and be visible.
    if (!m_screen || !m_screen->isVisible() || (m_actions.isActive && !m_actions.isActive()))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool handled = handleKey(key->key(), key->isAutoRepeat(), currentFocus());
    if (handled)
        event->accept();
    return handled;
}
