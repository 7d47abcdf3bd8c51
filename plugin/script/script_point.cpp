// ZRPoint: a 3D point or vector in doubles, which a vertex position read from
// the document stays bound to, so that assigning a component moves the
// vertex.
#include <cmath>

#include "foundation/point.h"
#include "model/object.h"
#include "plugin/script/script_types.h"

// ReadyPointType fills this type; the type checks in this and other wrappers compare against its
// address.
PyTypeObject PyZRPoint_Type{};

namespace {

PyZRPoint* AsPoint(PyObject* self)
{
    return reinterpret_cast<PyZRPoint*>(self);
}

void PointDealloc(PyObject* self)
{
    // An unbound point has a null owner, which the X form of the release allows.
    Py_XDECREF(AsPoint(self)->owner);
    PyObject_Free(self);
}

// The bound vertex, when it still exists; null with no error when the
// point is unbound or the vertex slot is gone; null with the error when the
// owner's object is.
MObject* BoundObject(PyZRPoint* p, bool& failed)
{
    failed = false;
    if (!p->owner)
        return nullptr;
    // The object is looked up again at each use instead of being remembered, because it may have
    // been deleted since the point was made.
    MObject* o = ResolveObject(p->owner);
    if (!o) {
        failed = true;
        return nullptr;
    }
    // The slot count may have shrunk since binding. With 8 slots, vertex 7 is still bound and
    // vertex 8 is treated as unbound.
    return p->vertex >= 0 && p->vertex < o->vertexSlots ? o : nullptr;
}

// Reads the point's own numbers, even when it is bound. A vertex moved by other means is not seen
// here; the script has to fetch the position again.
PyObject* PointGetAttr(PyObject* self, PyObject* nameObject)
{
    const char* name = AttributeName(nameObject);
    if (!name)
        return nullptr;
    PyZRPoint* p = AsPoint(self);
    if (NameIs(name, "x"))
        return PyFloat_FromDouble(p->x);
    if (NameIs(name, "y"))
        return PyFloat_FromDouble(p->y);
    if (NameIs(name, "z"))
        return PyFloat_FromDouble(p->z);
    return PyObject_GenericGetAttr(self, nameObject);
}

// Changes the point's own component in double precision first, then passes the value as a float to
// the bound vertex, if there is one. Returns -1 with an exception set on failure.
int PointSetAttr(PyObject* self, PyObject* nameObject, PyObject* value)
{
    const char* name = AttributeName(nameObject);
    if (!name)
        return -1;
    // Everything except x, y and z is refused, so scripts cannot attach attributes of their own.
    const int axis = NameIs(name, "x") ? 0 : NameIs(name, "y") ? 1 : NameIs(name, "z") ? 2 : -1;
    if (axis < 0)
        return RefuseAttribute(name);
    if (!value)
        return RefuseDeletion(name);
    double v;
    if (!AssignedFloat(value, v))
        return -1;
    PyZRPoint* p = AsPoint(self);
    (axis == 0 ? p->x : axis == 1 ? p->y : p->z) = v;
    bool failed;
    MObject* o = BoundObject(p, failed);
    // The exception has been set by the failed lookup; an unbound point does not come this way and
    // simply succeeds.
    if (failed)
        return -1;
    if (o) {
        if (axis == 0)
            o->SetVertexX(p->vertex, float(v));
        else if (axis == 1)
            o->SetVertexY(p->vertex, float(v));
        else
            o->SetVertexZ(p->vertex, float(v));
        // Only a change that reached a vertex marks the object as modified.
        o->SetModified();
    }
    return 0;
}

// Scales the point itself to length 1 and moves the bound vertex with it. For (3, 0, 4) the length
// is 5 and the result is (0.6, 0, 0.8).
PyObject* PointNormalize(PyObject* self, PyObject*)
{
    PyZRPoint* p = AsPoint(self);
    const double length = std::sqrt(p->x * p->x + p->y * p->y + p->z * p->z);
    // A zero vector has no direction and would divide by zero, so it stays as it is and the vertex
    // is not touched.
    if (length > 0.0) {
        p->x /= length;
        p->y /= length;
        p->z /= length;
        bool failed;
        MObject* o = BoundObject(p, failed);
        if (failed)
            return nullptr;
        if (o) {
            // All three components go over in one call, so the vertex is not seen half moved.
            o->SetVertexPos(p->vertex, MPoint{float(p->x), float(p->y), float(p->z)});
            o->SetModified();
        }
    }
    Py_RETURN_NONE;
}

// Leaves the point alone and returns a new unbound one, unlike normalize. A zero vector gives (0,
// 0, 0).
PyObject* PointGetNormal(PyObject* self, PyObject*)
{
    const PyZRPoint* p = AsPoint(self);
    const double length = std::sqrt(p->x * p->x + p->y * p->y + p->z * p->z);
    if (length > 0.0)
        return NewPoint(p->x / length, p->y / length, p->z / length);
    return NewPoint(0.0, 0.0, 0.0);
}

PyObject* PointDot(PyObject* self, PyObject* args)
{
    PyObject* other;
    // The O! format checks the type, which makes the cast of other below valid.
    if (!PyArg_ParseTuple(args, "O!", &PyZRPoint_Type, &other))
        return nullptr;
    const PyZRPoint* a = AsPoint(self);
    const PyZRPoint* b = AsPoint(other);
    return PyFloat_FromDouble(a->x * b->x + a->y * b->y + a->z * b->z);
}

PyObject* PointCross(PyObject* self, PyObject* args)
{
    PyObject* other;
    if (!PyArg_ParseTuple(args, "O!", &PyZRPoint_Type, &other))
        return nullptr;
    const PyZRPoint* a = AsPoint(self);
    const PyZRPoint* b = AsPoint(other);
    // Right-handed order: (1, 0, 0) crossed with (0, 1, 0) gives (0, 0, 1), and swapping the
    // operands flips the sign.
    return NewPoint(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
}

PyMethodDef gPointMethods[] = {
    {"normalize", PointNormalize, METH_NOARGS, nullptr},
    {"getNormal", PointGetNormal, METH_NOARGS, nullptr},
    {"dotProduct", PointDot, METH_VARARGS, nullptr},
    {"crossProduct", PointCross, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// Applies op to each pair of components and returns a new unbound point. As there are no in-place
// slots, p += q on a variable also makes a new point and does not move a bound vertex.
template <typename Op>
PyObject* PointBinary(PyObject* a, PyObject* b, Op op)
{
    // Python may call these slots with the point on either side, so both operands are checked.
    // Returning NotImplemented lets it try the other operand's type before it raises TypeError.
    if (!IsExactly(a, PyZRPoint_Type) || !IsExactly(b, PyZRPoint_Type))
        Py_RETURN_NOTIMPLEMENTED;
    const PyZRPoint* p = AsPoint(a);
    const PyZRPoint* q = AsPoint(b);
    return NewPoint(op(p->x, q->x), op(p->y, q->y), op(p->z, q->z));
}

PyObject* PointAdd(PyObject* a, PyObject* b)
{
    return PointBinary(a, b, [](double x, double y) { return x + y; });
}

PyObject* PointSubtract(PyObject* a, PyObject* b)
{
    return PointBinary(a, b, [](double x, double y) { return x - y; });
}

// Works by component, not as a dot product: (1, 2, 3) * (4, 5, 6) gives (4, 10, 18). A plain
// number as operand is not handled.
PyObject* PointMultiply(PyObject* a, PyObject* b)
{
    return PointBinary(a, b, [](double x, double y) { return x * y; });
}

PyObject* PointNegative(PyObject* self)
{
    const PyZRPoint* p = AsPoint(self);
    return NewPoint(-p->x, -p->y, -p->z);
}

PyObject* PointPositive(PyObject* self)
{
    // Returns the same object with a new reference, so unlike the result of negation it stays
    // bound to its vertex.
    Py_INCREF(self);
    return self;
}

PyObject* PointAbsolute(PyObject* self)
{
    const PyZRPoint* p = AsPoint(self);
    return PyFloat_FromDouble(std::sqrt(p->x * p->x + p->y * p->y + p->z * p->z));
}

int PointBool(PyObject* self)
{
    const PyZRPoint* p = AsPoint(self);
    // A point is false only when all three components are zero; negative zero counts as zero.
    return p->x != 0.0 || p->y != 0.0 || p->z != 0.0;
}

PyNumberMethods gPointNumber{};

// Orders points by x, then y, then z, each deciding only when those before it tie. Comparing (1,
// 5, 0) with (1, 2, 9), x ties and y decides, so z is not looked at.
PyObject* PointCompare(PyObject* a, PyObject* b, int op)
{
    if (!IsExactly(a, PyZRPoint_Type) || !IsExactly(b, PyZRPoint_Type))
        Py_RETURN_NOTIMPLEMENTED;
    const PyZRPoint* p = AsPoint(a);
    const PyZRPoint* q = AsPoint(b);
    int order = ThreeWay(p->x, q->x);
    if (order == 0)
        order = ThreeWay(p->y, q->y);
    if (order == 0)
        order = ThreeWay(p->z, q->z);
    return CompareResult(order, op);
}

PyObject* PointRepr(PyObject* self)
{
    const PyZRPoint* p = AsPoint(self);
    const double values[3] = {p->x, p->y, p->z};
    return PyUnicode_FromString(FormatList(values, 3, 3).c_str());
}

} // namespace

bool ReadyPointType()
{
    // The number slots are filled before PyType_Ready, which derives methods such as __add__ from
    // them. The type keeps a pointer to this table, so it must be static.
    gPointNumber.nb_add = PointAdd;
    gPointNumber.nb_subtract = PointSubtract;
    gPointNumber.nb_multiply = PointMultiply;
    gPointNumber.nb_negative = PointNegative;
    gPointNumber.nb_positive = PointPositive;
    gPointNumber.nb_absolute = PointAbsolute;
    gPointNumber.nb_bool = PointBool;
    PyTypeObject& t = PyZRPoint_Type;
    InitScriptType(t, "ZRPoint", sizeof(PyZRPoint), PointDealloc);
    t.tp_getattro = PointGetAttr;
    t.tp_setattro = PointSetAttr;
    t.tp_richcompare = PointCompare;
    t.tp_repr = PointRepr;
    t.tp_str = PointRepr;
    t.tp_as_number = &gPointNumber;
    t.tp_methods = gPointMethods;
    return PyType_Ready(&t) == 0;
}

PyObject* NewPoint(double x, double y, double z)
{
    PyZRPoint* p = NewWrapper<PyZRPoint>(PyZRPoint_Type);
    if (!p)
        return nullptr;
    p->x = x;
    p->y = y;
    p->z = z;
    // New points start unbound; NewBoundPoint sets the owner and vertex afterwards.
    p->owner = nullptr;
    p->vertex = -1;
    return reinterpret_cast<PyObject*>(p);
}

PyObject* NewPoint(const MPoint& p)
{
    return NewPoint(p.x, p.y, p.z);
}

PyObject* NewBoundPoint(const MPoint& position, PyZRObject* owner, int vertex)
{
    PyObject* self = NewPoint(position);
    if (self) {
        // The reference keeps the owner's wrapper alive as long as the point, and PointDealloc
        // gives it back. It is taken only once the point exists, so a failed creation leaks
        // nothing.
        Py_INCREF(owner);
        AsPoint(self)->owner = owner;
        AsPoint(self)->vertex = vertex;
    }
    return self;
}

// Narrows to the float precision of the model. The cast is unchecked, so callers must have
// verified that this is a ZRPoint.
MPoint PointValue(PyObject* point)
{
    const PyZRPoint* p = AsPoint(point);
    return {float(p->x), float(p->y), float(p->z)};
}
