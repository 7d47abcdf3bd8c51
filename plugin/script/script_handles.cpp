/*
 * Lets script wrappers outlive the documents, objects and materials they refer to. A wrapper
 * either owns a free item outright or names a stored one by document, uid and slot, and the
 * resolve functions turn that into a pointer at each use or raise ReferenceError. The document is
 * checked first, since its arrays may be read only while it is live.
 */
#include "model/document.h"
#include "model/document_registry.h"
#include "model/material.h"
#include "model/object.h"
#include "plugin/script/script_types.h"

ScriptDocumentRef HoldDocument(MDocument* document)
{
    // The count is read first: a document that goes meanwhile is seen by
    // the next check.
    const uint64_t removals = GetDocumentRemovalCount();
    const uint64_t serial = GetLiveDocumentSerial(document);
    // A document that is not live gets UINT64_MAX, which forces ResolveDocument() to check it
    // rather than trust the count.
    return {document, serial, serial != 0 ? removals : UINT64_MAX};
}

MDocument* ResolveDocument(ScriptDocumentRef& ref)
{
    // Until some document goes, one found live stays live.
    const uint64_t removals = GetDocumentRemovalCount();
    if (ref.checkedAt != removals) {
        if (!IsLiveDocument(ref.document, ref.serial)) {
            PyErr_SetString(PyExc_ReferenceError, "the document no longer exists");
            return nullptr;
        }
        ref.checkedAt = removals;
    }
    return ref.document;
}

MObject* ResolveObject(PyZRObject* wrapper)
{
    if (wrapper->owned)
        return wrapper->owned;
    MDocument* doc = ResolveDocument(wrapper->doc);
    if (!doc)
        return nullptr;
    const int slot = wrapper->slot;
    // The slot is only a hint: another object may sit there now, so the uid must match too.
    if (slot >= 0 && slot < doc->objectCount && doc->objects[slot] && doc->objects[slot]->uid == wrapper->uid)
        return doc->objects[slot];
    // Moved by a reorder or brought back by undo under the same uid.
    for (int i = 0; i < doc->objectCount; ++i) {
        if (doc->objects[i] && doc->objects[i]->uid == wrapper->uid) {
            // Remembering the new slot spares the next call the search.
            wrapper->slot = i;
            return doc->objects[i];
        }
    }
    PyErr_SetString(PyExc_ReferenceError, "the object no longer exists");
    return nullptr;
}

MMaterial* ResolveMaterial(PyZRMaterial* wrapper)
{
    if (wrapper->owned)
        return wrapper->owned;
    MDocument* doc = ResolveDocument(wrapper->doc);
    if (!doc)
        return nullptr;
    const int slot = wrapper->slot;
    if (slot >= 0 && slot < doc->materialCount && doc->materials[slot] &&
        doc->materials[slot]->uid == wrapper->uid)
        return doc->materials[slot];
    for (int i = 0; i < doc->materialCount; ++i) {
        if (doc->materials[i] && doc->materials[i]->uid == wrapper->uid) {
            wrapper->slot = i;
            return doc->materials[i];
        }
    }
    PyErr_SetString(PyExc_ReferenceError, "the material no longer exists");
    return nullptr;
}

// The wrapper gives up ownership without deleting, as the document now has the object. Its
// document pointer must already be set, because HoldDocument() reads it.
void HoldStoredObject(PyZRObject* wrapper, MObject* object, int slot)
{
    wrapper->owned = nullptr;
    wrapper->doc = HoldDocument(object->document);
    wrapper->uid = object->uid;
    wrapper->slot = slot;
}

// As for objects: call it only once material->document and the uid are final.
void HoldStoredMaterial(PyZRMaterial* wrapper, MMaterial* material, int slot)
{
    wrapper->owned = nullptr;
    wrapper->doc = HoldDocument(material->document);
    wrapper->uid = material->uid;
    wrapper->slot = slot;
}
