// The comments of a title page as a viewer reads them, in a 1280 x 800 window
// against the local service, signed in as the demo viewer. The service answers
// scripted pages of 20 comments (threads of a top-level comment and, for every
// third one, two replies; every fifth comment a spoiler; bodies of one to four
// lines). The viewer taps "نظر‌های بیشتر" page after page up to 1,000 comments;
// each page is timed from the tap until the page is shown and the window has
// painted its next frame, in this thread's CPU time (the work the page costs,
// whatever else the machine runs meanwhile) and in wall time (which includes
// the service's answer). Then the viewer reacts to a comment near the end: the
// time from the service's answer to the next frame. Targets: each further page
// at most 50 ms of CPU at any depth up to 1,000 comments; a reaction at most
// 16 ms.
//
//   qv-bench-comments --origin URL [--width W] [--height H] [--comments N]
//
// Run it under xvfb-run -a for the figures of a real window system; without a
// display it uses the offscreen platform.
#include "bench_args.h"
#include "frame_stats.h"
#include "service_control.h"
#include "catalogue/title/comments/comment_entry.h"
#include "catalogue/title/comments/comments_section.h"
#include "catalogue/title/open_title_page.h"
#include "catalogue/title/title_screen.h"
#include "core/service/api_client.h"
#include "core/service/auth_api.h"
#include "core/service/secret_store.h"
#include "core/shell/app_main.h"
#include "core/shell/app_root.h"
#include "core/state/app_state.h"
#include "core/state/local_store.h"
#include "kit/controls/chip_button.h"
#include "kit/layers/navigator.h"
#include "library/downloads/downloads_folder.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <ctime>

namespace {
const QString kTitle = QStringLiteral("t01");
constexpr int kPage = 20;

// Comment `i` of `total`: every third top-level comment is followed by two
// replies to it (the second answering the first); every fifth is a spoiler.
Json commentAt(int i)
{
    static const std::string lines[] = {
        "این فصل از قبلی بهتر بود و بازی‌ها واقعاً دیدنی‌اند.",
        "موسیقی متن را خیلی دوست داشتم؛ مخصوصاً قسمت آخر که همه‌چیز به هم رسید.",
        "The pacing drags a little in the middle, but the ending makes up for it.",
        "پیشنهاد می‌کنم قبل از دیدن این قسمت، فصل اول را دوباره ببینید.",
    };
    const int inThread = i % 3;
    const int root = i - inThread;
    std::string body;
    for (int l = 0; l <= i % 4; ++l)
        body += (l ? " " : "") + lines[(i + l) % 4];
    Json parent;
    if (root % 9 == 0 && inThread > 0)
        parent = "b" + std::to_string(inThread == 1 ? root : root + 1);
    return Json{{"id", "b" + std::to_string(i)},
                {"parent_id", parent},
                {"user", "بیننده " + std::to_string(i % 37)},
                {"body", body},
                {"status", "approved"},
                {"created_at", 1797538200 - i * 600},
                {"spoiler", i % 5 == 0},
                {"likes", i % 7},
                {"dislikes", i % 3},
                {"my_reaction", nullptr}};
}

Json pageAt(int offset, int total)
{
    Json items = Json::array();
    for (int i = offset; i < std::min(offset + kPage, total); ++i)
        items.push_back(commentAt(i));
    return Json{{"data", {{"items", items}, {"total", total}}}};
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

TitleScreen* topTitle(AppRoot& root)
{
    Route* route = root.navigator()->topRoute();
    return route ? qobject_cast<TitleScreen*>(route->page()) : nullptr;
}

bool idle(CommentsSection* section)
{
    return QTest::qWaitFor([section] { return !section->state().loading; }, 20000);
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication app(argc, argv);
    const std::optional<BenchArgs> args = readBenchArgs("qv-bench-comments");
    if (!args)
        return 2;
    int total = 1000;
    const QStringList raw = QCoreApplication::arguments();
    for (int i = 1; i + 1 < raw.size(); ++i)
        if (raw[i] == QLatin1String("--comments"))
            total = std::max(kPage, raw[i + 1].toInt());

    // Every page in order, then the answer to the reaction.
    const QString origin = args->origin;
    Json scripts = Json::array();
    for (int offset = 0; offset < total; offset += kPage)
        scripts.push_back(Json{{"method", "GET"}, {"path", "/api/v1/titles/" + kTitle.toStdString() + "/comments"},
                               {"body", pageAt(offset, total)}});
    const std::string reacted = "b" + std::to_string(total - 5);
    scripts.push_back(Json{{"method", "POST"}, {"path", "/api/v1/comments/" + reacted + "/reactions/like"},
                           {"body", {{"data", {{"likes", 99}, {"dislikes", 0}, {"my_reaction", "like"}}}}}});
    if (!postToService(origin + QStringLiteral("/__service/reset"), Json::object())
        || !postToService(origin + QStringLiteral("/__service/script"), scripts)) {
        std::fprintf(stderr, "qv-bench-comments: the service at %s did not take the script\n", qPrintable(origin));
        return 1;
    }

    setServiceOrigin(origin);
    prepareApplication(app);
    QTemporaryDir folder;
    AppState state(std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), folder.filePath("app")),
                   std::make_shared<DownloadsFolder>(folder.filePath("downloads")));
    QCoro::waitFor(state.restored().wait());
    auto signIn = [](AppState& s) -> QCoro::Task<bool> {
        try {
            const Json session = co_await AuthApi(s.apiClient()).login(QStringLiteral("viewer"),
                                                                       QStringLiteral("viewer-pass-1"), Json::object());
            co_await s.completeSignIn(session);
            co_return true;
        } catch (const std::exception&) {
            co_return false;
        }
    };
    if (!QCoro::waitFor(signIn(state))) {
        std::fprintf(stderr, "qv-bench-comments: signing in as the demo viewer failed\n");
        return 1;
    }
    AppRoot root(&state, kHomeRoute);
    root.resize(args->width, args->height);
    root.show();
    (void)QTest::qWaitForWindowExposed(&root);
    QWidget* shell = root.navigator()->topRoute()->page();
    QCoro::waitFor(openTitlePage(shell, titleStub(kTitle)));
    TitleScreen* page = nullptr;
    if (!QTest::qWaitFor([&] { return (page = topTitle(root)) != nullptr; }, 10000) || !page->comments()) {
        std::fprintf(stderr, "qv-bench-comments: the title page did not open\n");
        return 1;
    }
    CommentsSection* section = page->comments();
    QScrollArea* scroll = page->findChild<QScrollArea*>();
    if (!idle(section) || !scroll) {
        std::fprintf(stderr, "qv-bench-comments: the first page of comments did not come\n");
        return 1;
    }
    QTest::qWait(200); // the page's entrance

