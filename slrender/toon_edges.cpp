/*
 * Finds an edge strength for each pixel that has eight neighbours, then stamps a disc around it
 * into the mask. The second DispatchRows starts after the first has returned, so the strengths are
 * complete and only read while strokes are drawn. Each task writes only its own row, which means a
 * stroke several rows high is painted in pieces by the tasks of those rows.
 */
#include "slrender/toon_edges.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "slrender/rendering_image.h"
#include "slrender/row_dispatch.h"

namespace {

struct EdgeThresholds {
    float normalLow, normalHigh, depthLow, depthHigh;
};

// The edge strength of centre pixel (i, j), 0 .. 1.
float EdgeStrength(const MSLRenderingImage& image, int i, int j, const EdgeThresholds& limits)
{
    // The pixel must lie at least one pixel inside the image: its eight neighbours are read
    // without a bounds check.
    const int w = image.width;
    const float* depth = image.depth;
    const float* normal = image.normal;
    const size_t centre = size_t(i) * size_t(w) + size_t(j);
    static const int kOffsets[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    float g = 0.0f;
    if (depth[centre] != EmptyDepth) {
        const float* n = normal + 3 * centre;
        float h = 1.0f;
        for (const auto& o : kOffsets) {
            const size_t p = size_t(i + o[0]) * size_t(w) + size_t(j + o[1]);
            if (depth[p] == EmptyDepth)
                continue;
            const float* m = normal + 3 * p;
            const float dot = n[0] * m[0] + n[1] * m[1] + n[2] * m[2];
            if (dot < h)
                h = dot;
        }
        // For unit normals this maps the widest angle to 0 .. 1: same direction 0, right angle
        // 0.5, opposite 1. With limits 0.2 and 0.8 a right angle gives g = 0.5.
        const float s = 0.5f - 0.5f * h;
        // Testing the high limit first leaves the division only for low < s < high, so equal
        // limits act as a plain step and never divide by zero.
        if (s >= limits.normalHigh)
            g = 1.0f;
        else if (s > limits.normalLow)
            g = (s - limits.normalLow) / (limits.normalHigh - limits.normalLow);
    }
    int empty = depth[centre] == EmptyDepth ? 1 : 0;
    for (const auto& o : kOffsets)
        empty += depth[size_t(i + o[0]) * size_t(w) + size_t(j + o[1])] == EmptyDepth ? 1 : 0;
    // Depths are compared only when all nine pixels hold a surface, because EmptyDepth is a marker
    // and not a distance.
    if (empty == 0) {
        float D = 0.0f;
        for (const auto& o : kOffsets) {
            const float d = std::fabs(depth[size_t(i + o[0]) * size_t(w) + size_t(j + o[1])] - depth[centre]);
            if (d > D)
                D = d;
        }
        if (D >= limits.depthHigh)
            g = 1.0f;
        else if (D > limits.depthLow) {
            // The stronger of the normal edge and the depth edge wins; they are not added.
            const float k = (D - limits.depthLow) / (limits.depthHigh - limits.depthLow);
            if (k > g)
                g = k;
        }
    } else if (empty < 9) {
        // One to eight empty pixels mean an outline against the background, marked on both of its
        // sides. Nine empty pixels leave g at 0.
        g = 1.0f;
    }
    return g;
}

} // namespace

bool MakeToonEdgeMask(MSLRenderingImage* image, float normalLow, float normalHigh, float depthLow,
                      float depthHigh, float radius, int workerCount)
{
    const int w = image->width;
    const int h = image->height;
    if (w <= 0 || h <= 0)
        return true;
    // Cleared before the size test below, so an image too small for edges ends with an empty mask
    // and not with an old one.
    std::memset(image->mask, 0, size_t(w) * size_t(h));
    if (w < 3 || h < 3)
        return true;
    const EdgeThresholds limits{normalLow, normalHigh, depthLow, depthHigh};
    const int workers = RenderWorkerCount(workerCount);

    // Strengths of the centre pixels; the border stays 0.
    std::vector<float> strength(size_t(w) * size_t(h), 0.0f);
    DispatchRows(h - 2, workers, nullptr, [&](int row, int) {
        const int i = row + 1;
        for (int j = 1; j < w - 1; ++j)
            strength[size_t(i) * size_t(w) + size_t(j)] = EdgeStrength(*image, i, j, limits);
    });

    // The widest stroke reaches this many rows.
    const int reach = radius > 0.0f ? int(std::ceil(radius)) : 0;
    DispatchRows(h, workers, nullptr, [&](int y, int) {
        uint8_t* maskRow = image->mask + size_t(y) * size_t(w);
        const int first = y - reach > 1 ? y - reach : 1;
        const int last = y + reach < h - 2 ? y + reach : h - 2;
        for (int i = first; i <= last; ++i) {
            const float* row = strength.data() + size_t(i) * size_t(w);
            const int dy = y - i;
            for (int j = 1; j < w - 1; ++j) {
                const float g = row[j];
                if (g <= 0.0f)
                    continue;
                // Weaker edges get thinner strokes: strength 0.5 with radius 3 gives R = 1.5 and m
                // = 2, which paints the diagonal neighbour at distance 1.41 but not the pixel at
                // distance 2.
                const float R = g * radius;
                const int m = int(std::ceil(R));
                if (dy < -m || dy > m)
                    continue;
                const int from = j - m > 0 ? j - m : 0;
                const int to = j + m < w - 1 ? j + m : w - 1;
                for (int x = from; x <= to; ++x) {
                    const int dx = x - j;
                    if (std::sqrt(float(dx * dx + dy * dy)) <= R)
                        maskRow[x] = 255;
                }
            }
        }
    });
    return true;
}
