// The ZRObj_ functions: one mesh object for a plug-in.
#include "foundation/angle.h"
#include "foundation/matrix.h"
#include "model/document.h"
#include "model/object.h"
#include "platform/debug_output.h"
#include "plugin/plugin_support.h"
#include "plugin/plugin_handles.h"
#include "plugin/zrplugin.h"

#include <algorithm>
#include <cstring>

namespace {

// Lets a plug-in inspect and edit one mesh object: its vertices, faces, colours, modelling
// settings and transformation. A call resolves the handle, checks the vertex, face or corner index
// where it takes one, works on the MObject, and in many of the setters marks the object as
// modified. Vertices and faces live in slots that survive deletion, so the counts include dead
// entries; a zero reference count marks a deleted vertex and a zero corner count a deleted face.
// Colours and texture coordinates are kept per face corner, so the functions for a vertex colour
// search the faces.
#define ZR_OBJECT(result)                                 \
    MObject* o = ResolveObject(object, __func__);         \
    if (!o)                                               \
        return result

// The range is that of the slots, so a deleted vertex passes. Functions that need a live one look
// at refCount as well.
bool IsVertexIndex(const MObject* o, int index)
{
    return index >= 0 && index < o->vertexSlots;
}

// Deleted faces pass too; they are recognised by a numVertex of 0.
bool IsFaceIndex(const MObject* o, int index)
{
    return index >= 0 && index < o->faceSlots;
}

// A vertex index, else the debug line of format.
bool CheckVertex(const MObject* o, int index, const char* format)
{
    if (IsVertexIndex(o, index))
        return true;
    // The format has to contain exactly one integer conversion, which receives the refused index.
    ReportPluginError(format, index);
    return false;
}

bool CheckFace(const MObject* o, int index, const char* format)
{
    if (IsFaceIndex(o, index))
        return true;
    ReportPluginError(format, index);
    return false;
}

// Reads the face without testing its index, so CheckFace must succeed first; callers chain the two
// with ||. The corner must be one the face really uses: a triangle accepts 0 to 2 and refuses 3.
bool CheckCorner(const MObject* o, int face, int corner, const char* format)
{
    if (corner >= 0 && corner < 4 && corner < o->faces[face].numVertex)
        return true;
    ReportPluginError(format, corner);
    return false;
}

// The last deleted vertex ZRObj_GetVertex reported, so a loop over the
// slots reports each one once.
const MObject* gReportedObject = nullptr;
// No slot has index -1, so the starting pair matches nothing and the first deleted vertex is
// reported.
int gReportedVertex = -1;

} // namespace

