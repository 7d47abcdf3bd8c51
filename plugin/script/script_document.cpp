// ZRDocument, the main window's document as scripts see it, with the
// sequence views ZRObjectArray and ZRMaterialArray of its lists. The
// wrappers never own the document; each use checks that it still lives.
#include "foundation/mvector.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "plugin/script/script_types.h"

// The three types are completed by ReadyDocumentType. The two array types share the
// PyZRDocumentView layout and differ in their sequence tables.
PyTypeObject PyZRDocument_Type{};
PyTypeObject PyZRObjectArray_Type{};
PyTypeObject PyZRMaterialArray_Type{};

namespace {

PyZRDocument* AsDocument(PyObject* self)
{
    return reinterpret_cast<PyZRDocument*>(self);
}

// Methods call this on each use and return failure on null without setting an error themselves, so
// they count on ResolveDocument to leave a Python exception behind.
MDocument* Resolve(PyObject* self)
{
    return ResolveDocument(AsDocument(self)->doc);
}

void DocumentDealloc(PyObject* self)
{
    PyObject_Free(self);
}

// The view holds a reference to the document wrapper, not to the document. It stays usable after
// the script drops its own ZRDocument variable.
PyObject* NewDocumentView(PyTypeObject& type, PyObject* document)
{
    PyZRDocumentView* view = NewWrapper<PyZRDocumentView>(type);
    if (!view)
        return nullptr;
    Py_INCREF(document);
    view->document = AsDocument(document);
    return reinterpret_cast<PyObject*>(view);
}

PyObject* DocumentGetAttr(PyObject* self, PyObject* nameObject)
{
    const char* name = AttributeName(nameObject);
    if (!name)
        return nullptr;
    // The position of a name here is its case number in the switch below, with the last name
    // handled by default. A new name needs a matching case and a higher loop limit.
    static const char* const kNames[] = {"numObject", "numMaterial", "object", "material",
                                         "currentObjectIndex", "currentMaterialIndex"};
    int which = -1;
    for (int i = 0; i < 6 && which < 0; ++i)
        if (NameIs(name, kNames[i]))
            which = i;
    // Other names are answered before the document is resolved, so looking up a method works even
    // when the document is gone; the failure then comes from the call itself.
    if (which < 0)
        return PyObject_GenericGetAttr(self, nameObject);
    MDocument* doc = Resolve(self);
    if (!doc)
        return nullptr;
    switch (which) {
    case 0:
        return PyLong_FromLong(doc->objectCount);
    case 1:
        return PyLong_FromLong(doc->materialCount);
    case 2:
        return NewDocumentView(PyZRObjectArray_Type, self);
    case 3:
        return NewDocumentView(PyZRMaterialArray_Type, self);
    case 4:
        return PyLong_FromLong(doc->currentObject);
    default:
        return PyLong_FromLong(doc->currentMaterial);
    }
}

int DocumentSetAttr(PyObject* self, PyObject* nameObject, PyObject* value)
{
    const char* name = AttributeName(nameObject);
    if (!name)
        return -1;
    // Two names can be assigned. The counts and the object and material views are refused here
    // like unknown names, before the document is touched.
    const bool isObject = NameIs(name, "currentObjectIndex");
    if (!isObject && !NameIs(name, "currentMaterialIndex"))
        return RefuseAttribute(name);
    if (!value)
        return RefuseDeletion(name);
    MDocument* doc = Resolve(self);
    if (!doc)
        return -1;
    long index;
    if (!AssignedInt(value, index)) {
        // Whatever error the conversion left is replaced by a TypeError that names the attribute,
        // so the old one is cleared first.
        PyErr_Clear();
        return FailAssign(PyExc_TypeError, isObject ? "'currentObjectIndex' must be set integer."
                                                    : "'currentMaterialIndex' must be set integer.");
    }
    if (isObject)
        doc->setCurrentObjectIndex(int(index));
    else
        doc->setCurrentMaterialIndex(int(index));
    return 0;
}

// A null object becomes None rather than an exception. The object's own index is stored in the
// wrapper along with the pointer.
PyObject* WrapObject(MObject* o)
{
    if (!o)
        Py_RETURN_NONE;
    return NewStoredObject(o, o->index);
}

// The object of a "O!" argument.
MObject* ObjectArg(PyObject* wrapper)
{
    return ResolveObject(reinterpret_cast<PyZRObject*>(wrapper));
}

PyObject* DocGetScene(PyObject* self, PyObject* args)
{
    int index;
    if (!PyArg_ParseTuple(args, "i", &index))
        return nullptr;
    MDocument* doc = Resolve(self);
    if (!doc)
        return nullptr;
    // A view number outside 0 to kViewCount - 1 and an empty scene slot both give None, so a
    // script can probe for scenes without catching an exception.
    if (index < 0 || index >= MDocument::kViewCount || !doc->scenes[index])
        Py_RETURN_NONE;
    return NewScene(AsDocument(self)->doc, index);
}

PyObject* DocGetObject(PyObject* self, PyObject* args)
{
    int index;
    if (!PyArg_ParseTuple(args, "i", &index))
        return nullptr;
    MDocument* doc = Resolve(self);
    if (!doc)
        return nullptr;
    // When the document has no object to give for this index, WrapObject turns the null into None.
    return WrapObject(doc->getObject(index));
}

PyObject* DocGetObjectCount(PyObject* self, PyObject*)
{
    MDocument* doc = Resolve(self);
    return doc ? PyLong_FromLong(doc->objectCount) : nullptr;
}

// Adds an object, optionally with a second object as its reference, and returns the index, or a
// negative number when it is not added. An exception is raised only for bad arguments, a missing
// document or wrappers that do not resolve.
PyObject* DocAddObject(PyObject* self, PyObject* args)
{
    PyObject *object, *parent = nullptr;
    // The one-argument form is tried first. Its error must be gone before the second parse, so a
    // call that fits neither form reports the failure of the two-argument form.
    if (!PyArg_ParseTuple(args, "O!", &PyZRObject_Type, &object)) {
        DropFirstFormError();
        if (!PyArg_ParseTuple(args, "O!O!", &PyZRObject_Type, &object, &PyZRObject_Type, &parent))
            return nullptr;
    }
    MDocument* doc = Resolve(self);
    if (!doc)
        return nullptr;
    MObject* o = ObjectArg(object);
    MObject* reference = parent ? ObjectArg(parent) : nullptr;
    // A second object that was given but cannot be resolved fails the call; otherwise the object
    // would be added as if none had been named.
    if (!o || (parent && !reference))
        return nullptr;
    // An object of another document would get a second owner.
    if (o->document && o->document != doc)
        return PyLong_FromLong(-1);
    const int index = doc->addObject(o, reference, false);
    PyZRObject* wrapper = reinterpret_cast<PyZRObject*>(object);
    // With the object now in the document, a wrapper marked as owning it is switched to refer to
    // the stored object at its index. After a negative index the wrapper is left as it was, and so
    // is a wrapper that did not own the object.
    if (index >= 0 && wrapper->owned)
        HoldStoredObject(wrapper, o, index);
    return PyLong_FromLong(index);
}

PyObject* DocDeleteObject(PyObject* self, PyObject* args)
{
    int index;
    if (!PyArg_ParseTuple(args, "i", &index))
        return nullptr;
    MDocument* doc = Resolve(self);
    // Gives 1 or 0 according to the document's answer; a refused deletion is a 0, not an
    // exception.
    return doc ? PyLong_FromLong(doc->deleteObject(index) ? 1 : 0) : nullptr;
}

PyObject* DocGetObjectIndex(PyObject* self, PyObject* args)
{
    PyObject* object;
    if (!PyArg_ParseTuple(args, "O!", &PyZRObject_Type, &object))
        return nullptr;
    MDocument* doc = Resolve(self);
    // The object is resolved only if the document was, so the first failure is the one reported.
    MObject* o = doc ? ObjectArg(object) : nullptr;
    return o ? PyLong_FromLong(doc->getObjectIndex(o)) : nullptr;
}

PyObject* DocGetParentObject(PyObject* self, PyObject* args)
{
    PyObject* object;
    if (!PyArg_ParseTuple(args, "O!", &PyZRObject_Type, &object))
        return nullptr;
    MDocument* doc = Resolve(self);
    MObject* o = doc ? ObjectArg(object) : nullptr;
    // Two kinds of null are kept apart: an unresolved argument returns null as an error, while an
    // object without a parent becomes None through WrapObject.
    return o ? WrapObject(doc->getParentObject(o)) : nullptr;
}

// The direct children of o; false when the list cannot be had.
bool Children(MDocument* doc, MObject* o, MVector<MObject*>& out)
{
    // A negative result is treated as a failed allocation. The exception is set here, so callers
    // can simply return null.
    if (doc->getChildObjects(o, out, false) < 0) {
        PyErr_NoMemory();
        return false;
    }
    return true;
}

PyObject* DocGetChildObjectCount(PyObject* self, PyObject* args)
{
    PyObject* object;
    if (!PyArg_ParseTuple(args, "O!", &PyZRObject_Type, &object))
        return nullptr;
    MDocument* doc = Resolve(self);
    MObject* o = doc ? ObjectArg(object) : nullptr;
    // The list is filled just to be counted, and grandchildren are not in it.
    MVector<MObject*> children;
    if (!o || !Children(doc, o, children))
        return nullptr;
    return PyLong_FromLong(children.GetCount());
}

// The list of children is gathered afresh on each call. An index therefore refers to the order at
// that moment, and adding or deleting objects between calls can shift it.
PyObject* DocGetChildObject(PyObject* self, PyObject* args)
{
    PyObject* object;
    int i;
    if (!PyArg_ParseTuple(args, "O!i", &PyZRObject_Type, &object, &i))
        return nullptr;
    MDocument* doc = Resolve(self);
    MObject* o = doc ? ObjectArg(object) : nullptr;
    MVector<MObject*> children;
    if (!o || !Children(doc, o, children))
        return nullptr;
    // An index past either end gives None, so with 2 children 0 and 1 give objects, and -1 and 2
    // give None.
    if (i < 0 || i >= children.GetCount())
        Py_RETURN_NONE;
    return WrapObject(children[i]);
}

// The supposed ancestor is the first argument and the object below it the second. Document,
// ancestor and object are resolved in that order, and the first failure stops the chain.
PyObject* DocIsAncestorObject(PyObject* self, PyObject* args)
{
    PyObject *ancestor, *object;
    if (!PyArg_ParseTuple(args, "O!O!", &PyZRObject_Type, &ancestor, &PyZRObject_Type, &object))
        return nullptr;
    MDocument* doc = Resolve(self);
    MObject* a = doc ? ObjectArg(ancestor) : nullptr;
    MObject* o = a ? ObjectArg(object) : nullptr;
    return o ? PyLong_FromLong(doc->isAncestorObject(a, o) ? 1 : 0) : nullptr;
}

// Shared body of the two matrix methods, which differ in the flag alone. The document writes into
// a local matrix and NewMatrix wraps it for the script.
PyObject* GlobalMatrix(PyObject* self, PyObject* args, bool inverse)
{
    PyObject* object;
    if (!PyArg_ParseTuple(args, "O!", &PyZRObject_Type, &object))
        return nullptr;
    MDocument* doc = Resolve(self);
    MObject* o = doc ? ObjectArg(object) : nullptr;
    if (!o)
        return nullptr;
    ZRMatrix m;
    if (inverse)
        doc->getGlobalInverseMatrix(m.m, o);
    else
        doc->getGlobalMatrix(m.m, o);
    return NewMatrix(m);
}

PyObject* DocGetGlobalMatrix(PyObject* self, PyObject* args)
{
    return GlobalMatrix(self, args, false);
}

PyObject* DocGetGlobalInverseMatrix(PyObject* self, PyObject* args)
{
    return GlobalMatrix(self, args, true);
}

// The slot goes into the wrapper beside the pointer, so callers must pass the position the
// material was fetched from.
PyObject* WrapMaterial(MMaterial* m, int slot)
{
    if (!m)
        Py_RETURN_NONE;
    return NewStoredMaterial(m, slot);
}

PyObject* DocGetMaterial(PyObject* self, PyObject* args)
{
    int index;
    if (!PyArg_ParseTuple(args, "i", &index))
        return nullptr;
    MDocument* doc = Resolve(self);
    if (!doc)
        return nullptr;
    // The index asked for is also the slot recorded in the wrapper; a null material becomes None.
    return WrapMaterial(doc->getMaterial(index, false), index);
}

PyObject* DocGetMaterialCount(PyObject* self, PyObject*)
{
    MDocument* doc = Resolve(self);
    return doc ? PyLong_FromLong(doc->materialCount) : nullptr;
}

// Stricter than DocAddObject: a material that has a document is refused with -1 even if it is this
// one, while an object already in this document is passed on to addObject.
PyObject* DocAddMaterial(PyObject* self, PyObject* args)
{
    PyObject* material;
    if (!PyArg_ParseTuple(args, "O!", &PyZRMaterial_Type, &material))
        return nullptr;
    MDocument* doc = Resolve(self);
    if (!doc)
        return nullptr;
    PyZRMaterial* wrapper = reinterpret_cast<PyZRMaterial*>(material);
    MMaterial* m = ResolveMaterial(wrapper);
    if (!m)
        return nullptr;
    // A material already in a document would get a second owner.
    if (m->document)
        return PyLong_FromLong(-1);
    const int index = doc->addMaterial(m);
    // The wrapper is tied to its new slot only after the document accepted the material; on a
    // negative index it stays as it was.
    if (index >= 0)
        HoldStoredMaterial(wrapper, m, index);
    return PyLong_FromLong(index);
}

PyObject* DocDeleteMaterial(PyObject* self, PyObject* args)
{
    int index;
    if (!PyArg_ParseTuple(args, "i", &index))
        return nullptr;
    MDocument* doc = Resolve(self);
    return doc ? PyLong_FromLong(doc->deleteMaterial(index) ? 1 : 0) : nullptr;
}

PyObject* DocClearSelect(PyObject* self, PyObject*)
{
    MDocument* doc = Resolve(self);
    return doc ? PyLong_FromLong(doc->clearSelect(7) ? 1 : 0) : nullptr;
}

// The selection methods: kind 0 vertex, 1 line, 2 face; action 0 add,
// 1 delete, 2 ask.
PyObject* Selection(PyObject* self, PyObject* args, int kind, int action)
{
    // Lines take three integers, vertices and faces two. The initial 0 for c covers the
    // two-integer forms, which leave it unset.
    int a, b, c = 0;
    const bool parsed = kind == 1 ? PyArg_ParseTuple(args, "iii", &a, &b, &c) : PyArg_ParseTuple(args, "ii", &a, &b);
    if (!parsed)
        return nullptr;
    MDocument* doc = Resolve(self);
    if (!doc)
        return nullptr;
    // The integers go into the address struct in the order given. For a face these are the object
    // index and the face index, the same order that AssignFaceSelect uses.
    bool result = false;
    if (kind == 0) {
        const MSelectVertex v{a, b};
        result = action == 0 ? doc->addSelectVertex(v, false)
                             : action == 1 ? doc->deleteSelectVertex(v, false) : doc->isSelectVertex(v);
    } else if (kind == 1) {
        const MSelectLine l{a, b, c};
        result = action == 0 ? doc->addSelectLine(l, false)
                             : action == 1 ? doc->deleteSelectLine(l, false) : doc->isSelectLine(l);
    } else {
        const MSelectFace f{a, b};
        result = action == 0 ? doc->addSelectFace(f, false)
                             : action == 1 ? doc->deleteSelectFace(f, false) : doc->isSelectFace(f);
    }
    // The answer is returned for the asking methods alone. Adding and deleting give None, so a
    // script that wants to know the outcome has to ask afterwards.
    if (action == 2)
        return PyLong_FromLong(result ? 1 : 0);
    Py_RETURN_NONE;
}

// A method table entry has a fixed signature with no room for kind and action, so each pair gets
// its own small function. DocIsSelectLine, for instance, calls Selection with 1 and 2: it parses
// three integers and returns 1 or 0.
#define ZR_SELECTION(function, kind, action)                                                                           \
    PyObject* function(PyObject* self, PyObject* args)                                                                 \
    {                                                                                                                  \
        return Selection(self, args, kind, action);                                                                    \
    }
ZR_SELECTION(DocAddSelectVertex, 0, 0)
ZR_SELECTION(DocDeleteSelectVertex, 0, 1)
ZR_SELECTION(DocIsSelectVertex, 0, 2)
ZR_SELECTION(DocAddSelectLine, 1, 0)
ZR_SELECTION(DocDeleteSelectLine, 1, 1)
ZR_SELECTION(DocIsSelectLine, 1, 2)
ZR_SELECTION(DocAddSelectFace, 2, 0)
ZR_SELECTION(DocDeleteSelectFace, 2, 1)
ZR_SELECTION(DocIsSelectFace, 2, 2)
#undef ZR_SELECTION

PyMethodDef gDocumentMethods[] = {
    {"getScene", DocGetScene, METH_VARARGS, nullptr},
    {"getObject", DocGetObject, METH_VARARGS, nullptr},
    {"getObjectCount", DocGetObjectCount, METH_NOARGS, nullptr},
    {"addObject", DocAddObject, METH_VARARGS, nullptr},
    {"deleteObject", DocDeleteObject, METH_VARARGS, nullptr},
    {"getObjectIndex", DocGetObjectIndex, METH_VARARGS, nullptr},
    {"getParentObject", DocGetParentObject, METH_VARARGS, nullptr},
    {"getChildObjectCount", DocGetChildObjectCount, METH_VARARGS, nullptr},
    {"getChildObject", DocGetChildObject, METH_VARARGS, nullptr},
    {"isAncestorObject", DocIsAncestorObject, METH_VARARGS, nullptr},
    {"getGlobalMatrix", DocGetGlobalMatrix, METH_VARARGS, nullptr},
    {"getGlobalInverseMatrix", DocGetGlobalInverseMatrix, METH_VARARGS, nullptr},
    {"getMaterial", DocGetMaterial, METH_VARARGS, nullptr},
    {"getMaterialCount", DocGetMaterialCount, METH_NOARGS, nullptr},
    {"addMaterial", DocAddMaterial, METH_VARARGS, nullptr},
    {"deleteMaterial", DocDeleteMaterial, METH_VARARGS, nullptr},
    {"clearSelect", DocClearSelect, METH_NOARGS, nullptr},
    {"addSelectVertex", DocAddSelectVertex, METH_VARARGS, nullptr},
    {"deleteSelectVertex", DocDeleteSelectVertex, METH_VARARGS, nullptr},
    {"isSelectVertex", DocIsSelectVertex, METH_VARARGS, nullptr},
    {"addSelectLine", DocAddSelectLine, METH_VARARGS, nullptr},
    {"deleteSelectLine", DocDeleteSelectLine, METH_VARARGS, nullptr},
    {"isSelectLine", DocIsSelectLine, METH_VARARGS, nullptr},
    {"addSelectFace", DocAddSelectFace, METH_VARARGS, nullptr},
    {"deleteSelectFace", DocDeleteSelectFace, METH_VARARGS, nullptr},
    {"isSelectFace", DocIsSelectFace, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyZRDocumentView* AsView(PyObject* self)
{
    return reinterpret_cast<PyZRDocumentView*>(self);
}

void ViewDealloc(PyObject* self)
{
    // Gives up the reference taken in NewDocumentView; the document itself is not touched.
    Py_XDECREF(AsView(self)->document);
    PyObject_Free(self);
}

// Goes through the wrapper to the document at each access, so a view kept in a variable notices
// when the document has gone.
MDocument* ViewDocument(PyObject* self)
{
    return ResolveDocument(AsView(self)->document->doc);
}

// The count is read live, so a view reflects objects added after it was fetched. Python takes -1
// as failure.
Py_ssize_t ObjectArrayLength(PyObject* self)
{
    MDocument* doc = ViewDocument(self);
    return doc ? doc->objectCount : -1;
}

// Python adds the length to a negative index before calling this: with 4 objects, object[-1]
// arrives as 3. The IndexError past the end is also what stops a for loop over the view.
PyObject* ObjectArrayItem(PyObject* self, Py_ssize_t i)
{
    MDocument* doc = ViewDocument(self);
    if (!doc)
        return nullptr;
    if (i < 0 || i >= doc->objectCount)
        return FailWith(PyExc_IndexError, "object index out of range");
    // A null slot within the count comes back as None, so positions in the view match those in the
    // document's list.
    return WrapObject(doc->objects[i]);
}

Py_ssize_t MaterialArrayLength(PyObject* self)
{
    MDocument* doc = ViewDocument(self);
    return doc ? doc->materialCount : -1;
}

// Follows the same index rules as ObjectArrayItem; i doubles as the slot stored in the material's
// wrapper.
PyObject* MaterialArrayItem(PyObject* self, Py_ssize_t i)
{
    MDocument* doc = ViewDocument(self);
    if (!doc)
        return nullptr;
    if (i < 0 || i >= doc->materialCount)
        return FailWith(PyExc_IndexError, "material index out of range");
    return WrapMaterial(doc->getMaterial(int(i), false), int(i));
}

PySequenceMethods gObjectArraySequence{}, gMaterialArraySequence{};

} // namespace

bool ReadyDocumentType()
{
    PyTypeObject& t = PyZRDocument_Type;
    InitScriptType(t, "ZRDocument", sizeof(PyZRDocument), DocumentDealloc);
    t.tp_getattro = DocumentGetAttr;
    t.tp_setattro = DocumentSetAttr;
    t.tp_methods = gDocumentMethods;

    // Each sequence table is filled and attached before PyType_Ready runs at the end, since Python
    // derives __len__ and __getitem__ from it there.
    gObjectArraySequence.sq_length = ObjectArrayLength;
    gObjectArraySequence.sq_item = ObjectArrayItem;
    InitScriptType(PyZRObjectArray_Type, "ZRObjectArray", sizeof(PyZRDocumentView), ViewDealloc);
    PyZRObjectArray_Type.tp_as_sequence = &gObjectArraySequence;

    gMaterialArraySequence.sq_length = MaterialArrayLength;
    gMaterialArraySequence.sq_item = MaterialArrayItem;
    InitScriptType(PyZRMaterialArray_Type, "ZRMaterialArray", sizeof(PyZRDocumentView), ViewDealloc);
    PyZRMaterialArray_Type.tp_as_sequence = &gMaterialArraySequence;
    // Stops at the first type that fails; the caller gets false and must not go on to use the
    // types.
    return PyType_Ready(&t) == 0 && PyType_Ready(&PyZRObjectArray_Type) == 0 &&
           PyType_Ready(&PyZRMaterialArray_Type) == 0;
}

// The document is held only once the wrapper exists, so a failed allocation returns null with
// nothing stored.
PyObject* NewDocument(MDocument* document)
{
    PyZRDocument* w = NewWrapper<PyZRDocument>(PyZRDocument_Type);
    if (w)
        w->doc = HoldDocument(document);
    return reinterpret_cast<PyObject*>(w);
}
