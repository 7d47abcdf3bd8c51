#pragma once
// The box and centre of the selection over the editable objects (visible and
// unlocked), by the vertices the selection flags of
// MDocument::getSelectVertexArray cover.
#include "foundation/mvector.h"
#include "model/select_records.h"

class MDocument;
struct MBoundingBox;
struct MPoint;

// out is the box of the covered live vertices, the current object's only
// with currentOnly; each covered vertex is appended to list when one is
// given. False when the box is empty.
bool GetSelectBoundingBox(MBoundingBox* out, MDocument* document, int selectFlags, bool currentOnly,
                          MVector<MSelectVertex>* list);
// The midpoint of that box; false when it is empty.
bool GetSelectCenter(MPoint* out, MDocument* document, int selectFlags, bool currentOnly);
