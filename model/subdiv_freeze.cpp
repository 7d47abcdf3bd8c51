// MObject::SubdivideCCS: one Catmull-Clark step of the object's own
// triangles and quads, which the sub-quads replace; lines and their vertices
// stay. What can fail is taken before the first old face goes, and a failed
// add takes back everything the step had added, so the object is either
// subdivided whole or left as it was.
#include <climits>
#include <cstdint>

#include "model/object.h"
#include "model/subdiv_object.h"
#include "model/subdiv_step.h"

namespace {

// Appends the points and sub-quads to the object; a sub-quad takes the
// material and the hidden and fixed marks of its source face.
class MObjectSink {
public:
    explicit MObjectSink(MObject& object) : o(object) {}

    int AddPoint(const MPoint& p) { return o.AddVertex(p); }

    int AddFace(int f, const int32_t index[4], const MCoordinate uv[4])
    {
        const MFace& source = o.faces[f];
        const int32_t material = source.material;
        const uint8_t hidden = source.hidden;
        const uint8_t fixed = source.fixed;
        const int q = o.AddFace(4, index);
        if (q < 0)
            return -1;
        MFace& face = o.faces[q];
        face.material = material;
        face.hidden = hidden;
        face.fixed = fixed;
        for (int k = 0; k < 4; ++k)
            face.uv[k] = uv[k];
        return q;
    }

private:
    MObject& o;
};

} // namespace

bool MObject::SubdivideCCS()
{
    const int oldVertices = vertexSlots;
    const int oldFaces = faceSlots;
    const MObjectSubdivSource source(*this);
    // A face point per face, at most one edge point per corner and a vertex
    // point per vertex; a sub-quad per corner.
    int64_t stepFaces = 0, corners = 0;
    for (int f = 0; f < oldFaces; ++f) {
        const int n = source.Corners(f);
        stepFaces += n > 0;
        corners += n;
    }
    const int64_t vertexTarget = oldVertices + stepFaces + corners + oldVertices;
    const int64_t faceTarget = oldFaces + corners;
    const uint64_t bytes = uint64_t(vertexTarget) * (sizeof(MVertex) + sizeof(MRelateFaceForVertex) + sizeof(int32_t)) +
                           uint64_t(faceTarget) * (sizeof(MFace) + sizeof(int32_t)) +
                           MSubdivWork::Bytes(oldFaces, oldVertices);
    if (vertexTarget > INT_MAX || !SubdivStepFits(faceTarget, bytes))
        return false;
    if (!UpdateRelation(true))
        return false;

    MSubdivWork work(this);
    MVector<int32_t> vertexMap(this), faceMap(this);
    if (!work.Alloc(oldFaces, oldVertices) || !vertexMap.SetCount(int(vertexTarget)) ||
        !faceMap.SetCount(int(faceTarget)) || !ResizeVertexBuffer(int(vertexTarget), true) ||
        !ResizeFaceBuffer(int(faceTarget), true))
        return false;

    const uint32_t vertexUID = nextVertexUID, faceUID = nextFaceUID;
    const uint8_t wasModified = modified, vertexMapDirty = vertexUIDMapDirty, faceMapDirty = faceUIDMapDirty;
    MObjectSink sink(*this);
    if (!RunSubdivStep(source, sink, work)) {
        // The new faces name only new vertices, so the old records are as
        // they were; the uid maps were not rebuilt in between.
        for (int f = oldFaces; f < faceSlots; ++f) {
            liveFaceCount -= faces[f].numVertex > 0;
            faces[f] = MFace{};
        }
        for (int v = oldVertices; v < vertexSlots; ++v) {
            FreeFaceList(faceLists[v]);
            if (vertices[v].refCount > 0)
                RemoveLiveVertex(v);
            vertices[v] = MVertex{};
        }
        vertexSlots = oldVertices;
        faceSlots = oldFaces;
        nextVertexUID = vertexUID;
        nextFaceUID = faceUID;
        vertexUIDMapDirty = vertexMapDirty;
        faceUIDMapDirty = faceMapDirty;
        modified = wasModified;
        return false;
    }

    for (int f = 0; f < oldFaces; ++f) {
        if (faces[f].numVertex == 3 || faces[f].numVertex == 4)
            DeleteFace(f, true);
    }
    CompactSlots(false, vertexMap.GetItems(), faceMap.GetItems(), 0, 0);
    return true;
}
