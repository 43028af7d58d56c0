// Opens the filters sheet with 40 genres in a 1280 x 800 window offscreen and
// reports the time from the call until the sheet's first frame is on screen
// (its paint done and the window flushed; when its paint began is shown too),
// over several runs (the first run pays for fonts and caches).
#include "catalogue/search/filters_sheet.h"
#include "core/base/launch.h"
#include "core/shell/app_main.h"
#include "kit/layers/navigator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
class FirstPaint : public QObject
{
public:
    qint64 atMs = -1;
    QElapsedTimer* clock = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (atMs < 0 && event->type() == QEvent::Paint && qobject_cast<FiltersSheet*>(watched))
            atMs = clock->elapsed();
        return false;
    }
};
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    prepareApplication(app);
    QList<Genre> genres;
    for (int i = 0; i < 40; ++i)
        genres.append(Genre{QStringLiteral("g%1").arg(i), QStringLiteral("ژانر %1").arg(i), 30});
    FilterMap filters;
    filters.set(QStringLiteral("genre"), QStringLiteral("g1,g3"));

    QWidget window;
    window.resize(1280, 800);
    auto* navigator = new Navigator(&window);
    navigator->setGeometry(0, 0, 1280, 800);
    auto* base = new QWidget;
    navigator->pushRoute(std::make_unique<Route>([base] { return base; }), false);
    window.show();
    QApplication::processEvents();

    std::vector<qint64> times;
    std::vector<qint64> began;
    for (int run = 0; run < 8; ++run) {
        QElapsedTimer clock;
        FirstPaint watch;
        watch.clock = &clock;
        app.installEventFilter(&watch);
        clock.start();
        launchDetached([](QWidget* c, QList<Genre> g, FilterMap f) -> QCoro::Task<> {
            co_await openFiltersSheet(c, std::move(g), std::move(f), QString());
        }(base, genres, filters), "bench");
        // The sheet paints inside the window's update; the call that
        // delivered it returns once the frame has been flushed.
        while (watch.atMs < 0 && clock.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        const qint64 shownMs = clock.elapsed();
        app.removeEventFilter(&watch);
        times.push_back(shownMs);
        began.push_back(watch.atMs);
        navigator->pop();
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 400)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    for (size_t i = 0; i < times.size(); ++i)
        std::printf("run %zu: first frame shown after %lld ms (its paint began at %lld ms)\n", i + 1,
                    static_cast<long long>(times[i]), static_cast<long long>(began[i]));
    std::vector<qint64> warm(times.begin() + 1, times.end());
    std::sort(warm.begin(), warm.end());
    std::printf("warm runs: median %lld ms, worst %lld ms\n", static_cast<long long>(warm[warm.size() / 2]),
                static_cast<long long>(warm.back()));
    return 0;
}
