#pragma once
// The figures every frame-time benchmark reports: the mean, the median, the
// 95th percentile, the slowest frame and how many frames took longer than a
// limit, in milliseconds.
#include <algorithm>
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
