// ZRObject: one mesh object with its settings and editing methods. A free
// object (made by newObject) is owned by its wrapper and deleted with it;
// once stored in a document it is the document's, and the wrapper holds it
// by document and uid.
#include <strings.h>

#include "model/document.h"
#include "model/object.h"
#include "plugin/script/script_types.h"

// Starts zeroed and is unusable until ReadyObjectType has filled it; wrappers must not be created
// before that.
PyTypeObject PyZRObject_Type{};

namespace {

PyZRObject* AsObject(PyObject* self)
{
    return reinterpret_cast<PyZRObject*>(self);
}

// Runs when the last reference to the wrapper goes. Deleting a null owned pointer does nothing, so
// the same path serves both kinds of wrapper.
void ObjectDealloc(PyObject* self)
{
    // Only what the wrapper owns: a stored object belongs to its document.
    delete AsObject(self)->owned;
    PyObject_Free(self);
}

// The position is the type number stored in the object: 0 is Object and 3 is SpotLight. Reading
// and assigning typeName both rely on this order.
const char* const kTypeNames[] = {"Object", "PointLight", "DirLight", "SpotLight"};

PyObject* BoolLong(bool value)
{
    return PyLong_FromLong(value ? 1 : 0);
}

// Turns the name into its index in kNames and switches on that index. Values are read from the
// object at each access, so the wrapper holds no copy that could go stale.
PyObject* ObjectGetAttr(PyObject* self, PyObject* nameObject)
{
    const char* name = AttributeName(nameObject);
    if (!name)
        return nullptr;
    // The order is part of the code: the case labels below, the numbers in kAssignable and those
    // in AssignInteger all use these positions. Add a name at the end, or renumber all of them.
    static const char* const kNames[] = {
        "name", "id", "numVertex", "numFace", "vertex", "face", "visible", "lock", "color", "colorValid",
        "shading", "smoothAngle", "patchType", "patchSegment", "typeName", "mirrorType", "mirrorAxisX",
        "mirrorAxisY", "mirrorAxisZ", "mirrorAxisLocal", "mirrorDistance", "depth", "folding", "scaling",
        "rotation", "translation"};
    int which = -1;
    for (int i = 0; i < int(sizeof kNames / sizeof kNames[0]) && which < 0; ++i)
        if (NameIs(name, kNames[i]))
            which = i;
    // Methods such as addVertex are found here, before the object is resolved. Looking one up
    // therefore works even when the object is gone, and the failure comes when the method is
    // called.
    if (which < 0)
        return PyObject_GenericGetAttr(self, nameObject);
    // A failed resolve leaves its exception set, so returning null is enough.
    MObject* o = ResolveObject(AsObject(self));
    if (!o)
        return nullptr;
    switch (which) {
    case 0:
        return PyFromAnsi(o->name);
    case 1:
        return PyLong_FromUnsignedLong(o->uid);
    case 2:
        return PyLong_FromLong(o->vertexSlots);
    case 3:
        return PyLong_FromLong(o->faceSlots);
    case 4:
        // The view is given the wrapper and not the object pointer, so it can resolve the object
        // again when it is used.
        return NewObjectView(PyZRVertexArray_Type, AsObject(self));
    case 5:
        return NewObjectView(PyZRFaceArray_Type, AsObject(self));
    case 6:
        // The field holds a mask of 0 or 15 when set from a script, but scripts read it as 0 or 1.
        return BoolLong(o->visible != 0);
    case 7:
        return BoolLong(o->lock != 0);
    case 8: {
        float rgb[3];
        o->GetObjectColor(rgb);
        return NewColor(rgb[0], rgb[1], rgb[2]);
    }
    case 9:
        return PyLong_FromLong(o->colorValid);
    case 10:
        return PyLong_FromLong(o->shading);
    case 11:
        return PyFloat_FromDouble(o->smoothAngle);
    case 12:
        return PyLong_FromLong(o->patchType);
    case 13:
        return PyLong_FromLong(o->patchSegment);
    case 14:
        // A type number of 4 or more has no entry in the table and reads as an empty string.
        return PyUnicode_FromString(o->type < 4 ? kTypeNames[o->type] : "");
    case 15:
        return PyLong_FromLong(o->mirrorType);
    case 16:
    case 17:
    case 18:
    case 19:
        // The four flags share one mask, with X in bit 0, Y in bit 1, Z in bit 2 and local in bit
        // 3. For mirrorAxisZ, which is 18, so the tested bit is 1 << 2, or 4.
        return BoolLong((o->mirrorAxis & (1 << (which - 16))) != 0);
    case 20:
        return PyFloat_FromDouble(o->mirrorDistance);
    case 21:
        return PyLong_FromLong(o->depth);
    case 22:
        return BoolLong(o->folding != 0);
    case 23:
        return NewPoint(o->scaling);
    case 24:
        return NewAngle(o->rotation);
    // Only index 25, translation, is left for the default.
    default:
        return NewPoint(o->translation);
    }
}

int AssignName(MObject* o, PyObject* value)
{
    if (!PyUnicode_Check(value))
        return FailAssign(PyExc_TypeError, "'name' must be set string.");
    std::string name;
    // The name is stored as narrow text, so it is converted first; when that fails the object
    // keeps its old name.
    if (!AnsiFromPy(value, name))
        return -1;
    o->SetName(name.c_str());
    return 0;
}

int AssignTypeName(MObject* o, PyObject* value)
{
    if (!PyUnicode_Check(value))
        return FailAssign(PyExc_TypeError, "'typeName' must be set string.");
    const char* text = PyUnicode_AsUTF8(value);
    if (!text)
        return -1;
    for (int type = 0; type < 4; ++type) {
        // Letter case is ignored, so "spotlight" matches the entry at 3 and sets type 3.
        if (strcasecmp(text, kTypeNames[type]) == 0) {
            o->SetType(uint8_t(type));
            return 0;
        }
    }
    return FailAssign(PyExc_ValueError, "'typeName' must be Object, PointLight, DirLight or SpotLight.");
}

// The integer settings; which is the index in the lookup order.
int AssignInteger(MObject* o, int which, long v)
{
    // Receives the indices that ObjectSetAttr does not handle itself; after the labelled cases
    // only 22, folding, remains for the default. A new integer setting needs its own case, or it
    // would change folding.
    switch (which) {
    case 6:
        // Any nonzero value sets all four low bits, so assigning 1 stores 15.
        o->visible = v != 0 ? 15 : 0;
        break;
    case 7:
        o->lock = v != 0;
        break;
    case 9:
        o->colorValid = v != 0;
        break;
    case 10:
        // Only the low eight bits are kept, so 257 is stored as 1.
        o->shading = uint8_t(v);
        break;
    case 12:
        // A value outside 0 to 3 leaves the old patch type in place and raises nothing.
        if (v >= 0 && v <= 3)
            o->patchType = uint8_t(v);
        break;
    case 13:
        o->SetPatchSegment(int(v));
        break;
    case 15:
        o->SetMirrorType(int(v));
        break;
    case 16:
        o->SetMirrorAxisX(v != 0);
        break;
    case 17:
        o->SetMirrorAxisY(v != 0);
        break;
    case 18:
        o->SetMirrorAxisZ(v != 0);
        break;
    case 19:
        o->SetMirrorAxisLocal(v != 0);
        break;
    default:
        o->folding = v != 0;
        break;
    }
    return 0;
}

// Serves both assignment and deletion, since Python passes a null value for del. The name is
// checked first, then deletion, and only then is the object resolved, so a wrong name is reported
// as such even when the object is gone. Returns 0 on success and -1 with an exception set.
int ObjectSetAttr(PyObject* self, PyObject* nameObject, PyObject* value)
{
    const char* name = AttributeName(nameObject);
    if (!name)
        return -1;
    // The assignable names, numbered as in the lookup order of reads.
    static const struct {
        const char* name;
        int which;
    } kAssignable[] = {{"name", 0},          {"visible", 6},      {"lock", 7},          {"color", 8},
                       {"colorValid", 9},    {"shading", 10},     {"smoothAngle", 11},  {"patchType", 12},
                       {"patchSegment", 13}, {"typeName", 14},    {"mirrorType", 15},   {"mirrorAxisX", 16},
                       {"mirrorAxisY", 17},  {"mirrorAxisZ", 18}, {"mirrorAxisLocal", 19},
                       {"mirrorDistance", 20}, {"folding", 22},   {"scaling", 23},      {"rotation", 24},
                       {"translation", 25}};
    int which = -1;
    for (const auto& entry : kAssignable)
        if (which < 0 && NameIs(name, entry.name))
            which = entry.which;
    // Names that can only be read, such as id, numVertex or depth, are missing from the table and
    // end here too.
    if (which < 0)
        return RefuseAttribute(name);
    if (!value)
        return RefuseDeletion(name);
    MObject* o = ResolveObject(AsObject(self));
    if (!o)
        return -1;
    int result = 0;
    switch (which) {
    case 0:
        result = AssignName(o, value);
        break;
    case 8:
        // The type must be checked before the cast below, which reads the colour's fields without
        // any check of its own.
        if (!IsExactly(value, PyZRColor_Type))
            return FailAssign(PyExc_TypeError, "'color' must be set ZRColor.");
        {
            const PyZRColor* c = reinterpret_cast<PyZRColor*>(value);
            const float rgb[3] = {float(c->red), float(c->green), float(c->blue)};
            o->SetObjectColor(rgb);
        }
        break;
    case 11:
    case 20: {
        double v;
        if (!AssignedFloat(value, v))
            return -1;
        // Clamps to 0 to 180 degrees: 200 becomes 180 and -5 becomes 0. A NaN fails both
        // comparisons and also becomes 0.
        if (which == 11)
            o->SetSmoothAngle(float(v > 180.0 ? 180.0 : (v > 0.0 ? v : 0.0)));
        else
            o->SetMirrorDistance(float(v));
        break;
    }
    case 14:
        result = AssignTypeName(o, value);
        break;
    case 23:
    // Scaling and translation share the type check, because PointValue casts its argument
    // unchecked.
    case 25:
        if (!IsExactly(value, PyZRPoint_Type))
            return FailAssign(PyExc_TypeError,
                              which == 23 ? "'scaling' must be set ZRPoint." : "'translation' must be set ZRPoint.");
        if (which == 23)
            o->SetScaling(PointValue(value));
        else
            o->SetTranslation(PointValue(value));
        break;
    case 24:
        if (!IsExactly(value, PyZRAngle_Type))
            return FailAssign(PyExc_TypeError, "'rotation' must be set ZRAngle.");
        o->SetRotation(AngleValue(value));
        break;
    default: {
        long v;
        if (!AssignedInt(value, v))
            return -1;
        result = AssignInteger(o, which, v);
        break;
    }
    }
    // Name, visibility, lock, colour and folding raise the document's list flag; other settings do
    // not. A free object has no document to tell, and a failed assignment changes nothing in the
    // list.
    const bool listShown = which == 0 || which == 6 || which == 7 || which == 8 || which == 22;
    if (result == 0 && listShown && o->document)
        o->document->objectListChanged = true;
    return result;
}

// Takes either one ZRPoint or three numbers and returns the result of AddVertex. Each form is
// parsed in turn, so addVertex(p) and addVertex(1, 2, 3) reach the same call.
PyObject* ObjectAddVertex(PyObject* self, PyObject* args)
{
    MObject* o = ResolveObject(AsObject(self));
    if (!o)
        return nullptr;
    PyObject* point;
    MPoint p;
    if (PyArg_ParseTuple(args, "O!", &PyZRPoint_Type, &point)) {
        p = PointValue(point);
    } else {
        // The first parse has left an exception that would otherwise stay pending while the
        // numbers are read, and after a success.
        DropFirstFormError();
        float xyz[3];
        if (!ParseNumberArgs(args, 3, xyz)) {
            // An error that the number parser has already set is kept; the general message only
            // fills in when there is none.
            if (!PyErr_Occurred())
                PyErr_SetString(PyExc_TypeError, "addVertex() takes a ZRPoint or three numbers");
            return nullptr;
        }
        p = MPoint{xyz[0], xyz[1], xyz[2]};
    }
    return PyLong_FromLong(o->AddVertex(p));
}

PyObject* ObjectDeleteVertex(PyObject* self, PyObject* args)
{
    int index, deleteFaces = 0;
    // The second argument is optional and stays 0 when absent, so faces are deleted along only on
    // request.
    if (!PyArg_ParseTuple(args, "i|i", &index, &deleteFaces))
        return nullptr;
    MObject* o = ResolveObject(AsObject(self));
    if (!o)
        return nullptr;
    // The limit is the number of slots. Negative indices are refused and do not count from the end
    // as in a Python list.
    if (index < 0 || index >= o->vertexSlots)
        return FailWith(PyExc_IndexError, "deleteVertex() index out of range");
    return PyLong_FromLong(o->DeleteVertex(index, deleteFaces != 0) ? 1 : 0);
}

// Takes one list of two to four vertex indices. All of them are converted before AddFace is
// called, so a bad entry leaves the mesh untouched.
PyObject* ObjectAddFace(PyObject* self, PyObject* args)
{
    PyObject* list;
    if (!PyArg_ParseTuple(args, "O!", &PyList_Type, &list))
        return nullptr;
    MObject* o = ResolveObject(AsObject(self));
    if (!o)
        return nullptr;
    const Py_ssize_t n = PyList_Size(list);
    // Also protects the array below, which has room for four indices.
    if (n < 2 || n > 4)
        return FailWith(PyExc_IndexError, "addFace() illegal number of vertices");
    int indices[4];
    for (Py_ssize_t i = 0; i < n; ++i) {
        long v;
        // The list lends its items, so none is released here.
        if (!AssignedInt(PyList_GetItem(list, i), v))
            return nullptr;
        indices[i] = int(v);
    }
    return PyLong_FromLong(o->AddFace(int(n), indices));
}

PyObject* ObjectDeleteFace(PyObject* self, PyObject* args)
{
    int index, deleteVertices = 0;
    if (!PyArg_ParseTuple(args, "i|i", &index, &deleteVertices))
        return nullptr;
    MObject* o = ResolveObject(AsObject(self));
    if (!o)
        return nullptr;
    // Checked against the face slots at the time of the call, with negative indices refused as in
    // deleteVertex.
    if (index < 0 || index >= o->faceSlots)
        return FailWith(PyExc_IndexError, "deleteFace() index out of range");
    return PyLong_FromLong(o->DeleteFace(index, deleteVertices != 0) ? 1 : 0);
}

PyObject* ObjectVertexByUid(PyObject* self, PyObject* args)
{
    long uid;
    if (!PyArg_ParseTuple(args, "l", &uid))
        return nullptr;
    MObject* o = ResolveObject(AsObject(self));
    // The id is read as a signed long and then made unsigned, so -1 turns into the largest
    // unsigned value. A null object means the exception is already set.
    return o ? PyLong_FromLong(o->getVertexIndexByID(unsigned(uid))) : nullptr;
}

PyObject* ObjectFaceByUid(PyObject* self, PyObject* args)
{
    long uid;
    if (!PyArg_ParseTuple(args, "l", &uid))
        return nullptr;
    MObject* o = ResolveObject(AsObject(self));
    return o ? PyLong_FromLong(o->getFaceIndexByID(unsigned(uid))) : nullptr;
}

PyMethodDef gObjectMethods[] = {
    {"addVertex", ObjectAddVertex, METH_VARARGS, nullptr},
    {"deleteVertex", ObjectDeleteVertex, METH_VARARGS, nullptr},
    {"addFace", ObjectAddFace, METH_VARARGS, nullptr},
    {"deleteFace", ObjectDeleteFace, METH_VARARGS, nullptr},
    {"getVertexIndexFromUniqueID", ObjectVertexByUid, METH_VARARGS, nullptr},
    {"getFaceIndexFromUniqueID", ObjectFaceByUid, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

} // namespace

// Must succeed before any ZRObject is created. The slots are set before PyType_Ready, which builds
// the type's dictionary from them, including the method table.
bool ReadyObjectType()
{
    PyTypeObject& t = PyZRObject_Type;
    InitScriptType(t, "ZRObject", sizeof(PyZRObject), ObjectDealloc);
    t.tp_getattro = ObjectGetAttr;
    t.tp_setattro = ObjectSetAttr;
    t.tp_methods = gObjectMethods;
    return PyType_Ready(&t) == 0;
}

// Takes ownership of the object in every case, so a caller must not delete it afterwards.
PyObject* NewFreeObject(MObject* object)
{
    PyZRObject* w = NewWrapper<PyZRObject>(PyZRObject_Type);
    if (!w) {
        // No wrapper exists to own the object, so it is deleted here or it would leak.
        delete object;
        return nullptr;
    }
    w->owned = object;
    // The empty document reference, uid 0 and slot -1 mark a wrapper that refers to no stored
    // object.
    w->doc = ScriptDocumentRef{nullptr, 0, 0};
    w->uid = 0;
    w->slot = -1;
    return reinterpret_cast<PyObject*>(w);
}

PyObject* NewStoredObject(MObject* object, int slot)
{
    PyZRObject* w = NewWrapper<PyZRObject>(PyZRObject_Type);
    // When no wrapper could be made, null is returned with nothing to free, since the object is
    // not the wrapper's.
    if (w)
        HoldStoredObject(w, object, slot);
    return reinterpret_cast<PyObject*>(w);
}
