/*
 * Makes additions to one object at once but holds deletions back, so that a failure part way can
 * be undone. AddVertex and AddFace record each slot they get, and the first failure sets a flag
 * that turns the later additions into calls that do nothing. Commit reads the flag and deletes
 * either the recorded additions or the faces noted by Replace. The searches build on one another,
 * FindLineFace on FindFaceByList and that on FacesOfVertex, so they find only faces that the
 * per-vertex face lists hold.
 */
#include "tools/face_edit_batch.h"

#include <algorithm>

#include "model/object.h"

int MFaceEditBatch::AddVertex(const MPoint& p)
{
    if (failed)
        return -1;
    const int v = object->AddVertex(p);
    if (v < 0) {
        failed = true;
        return -1;
    }
    addedVertices.push_back(v);
    return v;
}

int MFaceEditBatch::AddFace(int n, const int* corners, int material, const MFace* source)
{
    // Callers may pass on a corner of -1 from a failed AddVertex unchecked, as the flag is set by
    // then and the object does not see it.
    if (failed)
        return -1;
    // The source may lie in the face array that the addition moves.
    const MFace from = source ? *source : DefaultFace;
    const int f = object->AddFace(n, corners);
    if (f < 0) {
        failed = true;
        return -1;
    }
    addedFaces.push_back(f);
    MFace& face = object->faces[f];
    face.material = material;
    if (source)
        for (int c = 0; c < n; ++c)
            CopyCornerFrom(face, c, from, corners[c]);
    return f;
}

void MFaceEditBatch::Replace(int face)
{
    if (std::find(replaced.begin(), replaced.end(), face) == replaced.end())
        replaced.push_back(face);
}

bool MFaceEditBatch::Commit()
{
    if (failed) {
        // Faces go before vertices, so that no added face still uses a vertex when that is
        // deleted.
        for (auto f = addedFaces.rbegin(); f != addedFaces.rend(); ++f)
            object->DeleteFace(*f, false);
        for (auto v = addedVertices.rbegin(); v != addedVertices.rend(); ++v)
            object->DeleteVertexImmediate(*v);
        addedFaces.clear();
        addedVertices.clear();
        return false;
    }
    for (int f : replaced)
        object->DeleteFace(f, false);
    object->SetModified();
    return true;
}

int CornerOf(const MFace& face, int vertex)
{
    for (int c = 0; c < face.numVertex && c < 4; ++c)
        if (face.index[c] == vertex)
            return c;
    return -1;
}

void CopyCornerFrom(MFace& face, int corner, const MFace& source, int vertex)
{
    const int c = CornerOf(source, vertex);
    if (c < 0)
        return;
    face.uv[corner] = source.uv[c];
    face.color[corner] = source.color[c];
}

std::vector<int> FacesOfVertex(const MObject* object, int vertex)
{
    std::vector<int> out;
    // Face lists that do not cover all vertex slots also give an empty result, the same as a
    // vertex without faces.
    if (vertex < 0 || vertex >= object->vertexSlots || object->faceLists.GetCount() < object->vertexSlots)
        return out;
    const MRelateFaceForVertex& list = object->faceLists[vertex];
    const int32_t* faces = list.faces();
    out.reserve(size_t(list.count));
    for (int k = 0; k < list.count; ++k)
        if (object->faces[faces[k]].numVertex > 0)
            out.push_back(faces[k]);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

namespace {

bool CycleMatches(const MFace& face, int n, int start, int step, const int* vertices)
{
    // A step of n - 1 walks backwards: with n = 4 and start = 1 the corners read are 1, 0, 3, 2.
    for (int k = 0; k < n; ++k)
        if (face.index[(start + k * step) % n] != vertices[k])
            return false;
    return true;
}

} // namespace

int FindFaceByList(const MObject* object, int n, const int* vertices, bool alsoReversed)
{
    for (int f : FacesOfVertex(object, vertices[0])) {
        const MFace& face = object->faces[f];
        if (face.numVertex != n)
            continue;
        for (int start = 0; start < n; ++start)
            if (CycleMatches(face, n, start, 1, vertices) ||
                (alsoReversed && CycleMatches(face, n, start, n - 1, vertices)))
                return f;
    }
    return -1;
}

int FindLineFace(const MObject* object, int a, int b)
{
    const int ends[2] = {a, b};
    return FindFaceByList(object, 2, ends, true);
}