    std::printf("comments of a title page, %d x %d, pages of %d up to %d comments\n", args->width, args->height,
                kPage, total);
    std::printf("%8s %10s %10s\n", "held", "CPU ms", "wall ms");
    std::vector<double> cpus;
    double worst = 0;
    // Bounded: one tap per scripted page, and a page that does not come ends the run.
    for (int taps = 0; taps < total / kPage && section->moreChip()->isVisible(); ++taps) {
        // The viewer has scrolled to the chip at the end.
        scroll->ensureWidgetVisible(section->moreChip(), 0, 40);
        root.repaint();
        const double cpu = threadCpuMs();
        QElapsedTimer wall;
        wall.start();
        section->moreChip()->activate();
        if (!idle(section)) {
            std::printf("a page did not come within 20 s: stopped at %d comments\n",
                        int(section->state().comments.size()));
            break;
        }
        root.repaint();
        const double spent = threadCpuMs() - cpu;
        const int held = int(section->state().comments.size());
        std::printf("%8d %10.1f %10.1f\n", held, spent, double(wall.nsecsElapsed()) / 1e6);
        cpus.push_back(spent);
        worst = std::max(worst, spent);
    }
    const FrameStats pages = frameStatsOf(cpus, 50);
    printFrameStats("further pages (CPU)", pages, 50);

    // A reaction near the end, from the tap to the next frame: the viewer
    // scrolls to the end, where the threads are built as they come into view.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QTest::qWait(100);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QTest::qWait(100);
    CommentEntry* entry = nullptr;
    for (CommentEntry* e : section->findChildren<CommentEntry*>())
        if (e->commentId() == QString::fromStdString(reacted))
            entry = e;
    double reactionCpu = -1;
    if (entry) {
        scroll->ensureWidgetVisible(entry, 0, 120);
        root.repaint();
        const double cpu = threadCpuMs();
        QCoro::waitFor(section->reactToComment(QString::fromStdString(reacted), QStringLiteral("like")));
        root.repaint();
        reactionCpu = threadCpuMs() - cpu;
    }
    if (reactionCpu < 0)
        std::printf("reaction: the comment %s was not on screen\n\n", reacted.c_str());
    else
        std::printf("reaction at %d comments: %.1f ms CPU\n\n", int(section->state().comments.size()), reactionCpu);
    std::printf("targets:\n");
    std::printf("  %-50s %s\n", "every further page at most 50 ms of CPU", worst <= 50 ? "met" : "NOT MET");
    std::printf("  %-50s %s\n", "a reaction at most 16 ms", reactionCpu >= 0 && reactionCpu <= 16 ? "met" : "NOT MET");
    return 0;
}
