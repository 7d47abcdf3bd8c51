// The mirror-vertex search over a growing vertex set.
#include "tools/mirror_vertex_search.h"

#include <algorithm>
#include <cmath>

#include "foundation/bounding_box.h"
#include "model/object.h"
#include "tools/symmetry.h"
#include "tools/symmetry_grid.h"

namespace {

// No cell is narrower than four tolerances, so that the query box, a little
// more than a tolerance each way for FindMirrorVertex's sums in float,
// reaches at most two cells an axis.
constexpr float kCellWidth = 4.0f;
constexpr float kReach = 1.01f;
// The cells are about as many as the vertices however the box is shaped,
// so a long thin mesh needs many along its length.
constexpr int kMaxCellsPerAxis = 1 << 24;

} // namespace

MMirrorVertexSearch::MMirrorVertexSearch(const MObject& object, float tol) : object(object), tol(tol)
{
    // Symmetric about x = 0, the box also holds the mirrors of the vertices;
    // a vertex outside it counts to the nearest cell.
    MBoundingBox box;
    if (object.GetBoundingBox(box) && box.IsValid()) {
        const float f = std::max(box.max.x, -box.min.x);
        low[0] = -f;
        low[1] = box.min.y;
        low[2] = box.min.z;
        const float extent[3] = {2.0f * f, box.max.y - box.min.y, box.max.z - box.min.z};
        SizeGridCells(extent, object.liveVertexCount, tol * kCellWidth, kMaxCellsPerAxis, cells, size);
    }
    last.assign(size_t(cells[0]) * size_t(cells[1]) * size_t(cells[2]), -1);
    vertexOf.reserve(size_t(object.vertexSlots));
    previous.reserve(size_t(object.vertexSlots));
    for (int v = 0; v < object.vertexSlots; ++v)
        if (object.vertices[v].refCount != 0)
            Add(v);
}

int MMirrorVertexSearch::AxisCell(float value, int axis) const
{
    if (!(size[axis] > 0.0f))
        return 0;
    const float c = std::floor((value - low[axis]) / size[axis]);
    if (!(c >= 0.0f))
        return 0;
    return c >= float(cells[axis]) ? cells[axis] - 1 : int(c);
}

int MMirrorVertexSearch::CellOf(const MPoint& p) const
{
    return (AxisCell(p.z, 2) * cells[1] + AxisCell(p.y, 1)) * cells[0] + AxisCell(p.x, 0);
}

void MMirrorVertexSearch::Add(int vertex)
{
    int& head = last[size_t(CellOf(object.vertices[vertex].pos))];
    previous.push_back(head);
    vertexOf.push_back(vertex);
    head = int(vertexOf.size()) - 1;
}

int MMirrorVertexSearch::Find(const MPoint& p, int skip, int below) const
{
    if (!(tol > 0.0f))
        return -1;
    const float r = tol * kReach;
    const float mirror[3] = {-p.x, p.y, p.z};
    int from[3], to[3];
    for (int a = 0; a < 3; ++a) {
        from[a] = AxisCell(mirror[a] - r, a);
        to[a] = AxisCell(mirror[a] + r, a);
    }
    int best = -1;
    float bestD2 = tol * tol;
    for (int z = from[2]; z <= to[2]; ++z)
        for (int y = from[1]; y <= to[1]; ++y)
            for (int x = from[0]; x <= to[0]; ++x)
                for (int e = last[size_t((z * cells[1] + y) * cells[0] + x)]; e >= 0; e = previous[size_t(e)]) {
                    const int v = vertexOf[size_t(e)];
                    if (v == skip || v >= below || object.vertices[v].refCount == 0)
                        continue;
                    const float d2 = MirrorDistanceSquared(p, object.vertices[v].pos, tol);
                    if (d2 >= 0.0f && (d2 < bestD2 || (best >= 0 && d2 == bestD2 && v < best))) {
                        bestD2 = d2;
                        best = v;
                    }
                }
    return best;
}
