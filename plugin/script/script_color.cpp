// ZRColor: an RGB colour in doubles, 1.0 full. A colour read from a material
// or from a face corner stays bound to it: assigning a channel writes that
// channel there.
#include <cmath>

#include "model/material.h"
#include "model/mesh_records.h"
#include "model/object.h"
#include "plugin/script/script_types.h"

PyTypeObject PyZRColor_Type{};

namespace {

PyZRColor* AsColor(PyObject* self)
{
    return reinterpret_cast<PyZRColor*>(self);
}

// An unbound colour has null in both fields, which Py_XDECREF accepts. A bound one gives back the
// reference taken by NewMaterialColor or NewCornerColor.
void ColorDealloc(PyObject* self)
{
    Py_XDECREF(AsColor(self)->material);
    Py_XDECREF(AsColor(self)->corners);
    PyObject_Free(self);
}

// Reads the wrapper's own doubles, not the material or corner behind it. A later change made there
// by other means does not show in a colour already fetched.
PyObject* ColorGetAttr(PyObject* self, PyObject* nameObject)
{
    const char* name = AttributeName(nameObject);
    if (!name)
        return nullptr;
    const PyZRColor* c = AsColor(self);
    if (NameIs(name, "red"))
        return PyFloat_FromDouble(c->red);
    if (NameIs(name, "green"))
        return PyFloat_FromDouble(c->green);
    if (NameIs(name, "blue"))
        return PyFloat_FromDouble(c->blue);
    return PyObject_GenericGetAttr(self, nameObject);
}

// The material is resolved anew for this write. The value is narrowed to float but not clamped, so
// 1.5 is stored as 1.5.
int WriteMaterialChannel(PyZRColor* c, int channel, double value)
{
    MMaterial* m = ResolveMaterial(c->material);
    if (!m)
        return -1;
    // The other channels keep the material's own values.
    m->color[channel] = float(value);
    m->changed = true;
    return 0;
}

int WriteCornerChannel(PyZRColor* c, int channel, double value)
{
    MObject* o;
    MFace* f = ResolveFace(c->corners->face, &o);
    if (!f)
        return -1;
    // The face may have a different corner count than when the colour was fetched, so the stored
    // corner is checked at each write.
    if (c->corner < 0 || c->corner >= f->numVertex)
        return FailAssign(PyExc_IndexError, "color assignment index out of range");
    uint32_t& word = f->color[c->corner];
    double rgb[3];
    for (int i = 0; i < 3; ++i)
        rgb[i] = double((word >> (8 * i)) & 0xFFu) / 255.0;
    rgb[channel] = value;
    // Rebuilds the whole word from three channels and keeps its top byte. With word 0x80402010 and
    // green set to 1.0, red 0x10 and blue 0x40 survive the round trip and the result is
    // 0x8040FF10.
    word = PackCornerColor(rgb[0], rgb[1], rgb[2], word);
    o->SetModified();
    return 0;
}

int ColorSetAttr(PyObject* self, PyObject* nameObject, PyObject* value)
{
    const char* name = AttributeName(nameObject);
    if (!name)
        return -1;
    // The channel number indexes the material's colour array and also picks the byte of a corner
    // word, so red, green, blue must stay 0, 1, 2.
    const int channel = NameIs(name, "red") ? 0 : NameIs(name, "green") ? 1 : NameIs(name, "blue") ? 2 : -1;
    if (channel < 0)
        return RefuseAttribute(name);
    if (!value)
        return RefuseDeletion(name);
    double v;
    if (!AssignedFloat(value, v))
        return -1;
    PyZRColor* c = AsColor(self);
    (channel == 0 ? c->red : channel == 1 ? c->green : c->blue) = v;
    // By now the wrapper holds the value as given. Clamping happens when a corner word is packed:
    // after red = 2.0 the wrapper reads 2.0 while the corner's byte is 255.
    if (c->material)
        return WriteMaterialChannel(c, channel, v);
    if (c->corners)
        return WriteCornerChannel(c, channel, v);
    return 0;
}

// Works channel by channel and returns a new, unbound colour, so arithmetic on a material's colour
// leaves the material alone. Results are not clamped: 0.75 + 0.5 gives 1.25.
template <typename Op>
PyObject* ColorBinary(PyObject* a, PyObject* b, Op op)
{
    if (!IsExactly(a, PyZRColor_Type) || !IsExactly(b, PyZRColor_Type))
        Py_RETURN_NOTIMPLEMENTED;
    const PyZRColor* p = AsColor(a);
    const PyZRColor* q = AsColor(b);
    return NewColor(op(p->red, q->red), op(p->green, q->green), op(p->blue, q->blue));
}

PyObject* ColorAdd(PyObject* a, PyObject* b)
{
    return ColorBinary(a, b, [](double x, double y) { return x + y; });
}

PyObject* ColorSubtract(PyObject* a, PyObject* b)
{
    return ColorBinary(a, b, [](double x, double y) { return x - y; });
}

PyObject* ColorMultiply(PyObject* a, PyObject* b)
{
    return ColorBinary(a, b, [](double x, double y) { return x * y; });
}

PyObject* ColorNegative(PyObject* self)
{
    const PyZRColor* c = AsColor(self);
    return NewColor(-c->red, -c->green, -c->blue);
}

// Hands back the same object with a new reference, so +c on a bound colour is still bound, while
// -c is not.
PyObject* ColorPositive(PyObject* self)
{
    Py_INCREF(self);
    return self;
}

int ColorBool(PyObject* self)
{
    const PyZRColor* c = AsColor(self);
    return c->red != 0.0 || c->green != 0.0 || c->blue != 0.0;
}

PyNumberMethods gColorNumber{};

// Red decides first, green only on a tie in red, and blue only on a tie in both. Bindings play no
// part, so a bound and an unbound colour can compare equal.
PyObject* ColorCompare(PyObject* a, PyObject* b, int op)
{
    if (!IsExactly(a, PyZRColor_Type) || !IsExactly(b, PyZRColor_Type))
        Py_RETURN_NOTIMPLEMENTED;
    const PyZRColor* p = AsColor(a);
    const PyZRColor* q = AsColor(b);
    int order = ThreeWay(p->red, q->red);
    if (order == 0)
        order = ThreeWay(p->green, q->green);
    if (order == 0)
        order = ThreeWay(p->blue, q->blue);
    return CompareResult(order, op);
}

PyObject* ColorRepr(PyObject* self)
{
    const PyZRColor* c = AsColor(self);
    const double values[3] = {c->red, c->green, c->blue};
    return PyUnicode_FromString(FormatList(values, 3, 3).c_str());
}

} // namespace

