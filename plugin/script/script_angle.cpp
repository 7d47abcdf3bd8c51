// ZRAngle: head, pitch and bank in degrees, kept in doubles.
#include "foundation/angle.h"
#include "foundation/matrix.h"
#include "plugin/script/script_types.h"

// Zeroed here and filled in by ReadyAngleType, which must succeed before NewAngle makes instances.
PyTypeObject PyZRAngle_Type{};

namespace {

PyZRAngle* AsAngle(PyObject* self)
{
    return reinterpret_cast<PyZRAngle*>(self);
}

void AngleDealloc(PyObject* self)
{
    PyObject_Free(self);
}

// Gives a pointer to the wrapper's own double, so that reading and assignment share one lookup.
// Null means the name is none of the three; reads then go on to the generic lookup, which finds
// getMatrix, and assignments are refused.
double* AngleField(PyZRAngle* a, const char* name)
{
    if (NameIs(name, "head"))
        return &a->head;
    if (NameIs(name, "pitch"))
        return &a->pitch;
    if (NameIs(name, "bank"))
        return &a->bank;
    return nullptr;
}

PyObject* AngleGetAttr(PyObject* self, PyObject* nameObject)
{
    const char* name = AttributeName(nameObject);
    if (!name)
        return nullptr;
    if (const double* field = AngleField(AsAngle(self), name))
        return PyFloat_FromDouble(*field);
    return PyObject_GenericGetAttr(self, nameObject);
}

int AngleSetAttr(PyObject* self, PyObject* nameObject, PyObject* value)
{
    const char* name = AttributeName(nameObject);
    if (!name)
        return -1;
    double* field = AngleField(AsAngle(self), name);
    if (!field)
        return RefuseAttribute(name);
    // Python passes a null value for "del angle.head", so this test must come before the value is
    // converted.
    if (!value)
        return RefuseDeletion(name);
    return AssignedFloat(value, *field) ? 0 : -1;
}

// Builds the matrix from AngleValue, so the doubles are narrowed to float first.
PyObject* AngleGetMatrix(PyObject* self, PyObject*)
{
    ZRMatrix m;
    m.SetRotation(AngleValue(self));
    return NewMatrix(m);
}

PyMethodDef gAngleMethods[] = {
    {"getMatrix", AngleGetMatrix, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// Orders by head, then pitch, then bank. For (10, 20, 0) against (10, 5, 90) the heads tie, pitch
// decides, and bank is not looked at. An operand of another type gives NotImplemented, which
// leaves the outcome to Python.
PyObject* AngleCompare(PyObject* a, PyObject* b, int op)
{
    if (!IsExactly(a, PyZRAngle_Type) || !IsExactly(b, PyZRAngle_Type))
        Py_RETURN_NOTIMPLEMENTED;
    const PyZRAngle* p = AsAngle(a);
    const PyZRAngle* q = AsAngle(b);
    int order = ThreeWay(p->head, q->head);
    if (order == 0)
        order = ThreeWay(p->pitch, q->pitch);
    if (order == 0)
        order = ThreeWay(p->bank, q->bank);
    return CompareResult(order, op);
}

PyObject* AngleRepr(PyObject* self)
{
    const PyZRAngle* a = AsAngle(self);
    const double values[3] = {a->head, a->pitch, a->bank};
    return PyUnicode_FromString(FormatList(values, 3, 3).c_str());
}

} // namespace

bool ReadyAngleType()
{
    PyTypeObject& t = PyZRAngle_Type;
    InitScriptType(t, "ZRAngle", sizeof(PyZRAngle), AngleDealloc);
    t.tp_getattro = AngleGetAttr;
    t.tp_setattro = AngleSetAttr;
    t.tp_richcompare = AngleCompare;
    t.tp_repr = AngleRepr;
    t.tp_str = AngleRepr;
    t.tp_methods = gAngleMethods;
    return PyType_Ready(&t) == 0;
}

PyObject* NewAngle(double head, double pitch, double bank)
{
    PyZRAngle* a = NewWrapper<PyZRAngle>(PyZRAngle_Type);
    if (!a)
        return nullptr;
    a->head = head;
    a->pitch = pitch;
    a->bank = bank;
    return reinterpret_cast<PyObject*>(a);
}

PyObject* NewAngle(const ZRAngle& angle)
{
    return NewAngle(angle.head, angle.pitch, angle.bank);
}

// Casts without a type check, so the caller must pass a ZRAngle wrapper.
ZRAngle AngleValue(PyObject* angle)
{
    const PyZRAngle* a = AsAngle(angle);
    return ZRAngle(float(a->head), float(a->pitch), float(a->bank), kAngleDegrees);
}
