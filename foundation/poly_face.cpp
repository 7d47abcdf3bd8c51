#include "foundation/poly_face.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/geometry_queries.h"
#include "foundation/matrix.h"

MPolyFace::MPolyFace(MMemoryAllocator* allocator) : points(allocator) {}

int MPolyFace::AddPoint(const MPoint& p)
{
    points.Add(p);
    return points.GetCount();
}

bool MPolyFace::IsInsideTriangle(const MPoint& p, const MPoint& a, const MPoint& b,
                                 const MPoint& c) const
{
    const float den = (p.x - a.x) * (c.y - b.y) - (p.y - a.y) * (c.x - b.x);
    if (den == 0.0f)
        return false;
    const float t = ((a.y - b.y) * (c.x - b.x) - (a.x - b.x) * (c.y - b.y)) / den;
    const float s = ((a.y - b.y) * (p.x - a.x) - (a.x - b.x) * (p.y - a.y)) / den;
    return t >= 1.0f && s >= 0.0f && s <= 1.0f;
}

namespace {

// Twice the signed area of abc in x and y. Differences and products of floats
// are exact or nearly so in double, so signs are reliable.
double Orient(const MPoint& a, const MPoint& b, const MPoint& c)
{
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

// Whether the segment from Q[L[from]] to Q[L[to]] crosses an edge of the
// polygon L properly (interiors meeting at one point); edges touching either
// end, by index or by position, are not counted.
bool DiagonalCrossesOutline(const MPoint* Q, const int* L, int k, int from, int to)
{
    const MPoint& p = Q[L[from]];
    const MPoint& q = Q[L[to]];
    for (int i = 0; i < k; ++i) {
        const int j = (i + 1 == k) ? 0 : i + 1;
        if (i == from || j == from || i == to || j == to)
            continue;
        const MPoint& a = Q[L[i]];
        const MPoint& b = Q[L[j]];
        if (a == p || a == q || b == p || b == q)
            continue;
        const double oa = Orient(p, q, a);
        const double ob = Orient(p, q, b);
        if (!((oa < 0 && ob > 0) || (oa > 0 && ob < 0)))
            continue;
        const double op = Orient(a, b, p);
        const double oq = Orient(a, b, q);
        if ((op < 0 && oq > 0) || (op > 0 && oq < 0))
            return true;
    }
    return false;
}

} // namespace

// The division is a depth-first walk over sub-polygons. A recursion would
// nest up to count - 2 levels, so the pending index lists are kept on an
// explicit stack instead, stored end to end in one buffer with the list being
// divided on top. A split puts its second part below its first, so the parts
// are divided, and their triangles emitted, in the same order a recursion
// would give. Each split adds two indices and each ear removes one, so the
// buffer never holds more than three times count indices.
void MPolyFace::DividePolygon(MVector<MTriIndex>* out, const MPoint* Q, const int* list, int count)
{
    if (count < 3)
        return;
    const int64_t capacity = int64_t(count) * 3;
    if (capacity > INT32_MAX)
        return;
    MVector<int> buffer;
    MVector<int> sizes;
    MVector<int> scratch;
    if (!buffer.SetCount(int(capacity)) || !sizes.Reserve(count) || !scratch.SetCount(count))
        return;
    std::copy(list, list + count, buffer.GetItems());
    int used = count;
    sizes.Add(count);

    while (sizes.GetCount() > 0) {
        const int top = sizes.GetCount() - 1;
        const int k = sizes[top];
        int* L = buffer.GetItems() + (used - k);
        if (k == 3) {
            out->Add(MTriIndex{{L[0], L[1], L[2]}});
            sizes.RemoveAt(top);
            used -= 3;
            continue;
        }

        int r = 0;
        for (int i = 1; i < k; ++i)
            if (Q[L[i]].x < Q[L[r]].x)
                r = i;
        const int v = L[r];
        const int next = L[(r + 1) % k];
        const int prev = L[(r + k - 1) % k];
        const MPoint& qv = Q[v];
        const MPoint& qn = Q[next];
        const MPoint& qp = Q[prev];

        int b = -1;
        for (int i = 0; i < k; ++i) {
            const int w = L[i];
            if (w == v || w == next || w == prev)
                continue;
            const MPoint& qw = Q[w];
            // A copy of a corner of the ear is never a split point for it.
            if (qw == qv || qw == qn || qw == qp)
                continue;
            if (!IsInsideTriangle(qw, qv, qn, qp))
                continue;
            if (b < 0 || qw.x < Q[L[b]].x)
                b = i;
        }

        // The leftmost corner inside the ear does not always give a diagonal:
        // an edge that enters the ear through its open side can pass between
        // it and v. The corner farthest from the open side always does, so it
        // is taken instead whenever it mends the crossing.
        if (b >= 0 && DiagonalCrossesOutline(Q, L, k, r, b)) {
            int far = -1;
            double farDistance = -1;
            for (int i = 0; i < k; ++i) {
                const int w = L[i];
                if (w == v || w == next || w == prev)
                    continue;
                const MPoint& qw = Q[w];
                if (qw == qv || qw == qn || qw == qp || !IsInsideTriangle(qw, qv, qn, qp))
                    continue;
                const double distance = std::fabs(Orient(qn, qp, qw));
                if (distance > farDistance) {
                    farDistance = distance;
                    far = i;
                }
            }
            if (far >= 0 && far != b && !DiagonalCrossesOutline(Q, L, k, r, far))
                b = far;
        }

        if (b < 0) {
            out->Add(MTriIndex{{v, next, prev}});
            // The rest starts at next: L[r + 1 ..], then L[.. r - 1].
            std::rotate(L, L + r + 1, L + k);
            sizes[top] = k - 1;
            used -= 1;
            continue;
        }

        const int sizeA = (b - r + k + 1) % k; // v forward to L[b]
        const int sizeB = (r - b + k + 1) % k; // L[b] forward to v
        int* S = scratch.GetItems();
        std::copy(L, L + k, S);
        for (int j = 0; j < sizeB; ++j)
            L[j] = S[(b + j) % k];
        for (int j = 0; j < sizeA; ++j)
            L[sizeB + j] = S[(r + j) % k];
        sizes[top] = sizeB;
        sizes.Add(sizeA);
        used += 2;
    }
}

int MPolyFace::Triangulate(MVector<MTriIndex>* out)
{
    const int n = points.GetCount();
    if (n < 3)
        return out->GetCount();
    const MPoint* P = points.GetItems();

    MPoint sum;
    for (int i = 0; i < n; ++i) {
        MPoint normal;
        GetTriangleNormal(normal, P[i], P[(i + 1) % n], P[(i + 2) % n]);
        sum.x += normal.x;
        sum.y += normal.y;
        sum.z += normal.z;
    }
    const MPoint average = sum * (1.0f / float(n));

    // Carries the average normal onto +z; a zero normal, or one along ±z,
    // gives a zero axis and leaves the points unturned.
    const MPoint zAxis{0.0f, 0.0f, 1.0f};
    ZRMatrix rotation;
    rotation.RotateAxis(average.Cross(zAxis), GetVectorAngle(average, zAxis));

    MVector<MPoint> rotated;
    MVector<int> list;
    if (!rotated.SetCount(n) || !list.SetCount(n))
        return out->GetCount();
    for (int i = 0; i < n; ++i) {
        ZRMatrix::TransformVector(rotated[i], rotation, P[i]);
        list[i] = i;
    }
    DividePolygon(out, rotated.GetItems(), list.GetItems(), n);
    return out->GetCount();
}
