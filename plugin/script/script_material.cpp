// ZRMaterial: one material with its shading and texture settings. A free
// material (made by newMaterial) is owned by its wrapper and deleted with it;
// once stored in a document it is the document's.
#include "model/document.h"
#include "model/material.h"
#include "plugin/script/script_types.h"

PyTypeObject PyZRMaterial_Type{};

namespace {

PyZRMaterial* AsMaterial(PyObject* self)
{
    return reinterpret_cast<PyZRMaterial*>(self);
}

// A stored material has a null owned pointer, so the delete does nothing and the document keeps
// it.
void MaterialDealloc(PyObject* self)
{
    delete AsMaterial(self)->owned;
    PyObject_Free(self);
}

// The position in this list is the number that Lookup() returns and that the switches and
// comparisons below rely on. Inserting or moving a name means changing those numbers as well.
const char* const kNames[] = {"name",     "id",          "color",      "alpha",       "diffuse",
                              "ambient",  "emissive",    "specular",   "power",       "mapType",
                              "mapScaling", "mapAngle",  "mapPosition", "textureMap", "alphaMap",
                              "bumpMap"};
constexpr int kNameCount = int(sizeof kNames / sizeof kNames[0]);

int Lookup(const char* name)
{
    for (int i = 0; i < kNameCount; ++i)
        if (NameIs(name, kNames[i]))
            return i;
    return -1;
}

// Only for 3 to 8. Every other number falls to power, so callers must sort out the names that are
// not plain floats first.
float* Coefficient(MMaterial* m, int which)
{
    switch (which) {
    case 3:
        return &m->alpha;
    case 4:
        return &m->diffuse;
    case 5:
        return &m->ambient;
    case 6:
        return &m->emissive;
    case 7:
        return &m->specular;
    default:
        return &m->power;
    }
}

// Only for 13 to 15. The result is a reference into the material, so writing to it changes the
// model.
std::wstring& MapName(MMaterial* m, int which)
{
    return which == 13 ? m->textureName : which == 14 ? m->alphaName : m->bumpName;
}

PyObject* MaterialGetAttr(PyObject* self, PyObject* nameObject)
{
    const char* name = AttributeName(nameObject);
    if (!name)
        return nullptr;
    const int which = Lookup(name);
    // Method names such as getColor are not in the list; the generic lookup finds them in the
    // type. As this comes before resolving, it works even when the material is gone.
    if (which < 0)
        return PyObject_GenericGetAttr(self, nameObject);
    MMaterial* m = ResolveMaterial(AsMaterial(self));
    if (!m)
        return nullptr;
    switch (which) {
    case 0:
        return PyFromAnsi(m->name);
    case 1:
        return PyLong_FromUnsignedLong(unsigned(m->uid));
    case 2:
        // Receives the wrapper instead of the three values, so the colour object can find the
        // material again.
        return NewMaterialColor(AsMaterial(self));
    case 9:
        return PyLong_FromLong(m->projectionType);
    case 10:
        return NewPoint(m->projectionScale);
    case 11:
        return NewAngle(m->projectionAngle);
    case 12:
        return NewPoint(m->projectionPosition);
    case 13:
    case 14:
    case 15:
        return PyFromWide(MapName(m, which));
    // What is left is 3 to 8, the plain float settings.
    default:
        return PyFloat_FromDouble(*Coefficient(m, which));
    }
}

// Handles 10 to 12. The exact type is checked before anything is stored, so a wrong value leaves
// the projection untouched.
int AssignProjection(MMaterial* m, int which, PyObject* value)
{
    if (which == 11) {
        if (!IsExactly(value, PyZRAngle_Type))
            return FailAssign(PyExc_TypeError, "'mapAngle' must be set ZRAngle.");
        m->projectionAngle = AngleValue(value);
    } else {
        if (!IsExactly(value, PyZRPoint_Type))
            return FailAssign(PyExc_TypeError, which == 10 ? "'mapScaling' must be set ZRPoint."
                                                           : "'mapPosition' must be set ZRPoint.");
        (which == 10 ? m->projectionScale : m->projectionPosition) = PointValue(value);
    }
    // The projection matrices follow; the changed mark stays as it was.
    m->UpdateTransforms();
    return 0;
}

int MaterialSetAttr(PyObject* self, PyObject* nameObject, PyObject* value)
{
    const char* name = AttributeName(nameObject);
    if (!name)
        return -1;
    const int which = Lookup(name);
    // The id and the color attribute cannot be assigned; scripts change the colour through
    // setColor(). Since this test comes before the one for deletion, "del m.id" raises
    // AttributeError, while "del m.name" raises TypeError.
    if (which < 0 || which == 1 || which == 2)
        return RefuseAttribute(name);
    if (!value)
        return RefuseDeletion(name);
    MMaterial* m = ResolveMaterial(AsMaterial(self));
    if (!m)
        return -1;
    // Names and map files share the string check. With 13 to 15 dealt with here, "which >= 10"
    // further down can only mean 10 to 12.
    if (which == 0 || which >= 13) {
        if (!PyUnicode_Check(value)) {
            PyErr_Format(PyExc_TypeError, "'%s' must be set string.", name);
            return -1;
        }
        // The material's name is kept as ANSI text, the map names as wide text, hence the two
        // conversions.
        if (which == 0) {
            std::string text;
            if (!AnsiFromPy(value, text))
                return -1;
            m->SetName(text.c_str());
        } else if (!WideFromPy(value, MapName(m, which))) {
            // WideFromPy() writes its result only after the conversion has succeeded, so on
            // failure the old map name is still in place.
            return -1;
        }
        m->changed = true;
        return 0;
    }
    if (which >= 10)
        return AssignProjection(m, which, value);
    if (which == 9) {
        long type;
        if (!AssignedInt(value, type))
            return -1;
        m->projectionType = int(type);
        // The transforms depend on the projection settings, so they are rebuilt at once, as in
        // AssignProjection().
        m->UpdateTransforms();
        m->changed = true;
        return 0;
    }
    double v;
    if (!AssignedFloat(value, v))
        return -1;
    // Power runs from 0 to 100, the other coefficients from 0 to 1. A power of 150 is stored as
    // 100 and an alpha of -2 as 0. NaN fails the first comparison and becomes the upper limit.
    const double upper = which == 8 ? 100.0 : 1.0;
    const double c = v < upper ? v : upper;
    *Coefficient(m, which) = float(c > 0.0 ? c : 0.0);
    m->changed = true;
    return 0;
}

PyObject* MaterialGetColor(PyObject* self, PyObject*)
{
    return NewMaterialColor(AsMaterial(self));
}

PyObject* MaterialSetColor(PyObject* self, PyObject* args)
{
    float rgb[3];
    PyObject* point;
    // Two call forms are accepted, setColor(point) and setColor(r, g, b). The point form is tried
    // first.
    if (PyArg_ParseTuple(args, "O!", &PyZRPoint_Type, &point)) {
        const MPoint p = PointValue(point);
        rgb[0] = p.x;
        rgb[1] = p.y;
        rgb[2] = p.z;
    } else {
        // The failed first attempt must leave no exception behind, or the PyErr_Occurred() test
        // below would take it for an error of the second form.
        DropFirstFormError();
        if (!ParseNumberArgs(args, 3, rgb)) {
            // ParseNumberArgs() fails silently when an argument is not a number, as in
            // setColor("a", 0, 0). Returning null with no exception set would make Python raise
            // SystemError.
            if (!PyErr_Occurred())
                PyErr_SetString(PyExc_TypeError, "setColor() takes a ZRPoint or three numbers");
            return nullptr;
        }
    }
    // Resolved only after the arguments are read, so a bad call never touches the material.
    MMaterial* m = ResolveMaterial(AsMaterial(self));
    if (!m)
        return nullptr;
    for (int i = 0; i < 3; ++i)
        m->color[i] = rgb[i];
    m->changed = true;
    Py_RETURN_NONE;
}

// The resolved path of a map of kind 1 texture, 2 alpha, 3 bump; None for a
// free material or an empty name.
PyObject* MapPath(PyObject* self, int kind)
{
    MMaterial* m = ResolveMaterial(AsMaterial(self));
    if (!m)
        return nullptr;
    // Kinds 1, 2 and 3 become the attribute numbers 13, 14 and 15.
    const std::wstring& name = MapName(m, 12 + kind);
    std::wstring path;
    // The order matters: a free material has no document to ask, so that test comes first. A
    // lookup that finds no file also ends in None.
    if (!m->document || name.empty() || !m->document->FileMappingFile(path, name.c_str(), kind))
        Py_RETURN_NONE;
    return PyFromWide(path);
}

PyObject* MaterialGetTextureMapPath(PyObject* self, PyObject*)
{
    return MapPath(self, 1);
}

PyObject* MaterialGetAlphaMapPath(PyObject* self, PyObject*)
{
    return MapPath(self, 2);
}

PyObject* MaterialGetBumpMapPath(PyObject* self, PyObject*)
{
    return MapPath(self, 3);
}

PyMethodDef gMaterialMethods[] = {
    {"getColor", MaterialGetColor, METH_NOARGS, nullptr},
    {"setColor", MaterialSetColor, METH_VARARGS, nullptr},
    {"getTextureMapPath", MaterialGetTextureMapPath, METH_NOARGS, nullptr},
    {"getAlphaMapPath", MaterialGetAlphaMapPath, METH_NOARGS, nullptr},
    {"getBumpMapPath", MaterialGetBumpMapPath, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

} // namespace

// The slots and the method table must be in place before PyType_Ready() reads them.
bool ReadyMaterialType()
{
    PyTypeObject& t = PyZRMaterial_Type;
    InitScriptType(t, "ZRMaterial", sizeof(PyZRMaterial), MaterialDealloc);
    t.tp_getattro = MaterialGetAttr;
    t.tp_setattro = MaterialSetAttr;
    t.tp_methods = gMaterialMethods;
    return PyType_Ready(&t) == 0;
}

PyObject* NewFreeMaterial(MMaterial* material)
{
    PyZRMaterial* w = NewWrapper<PyZRMaterial>(PyZRMaterial_Type);
    if (!w) {
        // The caller hands over the material whatever happens, so it is deleted here when no
        // wrapper can be made; the caller must not delete it again.
        delete material;
        return nullptr;
    }
    w->owned = material;
    // While owned is set, ResolveMaterial() returns it at once and never looks at these three.
    // HoldStoredMaterial() fills them when the material moves into a document.
    w->doc = ScriptDocumentRef{nullptr, 0, 0};
    w->uid = 0;
    w->slot = -1;
    return reinterpret_cast<PyObject*>(w);
}

// The material must already belong to a document. The slot may go out of date later, since
// ResolveMaterial() checks it against the uid.
PyObject* NewStoredMaterial(MMaterial* material, int slot)
{
    PyZRMaterial* w = NewWrapper<PyZRMaterial>(PyZRMaterial_Type);
    if (w)
        HoldStoredMaterial(w, material, slot);
    return reinterpret_cast<PyObject*>(w);
}
