// ZRVertex, one vertex of an object by its slot, and ZRVertexArray, the
// sequence of an object's vertex slots.
#include "model/document.h"
#include "model/object.h"
#include "plugin/script/script_types.h"

// Gives scripts indexed access to an object's vertices: reading an item of the array wrapper
// creates a vertex wrapper, which then reads or changes that slot in the model. Both hold a
// counted reference to the PyZRObject and no pointer into the model, so an access resolves the
// object again. On a vanished slot, reads and setPos() raise IndexError, while assigning "pos" or
// "select" does nothing and reports success.
PyTypeObject PyZRVertex_Type{};
PyTypeObject PyZRVertexArray_Type{};

namespace {

PyZRVertex* AsVertex(PyObject* self)
{
    return reinterpret_cast<PyZRVertex*>(self);
}

// Drops the reference taken in VertexArrayItem.
void VertexDealloc(PyObject* self)
{
    Py_XDECREF(AsVertex(self)->object);
    PyObject_Free(self);
}

// The object when the vertex slot still exists; else null, with the error
// of a vanished object, or with none when only the slot is gone.
MObject* VertexObject(PyZRVertex* v, bool& stale)
{
    stale = false;
    MObject* o = ResolveObject(v->object);
    if (!o)
        return nullptr;
    if (v->index < 0 || v->index >= o->vertexSlots) {
        stale = true;
        return nullptr;
    }
    return o;
}

// Reads of a vertex slot the object no longer has fail.
MObject* ReadableObject(PyZRVertex* v)
{
    bool stale;
    MObject* o = VertexObject(v, stale);
    // When the object itself is gone, ResolveObject has already set its ReferenceError, which must
    // not be replaced.
    if (stale)
        PyErr_SetString(PyExc_IndexError, "vertex index out of range");
    return o;
}

PyObject* VertexPos(PyZRVertex* v)
{
    MObject* o = ReadableObject(v);
    if (!o)
        return nullptr;
    // The point also receives the owner and slot, which tie it to this vertex.
    return NewBoundPoint(o->vertices[v->index].pos, v->object, v->index);
}

PyObject* VertexGetAttr(PyObject* self, PyObject* nameObject)
{
    const char* name = AttributeName(nameObject);
    if (!name)
        return nullptr;
    PyZRVertex* v = AsVertex(self);
    const bool known = NameIs(name, "pos") || NameIs(name, "select") || NameIs(name, "id") || NameIs(name, "ref");
    if (!known)
        return PyObject_GenericGetAttr(self, nameObject);
    if (NameIs(name, "pos"))
        return VertexPos(v);
    MObject* o = ReadableObject(v);
    if (!o)
        return nullptr;
    const MVertex& vertex = o->vertices[v->index];
    // A slot that nothing references reads as 0 whatever its select bits hold; otherwise the
    // result is 0 or 1.
    if (NameIs(name, "select"))
        return PyLong_FromLong(vertex.refCount > 0 && vertex.select != 0);
    if (NameIs(name, "id"))
        return PyLong_FromUnsignedLong(vertex.uid);
    return PyLong_FromLong(vertex.refCount);
}

// The shared path of "pos" and both forms of setPos(), so a move also marks the object as
// modified.
void SetPosition(MObject* o, int index, const MPoint& p)
{
    o->SetVertexPos(index, p);
    o->SetModified();
}

int AssignSelect(MObject* o, int index, PyObject* value)
{
    long on;
    if (!AssignedInt(value, on)) {
        // The conversion's own error gives way to the fixed message. Any nonzero integer selects,
        // so 2 and -1 act like 1.
        PyErr_Clear();
        return FailAssign(PyExc_TypeError, "'select' must be set integer.");
    }
    // Inside a document the selection is changed through the document, addressed by the object's
    // current index. A free object has just its own flags: selecting sets bit 0 and keeps the
    // rest, deselecting clears them all, so 2 becomes 3 and then 0.
    if (MDocument* doc = o->document) {
        const MSelectVertex address{o->getIndex(), index};
        if (on)
            doc->addSelectVertex(address, true);
        else
            doc->deleteSelectVertex(address, true);
    } else if (on) {
        o->vertices[index].select |= 1;
    } else {
        o->vertices[index].select = 0;
    }
    return 0;
}

int VertexSetAttr(PyObject* self, PyObject* nameObject, PyObject* value)
{
    const char* name = AttributeName(nameObject);
    if (!name)
        return -1;
    const bool isPos = NameIs(name, "pos");
    if (!isPos && !NameIs(name, "select"))
        return RefuseAttribute(name);
    if (!value)
        return RefuseDeletion(name);
    PyZRVertex* v = AsVertex(self);
    bool stale;
    // Runs before the value's type is checked, so on a vanished slot even a value of the wrong
    // type raises nothing.
    MObject* o = VertexObject(v, stale);
    if (!o)
        return stale ? 0 : -1; // a vanished slot takes no assignment
    if (!isPos)
        return AssignSelect(o, v->index, value);
    if (!IsExactly(value, PyZRPoint_Type))
        return FailAssign(PyExc_TypeError, "'pos' must be set ZRPoint.");
    SetPosition(o, v->index, PointValue(value));
    return 0;
}

PyObject* VertexGetPos(PyObject* self, PyObject*)
{
    return VertexPos(AsVertex(self));
}

PyObject* VertexSetPos(PyObject* self, PyObject* args)
{
    PyZRVertex* v = AsVertex(self);
    MObject* o = ReadableObject(v);
    if (!o)
        return nullptr;
    PyObject* point;
    if (PyArg_ParseTuple(args, "O!", &PyZRPoint_Type, &point)) {
        SetPosition(o, v->index, PointValue(point));
        Py_RETURN_NONE;
    }
    DropFirstFormError();
    float xyz[3];
    if (!ParseNumberArgs(args, 3, xyz)) {
        // ParseNumberArgs can fail with or without a pending error. Returning null with none set
        // would surface as a SystemError, so one is supplied.
        if (!PyErr_Occurred())
            PyErr_SetString(PyExc_TypeError, "setPos() takes a ZRPoint or three numbers");
        return nullptr;
    }
    SetPosition(o, v->index, MPoint{xyz[0], xyz[1], xyz[2]});
    Py_RETURN_NONE;
}

PyMethodDef gVertexMethods[] = {
    {"getPos", VertexGetPos, METH_VARARGS, nullptr},
    {"setPos", VertexSetPos, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyZRObjectView* AsView(PyObject* self)
{
    return reinterpret_cast<PyZRObjectView*>(self);
}

void ViewDealloc(PyObject* self)
{
    Py_XDECREF(AsView(self)->object);
    PyObject_Free(self);
}

Py_ssize_t VertexArrayLength(PyObject* self)
{
    MObject* o = ResolveObject(AsView(self)->object);
    // -1 with the error pending is how sq_length reports failure.
    return o ? o->vertexSlots : -1;
}

PyObject* VertexArrayItem(PyObject* self, Py_ssize_t i)
{
    MObject* o = ResolveObject(AsView(self)->object);
    if (!o)
        return nullptr;
    // Python adds the length to a negative subscript before this call: with 8 slots, -1 arrives as
    // 7 and -9 as -1, which is refused. The IndexError also ends a for loop over the array.
    if (i < 0 || i >= o->vertexSlots)
        return FailWith(PyExc_IndexError, "vertex index out of range");
    PyZRVertex* v = NewWrapper<PyZRVertex>(PyZRVertex_Type);
    if (!v)
        return nullptr;
    // The reference is taken after the allocation succeeded, so the failure path has nothing to
    // release.
    Py_INCREF(AsView(self)->object);
    v->object = AsView(self)->object;
    v->index = int32_t(i);
    return reinterpret_cast<PyObject*>(v);
}

PySequenceMethods gVertexArraySequence{};

} // namespace

bool ReadyVertexTypes()
{
    PyTypeObject& t = PyZRVertex_Type;
    InitScriptType(t, "ZRVertex", sizeof(PyZRVertex), VertexDealloc);
    t.tp_getattro = VertexGetAttr;
    t.tp_setattro = VertexSetAttr;
    t.tp_methods = gVertexMethods;

    // Just length and item reading are filled in, so scripts cannot assign to or delete items.
    gVertexArraySequence.sq_length = VertexArrayLength;
    gVertexArraySequence.sq_item = VertexArrayItem;
    PyTypeObject& a = PyZRVertexArray_Type;
    InitScriptType(a, "ZRVertexArray", sizeof(PyZRObjectView), ViewDealloc);
    a.tp_as_sequence = &gVertexArraySequence;
    return PyType_Ready(&t) == 0 && PyType_Ready(&a) == 0;
}

// The type must use the PyZRObjectView layout, and its dealloc must drop the reference taken here,
// as ViewDealloc does.
PyObject* NewObjectView(PyTypeObject& type, PyZRObject* object)
{
    PyZRObjectView* view = NewWrapper<PyZRObjectView>(type);
    if (!view)
        return nullptr;
    Py_INCREF(object);
    view->object = object;
    return reinterpret_cast<PyObject*>(view);
}
