// From a play action to the first video frame on screen: openPlayer on a
// film whose details are cached, playing a 1080p clip of the local service,
// against a bare program that plays the same file through libmpv's render
// API in a QOpenGLWidget. Both run in one window, alternately, several
// times; each is timed from the open to the swap of the first frame libmpv
// drew. Reported: the medians and their ratio, and the fastest runs. Target: the player at most
// 1.1 x the bare program. For comparison, also the player's page pushed
// without its fade-and-scale transition ("page_ms"): under Xvfb the
// transition composes the window in software on every step, which the
// decoding and drawing of the first frame have to share the processor with.
//
//   xvfb-run -a qv-bench-player --origin URL [--runs N]
// URL is a running qv-service (its control endpoint serves the film).
#include "bench_film.h"
#include "core/base/launch.h"
#include "core/base/origin.h"
#include "core/service/secret_store.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/local_store.h"
#include "core/state/prefs_store.h"
#include "core/state/title_cache.h"
#include "kit/layers/navigator.h"
#include "library/downloads/downloads_folder.h"
#include "playback/mpv/mpv_library.h"
#include "playback/mpv/mpv_load.h"
#include "playback/mpv/mpv_video_view.h"
#include "playback/player/engine/player_engine_overrides.h"
#include "playback/player/open_player.h"
#include "playback/player/open_player_plan.h"
#include "playback/player/screen/player_screen_page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
QString option(const QStringList& args, const QString& name, const QString& fallback)
{
    const int i = args.indexOf(QStringLiteral("--") + name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

void* glProcAddress(void*, const char* name)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

// The bare program: a core, a render context in this widget and one loadfile.
class BareVideo : public QOpenGLWidget
{
public:
    BareVideo(QString url, std::function<void()> shown, QWidget* parent)
        : QOpenGLWidget(parent), m_url(std::move(url)), m_shown(std::move(shown))
    {
        m_core = MpvLibrary::createCore();
        MpvLibrary::api().set_option_string(m_core, "vo", "libmpv");
        connect(this, &QOpenGLWidget::frameSwapped, this, [this] {
            if (m_frameDrawn && m_shown) {
                auto shown = std::exchange(m_shown, nullptr);
                shown();
            }
        });
    }
    ~BareVideo() override
    {
        const MpvApi& api = MpvLibrary::api();
        if (m_render) {
            makeCurrent();
            api.render_context_set_update_callback(m_render, nullptr, nullptr);
            api.render_context_free(m_render);
            doneCurrent();
        }
        api.terminate_destroy(m_core);
    }

protected:
    void initializeGL() override
    {
        const MpvApi& api = MpvLibrary::api();
        mpv_opengl_init_params gl{&glProcAddress, nullptr};
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        api.render_context_create(&m_render, m_core, params);
        api.render_context_set_update_callback(m_render, [](void* self) {
            QMetaObject::invokeMethod(static_cast<BareVideo*>(self), [self] {
                auto* view = static_cast<BareVideo*>(self);
                if (MpvLibrary::api().render_context_update(view->m_render) & MPV_RENDER_UPDATE_FRAME) {
                    view->m_frameDue = true;
                    view->update();
                }
            }, Qt::QueuedConnection);
        }, this);
        const QByteArray url = m_url.toUtf8();
        const char* command[] = {"loadfile", url.constData(), nullptr};
        api.command(m_core, command);
    }
    void paintGL() override
    {
        mpv_opengl_fbo fbo{int(defaultFramebufferObject()), int(width() * devicePixelRatioF()),
                           int(height() * devicePixelRatioF()), 0};
        int flip = 1;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo}, {MPV_RENDER_PARAM_FLIP_Y, &flip},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        MpvLibrary::api().render_context_render(m_render, params);
        if (m_frameDue)
            m_frameDrawn = true;
    }

private:
    QString m_url;
    std::function<void()> m_shown;
    mpv_handle* m_core = nullptr;
    mpv_render_context* m_render = nullptr;
    bool m_frameDue = false;
    bool m_frameDrawn = false;
};

// Runs the event loop until `done` or 30 s.
void waitFor(const std::function<bool()>& done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString origin = option(args, QStringLiteral("origin"), QString());
    const int runs = std::max(1, option(args, QStringLiteral("runs"), QStringLiteral("7")).toInt());
    if (origin.isEmpty() || !QCoro::waitFor(whenMpvLoaded())) {
        std::fprintf(stderr, "usage: xvfb-run -a qv-bench-player --origin URL [--runs N]\n");
        return 2;
    }
    setServiceOrigin(origin);
    // The film: one link, the 1080p clip; the clip is made before the first run.
    if (!scriptBenchFilm(origin, QStringLiteral("bench1080"), "1080p", kClip1080p)) {
        std::fprintf(stderr, "qv-bench-player: the service at %s did not serve the 1080p clip\n", qPrintable(origin));
        return 1;
    }

    QTemporaryDir folder;
    AppState state(std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), folder.path()),
                   std::make_shared<DownloadsFolder>(folder.filePath(QStringLiteral("downloads"))));
    QWidget window;
    window.resize(1280, 720);
    provideAppState(&window, &state);
    auto* navigator = new Navigator(&window);
    auto* box = new QVBoxLayout(&window);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(navigator);
    auto* first = new QWidget;
    navigator->pushRoute(std::make_unique<Route>([first] { return first; }), false);
    window.show();
    bool cached = false;
    launchDetached([](AppState* s, bool* done) -> QCoro::Task<> {
        co_await s->restored().wait();
        const Title t = co_await s->titleCache().fetchTitleDetails(titleStub(QStringLiteral("bench1080")));
        *done = t.isDetailed;
    }(&state, &cached), "Bench details");
    waitFor([&] { return cached; });
    if (!cached) {
        std::fprintf(stderr, "qv-bench-player: the film's details did not load\n");
        return 1;
    }

    std::vector<double> bare;
    std::vector<double> player;
    std::vector<double> pageOnly;
    // Times from `open` to the first frame shown on the player's page, then closes it.
    auto timePlayer = [&](const std::function<void()>& open) {
        QElapsedTimer clock;
        bool shown = false;
        clock.start();
        open();
        waitFor([&] {
            auto* page = qobject_cast<PlayerScreenPage*>(navigator->topRoute()->page());
            if (page && page->videoView() && !page->property("benchWatched").toBool()) {
                page->setProperty("benchWatched", true);
                QObject::connect(page->videoView(), &MpvVideoView::frameShown, page, [&] { shown = true; },
                                 Qt::SingleShotConnection);
            }
            return shown;
        });
        const double ms = shown ? double(clock.nsecsElapsed()) / 1e6 : -1;
        closeRouteOf(navigator->topRoute()->page());
        waitFor([&] { return navigator->depth() == 1; });
        return ms;
    };
    // Times the bare program from the open to its first frame shown.
    auto timeBare = [&] {
        QElapsedTimer clock;
        bool shown = false;
        clock.start();
        auto* view = new BareVideo(origin + QString::fromLatin1(kClip1080p), [&] { shown = true; }, first);
        view->setGeometry(first->rect());
        view->show();
        waitFor([&] { return shown; });
        const double ms = shown ? double(clock.nsecsElapsed()) / 1e6 : -1;
        delete view;
        return ms;
    };
    auto timeOpenPlayer = [&] {
        return timePlayer([&] {
            launchDetached(openPlayer(first, {.title = titleStub(QStringLiteral("bench1080"))}), "Bench player");
        });
    };
    auto timePage = [&] {
        return timePlayer([&] {
            const Title title = *state.titleCache().cachedTitleDetails(titleStub(QStringLiteral("bench1080")));
            const OpenPlayerPlan plan = planOpenPlayer(title, {}, {std::nullopt, {}, state.prefs().playerPrefs(), false});
            const PlayerScreen screen{title, plan.season, plan.episode, plan.startFraction, plan.sourceId,
                                      std::nullopt, QStringLiteral("bench")};
            navigator->pushRoute(std::make_unique<Route>([screen] { return new PlayerScreenPage(screen); }), false);
        });
    };
    // One unmeasured round first; then the three in turn, each run starting
    // with another of them, so that none always follows the same one.
    timeBare();
    timeOpenPlayer();
    for (int run = 0; run < runs; ++run) {
        for (int k = 0; k < 3; ++k) {
            switch ((run + k) % 3) {
            case 0: bare.push_back(timeBare()); break;
            case 1: player.push_back(timeOpenPlayer()); break;
            case 2: pageOnly.push_back(timePage()); break;
            }
        }
        QCoreApplication::processEvents();
    }
    const double b = median(bare);
    const double p = median(player);
    const double q = median(pageOnly);
    auto least = [](const std::vector<double>& v) { return std::round(*std::min_element(v.begin(), v.end()) * 10) / 10; };
    Json out{{"bare_ms", std::round(b * 10) / 10},
             {"player_ms", std::round(p * 10) / 10},
             {"ratio", std::round(p / b * 1000) / 1000},
             {"page_ms", std::round(q * 10) / 10},
             {"page_ratio", std::round(q / b * 1000) / 1000},
             {"fastest", {{"bare_ms", least(bare)}, {"player_ms", least(player)}, {"page_ms", least(pageOnly)}}},
             {"runs", runs},
             {"bare", bare},
             {"player", player},
             {"page", pageOnly}};
    std::printf("%s\n", out.dump().c_str());
    return 0;
}
