// The ZRDoc_ and ZRScene_ functions: the document and its scenes for a
// plug-in.
#include "app/application.h"
#include "foundation/angle.h"
#include "foundation/matrix.h"
#include "foundation/text_encoding.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "platform/debug_output.h"
#include "plugin/plugin_support.h"
#include "plugin/plugin_handles.h"
#include "plugin/zrplugin.h"

#include <cmath>
#include <cstring>

namespace {

// Lets a plug-in read and change a document and its scenes through handles. The exported functions
// first resolve their handle with one of two macros, which return a neutral value when that fails,
// and then work on the MDocument or MScene behind it. Objects and materials change owner on the
// way in: the document takes them first, and only a successful add marks the handle as adopted.
// Scene values share one function that picks by id whether to read or write, and some ids reach
// through the scene to its document's light and ambient colour.
#define ZR_DOCUMENT(result)                                \
    MDocument* d = ResolveDocument(document, __func__);    \
    if (!d)                                                \
        return result

// Declares s in the caller's body, so it stands once, ahead of any use of s, in a function whose
// parameter is called scene. An empty argument yields the plain return that void functions need.
#define ZR_SCENE(result)                                   \
    MScene* s = ResolveScene(scene, __func__);             \
    if (!s)                                                \
        return result

// The vector (0,3,4) has length 5 and becomes (0, 0.6, 0.8). A zero vector comes back as it is,
// which avoids a division by zero.
MPoint NormalizedOrZero(MPoint v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length > 0.0f)
        v = {v.x / length, v.y / length, v.z / length};
    return v;
}

// Built from the three angles alone, without a translation, so it suits directions. FloatValue
// applies it when a light direction is written and its inverse when one is read, which keeps the
// two in step.
ZRMatrix SceneRotation(const MScene* s)
{
    ZRMatrix r;
    r.SetRotation(ZRAngle(s->head, s->pitch, s->bank, kAngleRadians));
    return r;
}

} // namespace

