#pragma once
// The document-wide picking searches over the visible, unlocked objects of
// the current view, and the sort of (object, face) pairs the pane drawing
// uses for a partial redraw.
#include "foundation/mvector.h"
#include "foundation/point.h"
#include "model/select_records.h"

class MDocument;
class ViewContext;
struct EditOption;

// The front-most face under curPoint; flags as GetFrontFace (1 front faces
// only, 2 skip hidden, 4 skip faces with a clipped corner, 8 keep them
// after all). The smallest depth wins; an equal one keeps the earlier.
bool PickFrontFace(MDocument* document, ViewContext* view, MSelectFace* out, int flags, bool currentObjectOnly,
                   MPoint* hitPoint);
bool PickFrontFaceInto(MDocument* document, ViewContext* view, int flags, bool currentObjectOnly,
                       MPoint* hitPoint);

// The point and depth on an edge that PickNearestEdge found.
struct MEdgePoint {
    MPoint world;
    float depth = 0.0f;
};

// The nearest edge under curPoint into the context's pickEdge (-1 none),
// within 1.8 x SelectLineDistance; skipLines leaves two-corner faces out.
void PickNearestEdge(MDocument* document, ViewContext* view, const EditOption* option, MEdgePoint* hit,
                     bool skipLines, float* t);

struct MIntPair {
    int first;
    int second;
};
int CompareIntPairs(const MIntPair& a, const MIntPair& b);
// By the first value, then the second, both ascending.
void SortIntPairs(MVector<MIntPair>& pairs);
// The face list of a result in the same order.
void SortIntPairs(MVector<MSelectFace>& faces);
