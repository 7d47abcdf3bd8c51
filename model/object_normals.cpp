// Face orientation, face normals and the smooth corner normals of MObject.
// Both normal sets follow the change bytes: a moved vertex is `changed`, the
// face pass recomputes the faces around it and marks their vertices
// `normalDirty`, and the smooth pass recomputes only around those.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <cwchar>
#include <utility>

#include "foundation/debug_print.h"
#include "foundation/geometry_queries.h"
#include "foundation/thread_pool.h"
#include "model/object.h"
#include "model/smooth_normals.h"
#include "platform/debug_output.h"

namespace {

// Records per task of the passes on the shared pool; fewer than two tasks'
// worth are done on the calling thread.
constexpr int kFacesPerTask = 1 << 15;
constexpr int kVerticesPerTask = 1 << 16;

// Triangles and quads whose corners name vertex slots: plug-ins and scripts
// write face records directly.
bool IsSurface(const MFace& face, int vertexSlots)
{
    if (face.numVertex != 3 && face.numVertex != 4)
        return false;
    for (int c = 0; c < face.numVertex; ++c) {
        if (unsigned(face.index[c]) >= unsigned(vertexSlots))
            return false;
    }
    return true;
}

MPoint SurfaceNormal(const MFace& face, const MVertex* v)
{
    MPoint n;
    if (face.numVertex == 3) {
        GetTriangleNormal(n, v[face.index[0]].pos, v[face.index[1]].pos, v[face.index[2]].pos);
        return n;
    }
    const MPoint& p0 = v[face.index[0]].pos;
    const MPoint& p1 = v[face.index[1]].pos;
    const MPoint& p2 = v[face.index[2]].pos;
    const MPoint& p3 = v[face.index[3]].pos;
    MPoint n012, n023, n123, n130;
    GetTriangleNormal(n012, p0, p1, p2);
    GetTriangleNormal(n023, p0, p2, p3);
    GetTriangleNormal(n123, p1, p2, p3);
    GetTriangleNormal(n130, p1, p3, p0);
    // Split on the diagonal whose two halves agree better.
    n = n123.Dot(n130) < n012.Dot(n023) ? n012 + n023 : n123 + n130;
    NormalizeVector3(n);
    return n;
}

// Sizes a normal array for every face slot, to the face array's capacity so
// that adding faces does not regrow it each time; new entries are zero.
template <typename T>
bool CoverFaceSlots(MVector<T>& array, int faceSlots, int faceCapacity)
{
    const int old = array.GetCount();
    if (old >= faceSlots)
        return true;
    const T* before = array.GetItems();
    const int held = array.GetCapacity();
    if (!array.SetCount(std::max(faceCapacity, faceSlots)))
        return false;
    // A buffer moved to fresh pages reads zero beyond what was copied into
    // it; clearing those pages would only fault them in before the passes
    // write them.
    int end = array.GetCount();
    if (array.IsVirtualMemory() && array.GetItems() != before)
        end = std::min(end, held);
    if (end > old)
        std::memset(static_cast<void*>(array.GetItems() + old), 0, size_t(end - old) * sizeof(T));
    return true;
}

} // namespace

namespace {

// The corner order of a triangle or quad reversed: the first corner stays,
// the others go the other way with their UVs, colours and edge flags.
void ReverseCorners(MFace& face)
{
    const int last = face.numVertex - 1;
    std::swap(face.index[1], face.index[last]);
    std::swap(face.uv[1], face.uv[last]);
    std::swap(face.color[1], face.color[last]);
    // Each edge keeps its flag: edge 0 and the closing edge trade places,
    // and in a quad the middle two do.
    std::swap(face.edgeSelect[0], face.edgeSelect[last]);
    if (last == 3)
        std::swap(face.edgeSelect[1], face.edgeSelect[2]);
}

} // namespace

bool MObject::InvertFace(int f)
{
    if (unsigned(f) >= unsigned(faceSlots)) {
        wchar_t text[80];
        std::swprintf(text, 80, L"MObject::InvertFace() : Invalid face index(%d).\r\n", f);
        OutputDebugStringW(text);
        return false;
    }
    MFace& face = faces[f];
    if (face.numVertex != 3 && face.numVertex != 4)
        return false;
    ReverseCorners(face);
    for (int c = 0; c < face.numVertex; ++c) {
        if (unsigned(face.index[c]) < unsigned(vertexSlots))
            vertices[face.index[c]].changed = 1;
    }
    SetModified();
    return true;
}

