// qv-service: the local stand-in for the Quorvane streaming service and its
// media hosts, for the tests and for scripts/run.
//
//   qv-service --port N [--data FILE]
//
// Listens on 127.0.0.1 only and prints "qv-service listening on 127.0.0.1:N"
// once it accepts connections (--port 0 picks a free port and prints it).
#include "control.h"
#include "router.h"
#include "service_state.h"

#include <QGuiApplication>

#include <sys/socket.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void usage()
{
    std::fprintf(stderr, "usage: qv-service --port N [--data FILE]\n");
}

} // namespace

int main(int argc, char** argv)
{
    int port = 8790;
    std::string dataFile = QV_SERVICE_DEFAULT_DATA;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--port" || a == "--data") && i + 1 < argc) {
            const std::string v = argv[++i];
            if (a == "--port") {
                try {
                    port = std::stoi(v);
                } catch (...) {
                    usage();
                    return 2;
                }
            } else {
                dataFile = v;
            }
        } else {
            usage();
            return 2;
        }
    }

    std::signal(SIGPIPE, SIG_IGN);
    // Pictures are drawn with QPainter, which needs a GUI application; the
    // service never shows a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication app(qtArgc, qtArgv);

    ServiceState& st = serviceState();
    std::string error;
    if (!st.load(dataFile, error)) {
        std::fprintf(stderr, "qv-service: %s\n", error.c_str());
        return 1;
    }

    static Router router;
    registerAuthRoutes(router);
    registerCatalogueRoutes(router);
    registerMeRoutes(router);
    registerCommunityRoutes(router);
    registerNotificationRoutes(router);
    registerTicketRoutes(router);
    registerMediaRoutes(router);
    registerAdminRoutes(router);
    registerAdminTitleRoutes(router);
    registerSourceRoutes(router);
    registerAdminUserRoutes(router);
    registerAdminModerationRoutes(router);
    registerAdminHomeRoutes(router);
    registerSubtitleRoutes(router);
    registerPartyRoutes(router);
    registerStaffFallback(router);

    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(96); };
    server.set_keep_alive_max_count(1000);
    server.set_tcp_nodelay(true); // trickled chunks go out when written
    static int listenSocket = -1;
    server.set_socket_options([](socket_t sock) {
        httplib::default_socket_options(sock);
        listenSocket = sock;
    });
    server.set_payload_max_length(64 * 1024 * 1024);

    auto handler = [&st](const httplib::Request& constReq, httplib::Response& res) {
        // The request object belongs to this connection; two adjustments keep
        // httplib from rewriting answers behind the handlers' backs: no
        // compression (scripted bodies and trickles go out as given) and no
        // automatic range slicing (media routes answer ranges themselves).
        auto& req = const_cast<httplib::Request&>(constReq);
        if (handleControl(req, res, st))
            return;
        logRequest(req, st);
        // Media routes still see what the client offered (gzip behaviour).
        if (req.has_header("Accept-Encoding"))
            req.set_header("X-Offered-Encoding", req.get_header_value("Accept-Encoding"));
        req.headers.erase("Accept-Encoding");
        req.ranges.clear();
        if (serveScript(req, res, st))
            return;
        router.dispatch(req, res, st);
        auditStaffWrite(req, res, st);
    };
    const char* const any = ".*";
    server.Get(any, handler);
    server.Post(any, handler);
    server.Put(any, handler);
    server.Patch(any, handler);
    server.Delete(any, handler);
    server.Options(any, handler);

    int bound = port;
    if (port == 0) {
        bound = server.bind_to_any_port("127.0.0.1");
        if (bound < 0) {
            std::fprintf(stderr, "qv-service: cannot bind a port\n");
            return 1;
        }
    } else if (!server.bind_to_port("127.0.0.1", port)) {
        std::fprintf(stderr, "qv-service: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    // httplib listens with a backlog of 5; a burst of concurrent connections
    // from one test would then wait for SYN retries.
    if (listenSocket >= 0)
        ::listen(listenSocket, SOMAXCONN);
    std::printf("qv-service listening on 127.0.0.1:%d\n", bound);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
