// The four views of one face's corners: ZRFaceIndexArray (vertex indices),
// ZRVertexCoordArray (texture coordinates), ZRVertexColorArray (colours,
// whose items stay bound to their corner) and ZRFaceAlphaArray (alphas).
#include <cmath>

#include "model/object.h"
#include "plugin/script/script_types.h"

// These records start zeroed and cannot be used until ReadyCornerTypes() has filled and readied
// them.
PyTypeObject PyZRFaceIndexArray_Type{};
PyTypeObject PyZRVertexCoordArray_Type{};
PyTypeObject PyZRVertexColorArray_Type{};
PyTypeObject PyZRFaceAlphaArray_Type{};

namespace {

PyZRCornerView* AsView(PyObject* self)
{
    return reinterpret_cast<PyZRCornerView*>(self);
}

// Gives back the reference that NewCornerView() took; the face wrapper goes too if this was its
// last holder.
void CornerViewDealloc(PyObject* self)
{
    Py_XDECREF(AsView(self)->face);
    PyObject_Free(self);
}

// The face is resolved anew on each call, so the count follows the model. A length of -1 tells
// Python that an exception is set.
Py_ssize_t CornerViewLength(PyObject* self)
{
    MObject* o;
    const MFace* f = ResolveFace(AsView(self)->face, &o);
    return f ? f->numVertex : -1;
}

// The face when corner i exists, else null with message as IndexError.
MFace* Corner(PyObject* self, Py_ssize_t i, MObject** object, const char* message)
{
    MFace* f = ResolveFace(AsView(self)->face, object);
    if (!f) {
        // ResolveFace() may itself fail with IndexError; the script then sees the caller's
        // wording. Errors of other classes, such as a ReferenceError, pass through unchanged.
        if (PyErr_ExceptionMatches(PyExc_IndexError)) {
            PyErr_Clear();
            PyErr_SetString(PyExc_IndexError, message);
        }
        return nullptr;
    }
    // Python adds the length to a negative index before calling the item slots. On a four-corner
    // face, view[-1] arrives here as 3, while view[-5] arrives as -1 and is refused.
    if (i < 0 || i >= f->numVertex) {
        // The type has no iterator of its own, so a for loop over the view counts up from 0 and
        // relies on this IndexError to stop.
        PyErr_SetString(PyExc_IndexError, message);
        return nullptr;
    }
    return f;
}

const char* const kItemRange = "block index out of range";

PyObject* IndexItem(PyObject* self, Py_ssize_t i)
{
    MObject* o;
    const MFace* f = Corner(self, i, &o, kItemRange);
    return f ? PyLong_FromLong(f->index[i]) : nullptr;
}

PyObject* CoordItem(PyObject* self, Py_ssize_t i)
{
    MObject* o;
    const MFace* f = Corner(self, i, &o, kItemRange);
    return f ? NewCoordinate(f->uv[i].u, f->uv[i].v) : nullptr;
}

int CoordAssign(PyObject* self, Py_ssize_t i, PyObject* value)
{
    MObject* o;
    MFace* f = Corner(self, i, &o, "vertex assignment index out of range");
    if (!f)
        return -1;
    // Python passes a null value for "del view[i]". It must be caught before the type check, which
    // would otherwise be handed null.
    if (!value)
        return RefuseDeletion("item");
    if (!IsExactly(value, PyZRCoordinate_Type))
        return FailAssign(PyExc_TypeError, "not ZRCoordinate");
    const PyZRCoordinate* c = reinterpret_cast<PyZRCoordinate*>(value);
    f->uv[i] = MCoordinate{float(c->u), float(c->v)};
    o->SetModified();
    return 0;
}

PyObject* ColorItem(PyObject* self, Py_ssize_t i)
{
    MObject* o;
    const MFace* f = Corner(self, i, &o, kItemRange);
    // The item receives the view and the corner number beside the packed value, which is what ties
    // it to its corner.
    return f ? NewCornerColor(reinterpret_cast<PyZRVertexColorArray*>(self), int(i), f->color[i]) : nullptr;
}

int ColorAssign(PyObject* self, Py_ssize_t i, PyObject* value)
{
    MObject* o;
    MFace* f = Corner(self, i, &o, "color assignment index out of range");
    if (!f)
        return -1;
    if (!value)
        return RefuseDeletion("item");
    if (!IsExactly(value, PyZRColor_Type))
        return FailAssign(PyExc_TypeError, "not ZRColor");
    const PyZRColor* c = reinterpret_cast<PyZRColor*>(value);
    // The old packed value goes in as well, because its top byte holds the corner's alpha, which a
    // ZRColor's red, green and blue do not supply.
    f->color[i] = PackCornerColor(c->red, c->green, c->blue, f->color[i]);
    o->SetModified();
    return 0;
}

PyObject* AlphaItem(PyObject* self, Py_ssize_t i)
{
    MObject* o;
    const MFace* f = Corner(self, i, &o, kItemRange);
    // Alpha is the top byte of the packed colour: 0x80 reads as 128 / 255, about 0.502.
    return f ? PyFloat_FromDouble(double(f->color[i] >> 24) / 255.0) : nullptr;
}

int AlphaAssign(PyObject* self, Py_ssize_t i, PyObject* value)
{
    MObject* o;
    MFace* f = Corner(self, i, &o, "alpha assignment index out of range");
    if (!f)
        return -1;
    if (!value)
        return RefuseDeletion("item");
    double alpha;
    if (!AssignedFloat(value, alpha))
        return -1;
    // Clamped to 0..1 like the colour channels; halves round to even.
    alpha = alpha > 1.0 ? 1.0 : (alpha > 0.0 ? alpha : 0.0);
    // An alpha of 0.5 gives 127.5, which rounds to 128 and so reads back as about 0.502. A NaN
    // fails both comparisons above and ends up as 0.
    const uint32_t a = uint32_t(std::nearbyint(float(alpha * 255.0))) & 0xFFu;
    // Only the top byte is replaced; the three colour bytes stay as they were.
    f->color[i] = a << 24 | (f->color[i] & 0x00FFFFFFu);
    o->SetModified();
    return 0;
}

// The type records keep pointers to these tables, so they need static storage.
PySequenceMethods gIndexSequence{}, gCoordSequence{}, gColorSequence{}, gAlphaSequence{};

// Each type gets its own sequence table but shares length and deallocation. A null assign leaves
// the items read-only, and Python raises TypeError by itself.
bool ReadyView(PyTypeObject& type, const char* name, PySequenceMethods& sequence, ssizeargfunc item,
               ssizeobjargproc assign)
{
    sequence.sq_length = CornerViewLength;
    sequence.sq_item = item;
    sequence.sq_ass_item = assign;
    InitScriptType(type, name, sizeof(PyZRCornerView), CornerViewDealloc);
    // The table must be attached before PyType_Ready(), which derives methods such as __getitem__
    // from the slots it finds.
    type.tp_as_sequence = &sequence;
    return PyType_Ready(&type) == 0;
}

} // namespace

bool ReadyCornerTypes()
{
    return ReadyView(PyZRFaceIndexArray_Type, "ZRFaceIndexArray", gIndexSequence, IndexItem, nullptr) &&
           ReadyView(PyZRVertexCoordArray_Type, "ZRVertexCoordArray", gCoordSequence, CoordItem, CoordAssign) &&
           ReadyView(PyZRVertexColorArray_Type, "ZRVertexColorArray", gColorSequence, ColorItem, ColorAssign) &&
           ReadyView(PyZRFaceAlphaArray_Type, "ZRFaceAlphaArray", gAlphaSequence, AlphaItem, AlphaAssign);
}

PyObject* NewCornerView(PyTypeObject& type, PyZRFace* face)
{
    PyZRCornerView* view = NewWrapper<PyZRCornerView>(type);
    if (!view)
        return nullptr;
    // The view holds the face wrapper, not the MFace, so the wrapper must outlive it;
    // CornerViewDealloc() releases it.
    Py_INCREF(face);
    view->face = face;
    return reinterpret_cast<PyObject*>(view);
}
