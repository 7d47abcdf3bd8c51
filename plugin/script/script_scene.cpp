// ZRScene: one of the document's four view cameras, with the document's
// ambient colour and first directional light. Angles cross in degrees.
#include <numbers>

#include "foundation/angle.h"
#include "foundation/matrix.h"
#include "model/document.h"
#include "model/scene.h"
#include "plugin/script/script_host.h"
#include "plugin/script/script_types.h"

// Scripts reach a camera through attributes and through get/set methods, and both routes share the
// same helpers. A wrapper stores just a document hold and a scene index, so an access first calls
// Resolve and works on the MScene it returns without keeping it. Ambient colour and light live in
// the document, so writing them through one scene changes what its sibling scenes report.
// ReadySceneType has to succeed before NewScene hands out wrappers.
PyTypeObject PyZRScene_Type{};

namespace {

PyZRScene* AsScene(PyObject* self)
{
    return reinterpret_cast<PyZRScene*>(self);
}

// The wrapper owns no Python reference and no model object, so releasing its memory is enough;
// PyObject_Free pairs with PyObject_New in NewWrapper.
void SceneDealloc(PyObject* self)
{
    PyObject_Free(self);
}

// Null means an error is already set, so callers just pass it on. The document is written on
// success alone, and callers that need just the camera pass null for it.
MScene* Resolve(PyObject* self, MDocument** document)
{
    MDocument* doc = ResolveDocument(AsScene(self)->doc);
    if (!doc)
        return nullptr;
    MScene* scene = doc->scenes[AsScene(self)->index];
    if (!scene)
        PyErr_SetString(PyExc_ReferenceError, "the scene no longer exists");
    if (document)
        *document = doc;
    return scene;
}

// The scene keeps radians; naming the unit here lets callers ask the ZRAngle for degrees without
// converting themselves.
ZRAngle SceneAngle(const MScene* s)
{
    return ZRAngle(s->head, s->pitch, s->bank, kAngleRadians);
}

double FovDegrees(const MScene* s)
{
    return double(s->GetFOV()) * 180.0 / std::numbers::pi;
}

// The rotation of the scene's camera angle.
ZRMatrix SceneRotation(const MScene* s)
{
    ZRMatrix m;
    m.SetRotation(SceneAngle(s));
    return m;
}

// Undoes AssignLight in reverse order: the inverse rotation brings the document's direction into
// the camera's frame, then it is normalized and negated. With an identity rotation, assigning (0,
// 0, 2) stores (0, 0, -1) and reads back as (0, 0, 1). The stored direction does not follow the
// camera, so turning the camera changes the value read.
PyObject* LightDirection(const MDocument* doc, const MScene* s)
{
    ZRMatrix inverse;
    ZRMatrix::GetRigidInverse(SceneRotation(s), inverse);
    MPoint d;
    ZRMatrix::TransformVector(d, inverse, doc->lightDirections[0]);
    NormalizeVector3(d);
    return NewPoint(-d);
}

PyObject* SceneGetAttr(PyObject* self, PyObject* nameObject)
{
    const char* name = AttributeName(nameObject);
    if (!name)
        return nullptr;
    // The position in this table is the case number of the switch below, so both must change
    // together. "pich" is a second spelling of "pitch" and shares its result.
    static const char* const kNames[] = {"head", "pitch", "pich", "bank", "fov", "ortho",
                                         "globalDirectionalLight", "globalAmbientColor"};
    int which = -1;
    for (int i = 0; i < 8 && which < 0; ++i)
        if (NameIs(name, kNames[i]))
            which = i;
    // Method names such as "getHead" are found by the generic lookup. It runs before Resolve, so
    // it works even when the document is gone.
    if (which < 0)
        return PyObject_GenericGetAttr(self, nameObject);
    MDocument* doc;
    MScene* s = Resolve(self, &doc);
    if (!s)
        return nullptr;
    const ZRAngle angle = SceneAngle(s);
    switch (which) {
    case 0:
        return PyFloat_FromDouble(angle.GetHead(kAngleDegrees));
    case 1:
    case 2:
        return PyFloat_FromDouble(angle.GetPitch(kAngleDegrees));
    case 3:
        return PyFloat_FromDouble(angle.GetBank(kAngleDegrees));
    case 4:
        return PyFloat_FromDouble(FovDegrees(s));
    case 5:
        return PyLong_FromLong(s->ortho ? 1 : 0);
    case 6:
        return LightDirection(doc, s);
    default:
        return NewColor(doc->ambientColor[0], doc->ambientColor[1], doc->ambientColor[2]);
    }
}

// Rebuilds the whole angle, replaces one component and writes all three back, so the other two
// keep their values. Here which is the index from SceneSetAttr: 0 head, 3 bank, 1 and 2 pitch.
int AssignAngle(MScene* s, int which, double value)
{
    ZRAngle angle = SceneAngle(s);
    if (which == 0)
        angle.SetHead(float(value), kAngleDegrees);
    else if (which == 3)
        angle.SetBank(float(value), kAngleDegrees);
    else
        angle.SetPitch(float(value), kAngleDegrees);
    s->SetCameraAngle(angle);
    return 0;
}

int AssignLight(MDocument* doc, MScene* s, PyObject* value)
{
    if (!IsExactly(value, PyZRPoint_Type))
        return FailAssign(PyExc_TypeError, "'globalDirectionalLight' must be set ZRPoint.");
    // The script's vector is relative to the camera and points opposite to the stored direction,
    // hence the sign change before the rotation into document space.
    MPoint v = -PointValue(value);
    NormalizeVector3(v);
    ZRMatrix::TransformVector(doc->lightDirections[0], SceneRotation(s), v);
    UpdateLightPanel();
    return 0;
}

int SceneSetAttr(PyObject* self, PyObject* nameObject, PyObject* value)
{
    const char* name = AttributeName(nameObject);
    if (!name)
        return -1;
    // "ortho" is absent, which makes it read-only. The entries after "fov" therefore sit one lower
    // than in SceneGetAttr: the light is 5 here and 6 there.
    static const char* const kNames[] = {"head", "pitch", "pich", "bank", "fov",
                                         "globalDirectionalLight", "globalAmbientColor"};
    int which = -1;
    for (int i = 0; i < 7 && which < 0; ++i)
        if (NameIs(name, kNames[i]))
            which = i;
    if (which < 0)
        return RefuseAttribute(name);
    // Python passes a null value for a del statement; it must be caught before the branches below
    // use the value.
    if (!value)
        return RefuseDeletion(name);
    MDocument* doc;
    MScene* s = Resolve(self, &doc);
    if (!s)
        return -1;
    if (which == 5)
        return AssignLight(doc, s, value);
    if (which == 6) {
        if (!IsExactly(value, PyZRColor_Type))
            return FailAssign(PyExc_TypeError, "'globalAmbientColor' must be set ZRColor.");
        const PyZRColor* c = reinterpret_cast<PyZRColor*>(value);
        // Channels are narrowed to float and not clamped here.
        doc->ambientColor[0] = float(c->red);
        doc->ambientColor[1] = float(c->green);
        doc->ambientColor[2] = float(c->blue);
        return 0;
    }
    double v;
    if (!AssignedFloat(value, v))
        return -1;
    if (which != 4)
        return AssignAngle(s, which, v);
    const float fov = float(v);
    // Both ends are excluded, and the negated form also refuses NaN. The test runs on the narrowed
    // float, so 179.9999999 becomes 180 and is refused.
    if (!(fov > 0.0f && fov < 180.0f))
        return FailAssign(PyExc_ValueError, "fov must be range of [0:180].");
    // Stored in radians: 90 becomes about 1.5708.
    s->SetFOV(float(double(fov) * std::numbers::pi / 180.0));
    return 0;
}

PyObject* SceneGetHead(PyObject* self, PyObject*)
{
    MScene* s = Resolve(self, nullptr);
    return s ? PyFloat_FromDouble(SceneAngle(s).GetHead(kAngleDegrees)) : nullptr;
}

PyObject* SceneGetPitch(PyObject* self, PyObject*)
{
    MScene* s = Resolve(self, nullptr);
    return s ? PyFloat_FromDouble(SceneAngle(s).GetPitch(kAngleDegrees)) : nullptr;
}

PyObject* SceneGetBank(PyObject* self, PyObject*)
{
    MScene* s = Resolve(self, nullptr);
    return s ? PyFloat_FromDouble(SceneAngle(s).GetBank(kAngleDegrees)) : nullptr;
}

PyObject* SceneGetFOV(PyObject* self, PyObject*)
{
    MScene* s = Resolve(self, nullptr);
    return s ? PyFloat_FromDouble(FovDegrees(s)) : nullptr;
}

PyObject* SceneGetCameraPos(PyObject* self, PyObject*)
{
    MScene* s = Resolve(self, nullptr);
    return s ? NewPoint(s->GetCameraPos()) : nullptr;
}

// One ZRPoint argument of a scene method.
MScene* PointArg(PyObject* self, PyObject* args, MPoint& p)
{
    PyObject* point;
    // "O!" yields a borrowed reference, so nothing is released. Wrong arguments and a vanished
    // scene both end in null with an error set, so callers test just the returned scene.
    if (!PyArg_ParseTuple(args, "O!", &PyZRPoint_Type, &point))
        return nullptr;
    p = PointValue(point);
    return Resolve(self, nullptr);
}

PyObject* SceneSetCameraPos(PyObject* self, PyObject* args)
{
    MPoint p;
    MScene* s = PointArg(self, args, p);
    if (!s)
        return nullptr;
    s->SetCameraPos(p);
    Py_RETURN_NONE;
}

PyObject* SceneGetCameraAngle(PyObject* self, PyObject*)
{
    MScene* s = Resolve(self, nullptr);
    return s ? NewAngle(SceneAngle(s)) : nullptr;
}

PyObject* SceneSetCameraAngle(PyObject* self, PyObject* args)
{
    PyObject* angle;
    if (!PyArg_ParseTuple(args, "O!", &PyZRAngle_Type, &angle))
        return nullptr;
    MScene* s = Resolve(self, nullptr);
    if (!s)
        return nullptr;
    // Replaces all three components at once, unlike an assignment to a single angle attribute.
    s->SetCameraAngle(AngleValue(angle));
    Py_RETURN_NONE;
}

PyObject* SceneGetLookAtPos(PyObject* self, PyObject*)
{
    MScene* s = Resolve(self, nullptr);
    return s ? NewPoint(s->GetLookAtPos()) : nullptr;
}

PyObject* SceneSetLookAtPos(PyObject* self, PyObject* args)
{
    PyObject *target, *up = nullptr;
    // The two-point form is tried first. A lone target fails it and leaves a TypeError pending,
    // which must be cleared before the second parse. For a bad second argument the script sees the
    // error of the one-point form.
    if (!PyArg_ParseTuple(args, "O!O!", &PyZRPoint_Type, &target, &PyZRPoint_Type, &up)) {
        DropFirstFormError();
        up = nullptr;
        if (!PyArg_ParseTuple(args, "O!", &PyZRPoint_Type, &target))
            return nullptr;
    }
    MScene* s = Resolve(self, nullptr);
    if (!s)
        return nullptr;
    // A null up means it was not given, and +Y is used.
    s->SetLookAtPos(PointValue(target), up ? PointValue(up) : MPoint{0.0f, 1.0f, 0.0f});
    Py_RETURN_NONE;
}

PyObject* SceneGetLookAtUpVec(PyObject* self, PyObject*)
{
    MScene* s = Resolve(self, nullptr);
    return s ? NewPoint(s->GetLookAtUpVec()) : nullptr;
}

PyObject* SceneGetRotationCenter(PyObject* self, PyObject*)
{
    MScene* s = Resolve(self, nullptr);
    return s ? NewPoint(s->rotationCenter) : nullptr;
}

PyObject* SceneSetRotationCenter(PyObject* self, PyObject* args)
{
    MPoint p;
    MScene* s = PointArg(self, args, p);
    if (!s)
        return nullptr;
    s->SetRotationCenter(p);
    Py_RETURN_NONE;
}

// The type record keeps a pointer to this table, so it needs static storage; the null entry ends
// it.
PyMethodDef gSceneMethods[] = {
    {"getHead", SceneGetHead, METH_NOARGS, nullptr},
    {"getPitch", SceneGetPitch, METH_NOARGS, nullptr},
    {"getBank", SceneGetBank, METH_NOARGS, nullptr},
    {"getFOV", SceneGetFOV, METH_NOARGS, nullptr},
    {"getCameraPos", SceneGetCameraPos, METH_NOARGS, nullptr},
    {"setCameraPos", SceneSetCameraPos, METH_VARARGS, nullptr},
    {"getCameraAngle", SceneGetCameraAngle, METH_NOARGS, nullptr},
    {"setCameraAngle", SceneSetCameraAngle, METH_VARARGS, nullptr},
    {"getLookAtPos", SceneGetLookAtPos, METH_NOARGS, nullptr},
    {"setLookAtPos", SceneSetLookAtPos, METH_VARARGS, nullptr},
    {"getLookAtUpVec", SceneGetLookAtUpVec, METH_NOARGS, nullptr},
    {"getRotationCenter", SceneGetRotationCenter, METH_NOARGS, nullptr},
    {"setRotationCenter", SceneSetRotationCenter, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

} // namespace

// The slots are filled before PyType_Ready, which builds the type's dictionary from tp_methods.
bool ReadySceneType()
{
    PyTypeObject& t = PyZRScene_Type;
    InitScriptType(t, "ZRScene", sizeof(PyZRScene), SceneDealloc);
    t.tp_getattro = SceneGetAttr;
    t.tp_setattro = SceneSetAttr;
    t.tp_methods = gSceneMethods;
    return PyType_Ready(&t) == 0;
}

// PyObject_New leaves the fields after the header unset, so both are assigned here. The index must
// be valid for the document's scenes, because Resolve uses it as stored.
PyObject* NewScene(const ScriptDocumentRef& doc, int index)
{
    PyZRScene* w = NewWrapper<PyZRScene>(PyZRScene_Type);
    if (!w)
        return nullptr;
    w->doc = doc;
    w->index = index;
    return reinterpret_cast<PyObject*>(w);
}
