#pragma once
// The split-edge table of the sculpt tool's automatic subdivision: the
// vertex added on each edge in one pass, found by the edge's two ends.
#include <cstdint>

#include "foundation/mvector.h"

struct SubdivEdgeHash {
    // The higher vertex index of the edge; -1 = empty.
    int32_t high;
    int32_t vertex;
    // The next overflow entry of the chain; -1 = the end.
    int32_t next;
    // Where the vertex lies from the lower end (0) to the higher (1).
    float t;
};

// One head per vertex slot of the pass for the edges whose lower end it
// is, further edges in the overflow entries. A table serves the passes of
// one subdivision: a new pass clears only what the last one used.
class SubdivEdgeTable {
public:
    // Empty for vertexCount slots, with room for 4 (or at least 2)
    // overflow entries a face; false when the heads cannot be had.
    bool Init(int vertexCount, int faceCount);
    // The entry of edge (a, b), or null.
    const SubdivEdgeHash* Find(int a, int b) const;
    // Whether a new edge (a, b) finds an entry.
    bool HasRoom(int a, int b) const;
    // Enters the edge; false when it finds no entry.
    bool Insert(int a, int b, int vertex, float t);
    // Gives the storage back.
    void Free();

private:
    MVector<SubdivEdgeHash> heads;
    MVector<SubdivEdgeHash> overflow;
    MVector<int> usedHeads;
    int headCount = 0;
    int overflowUsed = 0;
    int overflowLimit = 0;
};

// Makes the list hold at least n items, with some to spare so that growing
// meshes seldom move it; the items added are value, the others stay. The
// sculpt tool's lists stay zero between uses: each use clears what it set.
template <typename T>
bool GrowTo(MVector<T>& list, int n, const T& value)
{
    const int had = list.GetCount();
    if (n <= had)
        return true;
    const int64_t wanted = int64_t(n) + n / 8 + 1024;
    if (!list.SetCount(int(wanted < INT32_MAX ? wanted : INT32_MAX)) && !list.SetCount(n))
        return false;
    for (int i = had; i < list.GetCount(); ++i)
        list[i] = value;
    return true;
}

// The vertex added on edge (a, b) in this pass, or -1.
int FindSplitVertex(const SubdivEdgeTable& table, int a, int b);
