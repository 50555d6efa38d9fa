#pragma once
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// Median of several runs after one warm-up, in milliseconds; `prepare` runs untimed before
// each run.
inline double MedianOf(const std::function<void()>& prepare, const std::function<void()>& work,
                       int runs = 5) {
    prepare();
    work();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Median of several runs after one warm-up, in milliseconds.
inline double MedianMs(const std::function<void()>& work, int runs = 5) {
    return MedianOf([] {}, work, runs);
}

// BENCH <name> <engine> <median_ms> ms ref <ref_ms> ms   (ref "-" when there is none)
inline void PrintBench(const QString& name, const QString& engine, double ms, double refMs) {
    if (refMs < 0) {
        std::printf("BENCH %s %s %.1f ms ref - ms\n", qPrintable(name), qPrintable(engine), ms);
    } else {
        std::printf("BENCH %s %s %.1f ms ref %.1f ms\n", qPrintable(name), qPrintable(engine), ms,
                    refMs);
    }
    std::fflush(stdout);
}
