#pragma once
// Layout of the point blocks of an evaluated B-spline patch surface (MPatch),
// shared by the evaluator, the freeze and the renderers that draw them.
//
// A block holds (n+1)^2 points, row-major, point (r, c) at r(n+1) + c.
// Quad block: c runs from corner 0 toward corner 1, r from corner 0 toward
// corner 3; the corners lie at (0, 0), (0, n), (n, n), (n, 0).
// Triangle block: only r + c <= n is used; (r, c) stands for
// corner 0 + r/n (corner 1 - corner 0) + c/n (corner 2 - corner 0).
#include <cstdint>

inline int64_t PatchBlockPoints(int n)
{
    return (int64_t(n) + 1) * (int64_t(n) + 1);
}

inline int PatchPointIndex(int n, int r, int c)
{
    return r * (n + 1) + c;
}

// Point i (0..n) along edge k of a quad block, walking from corner k to
// corner k+1; i = 0 is corner k itself.
inline int PatchQuadEdgeIndex(int n, int edge, int i)
{
    switch (edge & 3) {
    case 0:
        return i;
    case 1:
        return (i + 1) * (n + 1) - 1;
    case 2:
        return (n + 1) * (n + 1) - 1 - i;
    default:
        return (n - i) * (n + 1);
    }
}

// The same for a triangle block, edges 0 to 2.
inline int PatchTriangleEdgeIndex(int n, int edge, int i)
{
    switch (edge) {
    case 0:
        return PatchPointIndex(n, i, 0);
    case 1:
        return PatchPointIndex(n, n - i, i);
    default:
        return PatchPointIndex(n, 0, n - i);
    }
}