extern "C" {

int32_t ZRDoc_GetObjectCount(ZRDocument document)
{
    ZR_DOCUMENT(0);
    // Counts slots of the list, the same bound ZRDoc_GetObject tests its index against.
    return d->objectCount;
}

ZRObject ZRDoc_GetObject(ZRDocument document, int32_t index)
{
    ZR_DOCUMENT(nullptr);
    if (index < 0 || index >= d->objectCount)
        return nullptr;
    return MakeObjectHandle(d->objects[index]);
}

int32_t ZRDoc_GetCurrentObjectIndex(ZRDocument document)
{
    ZR_DOCUMENT(-1);
    return d->currentObject;
}

void ZRDoc_SetCurrentObjectIndex(ZRDocument document, int32_t index)
{
    ZR_DOCUMENT();
    // An index outside the list becomes -1, so the document is not given a position past its end.
    d->setCurrentObjectIndex(index >= 0 && index < d->objectCount ? index : -1);
}

namespace {

// Only an object the plug-in owns may go into a document: one that a
// document holds would get two owners.
MObject* AdoptableObject(ZRObject object, const char* function)
{
    MObject* o = ResolveObject(object, function);
    if (!o)
        return nullptr;
    // Ownership is asked of the handle, not of the object, so the handle must still be registered
    // as the plug-in's at this point.
    if (!IsPluginOwnedObject(object)) {
        ReportPluginError((std::string(function) + "() : The object belongs to a document.\r\n").c_str());
        return nullptr;
    }
    return o;
}

} // namespace

int32_t ZRDoc_AddObject(ZRDocument document, ZRObject object)
{
    ZR_DOCUMENT(-1);
    MObject* o = ResolveObject(object, __func__);
    // Adding an object this document already holds is no error: its present index comes back and
    // nothing changes. The test has to come before AdoptableObject, which would refuse such an
    // object.
    if (o && !IsPluginOwnedObject(object) && o->document == d && d->getObjectIndex(o) >= 0)
        return d->getObjectIndex(o);
    o = AdoptableObject(object, __func__);
    if (!o)
        return -1;
    const int index = d->addObject(o, nullptr, false);
    // Ownership moves only after the document has accepted the object. On a negative index the
    // handle stays the plug-in's, and ZRObj_Delete still takes it.
    if (index >= 0) {
        AdoptPluginObject(object);
        d->objectListChanged = true;
    }
    return index;
}

int32_t ZRDoc_InsertObject(ZRDocument document, ZRObject object, ZRObject reference)
{
    ZR_DOCUMENT(-1);
    MObject* o = AdoptableObject(object, __func__);
    if (!o)
        return -1;
    MObject* r = reference ? ResolveObject(reference, __func__) : nullptr;
    // A null reference is allowed and passed on as null, but one that was given has to resolve and
    // belong to this document. Otherwise the insertion is refused before anything changes.
    if (reference && (!r || r->document != d))
        return -1;
    const int index = d->addObject(o, r, true);
    if (index >= 0) {
        AdoptPluginObject(object);
        d->objectListChanged = true;
    }
    return index;
}

ZRBOOL ZRDoc_DeleteObject(ZRDocument document, int32_t index)
{
    ZR_DOCUMENT(0);
    return d->deleteObject(index) ? 1 : 0;
}

int32_t ZRDoc_GetObjectIndex(ZRDocument document, ZRObject object)
{
    ZR_DOCUMENT(-1);
    // A null object gives -1 without being resolved, and so does an object of another document.
    MObject* o = object ? ResolveObject(object, __func__) : nullptr;
    if (!o || o->document != d)
        return -1;
    return d->getObjectIndex(o);
}

int32_t ZRDoc_GetMaterialCount(ZRDocument document)
{
    ZR_DOCUMENT(0);
    return d->materialCount;
}

ZRMaterial ZRDoc_GetMaterial(ZRDocument document, int32_t index)
{
    ZR_DOCUMENT(nullptr);
    // A slot inside the range can still fail isValidMaterial, so a plug-in looping up to the
    // material count has to expect null handles.
    if (index < 0 || index >= d->materialCount || !d->isValidMaterial(index))
        return nullptr;
    return MakeMaterialHandle(d->getMaterial(index, false), index);
}

int32_t ZRDoc_GetCurrentMaterialIndex(ZRDocument document)
{
    ZR_DOCUMENT(-1);
    return d->currentMaterial;
}

void ZRDoc_SetCurrentMaterialIndex(ZRDocument document, int32_t index)
{
    ZR_DOCUMENT();
    d->setCurrentMaterialIndex(index >= 0 && index < d->materialCount ? index : -1);
}

int32_t ZRDoc_AddMaterial(ZRDocument document, ZRMaterial material)
{
    ZR_DOCUMENT(-1);
    MMaterial* m = ResolveMaterial(material, __func__);
    if (!m)
        return -1;
    // A material the plug-in does not own may already be in this document; the search then returns
    // its index and adds nothing. One held elsewhere is refused, as it would end up with two
    // owners.
    if (!IsPluginOwnedMaterial(material)) {
        for (int i = 0; i < d->materialCount; ++i)
            if (d->materials[i] == m)
                return i;
        OutputDebugStringW(L"ZRDoc_AddMaterial() : The material belongs to another document.\r\n");
        return -1;
    }
    const int index = d->addMaterial(m);
    // As with objects, the handle is adopted only after a successful add, so a refused material
    // remains the plug-in's to delete.
    if (index >= 0) {
        AdoptPluginMaterial(material);
        d->materialListChanged = true;
    }
    return index;
}

ZRBOOL ZRDoc_DeleteMaterial(ZRDocument document, int32_t index)
{
    ZR_DOCUMENT(0);
    if (index < 0 || index >= d->materialCount)
        return 0;
    return d->deleteMaterial(index) ? 1 : 0;
}

ZRBOOL ZRDoc_FindMappingFile(ZRDocument document, char* buffer, int32_t size, const char* fileName, int32_t kind)
{
    ZR_DOCUMENT(0);
    if (!buffer || size < 1 || !fileName)
        return 0;
    std::wstring path;
    // The converted path is copied only if it fits together with its null. A file not found and a
    // buffer too small both give 0 and leave the buffer alone.
    if (!d->FileMappingFile(path, AnsiToWide(fileName).c_str(), kind))
        return 0;
    const std::string ansi = WideToAnsi(path.c_str());
    if (ansi.size() + 1 > size_t(size))
        return 0;
    std::memcpy(buffer, ansi.c_str(), ansi.size() + 1);
    return 1;
}

void ZRDoc_Compact(ZRDocument document)
{
    ZR_DOCUMENT();
    d->Compact(false);
}

ZRBOOL ZRDoc_ClearSelect(ZRDocument document, int32_t flags)
{
    ZR_DOCUMENT(0);
    return d->clearSelect(flags) ? 1 : 0;
}

// ZR_UNDO_ARG is expanded where this macro is used, not here, so one body serves methods with and
// without the undo flag. While it is defined as ", false", the AddSelectVertex line calls
// d->addSelectVertex(MSelectVertex{object, vertex}, false).
#define ZR_SELECT_VERTEX(Name, call)                                                   \
    ZRBOOL ZRDoc_##Name(ZRDocument document, int32_t object, int32_t vertex)           \
    {                                                                                  \
        ZR_DOCUMENT(0);                                                                \
        return d->call(MSelectVertex{object, vertex} ZR_UNDO_ARG) ? 1 : 0;              \
    }
#define ZR_SELECT_FACE(Name, call)                                                     \
    ZRBOOL ZRDoc_##Name(ZRDocument document, int32_t object, int32_t face)             \
    {                                                                                  \
        ZR_DOCUMENT(0);                                                                \
        return d->call(MSelectFace{object, face} ZR_UNDO_ARG) ? 1 : 0;                  \
    }
// Lines and UV vertices are both addressed by object, face and corner, so the record type is a
// parameter that selects which one is built.
#define ZR_SELECT_CORNER(Name, call, Record)                                           \
    ZRBOOL ZRDoc_##Name(ZRDocument document, int32_t object, int32_t face, int32_t corner) \
    {                                                                                  \
        ZR_DOCUMENT(0);                                                                \
        return d->call(Record{object, face, corner} ZR_UNDO_ARG) ? 1 : 0;               \
    }

// The selection functions leave the undo snapshot alone.
#define ZR_UNDO_ARG , false
// These uses pass false for undo. The argument is then redefined as empty, because the query
// methods further down take the record alone.
ZR_SELECT_VERTEX(AddSelectVertex, addSelectVertex)
ZR_SELECT_VERTEX(DeleteSelectVertex, deleteSelectVertex)
ZR_SELECT_FACE(AddSelectFace, addSelectFace)
ZR_SELECT_FACE(DeleteSelectFace, deleteSelectFace)
ZR_SELECT_CORNER(AddSelectLine, addSelectLine, MSelectLine)
ZR_SELECT_CORNER(DeleteSelectLine, deleteSelectLine, MSelectLine)
ZR_SELECT_CORNER(AddSelectUVVertex, addSelectUVVertex, MSelectUVVertex)
ZR_SELECT_CORNER(DeleteSelectUVVertex, deleteSelectUVVertex, MSelectUVVertex)
#undef ZR_UNDO_ARG
#define ZR_UNDO_ARG
ZR_SELECT_VERTEX(IsSelectVertex, isSelectVertex)
ZR_SELECT_FACE(IsSelectFace, isSelectFace)
ZR_SELECT_CORNER(IsSelectLine, isSelectLine, MSelectLine)
ZR_SELECT_CORNER(IsSelectUVVertex, isSelectUVVertex, MSelectUVVertex)
#undef ZR_UNDO_ARG

ZRScene ZRDoc_GetScene(ZRDocument document, int32_t view)
{
    ZR_DOCUMENT(nullptr);
    // Asking for a scene has a side effect: the view becomes the document's current one and stays
    // so after the call. A view the document refuses gives null.
    if (!d->setCurrentView(view))
        return nullptr;
    return MakeSceneHandle(d->currentScene);
}

namespace {

// An object of the document, else null with the handle's debug line.
MObject* ObjectOf(MDocument* d, ZRObject object, const char* function)
{
    MObject* o = ResolveObject(object, function);
    return o && o->document == d ? o : nullptr;
}

} // namespace

ZRObject ZRDoc_GetParentObject(ZRDocument document, ZRObject object)
{
    ZR_DOCUMENT(nullptr);
    // An object of another document is treated like an invalid handle, so its parent is not looked
    // up in the wrong tree.
    MObject* o = ObjectOf(d, object, __func__);
    return o ? MakeObjectHandle(d->getParentObject(o)) : nullptr;
}

int32_t ZRDoc_GetChildObjectCount(ZRDocument document, ZRObject object)
{
    ZR_DOCUMENT(0);
    MObject* o = ObjectOf(d, object, __func__);
    if (!o)
        return 0;
    MVector<MObject*> children;
    // The list is built only for its length and then dropped. A negative result is reported as no
    // children.
    const int count = d->getChildObjects(o, children, false);
    return count < 0 ? 0 : count;
}

ZRObject ZRDoc_GetChildObject(ZRDocument document, ZRObject object, int32_t index)
{
    ZR_DOCUMENT(nullptr);
    MObject* o = ObjectOf(d, object, __func__);
    if (!o)
        return nullptr;
    MVector<MObject*> children;
    // Collected with the same arguments as in the count function, so the indices agree as long as
    // the object tree is not changed between the calls. The list is rebuilt on each call.
    const int count = d->getChildObjects(o, children, false);
    if (index < 0 || index >= count)
        return nullptr;
    return MakeObjectHandle(children[index]);
}

void ZRDoc_GetGlobalMatrix(ZRDocument document, ZRObject object, float matrix[16])
{
    ZR_DOCUMENT();
    MObject* o = ResolveObject(object, __func__);
    // The buffer has to offer room for 16 floats; with a null one nothing is computed.
    if (o && matrix)
        d->getGlobalMatrix(matrix, o);
}

void ZRDoc_GetGlobalInverseMatrix(ZRDocument document, ZRObject object, float matrix[16])
{
    ZR_DOCUMENT();
    MObject* o = ResolveObject(object, __func__);
    if (o && matrix)
        d->getGlobalInverseMatrix(matrix, o);
}

void ZRScene_InitSize(ZRScene scene, int32_t width, int32_t height)
{
    ZR_SCENE();
    s->InitSize(width, height);
}

void ZRScene_GetProjMatrix(ZRScene scene, float matrix[16])
{
    ZR_SCENE();
    if (!matrix)
        return;
    ZRMatrix m;
    s->GetProjMatrix(m);
    // Turns pixel scaling into a range of -1 to 1 across the window. At width 800 the factor is 2
    // / 800 = 0.0025, so an entry of 400 becomes 1. A width or height of zero leaves its entry
    // alone instead of dividing by it.
    if (s->width > 0)
        m.m[0] *= 2.0f / float(s->width);
    if (s->height > 0)
        m.m[5] *= 2.0f / float(s->height);
    std::memcpy(matrix, m.m, sizeof m.m);
}

void ZRScene_GetViewMatrix(ZRScene scene, float matrix[16])
{
    ZR_SCENE();
    if (matrix)
        std::memcpy(matrix, s->viewMatrix.m, sizeof s->viewMatrix.m);
}

void ZRScene_FloatValue(ZRScene scene, int32_t id, float* values)
{
    ZR_SCENE();
    if (!values)
        return;
    auto put = [values](const MPoint& p) {
        values[0] = p.x;
        values[1] = p.y;
        values[2] = p.z;
    };
    // Three floats are read before the id is looked at, so even the ids that use one value need
    // three readable ones. Ids 515 and 769 use six, and 768 uses seven.
    const MPoint in{values[0], values[1], values[2]};
    MDocument* d = s->document;
    switch (id) {
    case 257: put(s->GetCameraPos()); return;
    case 258: {
        // The scene keeps its angles in radians, hence the unit given here, whereas id 514 takes
        // its input in degrees.
        const ZRAngle a(s->head, s->pitch, s->bank, kAngleRadians);
        values[0] = a.head;
        values[1] = a.pitch;
        values[2] = a.bank;
        return;
    }
    case 259: put(s->GetLookAtPos()); return;
    case 260: put(s->rotationCenter); return;
    case 261: values[0] = s->GetFOV(); return;
    // Undoes the scene's rotation on the stored direction, then normalizes and negates it. With no
    // rotation a stored (0,0,2) reads as (0,0,-1).
    case 262: {
        ZRMatrix inverse;
        ZRMatrix::GetRigidInverse(SceneRotation(s), inverse);
        MPoint v;
        ZRMatrix::TransformVector(v, inverse, d->lightDirections[0]);
        v = NormalizedOrZero(v);
        put({-v.x, -v.y, -v.z});
        return;
    }
    case 263: put({d->ambientColor[0], d->ambientColor[1], d->ambientColor[2]}); return;
    case 513: s->SetCameraPos(in); return;
    case 514: s->SetCameraAngle(ZRAngle(in.x, in.y, in.z, kAngleDegrees)); return;
    case 515: s->SetLookAtPos(in, {values[3], values[4], values[5]}); return;
    case 516: s->SetRotationCenter(in); return;
    case 517: s->SetFOV(values[0]); return;
    // The reverse of 262: negate and normalize first, then rotate. Without rotation an input of
    // (0,0,-4) is stored as (0,0,1) and reads back as (0,0,-1), so the length is lost but the
    // direction survives.
    case 518: {
        MPoint v = NormalizedOrZero({-in.x, -in.y, -in.z});
        MPoint turned;
        ZRMatrix::TransformVector(turned, SceneRotation(s), v);
        d->lightDirections[0] = turned;
        d->setSceneModified();
        // The light can change without the user touching the panel, so the panel is told; there
        // may be no main window to tell.
        if (MMainWindowAccess* window = MApplication::GetInstance()->GetMainWindow())
            window->UpdateLightPanel();
        return;
    }
    case 519:
        d->ambientColor[0] = in.x;
        d->ambientColor[1] = in.y;
        d->ambientColor[2] = in.z;
        d->setSceneModified();
        return;
    // Moves the origin from the centre of the view to its corner and turns Y downwards. With the
    // centre at (400,300), a projected (50,20) becomes (450,280). The input stays in slots 0 to 2
    // and the results follow it.
    case 768: {
        MPoint view, screen;
        float w = 0.0f;
        s->WorldToScreenW(in, &view, &screen, &w);
        values[3] = float(s->centerX) + screen.x;
        values[4] = float(s->centerY) - screen.y;
        values[5] = screen.z;
        values[6] = w;
        return;
    }
    case 769: {
        // Reverses the shift and flip of 768: (450,280) with the centre at (400,300) goes back to
        // (50,20). The third input value passes through as the depth.
        const MPoint screen{in.x - float(s->centerX), float(s->centerY) - in.y, in.z};
        const MPoint world = s->ViewToWorld(s->ScreenToView(screen));
        values[3] = world.x;
        values[4] = world.y;
        values[5] = world.z;
        return;
    }
    default:
        OutputDebugStringW(L"ZRScene_FloatValue() : Unknown type id.\r\n");
    }
}

ZRBOOL ZRScene_GetVisibleFace(ZRScene scene, ZRObject object, ZRBOOL* flags)
{
    ZR_SCENE(0);
    MObject* o = ResolveObject(object, __func__);
    if (!o || !flags)
        return 0;
    MDocument* main = MApplication::GetInstance()->GetDocument();
    // The display switches belong to panes of the main window, so only a scene of the
    // application's own document can be answered for.
    if (!main || s->document != main)
        return 0;
    const int view = main->getSceneIndex(s);
    if (view < 0)
        return 0;
    bool switches[6] = {};
    bool frontOnly = false;
    // Without a window, or when the pane gives no switches, frontOnly stays false and facing plays
    // no part.
    if (MMainWindowAccess* window = MApplication::GetInstance()->GetMainWindow())
        if (window->GetPaneDisplaySwitches(view, switches))
            frontOnly = switches[4];
    // One flag is written for each face slot, deleted and hidden ones included, so the caller's
    // array has to be as long as ZRObj_GetFaceCount says.
    for (int i = 0; i < o->faceSlots; ++i) {
        flags[i] = 0;
        const MFace& f = o->faces[i];
        if (f.numVertex == 0 || f.hidden)
            continue;
        MPoint p[4];
        bool projected = true;
        // Stops at the first vertex that cannot be projected, and the whole face then counts as
        // not visible.
        for (int c = 0; c < f.numVertex && projected; ++c) {
            MPoint viewPoint;
            projected = s->WorldToScreen(o->vertices[f.index[c]].pos, &viewPoint, &p[c]);
        }
        if (!projected)
            continue;
        if (frontOnly && f.numVertex >= 3) {
            // Cross product of two successive edges on the screen, where Y still points up;
            // negative means clockwise, which counts as facing the viewer. The points (0,0),
            // (0,1), (1,0) give 0 * -1 - 1 * 1 = -1. For a quad, b tests the triangle 0, 2, 3 too,
            // and one facing half is enough.
            const float a = (p[1].x - p[0].x) * (p[2].y - p[1].y) - (p[1].y - p[0].y) * (p[2].x - p[1].x);
            const float b = f.numVertex == 4
                                ? (p[2].x - p[0].x) * (p[3].y - p[2].y) - (p[2].y - p[0].y) * (p[3].x - p[2].x)
                                : 0.0f;
            flags[i] = (a < 0.0f || b < 0.0f) ? 1 : 0;
        } else {
            // Faces of one or two vertices have no facing and land here even when only front faces
            // are asked for.
            flags[i] = 1;
        }
    }
    return 1;
}

} // extern "C"
