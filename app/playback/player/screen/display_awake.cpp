/*
 * Turns a wanted flag into at most one held screen-saver inhibition. setAwake() records the wish
 * and sends an asynchronous request; the reply brings a cookie, which is the handle needed to end
 * the inhibition. Because the wish can change before the reply arrives, the reply handler checks
 * it again and either keeps the cookie or gives it straight back.
 */
#include "playback/player/screen/display_awake.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

namespace {
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");

void sendUninhibit(uint cookie)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    call << cookie;
    bus.asyncCall(call);
}
} // namespace

DisplayAwake::DisplayAwake(QObject* parent) : QObject(parent) {}

DisplayAwake::~DisplayAwake()
{
    m_wanted = false;
    release();
}

void DisplayAwake::setAwake(bool awake)
{
    if (awake == m_wanted)
        return;
    m_wanted = awake;
    if (!awake) {
        release();
        return;
    }
    // After true, false, true in quick succession the first request is still in flight. Its reply
    // will find the wish true again and keep the cookie, so a second request would leave two
    // inhibitions with room for one cookie.
    if (m_cookie || m_pending)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("Quorvane") << QStringLiteral("Playing video");
    m_pending = true;
    // The watcher is a child of this object, so the handler cannot run once this object is gone.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        m_pending = false;
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError())
            return;
        if (!m_wanted) {
            // Released while the answer was on its way.
            sendUninhibit(reply.value());
            return;
        }
        m_cookie = reply.value();
    });
}

void DisplayAwake::release()
{
    if (!m_cookie)
        return;
    sendUninhibit(*m_cookie);
    m_cookie.reset();
}
