#pragma once
// The program's own start-up run as a child of a bench and steered through
// its standard input, one command a line:
//   signin, account, support   open those screens the way the account menu does
//   playlists, downloads       open the playlists and downloads pages
//   login ID PASSWORD          signs in (the way the sign-in screen ends)
//   tab NAME                   shows a main tab (home, series, films, newHot, myList, search)
//   title ID                   opens the title page of ID
//   census-start, census-stop  count what wakes the main thread between the two
//   pictures                   prints what the kit's picture caches hold and how many
//                              widgets live ("kept ...")
//   back                       closes the top page
//   quit                       ends the program
// It says "home" once the tab shell is the only page, and "ok <command>" once
// a command has been carried out ("failed <command>" when it could not be).
#include "core/base/launch.h"
#include "core/base/origin.h"
#include "core/chrome/destinations.h"
#include "core/chrome/tab.h"
#include "core/service/api_client.h"
#include "core/service/auth_api.h"
#include "core/service/catalogue_api.h"
#include "core/shell/app_main.h"
#include "core/shell/app_root.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "kit/layers/navigator.h"
#include "kit/paint/picture_cache.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSocketNotifier>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

// What wakes the main thread and what it paints: timer, update-request,
// queued-call and paint events counted per receiver (its class and object
// name, and its parent's class) between "census-start" and
// "census-stop", printed as "census ..." lines, the most frequent first.
class WakeCensus : public QObject
{
public:
    void start()
    {
        m_counts.clear();
        m_timer.start();
        qApp->installEventFilter(this);
    }
    void stop()
    {
        qApp->removeEventFilter(this);
        const double seconds = std::max<qint64>(1, m_timer.elapsed()) / 1000.0;
        std::vector<std::pair<int, QByteArray>> rows;
        for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it)
            rows.push_back({it.value(), it.key()});
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        if (rows.empty())
            std::printf("census (none)\n");
        for (size_t i = 0; i < rows.size() && i < 16; ++i)
            std::printf("census %6.1f/s %s\n", rows[i].first / seconds, rows[i].second.constData());
        std::fflush(stdout);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Timer || type == QEvent::UpdateRequest || type == QEvent::MetaCall
            || type == QEvent::Paint) {
            const char* kind = type == QEvent::Timer           ? "timer"
                               : type == QEvent::UpdateRequest ? "update"
                               : type == QEvent::Paint         ? "paint"
                                                               : "queued";
            QByteArray key = QByteArray(kind) + " " + watched->metaObject()->className();
            if (!watched->objectName().isEmpty())
                key += " '" + watched->objectName().toUtf8() + "'";
            if (QObject* parent = watched->parent())
                key += QByteArray(" in ") + parent->metaObject()->className();
            ++m_counts[key];
        }
        return false;
    }

private:
    QHash<QByteArray, int> m_counts;
    QElapsedTimer m_timer;
};

class ProgramRemote : public QObject
{
public:
    explicit ProgramRemote(StartedApp& started) : m_started(started), m_input(0, QSocketNotifier::Read)
    {
        connect(&m_input, &QSocketNotifier::activated, this, &ProgramRemote::readCommand);
        Navigator* nav = m_started.root->navigator();
        connect(nav, &Navigator::routesChanged, this, &ProgramRemote::checkHome);
        checkHome();
    }

private:
    static void say(const QByteArray& line)
    {
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

    void checkHome()
    {
        Navigator* nav = m_started.root->navigator();
        if (m_homeSaid || nav->depth() != 1 || !nav->topRoute() || !nav->topRoute()->page())
            return;
        if (qstrcmp(nav->topRoute()->page()->metaObject()->className(), "HomeShell") != 0)
            return;
        m_homeSaid = true;
        say("home");
    }

    void readCommand()
    {
        char buffer[256];
        const ssize_t n = ::read(0, buffer, sizeof buffer);
        if (n <= 0) {
            m_input.setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        m_pending.append(buffer, int(n));
        int end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QByteArray command = m_pending.left(end).trimmed();
            m_pending.remove(0, end + 1);
            run(command);
        }
    }

    // Signs in through the service and the state, as the sign-in screen does.
    static QCoro::Task<> logIn(QPointer<AppState> state, QString identifier, QString password, QByteArray command)
    {
        bool ok = false;
        try {
            const Json answer = co_await AuthApi(state->apiClient()).login(identifier, password, Json::object());
            if (state) {
                co_await state->completeSignIn(answer);
                ok = true;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "login failed: %s\n", e.what());
        }
        say((ok ? "ok " : "failed ") + command);
    }

    static QCoro::Task<> openTitle(QPointer<QWidget> context, QString id, QByteArray command)
    {
        AppState* state = appStateOf(context);
        Destinations* destinations = destinationsOf(context);
        if (!state || !destinations) {
            say("failed " + command);
            co_return;
        }
        try {
            const Title title = co_await requestTitleDetails(state->apiClient(), id);
            if (context)
                launchDetached(destinations->openTitle(context, title, std::nullopt), "bench");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "title failed: %s\n", e.what());
            say("failed " + command);
            co_return;
        }
        say("ok " + command);
    }

    void run(const QByteArray& command)
    {
        Navigator* nav = m_started.root->navigator();
        QWidget* context = nav->topRoute() ? nav->topRoute()->page() : m_started.root;
        Destinations* destinations = destinationsOf(context);
        const QList<QByteArray> words = command.split(' ');
        const QByteArray verb = words.value(0);
        const auto account = [&](AccountMenuDestination where) {
            if (destinations)
                launchDetached(destinations->openAccountDestination(context, where), "bench");
        };
        if (verb == "signin")
            account(AccountMenuDestination::signIn);
        else if (verb == "account")
            account(AccountMenuDestination::accountPage);
        else if (verb == "support")
            account(AccountMenuDestination::support);
        else if (verb == "playlists")
            account(AccountMenuDestination::playlists);
        else if (verb == "downloads" && destinations)
            launchDetached(destinations->openDownloads(context), "bench");
        else if (verb == "login" && words.size() == 3) {
            launchDetached(logIn(m_started.state.get(), QString::fromUtf8(words[1]), QString::fromUtf8(words[2]),
                                 command),
                           "bench");
            return;
        } else if (verb == "title" && words.size() == 2) {
            launchDetached(openTitle(context, QString::fromUtf8(words[1]), command), "bench");
            return;
        } else if (verb == "tab" && words.size() == 2) {
            for (Tab tab : kAllTabs)
                if (tabName(tab).toUtf8() == "Tab." + words[1])
                    requestedTab().set(tab);
        } else if (verb == "census-start")
            m_census.start();
        else if (verb == "census-stop")
            m_census.stop();
        else if (verb == "pictures")
            say("kept " + keptPicturesReport().toUtf8() + ", widgets: " + QByteArray::number(QApplication::allWidgets().size()));
        else if (verb == "back")
            nav->pop();
        else if (verb == "quit")
            QCoreApplication::exit(0);
        say("ok " + command);
    }

    StartedApp& m_started;
    WakeCensus m_census;
    QSocketNotifier m_input;
    QByteArray m_pending;
    bool m_homeSaid = false;
};

// The child's main: the program started as its own main does, with the remote.
inline int runProgramChild(int argc, char** argv, const QString& origin)
{
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication app(argc, argv);
    if (!origin.isEmpty())
        setServiceOrigin(origin);
    std::optional<StartedApp> started = startQuorvane(app);
    if (!started)
        return 1;
    showQuorvane(*started);
    ProgramRemote remote(*started);
    const int code = app.exec();
    started->window.reset();
    return code;
}
