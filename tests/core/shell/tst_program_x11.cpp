// The Linux program as a user meets it, on an X display: its window (title,
// position, size), and exit code 0 once that window is closed.
#include <QProcess>
#include <QtTest>

#include <xcb/xcb.h>

#include <memory>

namespace {

// Lets a unique_ptr own the connection, so it is closed on every way out of the test, failed
// checks included.
struct XcbDeleter
{
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, XcbDeleter>;

// Asks the server for the number of a name and waits for the reply. The 0 makes the server create
// an unknown name instead of refusing it. The reply is the caller's to free; without one the
// result is XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t out = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return out;
}

// What a window manager sends when the user closes a window.
void sendDeleteWindow(xcb_connection_t* c, xcb_window_t window)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    // Format 32 makes the server treat the data as 32-bit words, which is how the protocol atom
    // and the time are stored.
    event.format = 32;
    event.window = window;
    event.type = atom(c, "WM_PROTOCOLS");
    event.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    // Requests are buffered and no reply is awaited here, so without the flush the message could
    // stay in this process.
    xcb_flush(c);
}

// The program's visible top-level window titled exactly `title`, found with
// xdotool; 0 when there is none.
xcb_window_t findWindow(const QString& title)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                  QStringLiteral("^%1$").arg(title)});
    if (!search.waitForFinished(10000))
        return 0;
    // With no match the output is empty and split() still gives one empty entry, which toUInt()
    // turns into 0. With several matches the first is taken.
    const QList<QByteArray> ids = search.readAllStandardOutput().trimmed().split('\n');
    return ids.isEmpty() ? 0 : ids.first().toUInt();
}

} // namespace

class TestProgramX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowAndExitCodeOnClose()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X display (xvfb-run)");
        Connection x(xcb_connect(nullptr, nullptr));
        // xcb_connect() returns an object even when it fails, so the error has to be asked for.
        QVERIFY(!xcb_connection_has_error(x.get()));

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Forces the X11 platform, since on a Wayland session the window might not be visible to
        // xdotool.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(QV_PROGRAM_BINARY), {});
        QVERIFY(program.waitForStarted());
        // A failed check returns from the function early; the guard then ends the program so that
        // it doesn't outlive the test.
        auto stop = qScopeGuard([&] {
            if (program.state() != QProcess::NotRunning) {
                program.kill();
                program.waitForFinished();
            }
        });

        xcb_window_t window = 0;
        // The search is repeated until the window shows up; 0 stands for not found yet.
        QTRY_VERIFY_WITH_TIMEOUT((window = findWindow(QStringLiteral("Quorvane"))) != 0, 30000);

        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(x.get(), xcb_get_geometry(x.get(), window), nullptr);
        QVERIFY(geometry);
        // x and y are relative to the parent window, so the expected (10, 10) is a screen position
        // only where no window manager adds a frame.
        const QRect rect(geometry->x, geometry->y, geometry->width, geometry->height);
        free(geometry);
        QCOMPARE(rect, QRect(10, 10, 1280, 720));

        sendDeleteWindow(x.get(), window);
        QVERIFY(program.waitForFinished(30000));
        // Checked before the exit code, which has no meaning after a crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestProgramX11)
#include "tst_program_x11.moc"
