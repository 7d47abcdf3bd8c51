#pragma once
// Timing helpers for benchmarks that print their figures beside a peer's
// from the same run: the best of a few runs, the medians of calls run in
// turns, so that all meet the same load of a shared machine and each the
// memory the others have just given back, a call confined to one core, and
// the machine's load.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include <sched.h>

#include "foundation/thread_pool.h"

template <typename Call>
double SecondsOf(const Call& call)
{
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Call>
double BestSeconds(int runs, const Call& call)
{
    double best = 0.0;
    for (int i = 0; i < runs; ++i) {
        const double s = SecondsOf(call);
        best = i == 0 || s < best ? s : best;
    }
    return best;
}

// The median seconds of each call, run round after round one after another,
// so that a load that comes and goes falls on all of them alike.
inline std::vector<double> RunInTurns(int rounds, const std::vector<std::function<void()>>& calls)
{
    std::vector<std::vector<double>> times(calls.size());
    for (int r = 0; r < rounds; ++r)
        for (size_t c = 0; c < calls.size(); ++c)
            times[c].push_back(SecondsOf(calls[c]));
    std::vector<double> medians;
    for (std::vector<double>& t : times) {
        std::sort(t.begin(), t.end());
        medians.push_back(t.empty() ? 0.0 : t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2);
    }
    return medians;
}

// Each call returns the seconds of its timed part, its set-up left out.
template <typename First, typename Second>
std::pair<double, double> MedianSecondsInTurns(int turns, const First& first, const Second& second)
{
    std::vector<double> a, b;
    for (int i = 0; i < turns; ++i) {
        a.push_back(first());
        b.push_back(second());
    }
    const auto median = [](std::vector<double>& s) {
        std::sort(s.begin(), s.end());
        const size_t n = s.size();
        return n % 2 ? s[n / 2] : 0.5 * (s[n / 2 - 1] + s[n / 2]);
    };
    return {median(a), median(b)};
}

// The call with the shared pool at one thread and the calling thread, and
// so every thread it starts, on the core it runs on now. The pool of every
// core comes back after the calling thread may run anywhere again: threads
// take the cores of the thread that starts them.
template <typename Call>
void RunOnOneCore(const Call& call)
{
    cpu_set_t saved, one;
    sched_getaffinity(0, sizeof saved, &saved);
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
    SetSharedThreadCount(1);
    call();
    sched_setaffinity(0, sizeof saved, &saved);
    SetSharedThreadCount(0);
}

// The system's load average over the last minute; -1 when unknown.
inline double LoadAverage()
{
    double load = -1.0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = -1.0;
        std::fclose(f);
    }
    return load;
}
