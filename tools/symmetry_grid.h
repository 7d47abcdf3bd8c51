#pragma once
// MSym: the bucket grid of the whole-object mirror pairing. Each side of
// the plane X = 0 has its own grid over the symmetric box of the object,
// keyed by |x|, y and z, with cells sized to the vertex count (and never
// smaller than the tolerance), so a search visits a few cells holding a few
// vertices each however large the object. The buckets are one array in
// cell order. One grid serves a thread's passes one after the other and
// keeps its arrays' memory: a fresh page costs more to touch than to fill.
#include <vector>

#include "foundation/bounding_box.h"
#include "foundation/point.h"

struct MVertex;

// The cells of a grid over a box of the given extents for about count
// points: about one point a cell, no cell edge below minSize and no more
// than maxCellsPerAxis cells an axis, an axis thinner than a cell undivided
// (one cell of size 0).
void SizeGridCells(const float extent[3], int count, float minSize, int maxCellsPerAxis, int cells[3],
                   float size[3]);

class MSym {
public:
    // Cells for the box [-f, f] x [min.y, max.y] x [min.z, max.z] and about
    // vertexCount vertices; the grid is empty until Fill.
    void Reset(const MBoundingBox& box, float f, int vertexCount, float tol);

    // Puts the listed vertices into the grid of their side (x > 0 or x < 0).
    void Fill(const MVertex* vertices, const std::vector<int>& members);
    // Calls visit(index) for every vertex of the other side's grid in the
    // cells that the box of half size tol round the mirror of p touches.
    template <typename Visit>
    void ForEachNearMirror(const MPoint& p, float tol, const Visit& visit) const;

private:
    struct Side {
        std::vector<int> start;  // cell c holds entries start[c] .. start[c + 1]
        std::vector<int> entries;
    };
    int CellOf(float value, float low, int axis) const;
    int Index(int cx, int cy, int cz) const { return (cz * cells[1] + cy) * cells[0] + cx; }

    float low[3] = {};
    float size[3] = {};
    int cells[3] = {1, 1, 1};
    Side sides[2];
    // Fill's cell of each member.
    std::vector<int> cellOf;
};

template <typename Visit>
void MSym::ForEachNearMirror(const MPoint& p, float tol, const Visit& visit) const
{
    const Side& other = sides[p.x > 0.0f ? 1 : 0];
    const float ax = p.x < 0.0f ? -p.x : p.x;
    const float v[3] = {ax, p.y, p.z};
    int from[3], to[3];
    for (int a = 0; a < 3; ++a) {
        from[a] = CellOf(v[a] - tol, low[a], a);
        to[a] = CellOf(v[a] + tol, low[a], a);
    }
    for (int cz = from[2]; cz <= to[2]; ++cz)
        for (int cy = from[1]; cy <= to[1]; ++cy)
            for (int cx = from[0]; cx <= to[0]; ++cx) {
                const int c = Index(cx, cy, cz);
                for (int k = other.start[size_t(c)]; k < other.start[size_t(c) + 1]; ++k)
                    visit(other.entries[size_t(k)]);
            }
}