bool ReadyColorType()
{
    // The number slots are filled before PyType_Ready, which derives methods such as __add__ from
    // them.
    gColorNumber.nb_add = ColorAdd;
    gColorNumber.nb_subtract = ColorSubtract;
    gColorNumber.nb_multiply = ColorMultiply;
    gColorNumber.nb_negative = ColorNegative;
    gColorNumber.nb_positive = ColorPositive;
    gColorNumber.nb_bool = ColorBool;
    PyTypeObject& t = PyZRColor_Type;
    InitScriptType(t, "ZRColor", sizeof(PyZRColor), ColorDealloc);
    t.tp_getattro = ColorGetAttr;
    t.tp_setattro = ColorSetAttr;
    t.tp_richcompare = ColorCompare;
    t.tp_repr = ColorRepr;
    t.tp_as_number = &gColorNumber;
    return PyType_Ready(&t) == 0;
}

// Both bindings start null because ColorDealloc and ColorSetAttr read them. The two bound
// constructors below set one of them afterwards.
PyObject* NewColor(double red, double green, double blue)
{
    PyZRColor* c = NewWrapper<PyZRColor>(PyZRColor_Type);
    if (!c)
        return nullptr;
    c->red = red;
    c->green = green;
    c->blue = blue;
    c->material = nullptr;
    c->corners = nullptr;
    c->corner = 0;
    return reinterpret_cast<PyObject*>(c);
}

PyObject* NewMaterialColor(PyZRMaterial* material)
{
    MMaterial* m = ResolveMaterial(material);
    if (!m)
        return nullptr;
    PyObject* self = NewColor(m->color[0], m->color[1], m->color[2]);
    if (self) {
        // The reference keeps the material wrapper alive for as long as the colour may write
        // through it.
        Py_INCREF(material);
        AsColor(self)->material = material;
    }
    return self;
}

// The word holds red in its lowest byte, then green, then blue. The caller passes the word that
// belongs to the corner; it is not compared with the face here.
PyObject* NewCornerColor(PyZRVertexColorArray* corners, int corner, uint32_t word)
{
    PyObject* self = NewColor(double(word & 0xFFu) / 255.0, double((word >> 8) & 0xFFu) / 255.0,
                              double((word >> 16) & 0xFFu) / 255.0);
    if (self) {
        Py_INCREF(corners);
        AsColor(self)->corners = corners;
        AsColor(self)->corner = corner;
    }
    return self;
}

uint32_t ChannelByte(double channel)
{
    // A channel past 1 would otherwise run into the next byte.
    const double clamped = channel > 1.0 ? 1.0 : (channel > 0.0 ? channel : 0.0);
    // In the default rounding mode halves go to the even neighbour: 0.5 gives 127.5 and then 128,
    // 0.3 gives 76.5 and then 76. A NaN fails both comparisons above and becomes 0.
    return uint32_t(std::nearbyint(clamped * 255.0));
}

// The top byte, which the face methods use as alpha, is carried over from oldWord.
uint32_t PackCornerColor(double red, double green, double blue, uint32_t oldWord)
{
    return ChannelByte(red) | ChannelByte(green) << 8 | ChannelByte(blue) << 16 | (oldWord & 0xFF000000u);
}
