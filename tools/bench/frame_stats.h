#pragma once
// The figures every frame-time benchmark reports: the mean, the median, the
// 95th percentile, the slowest frame and how many frames took longer than a
// limit, in milliseconds; and the scroll every list benchmark times.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

struct FrameStats
{
    double mean = 0, median = 0, p95 = 0, max = 0;
    int over = 0; // frames longer than the limit
    int count = 0;
};

inline FrameStats frameStatsOf(std::vector<double> v, double limit = 1000.0 / 60)
{
    FrameStats s;
    if (v.empty())
        return s;
    s.count = int(v.size());
    for (double x : v) {
        s.mean += x;
        if (x > limit)
            ++s.over;
    }
    s.mean /= double(v.size());
    std::sort(v.begin(), v.end());
    s.median = v[v.size() / 2];
    s.p95 = v[std::min(v.size() - 1, size_t(double(v.size()) * 0.95))];
    s.max = v.back();
    return s;
}

// One line of figures: "<what> frames N  mean ..  median ..  p95 ..  max .. ms  over L ms: K".
inline void printFrameStats(const char* what, const FrameStats& s, double limit)
{
    std::printf("%-22s frames %4d  mean %6.2f  median %6.2f  p95 %6.2f  max %6.2f ms  over %.0f ms: %d\n", what,
                s.count, s.mean, s.median, s.p95, s.max, limit, s.over);
}

// Scrolls `bar` `step` px per frame to its end and back, repainting `window`
// each frame (the scroll step, the repaint and the flush, then what the event
// loop does between frames: posted events and the deletion of widgets let go
// meanwhile, which processEvents alone leaves pending outside an event loop);
// `afterFrame` hears each frame's time. Returns the frame times in milliseconds.
inline std::vector<double> scrollFrames(QWidget& window, QScrollBar* bar, int step = 8,
                                        const std::function<void(double)>& afterFrame = {})
{
    std::vector<double> times;
    QElapsedTimer timer;
    const auto frame = [&](int y) {
        timer.start();
        bar->setValue(y);
        window.repaint();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (afterFrame)
            afterFrame(times.back());
    };
    for (int y = 0; y <= bar->maximum(); y += step)
        frame(y);
    for (int y = bar->maximum(); y >= 0; y -= step)
        frame(y);
    return times;
}
