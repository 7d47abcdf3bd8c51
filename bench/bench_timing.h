#pragma once
// The best time of a few runs of a call, for benchmarks that print their
// figures beside a peer's from the same run.
#include <chrono>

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
