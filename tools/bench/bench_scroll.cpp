// Frame times while a tab page scrolls under the floating top bar: the root
// view at "/home" in a 1280 x 720 window, its home page filled with 300 rows,
// scrolled 6 px per frame from the top (the bar's backdrop grows from the
// shade into the full blur over the first 120 px) down 3000 px and back. Each
// frame is the scroll step and the window's repaint; the mean, the median,
// the 95th percentile and the slowest frame are reported for the first 120 px
// (the backdrop changing) and for the rest (full blur). Target: 60 Hz, every
// frame under 16.7 ms.
//
//   qv-bench-scroll [--width W] [--height H] [--compact]
// Run it under a display (xvfb-run -a) for figures of a real window system;
// without one it uses the offscreen platform.
#include "frame_stats.h"
#include "core/service/api_client.h"
#include "core/shell/app_main.h"
#include "core/shell/app_root.h"
#include "core/state/app_state.h"
#include "core/shell/home_shell.h"
#include "kit/layers/navigator.h"
#include "core/chrome/title_list_page.h"
#include "core/service/secret_store.h"
#include "core/chrome/top_bar_frame.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
QString deadOrigin()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

QList<Title> rows(int n)
{
    QList<Title> titles;
    for (int i = 0; i < n; ++i) {
        Title t = titleStub(QString::number(i));
        t.titleEn = QStringLiteral("Title number %1").arg(i);
        t.year = 1990 + i % 35;
        t.kind = i % 2 ? MediaType::series : MediaType::movie;
        titles << t;
    }
    return titles;
}

using Stats = FrameStats;

Stats statsOf(std::vector<double> v)
{
    return frameStatsOf(std::move(v));
}

void print(const char* what, const Stats& s)
{
    std::printf("%-22s frames %4d  mean %6.2f  median %6.2f  p95 %6.2f  max %6.2f ms  over 16.7 ms: %d\n", what,
                s.count, s.mean, s.median, s.p95, s.max, s.over);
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
    int width = 1280;
    int height = 720;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--width"))
            width = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--height"))
            height = args[i + 1].toInt();
    }
    if (args.contains(QStringLiteral("--compact")))
        width = 420;

    // No service: the home load fails at once and the page is filled by hand.
    setServiceOrigin(deadOrigin());
    prepareApplication(app);
    QTemporaryDir folder;
    AppState state(std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), folder.filePath("app")),
                   std::make_shared<DownloadsFolder>(folder.filePath("downloads")));
    (void)QTest::qWaitFor([&] { return !state.homeLoading(); }, 5000);
    AppRoot root(&state, kHomeRoute);
    root.resize(width, height);
    root.show();
    (void)QTest::qWaitForWindowExposed(&root);

    auto* shell = qobject_cast<HomeShell*>(root.navigator()->topRoute()->page());
    auto* page = qobject_cast<TitleListPage*>(shell->pageFor(Tab::home));
    page->setTitles(rows(300), QString());
    QScrollBar* bar = page->scrollArea()->verticalScrollBar();
    (void)QTest::qWaitFor([&] { return bar->maximum() > 3000; }, 5000);
    QCoreApplication::processEvents();

    TopBarFrame* topBar = shell->topBar();
    const int paintsBefore = topBar->backdropPaintCount();
    std::vector<double> changing;
    std::vector<double> full;
    QElapsedTimer timer;
    const auto frame = [&](int offset) {
        timer.start();
        bar->setValue(offset);
        root.repaint();
        QCoreApplication::processEvents(); // the flush to the window
        const double ms = timer.nsecsElapsed() / 1e6;
        (offset <= 120 ? changing : full).push_back(ms);
    };
    // Warm-up: one pass over the first screen.
    for (int y = 0; y <= 240; y += 6)
        frame(y);
    changing.clear();
    full.clear();
    for (int y = 0; y <= 3000; y += 6)
        frame(y);
    for (int y = 3000; y >= 0; y -= 6)
        frame(y);

    std::printf("window %d x %d, top bar %s, platform %s, top bar repainted %d times\n", width, height,
                shell->isCompactLayout() ? "CompactHeader" : "MainNavBar",
                qPrintable(QGuiApplication::platformName()), topBar->backdropPaintCount() - paintsBefore);
    print("offset 0..120", statsOf(changing));
    print("offset above 120", statsOf(full));
    std::vector<double> all = changing;
    all.insert(all.end(), full.begin(), full.end());
    const Stats s = statsOf(all);
    print("all", s);
    std::printf("target 60 Hz: %s\n", s.p95 <= 1000.0 / 60 ? "met (95th percentile under 16.7 ms)" : "NOT met");
    return 0;
}
