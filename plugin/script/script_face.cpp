// ZRFace, one face of an object by its slot, and ZRFaceArray, the sequence
// of an object's face slots. A face whose slot the object no longer has is
// checked as a vertex is: reads fail, assignments do nothing.
#include "model/document.h"
#include "model/object.h"
#include "plugin/script/script_types.h"

// Both types are completed by ReadyFaceTypes. A face refers to its object's wrapper and a slot
// number, not to the face record.
PyTypeObject PyZRFace_Type{};
PyTypeObject PyZRFaceArray_Type{};

namespace {

PyZRFace* AsFace(PyObject* self)
{
    return reinterpret_cast<PyZRFace*>(self);
}

void FaceDealloc(PyObject* self)
{
    Py_XDECREF(AsFace(self)->object);
    PyObject_Free(self);
}

PyObject* FaceGetAttr(PyObject* self, PyObject* nameObject)
{
    const char* name = AttributeName(nameObject);
    if (!name)
        return nullptr;
    PyZRFace* face = AsFace(self);
    // The order matches the case numbers below, with "id" left to default; a new name needs a new
    // case and a higher loop limit.
    static const char* const kNames[] = {"numVertex", "index", "coord", "color", "alpha", "material", "select", "id"};
    int which = -1;
    for (int i = 0; i < 8 && which < 0; ++i)
        if (NameIs(name, kNames[i]))
            which = i;
    if (which < 0)
        return PyObject_GenericGetAttr(self, nameObject);
    MObject* o;
    // Done after the name lookup, so methods can be found on a face whose slot is gone; reading
    // its data then raises IndexError.
    const MFace* f = ResolveFace(face, &o);
    if (!f)
        return nullptr;
    switch (which) {
    case 0:
        return PyLong_FromLong(f->numVertex);
    case 1:
        // The corner attributes return views tied to this face rather than lists of values.
        return NewCornerView(PyZRFaceIndexArray_Type, face);
    case 2:
        return NewCornerView(PyZRVertexCoordArray_Type, face);
    case 3:
        return NewCornerView(PyZRVertexColorArray_Type, face);
    case 4:
        return NewCornerView(PyZRFaceAlphaArray_Type, face);
    case 5:
        return PyLong_FromLong(f->material);
    case 6:
        // A face without corners reads as unselected whatever its flag holds; otherwise a nonzero
        // flag reads as 1.
        return PyLong_FromLong(f->numVertex > 0 && f->select != 0);
    default:
        return PyLong_FromUnsignedLong(f->uid);
    }
}

int AssignFaceSelect(MObject* o, int index, PyObject* value)
{
    long on;
    if (!AssignedInt(value, on))
        return -1;
    // Within a document the change goes through its selection functions. An object outside a
    // document has no such list, so its flag is written directly.
    if (MDocument* doc = o->document) {
        const MSelectFace address{o->getIndex(), index};
        if (on)
            doc->addSelectFace(address, true);
        else
            doc->deleteSelectFace(address, true);
    } else if (on) {
        // Selecting sets the lowest bit and keeps the others; deselecting below clears the whole
        // field.
        o->faces[index].select |= 1;
    } else {
        o->faces[index].select = 0;
    }
    return 0;
}

int FaceSetAttr(PyObject* self, PyObject* nameObject, PyObject* value)
{
    const char* name = AttributeName(nameObject);
    if (!name)
        return -1;
    const bool isMaterial = NameIs(name, "material");
    if (!isMaterial && !NameIs(name, "select"))
        return RefuseAttribute(name);
    if (!value)
        return RefuseDeletion(name);
    PyZRFace* face = AsFace(self);
    // The object is resolved directly instead of through ResolveFace, which would raise IndexError
    // for a vanished slot where an assignment has to succeed quietly.
    MObject* o = ResolveObject(face->object);
    if (!o)
        return -1;
    if (face->index < 0 || face->index >= o->faceSlots)
        return 0; // a vanished slot takes no assignment
    if (!isMaterial)
        return AssignFaceSelect(o, face->index, value);
    long material;
    if (!AssignedInt(value, material))
        return -1;
    o->faces[face->index].material = int32_t(material);
    // Reached for a material change alone; the selection branch has returned before this.
    o->SetModified();
    return 0;
}

// The face and corner i of a method call, after every check.
MFace* FaceCorner(PyObject* self, int corner, MObject** object)
{
    // Callers index the face's vertex, coordinate and colour arrays with the corner straight after
    // this call, so the range test here is what protects them. With 3 corners, 0 to 2 pass; -1 and
    // 3 raise IndexError.
    MFace* f = ResolveFace(AsFace(self), object);
    if (f && (corner < 0 || corner >= f->numVertex)) {
        PyErr_SetString(PyExc_IndexError, "vertex index out of range");
        return nullptr;
    }
    return f;
}

PyObject* FaceGetVertex(PyObject* self, PyObject* args)
{
    int i;
    if (!PyArg_ParseTuple(args, "i", &i))
        return nullptr;
    MObject* o;
    const MFace* f = FaceCorner(self, i, &o);
    return f ? PyLong_FromLong(f->index[i]) : nullptr;
}

PyObject* FaceGetCoord(PyObject* self, PyObject* args)
{
    int i;
    if (!PyArg_ParseTuple(args, "i", &i))
        return nullptr;
    MObject* o;
    const MFace* f = FaceCorner(self, i, &o);
    // The result is a separate coordinate object; to change the corner, a script passes one to
    // setCoord.
    return f ? NewCoordinate(f->uv[i].u, f->uv[i].v) : nullptr;
}

PyObject* FaceSetCoord(PyObject* self, PyObject* args)
{
    int i;
    PyObject* coord;
    if (!PyArg_ParseTuple(args, "iO!", &i, &PyZRCoordinate_Type, &coord))
        return nullptr;
    MObject* o;
    MFace* f = FaceCorner(self, i, &o);
    if (!f)
        return nullptr;
    const PyZRCoordinate* c = reinterpret_cast<PyZRCoordinate*>(coord);
    // Doubles are narrowed to float, so a coordinate set to 0.1 reads back as about 0.1000000015.
    f->uv[i] = MCoordinate{float(c->u), float(c->v)};
    o->SetModified();
    Py_RETURN_NONE;
}

PyObject* FaceGetColor(PyObject* self, PyObject* args)
{
    int i;
    if (!PyArg_ParseTuple(args, "i", &i))
        return nullptr;
    MObject* o;
    const MFace* f = FaceCorner(self, i, &o);
    if (!f)
        return nullptr;
    const uint32_t w = f->color[i];
    // Made with NewColor, so it is not bound to the corner: assigning to its red changes the
    // colour object alone, and setColor is needed to write it back.
    return NewColor(double(w & 0xFFu) / 255.0, double((w >> 8) & 0xFFu) / 255.0, double((w >> 16) & 0xFFu) / 255.0);
}

PyObject* FaceSetColor(PyObject* self, PyObject* args)
{
    int i;
    PyObject* color;
    if (!PyArg_ParseTuple(args, "iO!", &i, &PyZRColor_Type, &color))
        return nullptr;
    MObject* o;
    MFace* f = FaceCorner(self, i, &o);
    if (!f)
        return nullptr;
    const PyZRColor* c = reinterpret_cast<PyZRColor*>(color);
    // The old word is passed in so that the corner's alpha survives; the three channels are
    // clamped to 0 to 1 on the way.
    f->color[i] = PackCornerColor(c->red, c->green, c->blue, f->color[i]);
    o->SetModified();
    Py_RETURN_NONE;
}

PyObject* FaceGetAlpha(PyObject* self, PyObject* args)
{
    int i;
    if (!PyArg_ParseTuple(args, "i", &i))
        return nullptr;
    MObject* o;
    const MFace* f = FaceCorner(self, i, &o);
    // Alpha is the top byte of the colour word: 0x80 reads as 128 / 255, about 0.502.
    return f ? PyFloat_FromDouble(double(f->color[i] >> 24) / 255.0) : nullptr;
}

PyObject* FaceSetAlpha(PyObject* self, PyObject* args)
{
    int i;
    PyObject* value;
    if (!PyArg_ParseTuple(args, "iO", &i, &value))
        return nullptr;
    MObject* o;
    MFace* f = FaceCorner(self, i, &o);
    if (!f)
        return nullptr;
    double alpha;
    // The conversion can fail with or without an exception pending. One already set is kept, and
    // the TypeError is raised only when there is none.
    if (!ToNumber(value, alpha))
        return PyErr_Occurred() ? nullptr : FailWith(PyExc_TypeError, "setAlpha() value must be a number");
    // Clamped, so a value past 1 cannot wrap into a small alpha; halves
    // round away from zero here.
    alpha = alpha > 1.0 ? 1.0 : (alpha > 0.0 ? alpha : 0.0);
    const float c = float(alpha * 255.0);
    // Adding 0.5 and cutting off rounds halves up: 0.3 gives 76.5 and then 77, where ChannelByte
    // would give 76 for a colour channel.
    const uint32_t a = uint32_t(int(c + 0.5f)) & 0xFFu;
    // Replaces the top byte and keeps the three colour bytes.
    f->color[i] = a << 24 | (f->color[i] & 0x00FFFFFFu);
    o->SetModified();
    Py_RETURN_NONE;
}

PyMethodDef gFaceMethods[] = {
    {"getVertex", FaceGetVertex, METH_VARARGS, nullptr},
    {"getCoord", FaceGetCoord, METH_VARARGS, nullptr},
    {"setCoord", FaceSetCoord, METH_VARARGS, nullptr},
    {"getColor", FaceGetColor, METH_VARARGS, nullptr},
    {"setColor", FaceSetColor, METH_VARARGS, nullptr},
    {"getAlpha", FaceGetAlpha, METH_VARARGS, nullptr},
    {"setAlpha", FaceSetAlpha, METH_VARARGS, nullptr},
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

Py_ssize_t FaceArrayLength(PyObject* self)
{
    MObject* o = ResolveObject(AsView(self)->object);
    // Counts slots as they stand now; -1 tells Python that the object could not be resolved.
    return o ? o->faceSlots : -1;
}

PyObject* FaceArrayItem(PyObject* self, Py_ssize_t i)
{
    MObject* o = ResolveObject(AsView(self)->object);
    if (!o)
        return nullptr;
    // A negative index from a script has already had the length added by Python, so one that is
    // still negative lies before the start.
    if (i < 0 || i >= o->faceSlots)
        return FailWith(PyExc_IndexError, "block index out of range");
    return NewFace(AsView(self)->object, int(i));
}

PySequenceMethods gFaceArraySequence{};

} // namespace

bool ReadyFaceTypes()
{
    PyTypeObject& t = PyZRFace_Type;
    InitScriptType(t, "ZRFace", sizeof(PyZRFace), FaceDealloc);
    t.tp_getattro = FaceGetAttr;
    t.tp_setattro = FaceSetAttr;
    t.tp_methods = gFaceMethods;

    // The table must be complete before PyType_Ready, which creates the len and index methods from
    // it.
    gFaceArraySequence.sq_length = FaceArrayLength;
    gFaceArraySequence.sq_item = FaceArrayItem;
    PyTypeObject& a = PyZRFaceArray_Type;
    InitScriptType(a, "ZRFaceArray", sizeof(PyZRObjectView), ViewDealloc);
    a.tp_as_sequence = &gFaceArraySequence;
    return PyType_Ready(&t) == 0 && PyType_Ready(&a) == 0;
}

PyObject* NewFace(PyZRObject* object, int index)
{
    PyZRFace* face = NewWrapper<PyZRFace>(PyZRFace_Type);
    if (!face)
        return nullptr;
    // The face shares ownership of the object's wrapper, released in FaceDealloc. The index is not
    // checked here but at each later use.
    Py_INCREF(object);
    face->object = object;
    face->index = index;
    return reinterpret_cast<PyObject*>(face);
}

// On success returns a pointer into the object's face array and sets *object; on failure *object
// is left unwritten, so callers test the result first. The pointer is meant for the current call,
// while a wrapper keeps the slot number and resolves again.
MFace* ResolveFace(PyZRFace* face, MObject** object)
{
    MObject* o = ResolveObject(face->object);
    if (!o)
        return nullptr;
    // Tested at every use because the object's slot count may have shrunk since the wrapper was
    // made.
    if (face->index < 0 || face->index >= o->faceSlots) {
        PyErr_SetString(PyExc_IndexError, "face index out of range");
        return nullptr;
    }
    *object = o;
    return &o->faces[face->index];
}
