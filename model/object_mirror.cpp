// The mirror of an object: its reflection in up to three coordinate planes,
// kept separate or joined to it along the open borders near each plane, and
// the mirrored clone the renderers draw in place of the object.
#include <cmath>
#include <cstdint>
#include <memory>

#include "foundation/debug_print.h"
#include "foundation/matrix.h"
#include "model/document.h"
#include "model/object.h"

namespace {

constexpr float kNoLimit = 3.4e34f;
// A vertex this close to the plane is its own image.
constexpr float kOnPlane = 9.9999997e-06f;
constexpr int kAxisBits[3] = {1, 2, 4};
constexpr int kLocalFrame = 8;

float& Component(MPoint& p, int axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

// Corner j of a face takes uv and colour of corner k of another.
void CopyCorner(MFace& to, int j, const MFace& from, int k)
{
    to.uv[j] = from.uv[k];
    to.color[j] = from.color[k];
}

void SetBit(uint8_t& bits, int bit, bool on)
{
    bits = on ? uint8_t(bits | bit) : uint8_t(bits & ~bit);
}

// Where the planes lie: the world axes, or with the frame bit the frame of
// the object's global matrix, with the join distance per axis in it.
struct MirrorFrame {
    bool used = false;
    ZRMatrix to, from;
    float reach[3];

    MPoint Into(const MPoint& p) const
    {
        MPoint q = p;
        if (used)
            ZRMatrix::TransformPoint(q, to, q);
        return q;
    }

    MPoint OutOf(const MPoint& p) const
    {
        MPoint q = p;
        if (used)
            ZRMatrix::TransformPoint(q, from, q);
        return q;
    }
};

// The joins the first plane will add to the faces as they are: the open
// borders with both ends near the plane and not both on it. Reserved with
// the images, a long seam does not copy the whole face array a second time.
int64_t CountSeamJoins(MObject& o, const MirrorFrame& frame, int axis)
{
    if (!o.UpdateRelation(true))
        return 0;
    auto classify = [&](int v, bool& onPlane) {
        MPoint p = frame.Into(o.vertices[v].pos);
        const float c = std::fabs(Component(p, axis));
        onPlane = c <= kOnPlane;
        return c <= frame.reach[axis];
    };
    int64_t joins = 0;
    for (int f = 0; f < o.faceSlots; ++f) {
        const MFace& face = o.faces[f];
        const int k = face.numVertex;
        for (int j = 0; k >= 3 && j < k; ++j) {
            bool onA, onB;
            if (face.edgeLink[j].face == -1 && classify(face.index[j], onA) &&
                classify(face.index[j + 1 < k ? j + 1 : 0], onB) && !(onA && onB))
                ++joins;
        }
    }
    return joins;
}

} // namespace

void MObject::SetMirrorType(int type)
{
    if (type >= 0 && type <= 2)
        mirrorType = uint8_t(type);
    SetModified();
}

void MObject::SetMirrorAxisX(bool on)
{
    SetBit(mirrorAxis, 1, on);
    SetModified();
}

void MObject::SetMirrorAxisY(bool on)
{
    SetBit(mirrorAxis, 2, on);
    SetModified();
}

void MObject::SetMirrorAxisZ(bool on)
{
    SetBit(mirrorAxis, 4, on);
    SetModified();
}

void MObject::SetMirrorAxisLocal(bool on)
{
    SetBit(mirrorAxis, kLocalFrame, on);
    SetModified();
}

void MObject::SetMirrorDistance(float distance)
{
    mirrorDistance = distance;
    SetModified();
}

bool MObject::Mirroring()
{
    if (mirrorType == 0 || (mirrorAxis & 7) == 0)
        return true;

    MirrorFrame frame;
    frame.used = (mirrorAxis & kLocalFrame) && document;
    if (frame.used) {
        if (index >= 0 && document->getObject(index) == this) {
            document->getGlobalMatrix(frame.from.m, this);
            document->getGlobalInverseMatrix(frame.to.m, this);
        } else {
            frame.from = worldMatrix.GetFloatMatrix();
            frame.to = worldInverse.GetFloatMatrix();
        }
    }
    for (int a = 0; a < 3; ++a) {
        frame.reach[a] = mirrorDistance;
        if (frame.used && mirrorDistance != kNoLimit) {
            MPoint v;
            Component(v, a) = mirrorDistance;
            ZRMatrix::TransformVector(v, frame.to, v);
            frame.reach[a] = v.Length();
        }
    }

    // All planes' images at once, so the arrays do not regrow plane by plane.
    int64_t factor = 1;
    int first = -1;
    for (int a = 2; a >= 0; --a) {
        if (mirrorAxis & kAxisBits[a]) {
            factor *= 2;
            first = a;
        }
    }
    const int64_t joins = mirrorType == 2 ? CountSeamJoins(*this, frame, first) : 0;
    const int64_t vertexRoom = vertexSlots * factor;
    const int64_t faceRoom = faceSlots * factor + joins;
    if (vertexRoom > INT32_MAX || faceRoom > INT32_MAX || !ResizeVertexBuffer(int(vertexRoom), false) ||
        !ResizeFaceBuffer(int(faceRoom), false)) {
        DebugPrint(L"MObject::Mirroring() : Not enough memory.", 0);
        return false;
    }

    for (int a = 0; a < 3; ++a) {
        if (!(mirrorAxis & kAxisBits[a]))
            continue;
        // Images made for earlier planes are mirrored too.
        const int count = vertexSlots;
        MVector<int32_t> map(this);
        MVector<uint8_t> nearPlane(this);
        if (!map.SetCount(count) || !nearPlane.SetCount(count)) {
            DebugPrint(L"MObject::Mirroring() : not enough memory.", 1);
            return false;
        }
        bool added = true;
        for (int i = 0; i < count && added; ++i) {
            map[i] = -1;
            nearPlane[i] = 0;
            const MVertex source = vertices[i];
            if (source.refCount == 0)
                continue;
            MPoint p = frame.Into(source.pos);
            float& c = Component(p, a);
            nearPlane[i] = std::fabs(c) <= frame.reach[a];
            if (std::fabs(c) <= kOnPlane) {
                map[i] = i;
                continue;
            }
            c = -c;
            const int image = AddVertex(frame.OutOf(p));
            if (image < 0) {
                added = false;
                break;
            }
            MVertex& v = vertices[image];
            v.weight = source.weight;
            v.hidden = source.hidden;
            v.fixed = source.fixed;
            map[i] = image;
        }
        if (!added || !AddMirrorFace(map.GetItems(), nearPlane.GetItems()))
            return false;
        mirrorAxis = uint8_t(mirrorAxis & ~kAxisBits[a]);
    }

    mirrorType = 0;
    mirrorAxis = 1;
    Compact(false);
    SetModified();
    return true;
}

bool MObject::AddMirrorFace(const int32_t* map, const uint8_t* nearPlane)
{
    const int count = faceSlots;
    MVector<int32_t> images(this);
    if (!images.SetCount(count)) {
        DebugPrint(L"MObject::AddMirrorFace() : not enough memory.", 1);
        return false;
    }
    for (int f = 0; f < count; ++f) {
        images[f] = -1;
        const MFace source = faces[f];
        const int k = source.numVertex;
        if (k <= 0)
            continue;
        int corners[4];
        for (int m = 0; m < k; ++m)
            corners[m] = map[source.index[k - 1 - m]];
        const int g = AddFace(k, corners);
        if (g < 0) {
            DebugPrint(L"MObject::AddMirrorFace() : not enough memory for face.", 1);
            return false;
        }
        MFace& image = faces[g];
        image.material = source.material;
        image.hidden = source.hidden;
        image.fixed = source.fixed;
        for (int m = 0; m < k; ++m)
            CopyCorner(image, m, source, k - 1 - m);
        images[f] = g;
    }
    if (mirrorType != 2)
        return true;

    // The open borders are the edges the relation leaves unlinked; an edge
    // lying on the plane is linked to its own image and so is skipped.
    if (!UpdateRelation(true)) {
        DebugPrint(L"MObject::AddMirrorFace() : not enough memory.", 1);
        return false;
    }
    for (int f = 0; f < count; ++f) {
        const MFace source = faces[f];
        const int k = source.numVertex;
        if (k < 3)
            continue;
        const MFace image = faces[images[f]];
        for (int j = 0; j < k; ++j) {
            if (source.edgeLink[j].face != -1)
                continue;
            const int j1 = j + 1 < k ? j + 1 : 0;
            const int a = source.index[j];
            const int b = source.index[j1];
            if (!nearPlane[a] || !nearPlane[b])
                continue;
            const int a2 = image.index[k - 1 - j];
            const int b2 = image.index[k - 1 - j1];
            int join;
            int fromA;
            if (a2 != a && b2 != b) {
                join = AddFace4(4, a, a2, b2, b);
                fromA = 2;
            } else if (a2 == a && b2 != b) {
                join = AddFace4(3, a, b2, b, -1);
                fromA = 1;
            } else if (a2 != a) {
                join = AddFace4(3, a, a2, b, -1);
                fromA = 2;
            } else {
                continue;
            }
            if (join < 0) {
                DebugPrint(L"MObject::AddMirrorFace() : not enough memory for face.", 1);
                return false;
            }
            MFace& face = faces[join];
            face.material = source.material;
            for (int m = 0; m < face.numVertex; ++m)
                CopyCorner(face, m, source, m < fromA ? j : j1);
        }
    }
    return true;
}

MObject* MObject::CreateSurfaceClone() const
{
    std::unique_ptr<MObject> clone(Clone());
    if (!clone || !clone->RebuildFaceLists())
        return nullptr;
    // Drawn as the generators left it, also after a failure, which is what
    // freezing the object would give.
    if (clone->mirrorType != 0)
        clone->Mirroring();
    if (clone->latheType != 0)
        clone->Lathe();
    clone->SetCurrentView(currentView);
    return clone.release();
}

MObject* MObject::GetMirrorCompanion()
{
    if (mirrorType == 0 || latheType != 0)
        return nullptr;
    if (!companion)
        companion = CreateSurfaceClone();
    return companion;
}