extern "C" {

void ZRObj_Delete(ZRObject object)
{
    if (!object)
        return;
    MObject* o = ResolveObject(object, __func__);
    if (!o)
        return;
    // An object in a document is deleted through ZRDoc_DeleteObject; freeing it here would leave
    // the document with a dangling pointer.
    if (!IsPluginOwnedObject(object)) {
        OutputDebugStringW(L"ZRObj_Delete() : The object belongs to a document.\r\n");
        return;
    }
    // The handle is removed first, so no registered handle points to freed memory.
    ForgetPluginObject(object);
    delete o;
}

ZRObject ZRObj_Clone(ZRObject object)
{
    ZR_OBJECT(nullptr);
    MObject* clone = o->Clone();
    if (!clone)
        return nullptr;
    // The plug-in's until it adds it to a document.
    clone->document = nullptr;
    // Done before the handle exists, so a plug-in's first query on the clone already meets rebuilt
    // lists.
    clone->RebuildFaceLists();
    return MakeObjectHandle(clone);
}

ZRBOOL ZRObj_Merge(ZRObject object, ZRObject other)
{
    ZR_OBJECT(0);
    MObject* p = ResolveObject(other, __func__);
    // An object cannot be merged into itself, since it would be read and extended at the same
    // time.
    if (!p || p == o)
        return 0;
    if (!o->MergeObject(p))
        return 0;
    o->SetModified();
    return 1;
}

ZRBOOL ZRObj_Freeze(ZRObject object, int32_t flags)
{
    ZR_OBJECT(0);
    return o->Freeze(flags) ? 1 : 0;
}

void ZRObj_GetName(ZRObject object, char* buffer, int32_t size)
{
    ZR_OBJECT();
    CopyPluginText(__func__, buffer, size, o->name);
}

void ZRObj_SetName(ZRObject object, const char* name)
{
    ZR_OBJECT();
    if (!name)
        return;
    o->SetName(name);
    MarkObjectChanged(o, true);
}

int32_t ZRObj_OptimizeVertex(ZRObject object, float distance, const uint8_t* flags)
{
    ZR_OBJECT(0);
    // The result is passed back as it is, and the object counts as modified only when it is above
    // zero.
    const int merged = o->OptimizeVertex(distance, flags);
    if (merged > 0)
        o->SetModified();
    return merged;
}

ZRBOOL ZRObj_Compact(ZRObject object)
{
    ZR_OBJECT(0);
    return o->Compact(false) ? 1 : 0;
}

int32_t ZRObj_GetVertexCount(ZRObject object)
{
    ZR_OBJECT(0);
    // This is the upper bound for vertex indices, not the number of live vertices.
    // ZRObj_GetVertexArray fills this many positions.
    return o->vertexSlots;
}

void ZRObj_GetVertex(ZRObject object, int32_t index, float position[3])
{
    ZR_OBJECT();
    if (!position)
        return;
    if (!IsVertexIndex(o, index)) {
        ReportPluginError("ZRObj_GetVertex() : Invalid index[%d].\r\n", index);
        // The output is cleared on a bad index, so a caller that ignores the debug line does not
        // go on with uninitialized numbers.
        position[0] = position[1] = position[2] = 0.0f;
        return;
    }
    const MVertex& v = o->vertices[index];
    // Only the most recent report is remembered. Reading deleted vertex 7 twice in a row gives one
    // line, while reading 7, 9, 7 gives three. The stored position is returned in each case.
    if (v.refCount == 0 && (gReportedObject != o || gReportedVertex != index)) {
        gReportedObject = o;
        gReportedVertex = index;
        ReportPluginError("ZRObj_GetVertex() : The vertex[%d] has beed already deleted.\r\n", index);
    }
    position[0] = v.pos.x;
    position[1] = v.pos.y;
    position[2] = v.pos.z;
}

void ZRObj_SetVertex(ZRObject object, int32_t index, const float position[3])
{
    ZR_OBJECT();
    if (!position || !CheckVertex(o, index, "ZRObj_SetVertex() : Invalid index[%d].\r\n"))
        return;
    // Goes through SetVertexPos rather than writing pos directly, and marks the object afterwards.
    o->SetVertexPos(index, {position[0], position[1], position[2]});
    o->SetModified();
}

void ZRObj_GetVertexArray(ZRObject object, float* positions)
{
    ZR_OBJECT();
    if (!positions)
        return;
    // Deleted slots are written too, so position i always starts at 3 * i. An object with 100
    // slots needs room for 300 floats.
    for (int i = 0; i < o->vertexSlots; ++i) {
        const MPoint& p = o->vertices[i].pos;
        positions[3 * i] = p.x;
        positions[3 * i + 1] = p.y;
        positions[3 * i + 2] = p.z;
    }
}

int32_t ZRObj_AddVertex(ZRObject object, const float position[3])
{
    ZR_OBJECT(-1);
    if (!position)
        return -1;
    const int index = o->AddVertex({position[0], position[1], position[2]});
    // A negative index means nothing was added, so the object is not marked as modified.
    if (index >= 0)
        o->SetModified();
    return index;
}

ZRBOOL ZRObj_DeleteVertex(ZRObject object, int32_t index, ZRBOOL deleteFaces)
{
    ZR_OBJECT(0);
    if (!CheckVertex(o, index, "ZRObj_DeleteVertex() : Invalid index[%d].\r\n"))
        return 0;
    return o->DeleteVertex(index, deleteFaces != 0) ? 1 : 0;
}

int32_t ZRObj_GetVertexRefCount(ZRObject object, int32_t index)
{
    ZR_OBJECT(0);
    if (!CheckVertex(o, index, "ZRObj_GetVertexRefCount() : Invalid index[%d].\r\n"))
        return 0;
    // Zero stands for a deleted vertex, but it is returned for an invalid index as well.
    return o->vertices[index].refCount;
}

int32_t ZRObj_GetVertexUniqueID(ZRObject object, int32_t index)
{
    ZR_OBJECT(0);
    if (!CheckVertex(o, index, "ZRObj_GetVertexUniqueID() : Invalid index[%d].\r\n"))
        return 0;
    // A deleted slot still holds a uid, but it is not handed out; 0 is returned just as for a bad
    // index.
    if (o->vertices[index].refCount == 0) {
        ReportPluginError("ZRObj_GetVertexUniqueID() : Vertex[%d] already deleted.\r\n", index);
        return 0;
    }
    return int32_t(o->vertices[index].uid);
}

int32_t ZRObj_GetVertexIndexFromUniqueID(ZRObject object, int32_t uid)
{
    ZR_OBJECT(-1);
    return o->getVertexIndexByID(unsigned(uid));
}

int32_t ZRObj_GetVertexRelatedFaces(ZRObject object, int32_t index, int32_t* faces)
{
    ZR_OBJECT(0);
    if (!CheckVertex(o, index, "ZRObj_GetVertexRelatedFaces() : Invalid vertex[%d].\r\n"))
        return 0;
    // The lists may be shorter than the vertex slots. A vertex beyond their end is reported as
    // having no faces.
    if (index >= o->faceLists.GetCount())
        return 0;
    const MRelateFaceForVertex& list = o->faceLists[index];
    // Passing null first gives the count, so a plug-in can allocate an array of that size and call
    // again. The size of the array is not known here.
    if (faces)
        std::memcpy(faces, list.faces(), sizeof(int32_t) * size_t(list.count));
    return list.count;
}

uint32_t ZRObj_GetVertexColor(ZRObject object, int32_t index)
{
    ZR_OBJECT(0);
    if (!CheckVertex(o, index, "ZRObj_GetVertexColor() : Invalid index[%d].\r\n"))
        return 0;
    // A vertex has no colour of its own, so the first corner found in slot order answers. If faces
    // 2 and 5 colour the vertex differently, face 2 wins; a vertex used by no face gives 0.
    for (int f = 0; f < o->faceSlots; ++f) {
        const MFace& face = o->faces[f];
        for (int c = 0; c < face.numVertex; ++c)
            if (face.index[c] == index)
                return face.color[c];
    }
    return 0;
}

void ZRObj_SetVertexColor(ZRObject object, int32_t index, uint32_t color)
{
    ZR_OBJECT();
    if (!CheckVertex(o, index, "ZRObj_SetVertexColor() : Invalid index[%d].\r\n"))
        return;
    // Writes every corner that uses the vertex, so the getter's first match agrees with all the
    // others afterwards. Different colours the corners had before are lost.
    for (int f = 0; f < o->faceSlots; ++f) {
        MFace& face = o->faces[f];
        for (int c = 0; c < face.numVertex; ++c)
            if (face.index[c] == index)
                face.color[c] = color;
    }
    o->SetModified();
}

float ZRObj_GetVertexWeight(ZRObject object, int32_t index)
{
    ZR_OBJECT(0.0f);
    if (!CheckVertex(o, index, "ZRObj_GetVertexWeight() : Invalid index[%d].\r\n"))
        return 0.0f;
    return o->vertices[index].weight;
}

void ZRObj_SetVertexWeight(ZRObject object, int32_t index, float weight)
{
    ZR_OBJECT();
    if (!CheckVertex(o, index, "ZRObj_SetVertexWeight() : Invalid index[%d].\r\n"))
        return;
    o->vertices[index].weight = weight;
    o->SetModified();
}

void ZRObj_CopyVertexAttribute(ZRObject object, int32_t index, ZRObject source, int32_t sourceIndex)
{
    ZR_OBJECT();
    MObject* s = ResolveObject(source, __func__);
    // The source is resolved before the indices are checked, because the second check reads its
    // slot count. Nothing is copied unless all three tests pass.
    if (!s || !CheckVertex(o, index, "ZRObj_CopyVertexAttribute() : Invalid index[%d].\r\n") ||
        !CheckVertex(s, sourceIndex, "ZRObj_CopyVertexAttribute() : Invalid source index[%d].\r\n"))
        return;
    MVertex& v = o->vertices[index];
    const MVertex& from = s->vertices[sourceIndex];
    // Weight, hidden and fixed are the whole of the copy. Position, unique id and reference count
    // stay, since they tie the vertex to its own mesh.
    v.weight = from.weight;
    v.hidden = from.hidden;
    v.fixed = from.fixed;
    o->SetModified();
}

int32_t ZRObj_GetFaceCount(ZRObject object)
{
    ZR_OBJECT(0);
    return o->faceSlots;
}

int32_t ZRObj_GetFacePointCount(ZRObject object, int32_t face)
{
    ZR_OBJECT(0);
    if (!CheckFace(o, face, "ZRObj_GetFacePointCount() : Invalid index[%d].\r\n"))
        return 0;
    // A deleted face is a valid index and returns 0, which is how a plug-in looping over the slots
    // can skip it.
    return o->faces[face].numVertex;
}

void ZRObj_GetFacePointArray(ZRObject object, int32_t face, int32_t* vertices)
{
    ZR_OBJECT();
    if (!vertices || !CheckFace(o, face, "ZRObj_GetFacePointArray() : Invalid index[%d].\r\n"))
        return;
    const MFace& f = o->faces[face];
    // Writes as many indices as the face has corners, so four entries are enough for a triangle or
    // a quad. A deleted face writes none.
    for (int c = 0; c < f.numVertex; ++c)
        vertices[c] = f.index[c];
}

void ZRObj_GetFaceCoordinateArray(ZRObject object, int32_t face, float* uvs)
{
    ZR_OBJECT();
    if (!uvs || !CheckFace(o, face, "ZRObj_GetFaceCoordinateArray() : Invalid index[%d].\r\n"))
        return;
    const MFace& f = o->faces[face];
    // Coordinates are stored in pairs, so corner 2 goes to entries 4 and 5 and a quad needs eight
    // floats.
    for (int c = 0; c < f.numVertex; ++c) {
        uvs[2 * c] = f.uv[c].u;
        uvs[2 * c + 1] = f.uv[c].v;
    }
}

void ZRObj_SetFaceCoordinateArray(ZRObject object, int32_t face, const float* uvs)
{
    ZR_OBJECT();
    if (!uvs || !CheckFace(o, face, "ZRObj_SetFaceCoordinateArray() : Invalid index[%d].\r\n"))
        return;
    MFace& f = o->faces[face];
    // Reads two floats per corner in the layout the getter writes, so an array obtained there can
    // be edited and passed straight back.
    for (int c = 0; c < f.numVertex; ++c)
        f.uv[c] = {uvs[2 * c], uvs[2 * c + 1]};
    o->SetModified();
}

int32_t ZRObj_GetFaceMaterial(ZRObject object, int32_t face)
{
    ZR_OBJECT(-1);
    if (!CheckFace(o, face, "ZRObj_GetFaceMaterial() : Invalid index[%d].\r\n"))
        return -1;
    // The index is returned as stored, without asking whether a document has such a material.
    return o->faces[face].material;
}

void ZRObj_SetFaceMaterial(ZRObject object, int32_t face, int32_t material)
{
    ZR_OBJECT();
    if (!CheckFace(o, face, "ZRObj_SetFaceMaterial() : Invalid index[%d].\r\n"))
        return;
    o->faces[face].material = material;
    o->SetModified();
}

int32_t ZRObj_GetFaceUniqueID(ZRObject object, int32_t face)
{
    ZR_OBJECT(0);
    if (!CheckFace(o, face, "ZRObj_GetFaceUniqueID() : Invalid index[%d].\r\n"))
        return 0;
    // A deleted face gets a debug line and 0, although its slot still holds a uid.
    if (o->faces[face].numVertex == 0) {
        ReportPluginError("ZRObj_GetFaceUniqueID() : Face[%d] already deleted.\r\n", face);
        return 0;
    }
    return int32_t(o->faces[face].uid);
}

int32_t ZRObj_GetFaceIndexFromUniqueID(ZRObject object, int32_t uid)
{
    ZR_OBJECT(-1);
    return o->getFaceIndexByID(unsigned(uid));
}

uint32_t ZRObj_GetFaceVertexColor(ZRObject object, int32_t face, int32_t corner)
{
    ZR_OBJECT(0);
    // The order matters: the corner check reads the face, so the face index has to be proved
    // first.
    if (!CheckFace(o, face, "ZRObj_GetFaceVertexColor() : Invalid index[%d].\r\n") ||
        !CheckCorner(o, face, corner, "ZRObj_GetFaceVertexColor() : Invalid corner[%d].\r\n"))
        return 0;
    return o->faces[face].color[corner];
}

void ZRObj_SetFaceVertexColor(ZRObject object, int32_t face, int32_t corner, uint32_t color)
{
    ZR_OBJECT();
    if (!CheckFace(o, face, "ZRObj_SetFaceVertexColor() : Invalid index[%d].\r\n") ||
        !CheckCorner(o, face, corner, "ZRObj_SetFaceVertexColor() : Invalid corner[%d].\r\n"))
        return;
    o->faces[face].color[corner] = color;
    o->SetModified();
}

ZRBOOL ZRObj_GetFaceVisible(ZRObject object, int32_t face)
{
    ZR_OBJECT(0);
    if (!CheckFace(o, face, "ZRObj_GetFaceVisible() : Invalid index[%d].\r\n"))
        return 0;
    return o->faces[face].hidden ? 0 : 1;
}

void ZRObj_SetFaceVisible(ZRObject object, int32_t face, ZRBOOL visible)
{
    ZR_OBJECT();
    if (!CheckFace(o, face, "ZRObj_SetFaceVisible() : Invalid index[%d].\r\n"))
        return;
    // The mesh stores the opposite sense, hidden, so the flag is inverted here and in the getter.
    // Any nonzero value means visible.
    o->faces[face].hidden = visible ? 0 : 1;
    o->SetModified();
}

int32_t ZRObj_AddFace(ZRObject object, int32_t count, const int32_t* vertices)
{
    ZR_OBJECT(-1);
    if (!vertices || count < 1 || count > 4)
        return -1;
    // All corners are tested before AddFace, so a refused call leaves the mesh unchanged. An index
    // outside the slots gets a debug line, while a vertex with refCount 0 is refused silently.
    for (int c = 0; c < count; ++c)
        if (!CheckVertex(o, vertices[c], "ZRObj_AddFace() : Invalid vertex[%d].\r\n") ||
            o->vertices[vertices[c]].refCount == 0)
            return -1;
    const int index = o->AddFace(count, vertices);
    if (index >= 0)
        o->SetModified();
    return index;
}

ZRBOOL ZRObj_DeleteFace(ZRObject object, int32_t face, ZRBOOL deleteVertices)
{
    ZR_OBJECT(0);
    if (!CheckFace(o, face, "ZRObj_DeleteFace() : Invalid index[%d].\r\n"))
        return 0;
    // deleteVertices is reduced to a bool and decides with DeleteFace what becomes of the corners'
    // vertices.
    return o->DeleteFace(face, deleteVertices != 0) ? 1 : 0;
}

ZRBOOL ZRObj_InvertFace(ZRObject object, int32_t face)
{
    ZR_OBJECT(0);
    if (!CheckFace(o, face, "ZRObj_InvertFace() : Invalid index[%d].\r\n"))
        return 0;
    return o->InvertFace(face) ? 1 : 0;
}

int32_t ZRObj_GetVisible(ZRObject object)
{
    ZR_OBJECT(0);
    return o->visible;
}

void ZRObj_SetVisible(ZRObject object, int32_t visible)
{
    ZR_OBJECT();
    // Only the low four bits are kept: 0x1F is stored as 0x0F, and 0x10 becomes 0.
    o->visible = uint8_t(visible & 0x0F);
    MarkObjectChanged(o, true);
}

int32_t ZRObj_GetPatchType(ZRObject object)
{
    ZR_OBJECT(0);
    return o->patchType;
}

void ZRObj_SetPatchType(ZRObject object, int32_t type)
{
    ZR_OBJECT();
    // Types outside 0 to 3 are ignored and the old one stays, so the narrowing to a byte loses
    // nothing.
    if (type >= 0 && type <= 3)
        o->patchType = uint8_t(type);
}

int32_t ZRObj_GetPatchSegment(ZRObject object)
{
    ZR_OBJECT(0);
    return o->patchSegment;
}

void ZRObj_SetPatchSegment(ZRObject object, int32_t segments)
{
    ZR_OBJECT();
    // Zero and negative counts are ignored and leave the present division as it is.
    if (segments > 0)
        o->SetPatchSegment(segments);
}

int32_t ZRObj_GetShading(ZRObject object)
{
    ZR_OBJECT(0);
    return o->shading;
}

void ZRObj_SetShading(ZRObject object, int32_t shading)
{
    ZR_OBJECT();
    o->shading = uint8_t(shading);
}

float ZRObj_GetSmoothAngle(ZRObject object)
{
    ZR_OBJECT(0.0f);
    return o->smoothAngle;
}

void ZRObj_SetSmoothAngle(ZRObject object, float degrees)
{
    ZR_OBJECT();
    o->SetSmoothAngle(degrees);
    o->SetModified();
}

// Makes a getter and a setter for a setting held in one byte. The setter keeps the low eight bits,
// so 256 is stored as 0 and the getter then returns 0. The object is marked as modified even if
// the value was the same.
#define ZR_BYTE_SETTING(Name, field)                     \
    int32_t ZRObj_Get##Name(ZRObject object)             \
    {                                                    \
        ZR_OBJECT(0);                                    \
        return o->field;                                 \
    }                                                    \
    void ZRObj_Set##Name(ZRObject object, int32_t value) \
    {                                                    \
        ZR_OBJECT();                                     \
        o->field = uint8_t(value);                       \
        o->SetModified();                                \
    }

ZR_BYTE_SETTING(MirrorType, mirrorType)
ZR_BYTE_SETTING(MirrorAxis, mirrorAxis)
ZR_BYTE_SETTING(LatheType, latheType)
ZR_BYTE_SETTING(LatheAxis, latheAxis)

float ZRObj_GetMirrorDistance(ZRObject object)
{
    ZR_OBJECT(0.0f);
    return o->mirrorDistance;
}

void ZRObj_SetMirrorDistance(ZRObject object, float distance)
{
    ZR_OBJECT();
    o->mirrorDistance = distance;
    o->SetModified();
}

int32_t ZRObj_GetLatheSegment(ZRObject object)
{
    ZR_OBJECT(0);
    return o->latheSegment;
}

void ZRObj_SetLatheSegment(ZRObject object, int32_t segments)
{
    ZR_OBJECT();
    o->latheSegment = segments;
    o->SetModified();
}

int32_t ZRObj_GetIntValue(ZRObject object, int32_t id)
{
    ZR_OBJECT(0);
    // Id 260 can only be read; ZRObj_SetIntValue treats it as unknown. An unknown id returns 0,
    // which several ids can return as a real value.
    switch (id) {
    case 257: return o->depth;
    case 258: return o->folding;
    case 259: return o->lock ? 1 : 0;
    case 260: return int32_t(o->uid);
    case 261: return o->type;
    case 513: return o->colorValid;
    default:
        OutputDebugStringW(L"ZRObj_GetIntValue() : Unknown type id.\r\n");
        return 0;
    }
}

void ZRObj_SetIntValue(ZRObject object, int32_t id, int32_t value)
{
    ZR_OBJECT();
    switch (id) {
    case 257: {
        MDocument* doc = o->document;
        // Depth has meaning only within a document's list, so an object that is in none is left
        // unchanged.
        const int slot = doc ? doc->getObjectIndex(o) : -1;
        if (slot < 0)
            return;
        // At most one level below the nearest object before it.
        int depth = value < 0 ? 0 : value;
        // Searches backwards over empty slots for the nearest object. If that one has depth 1, a
        // request for 5 is cut to 2, while a request for 0 stays 0.
        for (int i = slot - 1; i >= 0; --i) {
            if (doc->objects[i]) {
                depth = std::min(depth, doc->objects[i]->depth + 1);
                break;
            }
        }
        o->depth = depth;
        doc->objectListChanged = true;
        return;
    }
    case 258:
        // Any nonzero value is stored as 1, here and for the lock below.
        o->folding = value ? 1 : 0;
        MarkObjectChanged(o, true);
        return;
    case 259:
        o->lock = value ? 1 : 0;
        MarkObjectChanged(o, true);
        return;
    case 261:
        o->SetType(uint8_t(value));
        return;
    case 513:
        o->colorValid = value;
        MarkObjectChanged(o, true);
        return;
    default:
        OutputDebugStringW(L"ZRObj_SetIntValue() : Unknown type id.\r\n");
    }
}

void ZRObj_GetFloatArray(ZRObject object, int32_t id, float* values)
{
    ZR_OBJECT();
    if (!values)
        return;
    auto put3 = [values](const MPoint& p) {
        values[0] = p.x;
        values[1] = p.y;
        values[2] = p.z;
    };
    // The room needed depends on the id: three floats for 769 to 771, and a whole matrix of 16 for
    // 772 and 773.
    switch (id) {
    case 513:
        o->GetObjectColor(values);
        return;
    case 769: put3(o->scaling); return;
    case 770:
        values[0] = o->rotation.head;
        values[1] = o->rotation.pitch;
        values[2] = o->rotation.bank;
        return;
    case 771: put3(o->translation); return;
    case 772:
    case 773: {
        const ZRMatrix m = (id == 772 ? o->localMatrix : o->localInverse).GetFloatMatrix();
        std::memcpy(values, m.m, sizeof m.m);
        return;
    }
    default:
        OutputDebugStringW(L"ZRObj_GetFloatArray() : Unknown type id.\r\n");
    }
}

void ZRObj_SetFloatArray(ZRObject object, int32_t id, const float* values)
{
    ZR_OBJECT();
    if (!values)
        return;
    // Three floats are read before the id is examined, so values must hold at least that many for
    // any id; 772 reads a full matrix.
    const MPoint p{values[0], values[1], values[2]};
    switch (id) {
    case 513: o->SetObjectColor(values); break;
    case 769: o->SetScaling(p); break;
    case 770: o->SetRotation(ZRAngle(values[0], values[1], values[2], 0)); break;
    case 771: o->SetTranslation(p); break;
    case 772: {
        ZRMatrix m;
        std::memcpy(m.m, values, sizeof m.m);
        // The matrix is taken apart and only scaling, rotation and translation are kept. Shear has
        // no place among these three, so reading 772 back need not return the matrix that was set.
        o->SetTransform(m.GetScaling(), m.GetRotation(), m.GetTranslation());
        break;
    }
    case 773:
        OutputDebugStringW(L"ZRObj_SetFloatArray() : ZROBJ_ID_LOCAL_INVERSE_MATRIX is unsupported.\r\n");
        return;
    default:
        OutputDebugStringW(L"ZRObj_SetFloatArray() : Unknown type id.\r\n");
        return;
    }
    // Reached only after a value was stored, because the unsupported inverse matrix and unknown
    // ids return from inside the switch.
    o->SetModified();
}

} // extern "C"
