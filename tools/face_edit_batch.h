#pragma once
// Face edits on one object made whole or not at all: the new vertices and
// faces are added first and the faces they replace are deleted only once
// every addition succeeded; when one fails the others are taken back and
// the object keeps the faces it had. Also the searches such edits make
// through the per-vertex face lists, in face index order.
#include <cstdint>
#include <vector>

#include "foundation/point.h"
#include "model/mesh_records.h"

class MObject;

class MFaceEditBatch {
public:
    explicit MFaceEditBatch(MObject* object) : object(object) {}
    MFaceEditBatch(const MFaceEditBatch&) = delete;
    MFaceEditBatch& operator=(const MFaceEditBatch&) = delete;

    // -1 when memory is short; the batch has failed then.
    int AddVertex(const MPoint& p);
    // A face of n corners with material; each corner takes the UV and the
    // colour of the same vertex's corner in source, when source has it.
    int AddFace(int n, const int* corners, int material, const MFace* source);
    // Deleted by Commit, once.
    void Replace(int face);
    bool Failed() const { return failed; }
    // True with the replaced faces deleted; false, with every addition
    // taken back, when one failed.
    bool Commit();
    const std::vector<int>& AddedFaces() const { return addedFaces; }

private:
    MObject* object;
    std::vector<int> addedVertices;
    std::vector<int> addedFaces;
    std::vector<int> replaced;
    bool failed = false;
};

// The corner of face holding vertex, or -1.
int CornerOf(const MFace& face, int vertex);
// Copies the UV and the colour of vertex's corner in source into corner of
// face; nothing when source does not hold the vertex.
void CopyCornerFrom(MFace& face, int corner, const MFace& source, int vertex);
// The live faces that use vertex, ascending and without repeats.
std::vector<int> FacesOfVertex(const MObject* object, int vertex);
// The first live face of n corners holding the cycle of vertices from any
// corner (or backwards with alsoReversed), found through the face list of
// the first vertex; -1 when none.
int FindFaceByList(const MObject* object, int n, const int* vertices, bool alsoReversed);
// The first live line face joining a and b, either way round; -1 when none.
int FindLineFace(const MObject* object, int a, int b);
