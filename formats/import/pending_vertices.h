#pragma once
// PendingVertices: the vertices of a model file filled into the object's
// slots past the used ones and committed together, as AddVertex would have
// added them one by one: the buffer doubles when full, and a vertex it
// cannot grow for is left out. Faces may name them only once committed.
#include "foundation/point.h"

class FreshSlotPages;
class MObject;

class PendingVertices {
public:
    // pages, when given, is finished before the buffer moves.
    // Vertices still pending when it goes are not committed: the reader
    // failed and its document goes too.
    PendingVertices(MObject& object, FreshSlotPages* pages);
    PendingVertices(const PendingVertices&) = delete;
    PendingVertices& operator=(const PendingVertices&) = delete;

    void Add(const MPoint& p);
    // The object's vertices with the pending ones.
    int Count() const;
    void Commit();

private:
    MObject& object;
    FreshSlotPages* pages;
    int pending = 0;
};
