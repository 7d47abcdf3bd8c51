// Normal and bevel extrusion of the selected faces.
#include "tools/modelling/extrude_faces.h"

#include <cmath>

#include "foundation/geometry_queries.h"
#include "foundation/mvector.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/object.h"
#include "settings/settings_record.h"
#include "tools/edit_callback_info.h"
#include "tools/edit_option.h"
#include "tools/symmetry.h"

namespace {

// Applied to a finished offset, so a disabled axis shortens the move instead of redirecting it:
// (3, 4, 0) with Y off becomes (3, 0, 0), not (5, 0, 0).
MPoint LimitToAxes(MPoint p, const EditOption& option)
{
    if (!option.axisX)
        p.x = 0.0f;
    if (!option.axisY)
        p.y = 0.0f;
    if (!option.axisZ)
        p.z = 0.0f;
    return p;
}

// A zero vector stays zero instead of being divided by its length.
MPoint Normalized(const MPoint& p)
{
    const float length = p.Length();
    return length > 0.0f ? p / length : MPoint{};
}

// The selected-face bytes of the object, widened by the mirror partners
// under symmetry. False when the work arrays cannot be had.
bool ReadSelectedFaces(MDocument* doc, int index, MObject* object, bool symmetry, MVector<unsigned char>& sel,
                       bool* readable)
{
    *readable = false;
    // False means a shortage and ends the whole extrusion. A failed read of the selection returns
    // true with readable still false, and the callers then skip just this object.
    if (!sel.SetCount(object->faceSlots))
        return false;
    if (doc->getSelectFaceArray(index, sel.GetItems(), sel.GetCount(), 4) < 0)
        return true;
    *readable = true;
    if (!symmetry)
        return true;
    MVector<SymmetryTable> vertexTable(doc);
    MVector<SymmetryFaceTable> faceTable(doc);
    if (!vertexTable.SetCount(object->vertexSlots) || !faceTable.SetCount(object->faceSlots))
        return false;
    FindSymmetryVertices(object, vertexTable.GetItems(), nullptr, gIniInfo.SymmetryDistance);
    FindSymmetryFaces(object, faceTable.GetItems(), sel.GetItems(), vertexTable.GetItems(),
                      gIniInfo.SymmetryDistance);
    const int n = object->faceSlots;
    for (int f = 0; f < n; ++f) {
        const int partner = faceTable[f].partner;
        if (sel[f] && faceTable[f].kind != 0 && partner >= 0 && partner < n)
            sel[partner] = 1;
    }
    return true;
}

// A new face with the material of source and the UVs of source's corners
// given by uvCorner; -1 when it could not be added (nothing is written then).
int AddFaceFrom(MObject* object, int n, const int* corners, int source, const int* uvCorner)
{
    // The records are looked up only after AddFace, so both references point into the face list as
    // it stands with the new face in it.
    const int f = object->AddFace(n, corners);
    if (f < 0)
        return -1;
    const MFace& from = object->faces[source];
    MFace& to = object->faces[f];
    to.material = from.material;
    for (int i = 0; i < n; ++i)
        to.uv[i] = from.uv[uvCorner[i]];
    return f;
}

} // namespace

MPoint ExtrudeNormalOffset(const MObject* object, int face, float distance, const EditOption& option)
{
    MPoint normal;
    object->GetFaceNormal(&normal, face);
    return LimitToAxes(normal * distance, option);
}

