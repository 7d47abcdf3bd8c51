// link: zr_foundation
// Octree over 1M random points, built the way the mesh object builds its
// vertex octree (root split at the box centre, a node split while it holds
// more than maxItems and lies above the depth limit), and nearest-point
// queries answered by growing a box until it holds a point and covers the
// best distance.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "foundation/octree.h"

namespace {

constexpr int kPoints = 1000000;

const std::vector<MPoint>& Points()
{
    static const std::vector<MPoint> points = [] {
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> u(-100, 100);
        std::vector<MPoint> p(kPoints);
        for (MPoint& q : p)
            q = {u(rng), u(rng), u(rng)};
        return p;
    }();
    return points;
}

MPoint Centre(const MBoundingBox& b)
{
    return {(b.min.x + b.max.x) * 0.5f, (b.min.y + b.max.y) * 0.5f, (b.min.z + b.max.z) * 0.5f};
}

int Octant(const MPoint& p, const MPoint& c)
{
    return (p.x >= c.x ? 1 : 0) + (p.y >= c.y ? 2 : 0) + (p.z >= c.z ? 4 : 0);
}

MBoundingBox HalfBox(const MBoundingBox& b, const MPoint& c, int k)
{
    MBoundingBox h;
    h.min.x = (k & 1) ? c.x : b.min.x;
    h.max.x = (k & 1) ? b.max.x : c.x;
    h.min.y = (k & 2) ? c.y : b.min.y;
    h.max.y = (k & 2) ? b.max.y : c.y;
    h.min.z = (k & 4) ? c.z : b.min.z;
    h.max.z = (k & 4) ? b.max.z : c.z;
    return h;
}

void SplitNode(MOctree* node, const MBoundingBox& box, int depth, int maxItems, int maxDepth,
               const MPoint* p)
{
    const MPoint c = Centre(box);
    node->Split(c);
    for (int item : node->Items())
        node->GetChild(Octant(p[item], c))->Items().Add(item);
    node->Items().SetCount(0);
    if (depth >= maxDepth)
        return;
    for (int k = 0; k < 8; ++k)
        if (node->GetChild(k)->Items().GetCount() > maxItems)
            SplitNode(node->GetChild(k), HalfBox(box, c, k), depth + 1, maxItems, maxDepth, p);
}

void Build(MOctree& root, const std::vector<MPoint>& p, int maxItems, int maxDepth)
{
    MBoundingBox box;
    for (const MPoint& q : p)
        box.Extend(q);
    const MPoint c = Centre(box);
    root.Split(c);
    for (int i = 0; i < int(p.size()); ++i)
        root.GetChild(Octant(p[i], c))->Items().Add(i);
    for (int k = 0; k < 8; ++k)
        if (root.GetChild(k)->Items().GetCount() > maxItems)
            SplitNode(root.GetChild(k), HalfBox(box, c, k), 1, maxItems, maxDepth, p.data());
}

int Nearest(MOctree& root, const std::vector<MPoint>& p, const MPoint& q, float start,
            std::vector<MOctree*>& nodes)
{
    for (float h = start;; h *= 2) {
        nodes.clear();
        root.CollectLeaves(nodes, MBoundingBox({q.x - h, q.y - h, q.z - h}, {q.x + h, q.y + h, q.z + h}));
        int best = -1;
        float bestSq = 0;
        for (MOctree* node : nodes)
            for (int item : node->Items()) {
                const MPoint d = p[item] - q;
                const float s = d.LengthSquared();
                if (best < 0 || s < bestSq) {
                    best = item;
                    bestSq = s;
                }
            }
        // The box holds the whole sphere of the best distance only when that
        // distance is within its half size.
        if (best >= 0 && bestSq <= h * h)
            return best;
    }
}

void BM_OctreeBuild(benchmark::State& state)
{
    const std::vector<MPoint>& p = Points();
    for (auto _ : state) {
        MOctree root;
        Build(root, p, 64, int(state.range(0)));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_OctreeNearest(benchmark::State& state)
{
    const std::vector<MPoint>& p = Points();
    MOctree root;
    Build(root, p, 64, int(state.range(0)));
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> u(-100, 100);
    std::vector<MOctree*> nodes;
    for (auto _ : state) {
        const MPoint q{u(rng), u(rng), u(rng)};
        benchmark::DoNotOptimize(Nearest(root, p, q, 0.5f, nodes));
    }
    state.SetItemsProcessed(state.iterations());
}

// Depth limit 3 is the mesh object's own policy (leaves four levels down,
// about 250 points each here); 7 lets the leaves come down to 64 points.
BENCHMARK(BM_OctreeBuild)->Arg(3)->Arg(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OctreeNearest)->Arg(3)->Arg(7)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
