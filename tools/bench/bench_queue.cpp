// Frame times and memory of a status queue page whose list holds many
// AdminListTile rows: the queue (10,000 records by default) is loaded page by
// page as the list asks for it, then scrolled from the top to the bottom,
// --step px per frame. Each frame is the scroll step and the window's
// repaint; the mean, median, 95th percentile and slowest frame are reported,
// with the resident memory before and after loading and the number of
// widgets the page holds. Target: every frame under 8 ms (95th percentile).
//
//   qv-bench-queue [--rows N] [--step PX] [--width W] [--height H]
// The queue is served in-process (a fetch that answers at once), so the
// figures are the page's own.
#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_label.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/kit/more_menu_button.h"
#include "admin/kit/status_pill.h"
#include "admin/kit/status_queue_page.h"
#include "core/shell/app_main.h"
#include "kit/controls/status_chip.h"
#include "kit/lists/lazy_row_column.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
const char* const kStatuses[] = {"pending", "approved", "rejected", "running", "failed"};

Json record(int i)
{
    return Json{{"id", i},
                {"status", kStatuses[i % 5]},
                {"kind", i % 2 ? "series" : "movie"},
                {"title", "Record number " + std::to_string(i)},
                {"body", "https://source.example/watch/" + std::to_string(i) + "\nhttps://mirror.example/" +
                             std::to_string(i)},
                {"created_at", "2026-12-01T10:00:00Z"}};
}

QWidget* row(const Json& item)
{
    AdminListTile::Fields f;
    f.title = fromStd(item["title"].get<std::string>());
    f.chips = {new StatusPill(item["status"]), new StatusChip(adminLabel(item["kind"]), toneOfStatus(item["kind"]))};
    f.meta = {QStringLiteral("شناسه ") + QString::number(item["id"].get<int>()), QStringLiteral("۲ روز پیش")};
    f.body = fromStd(item["body"].get<std::string>());
    f.bodyLtr = true;
    f.bodyMaxLines = 2;
    f.actions = {new ToolbarIconButton(Icon("content_copy"), QStringLiteral("کپی شناسه"), [] {}),
                 new MoreMenuButton({{QStringLiteral("تأیید"), Icon("check"), [] {}, false},
                                     {QStringLiteral("حذف"), Icon("delete_outline"), [] {}, true}})};
    return new AdminListTile(std::move(f));
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

struct Stats
{
    double mean = 0, median = 0, p95 = 0, max = 0;
    int count = 0;
};

Stats statsOf(std::vector<double> v)
{
    Stats s;
    if (v.empty())
        return s;
    s.count = int(v.size());
    for (double x : v)
        s.mean += x;
    s.mean /= double(v.size());
    std::sort(v.begin(), v.end());
    s.median = v[v.size() / 2];
    s.p95 = v[std::min(v.size() - 1, size_t(double(v.size()) * 0.95))];
    s.max = v.back();
    return s;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rows = 10000;
    int step = 120;
    int width = 1280;
    int height = 720;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--rows"))
            rows = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--step"))
            step = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--width"))
            width = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--height"))
            height = args[i + 1].toInt();
    }
    prepareApplication(app);

    StatusQueuePage::Spec spec;
    spec.title = QStringLiteral("صف");
    spec.statuses = {QStringLiteral("pending"), QStringLiteral("approved")};
    spec.emptyText = QStringLiteral("موردی نیست");
    spec.fetch = [rows](QString, int offset, int limit) -> QCoro::Task<Json> {
        Json items = Json::array();
        for (int i = offset; i < std::min(rows, offset + limit); ++i)
            items.push_back(record(i));
        co_return Json{{"items", items}, {"total", rows}};
    };
    spec.rowBuilder = [](QWidget*, const Json& item, PagedList::ReloadCallback) { return row(item); };

    const long before = residentKb();
    StatusQueuePage page(std::move(spec));
    page.resize(width, height);
    page.show();
    (void)QTest::qWaitForWindowExposed(&page);
    PagedList* list = page.list();
    QScrollBar* bar = list->verticalScrollBar();

    // Load page by page as a user scrolling to the end would.
    QElapsedTimer loading;
    loading.start();
    while (list->rowCount() < rows || list->state()->isLoading()) {
        const int had = list->rowCount();
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        if (!list->state()->isLoading() && list->rowCount() == had && list->state()->hasMore())
            list->state()->loadMore();
        QCoreApplication::processEvents();
        // No event loop runs here: rows let go far from the view are deleted by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (loading.elapsed() > 600000)
            break;
    }
    const double loadSeconds = loading.elapsed() / 1000.0;
    const long loaded = residentKb();
    const int widgets = int(page.findChildren<QWidget*>().size());

    std::vector<double> frames;
    QElapsedTimer timer;
    bar->setValue(0);
    QCoreApplication::processEvents();
    for (int y = 0; y <= bar->maximum(); y += step) {
        timer.start();
        bar->setValue(y);
        page.repaint();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const Stats s = statsOf(frames);
    std::printf("queue of %d rows (%d held), window %d x %d, platform %s, step %d px\n", rows, list->rowCount(), width,
                height, qPrintable(QGuiApplication::platformName()), step);
    std::printf("loading: %.1f s; widgets in the page: %d; resident memory %ld MiB before, %ld MiB loaded\n", loadSeconds,
                widgets, before / 1024, loaded / 1024);
    std::printf("frames %d  mean %.2f  median %.2f  p95 %.2f  max %.2f ms\n", s.count, s.mean, s.median, s.p95, s.max);
    std::printf("rows built at the end: %d; widgets in the page: %d\n", list->rows()->builtCount(),
                int(page.findChildren<QWidget*>().size()));
    std::printf("target 8 ms: %s\n", s.p95 <= 8.0 ? "met (95th percentile under 8 ms)" : "NOT met");
    return 0;
}
