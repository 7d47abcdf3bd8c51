// ZRMatrix: a 4x4 matrix in doubles, row-major, _11 first, row vectors. The
// methods that need the model's matrix maths work on a float copy made for
// each call, so the matrix itself keeps double precision.
#include "foundation/matrix.h"
#include "plugin/script/script_types.h"

// Zeroed until ReadyMatrixType() runs, which must happen before the first NewMatrix() call.
PyTypeObject PyZRMatrix_Type{};

namespace {

PyZRMatrix* AsMatrix(PyObject* self)
{
    return reinterpret_cast<PyZRMatrix*>(self);
}

void MatrixDealloc(PyObject* self)
{
    PyObject_Free(self);
}

void SetIdentity(double m[16])
{
    // In a row-major 4x4 matrix the diagonal sits at 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i)
        m[i] = i % 5 == 0 ? 1.0 : 0.0;
}

// Every float fits a double exactly, so nothing is lost in this direction; MatrixValue() is the
// one that rounds.
void SetFromFloats(PyZRMatrix* self, const ZRMatrix& m)
{
    for (int i = 0; i < 16; ++i)
        self->m[i] = m.m[i];
}

// The index of "_rc" with r and c in 1..4, else -1.
int ElementIndex(const char* name)
{
    // The tests run left to right and stop at the first mismatch, so a short name such as "_1"
    // fails at its closing NUL and nothing beyond it is read.
    if (name[0] != '_' || name[1] < '1' || name[1] > '4' || name[2] < '1' || name[2] > '4' || name[3] != 0)
        return -1;
    // "_23" gives 4 * 1 + 2 = 6, the third element of the second row.
    return 4 * (name[1] - '1') + (name[2] - '1');
}

PyObject* MatrixGetAttr(PyObject* self, PyObject* nameObject)
{
    const char* name = AttributeName(nameObject);
    if (!name)
        return nullptr;
    const int i = ElementIndex(name);
    if (i >= 0)
        return PyFloat_FromDouble(AsMatrix(self)->m[i]);
    // Everything that is not an element, the methods included, is left to the generic lookup.
    return PyObject_GenericGetAttr(self, nameObject);
}

int MatrixSetAttr(PyObject* self, PyObject* nameObject, PyObject* value)
{
    const char* name = AttributeName(nameObject);
    if (!name)
        return -1;
    const int i = ElementIndex(name);
    if (i < 0)
        return RefuseAttribute(name);
    if (!value)
        return RefuseDeletion(name);
    // AssignedFloat() writes straight into the element, but only once the conversion has
    // succeeded, so a failed assignment keeps the old number.
    return AssignedFloat(value, AsMatrix(self)->m[i]) ? 0 : -1;
}

bool InRange(int row, int column)
{
    return row >= 1 && row <= 4 && column >= 1 && column <= 4;
}

PyObject* MatrixGet(PyObject* self, PyObject* args)
{
    int row, column;
    if (!PyArg_ParseTuple(args, "ii", &row, &column))
        return nullptr;
    if (!InRange(row, column))
        return FailWith(PyExc_IndexError, "matrix row/col out of range");
    // Rows and columns count from 1 for scripts: get(4, 1) reads m[12], the x translation.
    return PyFloat_FromDouble(AsMatrix(self)->m[4 * (row - 1) + column - 1]);
}

PyObject* MatrixSet(PyObject* self, PyObject* args)
{
    int row, column;
    PyObject* value;
    if (!PyArg_ParseTuple(args, "iiO", &row, &column, &value))
        return nullptr;
    if (!InRange(row, column))
        return FailWith(PyExc_IndexError, "matrix row/col out of range");
    double v;
    // ToNumber() sets an exception only for an int that is too large; for other types the message
    // is supplied here.
    if (!ToNumber(value, v))
        return PyErr_Occurred() ? nullptr : FailWith(PyExc_TypeError, "set() value must be a number");
    // The number passes through float, so set(1, 1, 0.1) stores about 0.1000000015, whereas
    // assigning 0.1 to _11 keeps the double.
    AsMatrix(self)->m[4 * (row - 1) + column - 1] = float(v);
    Py_RETURN_NONE;
}

// The point is a row vector multiplied from the left, so each result sums down a column. With an
// identity matrix moved by (5, 0, 0), the point (1, 2, 3) gives (6, 2, 3) through mult() and stays
// (1, 2, 3) through mult3(). The fourth column is not used and there is no perspective divide.
PyObject* Transform(PyObject* self, PyObject* args, bool withTranslation)
{
    PyObject* point;
    if (!PyArg_ParseTuple(args, "O!", &PyZRPoint_Type, &point))
        return nullptr;
    const double* m = AsMatrix(self)->m;
    const PyZRPoint* p = reinterpret_cast<PyZRPoint*>(point);
    const double t = withTranslation ? 1.0 : 0.0;
    return NewPoint(m[0] * p->x + m[4] * p->y + m[8] * p->z + t * m[12],
                    m[1] * p->x + m[5] * p->y + m[9] * p->z + t * m[13],
                    m[2] * p->x + m[6] * p->y + m[10] * p->z + t * m[14]);
}

PyObject* MatrixMult(PyObject* self, PyObject* args)
{
    return Transform(self, args, true);
}

PyObject* MatrixMult3(PyObject* self, PyObject* args)
{
    return Transform(self, args, false);
}

PyObject* MatrixIdentify(PyObject* self, PyObject*)
{
    SetIdentity(AsMatrix(self)->m);
    Py_RETURN_NONE;
}

// Transposes the upper 3x3 part in place and leaves the translation row alone. For a pure rotation
// this is the inverse rotation.
PyObject* MatrixTranspose3(PyObject* self, PyObject*)
{
    double* m = AsMatrix(self)->m;
    std::swap(m[1], m[4]);
    std::swap(m[2], m[8]);
    std::swap(m[6], m[9]);
    Py_RETURN_NONE;
}

PyObject* MatrixGetScaling(PyObject* self, PyObject*)
{
    return NewPoint(MatrixValue(self).GetScaling());
}

PyObject* MatrixGetRotation(PyObject* self, PyObject*)
{
    return NewAngle(MatrixValue(self).GetRotation());
}

PyObject* MatrixGetTranslation(PyObject* self, PyObject*)
{
    return NewPoint(MatrixValue(self).GetTranslation());
}

// Scale, rotation and translation as the model's records.
bool ParseTransform(PyObject* args, MPoint& scale, ZRAngle& angle, MPoint& move)
{
    PyObject *s, *a, *t;
    if (!PyArg_ParseTuple(args, "O!O!O!", &PyZRPoint_Type, &s, &PyZRAngle_Type, &a, &PyZRPoint_Type, &t))
        return false;
    // Nothing is written until all three arguments have the right type, so a failed parse leaves
    // the outputs as they were.
    scale = PointValue(s);
    angle = AngleValue(a);
    move = PointValue(t);
    return true;
}

PyObject* MatrixSetTransform(PyObject* self, PyObject* args)
{
    MPoint scale, move;
    ZRAngle angle;
    // The form with scale, angle and translation comes first; a single ZRMatrix is the second form
    // and is copied in full double precision.
    if (ParseTransform(args, scale, angle, move)) {
        ZRMatrix m;
        m.SetTransform(scale, angle, move);
        SetFromFloats(AsMatrix(self), m);
        Py_RETURN_NONE;
    }
    // The first form's exception has to go: returning None with one still pending makes Python
    // raise SystemError.
    DropFirstFormError();
    PyObject* other;
    if (!PyArg_ParseTuple(args, "O!", &PyZRMatrix_Type, &other))
        return nullptr;
    std::copy(AsMatrix(other)->m, AsMatrix(other)->m + 16, AsMatrix(self)->m);
    Py_RETURN_NONE;
}

PyObject* MatrixGetInverseTransform(PyObject* self, PyObject*)
{
    const ZRMatrix m = MatrixValue(self);
    ZRMatrix inverse;
    // The inverse is put together from the matrix's scaling, rotation and translation, not by a
    // general inversion. The matrix itself is not changed.
    inverse.SetInverseTransform(m.GetScaling(), m.GetRotation(), m.GetTranslation());
    return NewMatrix(inverse);
}

PyObject* MatrixSetInverseTransform(PyObject* self, PyObject* args)
{
    MPoint scale, move;
    ZRAngle angle;
    if (!ParseTransform(args, scale, angle, move))
        return nullptr;
    // The result is built in a local matrix, then replaces all sixteen elements.
    ZRMatrix m;
    m.SetInverseTransform(scale, angle, move);
    SetFromFloats(AsMatrix(self), m);
    Py_RETURN_NONE;
}

PyMethodDef gMatrixMethods[] = {
    {"get", MatrixGet, METH_VARARGS, nullptr},
    {"set", MatrixSet, METH_VARARGS, nullptr},
    {"mult", MatrixMult, METH_VARARGS, nullptr},
    {"mult3", MatrixMult3, METH_VARARGS, nullptr},
    {"identify", MatrixIdentify, METH_NOARGS, nullptr},
    {"transpose3", MatrixTranspose3, METH_NOARGS, nullptr},
    {"getScaling", MatrixGetScaling, METH_NOARGS, nullptr},
    {"getRotation", MatrixGetRotation, METH_NOARGS, nullptr},
    {"getTranslation", MatrixGetTranslation, METH_NOARGS, nullptr},
    {"setTransform", MatrixSetTransform, METH_VARARGS, nullptr},
    {"getInverseTransformMatrix", MatrixGetInverseTransform, METH_NOARGS, nullptr},
    {"setInverseTransform", MatrixSetInverseTransform, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyObject* MatrixCompare(PyObject* a, PyObject* b, int op)
{
    // For any other type Python tries the other operand next, and == finally falls back to
    // identity instead of raising.
    if (!IsExactly(a, PyZRMatrix_Type) || !IsExactly(b, PyZRMatrix_Type))
        Py_RETURN_NOTIMPLEMENTED;
    // Rows 1 to 3 only: matrices that differ in translation compare equal.
    int order = 0;
    // Elements are compared in storage order and the first difference decides; later ones are not
    // looked at.
    for (int i = 0; i < 12 && order == 0; ++i)
        order = ThreeWay(AsMatrix(a)->m[i], AsMatrix(b)->m[i]);
    return CompareResult(order, op);
}

// The rows are parted by a space, not a comma, with three decimals: an identity matrix starts
// "[[1.000, 0.000, 0.000, 0.000] [0.000, 1.000".
PyObject* MatrixRepr(PyObject* self)
{
    std::string text = "[";
    for (int r = 0; r < 4; ++r) {
        if (r > 0)
            text += " ";
        text += FormatList(AsMatrix(self)->m + 4 * r, 4, 3);
    }
    text += "]";
    return PyUnicode_FromString(text.c_str());
}

} // namespace

bool ReadyMatrixType()
{
    PyTypeObject& t = PyZRMatrix_Type;
    InitScriptType(t, "ZRMatrix", sizeof(PyZRMatrix), MatrixDealloc);
    t.tp_getattro = MatrixGetAttr;
    t.tp_setattro = MatrixSetAttr;
    // With a comparison but no tp_hash, PyType_Ready() makes the type unhashable, so a matrix
    // cannot be a dictionary key or a set member.
    t.tp_richcompare = MatrixCompare;
    t.tp_repr = MatrixRepr;
    t.tp_methods = gMatrixMethods;
    return PyType_Ready(&t) == 0;
}

PyObject* NewMatrix(const double m[16])
{
    PyZRMatrix* self = NewWrapper<PyZRMatrix>(PyZRMatrix_Type);
    // The null goes back with the exception from the failed allocation, and callers pass it
    // straight on to Python.
    if (!self)
        return nullptr;
    std::copy(m, m + 16, self->m);
    return reinterpret_cast<PyObject*>(self);
}

PyObject* NewMatrix(const ZRMatrix& m)
{
    double values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = m.m[i];
    // Naming a double array picks the overload above, which does the allocation.
    return NewMatrix(values);
}

PyObject* NewIdentityMatrix()
{
    double m[16];
    SetIdentity(m);
    return NewMatrix(m);
}

// Makes no type check, so callers must already know that this is a ZRMatrix. Each element is
// rounded to float in the copy, while the script's matrix keeps its doubles.
ZRMatrix MatrixValue(PyObject* matrix)
{
    ZRMatrix m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = float(AsMatrix(matrix)->m[i]);
    return m;
}
