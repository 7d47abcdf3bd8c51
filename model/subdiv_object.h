#pragma once
// MSubdivObject: one level of an object's Catmull-Clark subdivision surface,
// built by MObject::CreateCCSInfo and MObject::CreateMoreCCSInfo: points and
// four-cornered sub-faces that remember the object face they descend from.
// A level is immutable once built apart from its normals, which are made on
// first use and kept. Its arrays allocate through the object it was built
// from.
#include <cstdint>

#include "foundation/mvector.h"
#include "foundation/point.h"
#include "model/mesh_records.h"
#include "model/subdiv_face.h"

class MObject;

// The subdivision budget. A step is refused before anything is allocated
// when its result would hold more than kSubdivMaxFaces faces, or when what
// it holds at its peak (bytes) would pass half the physical memory: the
// allocation could not succeed, and trying would drop the document's undo
// history in its retry loop or overcommit the machine.
inline constexpr int64_t kSubdivMaxFaces = int64_t(1) << 26;
bool SubdivStepFits(int64_t faces, uint64_t bytes);

class MSubdivObject {
public:
    // Four empty arrays allocating through owner.
    explicit MSubdivObject(MObject* owner);
    MSubdivObject(const MSubdivObject&) = delete;
    MSubdivObject& operator=(const MSubdivObject&) = delete;

    // Drops the points (faces) and sizes the array to exactly count entries,
    // none used; false leaves it empty.
    bool AllocPoints(int count);
    bool AllocFaces(int count);
    // Point capacity x 12 + face capacity x 84 bytes.
    uint64_t GetMemorySize() const;

    // Made once: the normal of each face over its corners 0, 1, 2.
    bool UpdateFaceNormal();
    // Made once: the smooth corner normals by the owner's smoothing angle,
    // face normals first. On failure no corner normals are kept.
    bool UpdateGouraudNormal(MObject* owner);

    MVector<MPoint> points;
    int pointCount = 0;
    MVector<MSubdivFace> faces;
    int faceCount = 0;
    // One per used face once made; empty before.
    MVector<MPoint> faceNormals;
    MVector<MFaceNormal> cornerNormals;
    // The edge links of the faces are filled.
    bool relationValid = false;
};
