// The lathe of an object: every line swept round a coordinate axis into a
// ring of quads. Lines that share a vertex share its ring, so a polyline
// profile becomes one connected surface.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "foundation/debug_print.h"
#include "model/object.h"

namespace {

// The point at angle theta on the circle that p sweeps round the axis; only
// the radius and the coordinate along the axis carry over.
MPoint RingPoint(const MPoint& p, int axis, float theta)
{
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    switch (axis) {
    case 0: {
        const float r = std::sqrt(p.y * p.y + p.z * p.z);
        return {p.x, r * c, r * s};
    }
    case 2: {
        const float r = std::sqrt(p.x * p.x + p.y * p.y);
        return {r * c, r * s, p.z};
    }
    default: {
        const float r = std::sqrt(p.x * p.x + p.z * p.z);
        return {r * c, p.y, r * s};
    }
    }
}

} // namespace

bool MObject::Lathe()
{
    if (latheType == 0 || liveVertexCount == 0)
        return true;
    const int segments = latheSegment;
    if (segments < 3)
        return false;
    // Scripts and plug-ins may store any byte; an axis the document reader
    // would not keep is taken as it reads it back, so the shape survives a
    // save.
    const int axis = latheAxis <= 2 ? latheAxis : 0;

    // ringOf[i]: where vertex i's ring starts in rings, -1 for none. The
    // rings and quads are reserved at once: a long profile would otherwise
    // regrow both arrays several times.
    const int count = vertexSlots;
    const int faceCount = faceSlots;
    MVector<int32_t> ringOf(this);
    MVector<int32_t> rings(this);
    bool arrays = ringOf.SetCount(count);
    if (arrays) {
        int64_t marked = 0;
        int64_t lines = 0;
        for (int i = 0; i < count; ++i)
            ringOf[i] = -1;
        for (int f = 0; f < faceCount; ++f) {
            const MFace& face = faces[f];
            if (face.numVertex != 2)
                continue;
            ++lines;
            for (int c = 0; c < 2; ++c) {
                int32_t& ring = ringOf[face.index[c]];
                if (ring < 0)
                    ring = int32_t(std::min<int64_t>(marked++ * segments, INT32_MAX));
            }
        }
        const int64_t ringPoints = marked * segments;
        const int64_t quads = lines * segments * ((latheType & 1) + ((latheType >> 1) & 1));
        arrays = ringPoints <= INT32_MAX && count + ringPoints <= INT32_MAX && faceCount + quads <= INT32_MAX &&
                 rings.SetCount(int(ringPoints)) && ResizeVertexBuffer(int(count + ringPoints), false) &&
                 ResizeFaceBuffer(int(faceCount + quads), false);
    }
    if (!arrays) {
        DebugPrint(L"MObject::Lathe() : not enough memory for face.", 1);
        return false;
    }

    const float step = 6.2831855f / float(segments);
    bool failed = false;
    for (int i = 0; i < count && !failed; ++i) {
        if (ringOf[i] < 0)
            continue;
        int32_t* ring = rings.GetItems() + ringOf[i];
        for (int k = 0; k < segments; ++k) {
            const MPoint p = RingPoint(vertices[i].pos, axis, float(k) * step);
            ring[k] = AddVertex(p);
            if (ring[k] < 0) {
                failed = true;
                break;
            }
        }
    }

    for (int f = 0; f < faceCount && !failed; ++f) {
        const MFace line = faces[f];
        if (line.numVertex != 2)
            continue;
        const int32_t* ra = rings.GetItems() + ringOf[line.index[0]];
        const int32_t* rb = rings.GetItems() + ringOf[line.index[1]];
        for (int k = 0; k < segments && !failed; ++k) {
            const int k1 = k + 1 < segments ? k + 1 : 0;
            int quads[2] = {-2, -2};
            if (latheType & 1)
                quads[0] = AddFace4(4, ra[k], ra[k1], rb[k1], rb[k]);
            if ((latheType & 2) && quads[0] != -1)
                quads[1] = AddFace4(4, rb[k], rb[k1], ra[k1], ra[k]);
            for (int q : quads) {
                if (q == -1)
                    failed = true;
                else if (q >= 0)
                    faces[q].material = line.material;
            }
        }
        DeleteFace(f, true);
    }

    latheType = 0;
    SetModified();
    return !failed;
}
