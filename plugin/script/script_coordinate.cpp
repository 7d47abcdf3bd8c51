// ZRCoordinate: a texture coordinate (u, v), read only; assigning a corner's
// coordinate goes through the face.
#include <cmath>

#include "plugin/script/script_types.h"

// Filled in by ReadyCoordinateType; NewCoordinate needs the finished type.
PyTypeObject PyZRCoordinate_Type{};

namespace {

PyZRCoordinate* AsCoordinate(PyObject* self)
{
    return reinterpret_cast<PyZRCoordinate*>(self);
}

void CoordinateDealloc(PyObject* self)
{
    PyObject_Free(self);
}

// Names other than u and v go to the generic lookup, which raises AttributeError for those it
// cannot find.
PyObject* CoordinateGetAttr(PyObject* self, PyObject* nameObject)
{
    const char* name = AttributeName(nameObject);
    if (!name)
        return nullptr;
    if (NameIs(name, "u"))
        return PyFloat_FromDouble(AsCoordinate(self)->u);
    if (NameIs(name, "v"))
        return PyFloat_FromDouble(AsCoordinate(self)->v);
    return PyObject_GenericGetAttr(self, nameObject);
}

// The type has no assignment of its own.
int CoordinateSetAttr(PyObject*, PyObject* nameObject, PyObject*)
{
    // Assignment and deletion both arrive here and are refused without looking at the value, u and
    // v included. A script therefore cannot alter a coordinate once NewCoordinate has filled it.
    const char* name = AttributeName(nameObject);
    return name ? RefuseAttribute(name) : -1;
}

// Both operands must be exactly ZRCoordinate; a plain number on either side gives NotImplemented,
// and Python raises TypeError if the other operand has no answer either. The result is a new
// object.
template <typename Op>
PyObject* CoordinateBinary(PyObject* a, PyObject* b, Op op)
{
    if (!IsExactly(a, PyZRCoordinate_Type) || !IsExactly(b, PyZRCoordinate_Type))
        Py_RETURN_NOTIMPLEMENTED;
    const PyZRCoordinate* p = AsCoordinate(a);
    const PyZRCoordinate* q = AsCoordinate(b);
    return NewCoordinate(op(p->u, q->u), op(p->v, q->v));
}

PyObject* CoordinateAdd(PyObject* a, PyObject* b)
{
    return CoordinateBinary(a, b, [](double x, double y) { return x + y; });
}

PyObject* CoordinateSubtract(PyObject* a, PyObject* b)
{
    return CoordinateBinary(a, b, [](double x, double y) { return x - y; });
}

// Multiplies component by component, not as a dot product: (0.5, 0.25) * (2, 4) gives (1, 1).
PyObject* CoordinateMultiply(PyObject* a, PyObject* b)
{
    return CoordinateBinary(a, b, [](double x, double y) { return x * y; });
}

PyObject* CoordinateNegative(PyObject* self)
{
    return NewCoordinate(-AsCoordinate(self)->u, -AsCoordinate(self)->v);
}

// Sharing the object is harmless because scripts cannot assign to it; the added reference is the
// one the caller receives.
PyObject* CoordinatePositive(PyObject* self)
{
    Py_INCREF(self);
    return self;
}

// The length of (u, v) as a vector: (3, 4) gives 5.
PyObject* CoordinateAbsolute(PyObject* self)
{
    const PyZRCoordinate* c = AsCoordinate(self);
    return PyFloat_FromDouble(std::sqrt(c->u * c->u + c->v * c->v));
}

// False for (0, 0) alone; negative zero counts as zero, and one nonzero component is enough for
// true.
int CoordinateBool(PyObject* self)
{
    return AsCoordinate(self)->u != 0.0 || AsCoordinate(self)->v != 0.0;
}

PyNumberMethods gCoordinateNumber{};

// Compares u first and v only when the u values tie, so (1, 0) and (0, 9) are decided by u.
PyObject* CoordinateCompare(PyObject* a, PyObject* b, int op)
{
    if (!IsExactly(a, PyZRCoordinate_Type) || !IsExactly(b, PyZRCoordinate_Type))
        Py_RETURN_NOTIMPLEMENTED;
    int order = ThreeWay(AsCoordinate(a)->u, AsCoordinate(b)->u);
    if (order == 0)
        order = ThreeWay(AsCoordinate(a)->v, AsCoordinate(b)->v);
    return CompareResult(order, op);
}

PyObject* CoordinateRepr(PyObject* self)
{
    const double values[2] = {AsCoordinate(self)->u, AsCoordinate(self)->v};
    return PyUnicode_FromString(FormatList(values, 2, 4).c_str());
}

} // namespace

bool ReadyCoordinateType()
{
    // These slots must be set before PyType_Ready below, which builds the matching Python methods
    // from the table.
    gCoordinateNumber.nb_add = CoordinateAdd;
    gCoordinateNumber.nb_subtract = CoordinateSubtract;
    gCoordinateNumber.nb_multiply = CoordinateMultiply;
    gCoordinateNumber.nb_negative = CoordinateNegative;
    gCoordinateNumber.nb_positive = CoordinatePositive;
    gCoordinateNumber.nb_absolute = CoordinateAbsolute;
    gCoordinateNumber.nb_bool = CoordinateBool;
    PyTypeObject& t = PyZRCoordinate_Type;
    InitScriptType(t, "ZRCoordinate", sizeof(PyZRCoordinate), CoordinateDealloc);
    t.tp_getattro = CoordinateGetAttr;
    t.tp_setattro = CoordinateSetAttr;
    t.tp_richcompare = CoordinateCompare;
    t.tp_repr = CoordinateRepr;
    t.tp_as_number = &gCoordinateNumber;
    return PyType_Ready(&t) == 0;
}

// Stores the values unchanged, without wrapping or clamping to the range 0 to 1, and returns null
// when the wrapper cannot be made.
PyObject* NewCoordinate(double u, double v)
{
    PyZRCoordinate* c = NewWrapper<PyZRCoordinate>(PyZRCoordinate_Type);
    if (!c)
        return nullptr;
    c->u = u;
    c->v = v;
    return reinterpret_cast<PyObject*>(c);
}
