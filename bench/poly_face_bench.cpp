// link: zr_foundation
// Triangulation of n-gons from 4 to 10,000 corners: convex (a circle),
// star-shaped (random radii around a centre) and a concave comb.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "foundation/poly_face.h"

namespace {

// Builds three kinds of outline with a given number of corners and times MPolyFace::Triangulate on
// them. Run takes the shape as a function pointer, fills one face before the timed loop and
// triangulates that same face in each round, so the cost of making the outline isn't counted.
std::vector<MPoint> Convex(int n)
{
    std::vector<MPoint> p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        p.push_back({float(std::cos(a)), float(std::sin(a)), 0});
    }
    return p;
}

// Seeding with n gives each size the same star on every run. The jitter stays below one slot, so
// the angles keep rising and the outline doesn't cross itself: with n = 4, corner 1 lies between
// 90 and 171 degrees.
std::vector<MPoint> Star(int n)
{
    std::mt19937 rng(n);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<MPoint> p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * (i + 0.9 * unit(rng)) / n;
        const double r = 0.2 + unit(rng);
        p.push_back({float(r * std::cos(a)), float(r * std::sin(a)), 0});
    }
    return p;
}

// Each tooth takes two corners and the base two more: n = 10 gives 4 teeth and 8 + 2 corners. n
// has to be even and at least 4 to get exactly n.
std::vector<MPoint> Comb(int n)
{
    std::vector<MPoint> p;
    const int teeth = n / 2 - 1;
    for (int i = 0; i < teeth; ++i) {
        p.push_back({float(i), 0, 0});
        p.push_back({float(i) + 0.5f, 10, 0});
    }
    p.push_back({float(teeth), -5, 0});
    p.push_back({0, -5, 0});
    return p;
}

void Run(benchmark::State& state, std::vector<MPoint> (*shape)(int))
{
    const std::vector<MPoint> corners = shape(int(state.range(0)));
    MPolyFace face(nullptr);
    for (const MPoint& c : corners)
        face.AddPoint(c);
    for (auto _ : state) {
        // A new list per round, so results don't pile up from one round to the next.
        MVector<MTriIndex> out;
        benchmark::DoNotOptimize(face.Triangulate(&out));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(corners.size()));
}

void BM_TriangulateConvex(benchmark::State& state) { Run(state, Convex); }
void BM_TriangulateStar(benchmark::State& state) { Run(state, Star); }
void BM_TriangulateComb(benchmark::State& state) { Run(state, Comb); }

#define CORNERS ->Arg(4)->Arg(16)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_TriangulateConvex) CORNERS;
BENCHMARK(BM_TriangulateStar) CORNERS;
BENCHMARK(BM_TriangulateComb) CORNERS;

} // namespace

BENCHMARK_MAIN();
