#pragma once
// Smooth (Gouraud) corner normals. At each vertex the corners of faces whose
// normals lie within the object's smoothing angle share the normalised sum of
// those face normals; corners across a sharper crease keep their own. Two
// holders keep the result for exporters and mesh operations: MNormalInfo four
// normals per face, MIndexedNormalInfo a table of distinct normals with an
// index per face corner.
#include "foundation/point.h"
#include "model/mesh_records.h"

class MObject;
class MSubdivObject;

// faceNormals: one per face slot, or null for the object's own valid cache.
// out: one MFaceNormal per face slot; entries of lines and deleted faces are
// not written. When both arrays are the object's own and it does not ask for
// a full pass, only corners at normalDirty vertices are written.
bool GetGouraudNormal(MObject* object, const MPoint* faceNormals, MFaceNormal* out, bool ignoreAngle);

// The same over the used faces of a subdivision level (subdiv_object.h), all
// four corners of each, by the object's smoothing angle; faceNormals and out
// hold one entry per used face. False for a null argument or when memory is
// short, without a message.
bool GetSubdivGouraudNormal(MObject* object, MSubdivObject* level, const MPoint* faceNormals, MFaceNormal* out,
                            bool ignoreAngle);

// The same grouping over every face (lines too), with flat shading grouping
// nothing; normals receives each distinct normal once, in the order of first
// use, and indices[f][k] the entry of corner k of face f. capacity is the
// size of normals: false when the distinct normals would not fit.
bool GetIndexedGouraudNormal(int* outCount, MObject* object, const MPoint* faceNormals, int indices[][4],
                             MPoint* normals, int capacity, bool ignoreAngle);

// The four corner normals of every face slot of an object, computed once.
class MNormalInfo {
public:
    MNormalInfo() = default;
    MNormalInfo(const MNormalInfo&) = delete;
    MNormalInfo& operator=(const MNormalInfo&) = delete;
    ~MNormalInfo() { Clear(); }

    void Clear();
    // False, with the holder empty, when memory is short.
    bool Build(MObject* object);

    // One per face slot; null when empty.
    MFaceNormal* normals = nullptr;
};

// The distinct corner normals of an object and an index per face corner.
class MIndexedNormalInfo {
public:
    MIndexedNormalInfo() = default;
    MIndexedNormalInfo(const MIndexedNormalInfo&) = delete;
    MIndexedNormalInfo& operator=(const MIndexedNormalInfo&) = delete;
    ~MIndexedNormalInfo() { Clear(); }

    void Clear();
    // False, with the holder empty, when memory is short.
    bool Build(MObject* object);

    // Four per face slot, into normals; corners beyond a face's count unused.
    int (*indices)[4] = nullptr;
    MPoint* normals = nullptr;
    int count = 0;
};
