#pragma once
// Timings for benchmarks that print their figures beside a peer's from the
// same run: the best of a few runs of one call, or the medians of two calls
// run in turns, so that both meet the same load of a shared machine and each
// the memory the other has just given back.
#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

template <typename Call>
double BestSeconds(int runs, const Call& call)
{
    double best = 0.0;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        call();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = i == 0 || s < best ? s : best;
    }
    return best;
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