// The two edges leaving the corner give an outward direction m and, along their bisector, an
// inward direction b. At a convex corner e1 x e2 points the way of the face normal; the two
// branches below correct the other cases. Since m comes from the corner's own triangle, the
// corners of a bent quad can move out in different directions.
MPoint ExtrudeBevelOffset(const MObject* object, int face, int corner, float distance, const EditOption& option)
{
    const MFace& f = object->faces[face];
    const int n = f.numVertex;
    const MPoint p = object->vertices[f.index[corner]].pos;
    const MPoint e1 = object->vertices[f.index[(corner + n - 1) % n]].pos - p;
    const MPoint e2 = object->vertices[f.index[(corner + 1) % n]].pos - p;
    MPoint faceNormal;
    object->GetFaceNormal(&faceNormal, face);
    const MPoint c = e1.Cross(e2);
    MPoint m = Normalized(c);
    MPoint b = Normalized(e1 + e2);
    if (c.LengthSquared() == 0.0f) {
        // A straight corner: out along the face, in along the edge's
        // perpendicular inside the face.
        m = faceNormal;
        // Here e1 + e2 is zero or lies along the edge, so it cannot serve as the inward direction.
        b = Normalized(e2.Cross(faceNormal));
    } else if (c.Dot(faceNormal) < 0.0f) {
        // A reflex corner: the corner's own triangle faces the other way.
        m = -m;
        // The bisector of the two edges points outside the face at such a corner, so it is turned
        // round as well.
        b = -b;
    }
    MPoint o = m * distance;
    // Going d / sin(theta / 2) along the bisector ends d away from both edges: for distance 10 a
    // right angle gives 10 / 0.7071 = 14.14 and a straight corner exactly 10. An angle of 0 would
    // divide by zero, so such a corner only moves out.
    const float theta = GetVectorAngle(e1, e2);
    if (theta > 0.0f)
        o += b * (std::fabs(distance) / std::sin(theta * 0.5f));
    return LimitToAxes(o, option);
}

// Works in passes per object: add up the offsets at each vertex, make one moved copy of each
// vertex used, then build walls and tops and delete the old faces. Sharing the moved copies keeps
// neighbouring faces joined.
void ExtrudeFacesNormal(MDocument* doc, const EditOption* option, EditCallbackInfo* info, float distance,
                        bool selectSides)
{
    // The faces to select, per object in the order they were made.
    struct Made {
        int object;
        MVector<int> faces;
    };
    MPtVector<Made> made;
    bool failed = false;
    for (MObjectIterator it(doc, kIterateVisible | kIterateUnlocked); !it.IsEnd() && !failed; it.Advance()) {
        MObject* object = it.GetObject();
        if (!doc->hasSelect(it.index, 4))
            continue;
        // Comes before edgeLink is read further down; the bevel reads no links and does without
        // it.
        object->UpdateRelation(false);
        MVector<unsigned char> sel(doc);
        bool readable = false;
        if (!ReadSelectedFaces(doc, it.index, object, option->symmetry, sel, &readable)) {
            failed = true;
            break;
        }
        if (!readable)
            continue;
        // Taken before anything is added, so the loops below visit only the old vertices and faces
        // and stay within the work arrays.
        const int vertexCount = object->vertexSlots, faceCount = object->faceSlots;
        MVector<int> counts(doc), newVertex(doc);
        MVector<MPoint> sums(doc);
        Made* list = new Made{it.index, MVector<int>(doc)};
        // Add stands last, so when any of these steps fails the list has not been handed over and
        // is deleted here.
        if (!counts.SetCount(vertexCount) || !newVertex.SetCount(vertexCount) || !sums.SetCount(vertexCount) ||
            !made.Add(list)) {
            delete list;
            failed = true;
            break;
        }
        for (int v = 0; v < vertexCount; ++v) {
            counts[v] = 0;
            sums[v] = MPoint{};
            newVertex[v] = -1;
        }
        for (int f = 0; f < faceCount; ++f) {
            if (!sel[f])
                continue;
            const MFace& face = object->faces[f];
            const MPoint o = ExtrudeNormalOffset(object, f, distance, *option);
            for (int i = 0; i < face.numVertex; ++i) {
                sums[face.index[i]] += o;
                ++counts[face.index[i]];
            }
        }
        for (int v = 0; v < vertexCount && !failed; ++v) {
            if (counts[v] == 0)
                continue;
            // The mean, not the sum: at a cube corner with three selected faces and distance 9,
            // (9, 9, 9) / 3 moves the vertex by (3, 3, 3).
            const MPoint offset = counts[v] > 1 ? sums[v] / float(counts[v]) : sums[v];
            newVertex[v] = object->AddVertex(object->vertices[v].pos + offset);
            failed = newVertex[v] < 0;
        }
        for (int f = 0; f < faceCount && !failed; ++f) {
            if (!sel[f])
                continue;
            const int k = object->faces[f].numVertex;
            for (int i = 0; i < k && !failed; ++i) {
                const int j = (i + 1) % k;
                const MEdgeLink link = object->faces[f].edgeLink[i];
                // An edge shared with another selected face lies inside the moved region and gets
                // no wall. The upper bound keeps the index within sel.
                if (k >= 3 && link.face >= 0 && link.face < faceCount && sel[link.face])
                    continue;
                const int a = object->faces[f].index[i], b = object->faces[f].index[j];
                // The wall runs from a to b as the old face did, which keeps its winding
                // consistent with the neighbour across that edge. Each new corner takes the UV of
                // the old corner it was moved from.
                const int corners[4] = {newVertex[b], newVertex[a], a, b};
                const int uvs[4] = {j, i, i, j};
                const int side = AddFaceFrom(object, 4, corners, f, uvs);
                failed = side < 0;
                if (side >= 0 && selectSides)
                    failed = !list->faces.Add(side);
            }
            if (failed)
                break;
            int top[4];
            const int uvs[4] = {0, 1, 2, 3};
            for (int i = 0; i < k; ++i)
                top[i] = newVertex[object->faces[f].index[i]];
            const int topFace = AddFaceFrom(object, k, top, f, uvs);
            failed = topFace < 0 || !list->faces.Add(topFace);
            // Only a face whose top was made leaves the surface.
            if (topFace >= 0)
                object->DeleteFace(f, true);
        }
        // Reached after a failure in the loops above too, since vertices or faces may already have
        // been added.
        object->SetModified();
    }
    if (failed)
        info->errorFlags |= EditCallbackInfo::kErrorMemory;
    // Clearing any earlier would lose the selection of objects still to be read. Faces listed
    // before a shortage are selected as well.
    doc->clearSelect(15);
    for (int m = 0; m < made.GetCount(); ++m)
        for (int f : made[m]->faces)
            doc->addSelectFace(MSelectFace{made[m]->object, f}, false);
}