void MObject::InvertAllFaces()
{
    // Faces share vertices, so their change marks are atomic stores.
    const int inverted = JoinOverRanges(faceSlots, 1 << 15, [&](int from, int to) {
        int any = 0;
        for (int f = from; f < to; ++f) {
            MFace& face = faces[f];
            if (face.numVertex != 3 && face.numVertex != 4)
                continue;
            ReverseCorners(face);
            for (int c = 0; c < face.numVertex; ++c)
                if (unsigned(face.index[c]) < unsigned(vertexSlots))
                    std::atomic_ref<uint8_t>(vertices[face.index[c]].changed).store(1, std::memory_order_relaxed);
            any = 1;
        }
        return any;
    });
    if (inverted)
        SetModified();
}

MPoint* MObject::GetFaceNormal(MPoint* out, int f) const
{
    if (unsigned(f) < unsigned(faceSlots) && IsSurface(faces[f], vertexSlots))
        *out = SurfaceNormal(faces[f], vertices.GetItems());
    else
        *out = MPoint{};
    return out;
}

bool MObject::UpdateFaceNormal(MPoint* out)
{
    if (faceSlots == 0) {
        if (!out) {
            faceNormals.SetCount(0);
            faceNormalsValid = 1;
        }
        return true;
    }
    MVertex* v = vertices.GetItems();
    MFace* f = faces.GetItems();
    if (out) {
        RunOverRanges(faceSlots, kFacesPerTask, [&](int from, int to) {
            for (int i = from; i < to; ++i)
                out[i] = IsSurface(f[i], vertexSlots) ? SurfaceNormal(f[i], v) : MPoint{};
        });
        return true;
    }
    if (faceNormalsValid && !modified)
        return true;
    faceNormalsValid = 0;
    smoothNormalsValid = 0;
    if (!CoverFaceSlots(faceNormals, faceSlots, GetFaceCapacity())) {
        DebugPrint(L"MObject::UpdateFaceNormal() : not enough memory.", 1);
        return false;
    }
    MPoint* normals = faceNormals.GetItems();
    const int slots = vertexSlots;
    RunOverRanges(faceSlots, kFacesPerTask, [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            MFace& face = f[i];
            if (!IsSurface(face, slots)) {
                normals[i] = MPoint{};
                continue;
            }
            bool moved = false;
            for (int c = 0; c < face.numVertex; ++c)
                moved |= v[face.index[c]].changed != 0;
            if (!moved)
                continue;
            face.changed = 1;
            // Faces of other ranges mark the same vertices.
            for (int c = 0; c < face.numVertex; ++c)
                std::atomic_ref<uint8_t>(v[face.index[c]].normalDirty).store(1, std::memory_order_relaxed);
            normals[i] = SurfaceNormal(face, v);
        }
    });
    faceNormalsValid = 1;
    return true;
}

bool MObject::UpdateGouraudNormal()
{
    if (!smoothNormalsReset && faceNormalsValid && smoothNormalsValid && !modified)
        return true;
    smoothNormalsValid = 0;
    // Also when faceNormalsValid is still set: a modified object may have
    // moved vertices since, and the marks cleared below would lose them.
    if (!UpdateFaceNormal(nullptr))
        return false;
    if (!CoverFaceSlots(cornerNormals, faceSlots, GetFaceCapacity())) {
        DebugPrint(L"MObject::UpdateGouraudNormal() : not enough memory.", 1);
        return false;
    }
    if (faceSlots > 0 && !GetGouraudNormal(this, faceNormals.GetItems(), cornerNormals.GetItems(), false))
        return false;
    // Only marked records are written: after a small edit the rest of a large
    // mesh is read, not dirtied.
    MVertex* v = vertices.GetItems();
    RunOverRanges(vertexSlots, kVerticesPerTask, [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            if (v[i].changed | v[i].normalDirty) {
                v[i].changed = 0;
                v[i].normalDirty = 0;
            }
        }
    });
    MFace* f = faces.GetItems();
    RunOverRanges(faceSlots, kFacesPerTask, [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            if (f[i].changed)
                f[i].changed = 0;
        }
    });
    smoothNormalsValid = 1;
    smoothNormalsReset = 0;
    return true;
}

void MObject::SetSmoothAngle(float degrees)
{
    smoothAngle = degrees;
    smoothNormalsValid = 0;
    smoothNormalsReset = 1;
    RaiseChangeCount();
}
