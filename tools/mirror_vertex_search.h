#pragma once
// MMirrorVertexSearch: FindMirrorVertex's answers for an object whose
// vertices grow during an edit, through a grid over the object's box made
// symmetric about x = 0, so that each query looks at a handful of vertices
// instead of all. The vertices added must stay where they are while the
// search is used.
#include <vector>

#include "foundation/point.h"

class MObject;

class MMirrorVertexSearch {
public:
    // Over the object's live vertex slots as they stand.
    MMirrorVertexSearch(const MObject& object, float tol);

    // Makes a vertex slot made since findable.
    void Add(int vertex);
    // FindMirrorVertex (p, the object's vertices, below, skip, tol) over the
    // vertices added: the live one strictly closer than tol to the mirror
    // of p, the lowest slot of equal ones; -1 when none.
    int Find(const MPoint& p, int skip, int below) const;

private:
    int AxisCell(float value, int axis) const;
    int CellOf(const MPoint& p) const;

    const MObject& object;
    float tol;
    float low[3] = {};
    float size[3] = {};
    int cells[3] = {1, 1, 1};
    // The last entry added to each cell; each entry links to the one added
    // before it in its cell.
    std::vector<int> last;
    std::vector<int> vertexOf;
    std::vector<int> previous;
};