// Each face gets moved corners of its own and a wall on every edge, so neighbouring selected faces
// come apart. New faces can be selected during the loop because sel was read from the document
// beforehand.
void ExtrudeFacesBevel(MDocument* doc, const EditOption* option, EditCallbackInfo* info, float distance,
                       bool selectSides)
{
    bool failed = false;
    for (MObjectIterator it(doc, kIterateVisible | kIterateUnlocked); !it.IsEnd() && !failed; it.Advance()) {
        MObject* object = it.GetObject();
        if (!doc->hasSelect(it.index, 4))
            continue;
        MVector<unsigned char> sel(doc);
        bool readable = false;
        if (!ReadSelectedFaces(doc, it.index, object, option->symmetry, sel, &readable)) {
            failed = true;
            break;
        }
        if (!readable)
            continue;
        const int faceCount = object->faceSlots;
        for (int f = 0; f < faceCount && !failed; ++f) {
            const int k = object->faces[f].numVertex;
            if (!sel[f] || k <= 2)
                continue;
            int moved[4];
            for (int i = 0; i < k && !failed; ++i) {
                const MPoint p = object->vertices[object->faces[f].index[i]].pos;
                moved[i] = object->AddVertex(p + ExtrudeBevelOffset(object, f, i, distance, *option));
                failed = moved[i] < 0;
            }
            if (failed)
                break;
            const int uvs[4] = {0, 1, 2, 3};
            const int top = AddFaceFrom(object, k, moved, f, uvs);
            if (top < 0) {
                failed = true;
                break;
            }
            doc->addSelectFace(MSelectFace{it.index, top}, false);
            for (int i = 0; i < k && !failed; ++i) {
                const int j = (i + 1) % k;
                const int corners[4] = {object->faces[f].index[i], object->faces[f].index[j], moved[j], moved[i]};
                const int sideUVs[4] = {i, j, j, i};
                const int side = AddFaceFrom(object, 4, corners, f, sideUVs);
                failed = side < 0;
                if (side >= 0 && selectSides)
                    doc->addSelectFace(MSelectFace{it.index, side}, false);
            }
            // Comes after the walls, which still read corners, UVs and material from the old face.
            object->DeleteFace(f, false);
        }
        object->SetModified();
    }
    if (failed)
        info->errorFlags |= EditCallbackInfo::kErrorMemory;
}
