#pragma once
// The walks over a document: its objects, temporary objects and materials
// with their filter bits, and its selected vertices and faces. Each is
// positioned on its first element when made; a caller uses the element and
// advances until the walk ends. A selection walk visits every slot once, so
// a whole selection costs one pass where asking MDocument::getSelectVertex
// (n) for every n counts from the start each time.
#include "model/select_records.h"

class MDocument;
class MMaterial;
class MObject;
struct MFace;
struct MVertex;

// What selecting or deselecting one element did to its record, for passes
// over many elements that mark their object and the document once, as the
// single-element operations of MDocument mark them each time.
enum MSelectChange : int {
    // The record changed: the object's selection changed.
    kSelectRecordChanged = 1,
    // The document's selection counts as changed (also when a fixed element
    // refused a deselect).
    kSelectDocumentChanged = 2,
};
// A dead vertex or face is never selected (the line's index is the
// caller's to check); a deselect leaves a fixed element.
int SelectVertexRecord(MVertex& vertex, bool deselect);
int SelectLineRecord(MFace& face, int line, bool deselect);
int SelectFaceRecord(MFace& face, bool deselect);

// Filter bits of the object walks.
enum MIteratorFilter : int {
    kIterateCurrent = 1,
    kIterateVisible = 2,
    kIterateUnlocked = 4,
};

// The object list: bit 1 only the current object, 2 only visible objects, 4
// only unlocked ones; empty slots never.
class MObjectIterator {
public:
    MObjectIterator(MDocument* document, int filter);
    void Rewind();
    void Advance();
    bool IsEnd() const;
    // Null at the end.
    MObject* GetObject() const;

    MDocument* document;
    // The slot of the object; the list length at the end.
    int index;
    int filter;
};

// The temporary objects: bit 2 or 4 (either) asks for objects both visible
// and unlocked.
class MTempObjectIterator {
public:
    MTempObjectIterator(MDocument* document, int filter);
    void Rewind();
    void Advance();
    bool IsEnd() const;
    MObject* GetObject() const;

    MDocument* document;
    int index;
    int filter;
};

// The stored materials: bit 1 only the current material. A deleted slot is
// passed over with the message of MDocument::getMaterial.
class MMaterialIterator {
public:
    MMaterialIterator(MDocument* document, int filter);
    void Rewind();
    // The material found; null at the end.
    MMaterial* Advance();
    bool IsEnd() const;
    MMaterial* GetMaterial() const;

    MDocument* document;
    int index;
    int filter;
};

// The selected live vertices in the order of MDocument::getSelectVertex:
// objects in list order, vertices in slot order; with an object index only
// that object's (none for an index outside the list).
class MSelectVertexIterator {
public:
    explicit MSelectVertexIterator(const MDocument* document, int objectIndex = -1);
    void Rewind();
    void Advance();
    bool IsEnd() const;
    // {object, vertex}; {-1, -1} at the end.
    MSelectVertex Get() const;

private:
    const MDocument* document;
    int firstObject, endObject;
    int object, vertex;
};

// The selected live faces in the order of MDocument::getSelectFace.
class MSelectFaceIterator {
public:
    explicit MSelectFaceIterator(const MDocument* document, int objectIndex = -1);
    void Rewind();
    void Advance();
    bool IsEnd() const;
    MSelectFace Get() const;

private:
    const MDocument* document;
    int firstObject, endObject;
    int object, face;
};
