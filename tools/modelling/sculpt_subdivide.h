#pragma once
// The split-edge table of the sculpt tool's automatic subdivision: the
// vertex added on each edge in one pass, found by the edge's two ends.
#include <cstdint>

#include "foundation/mvector.h"

struct SubdivEdgeHash {
    // The higher vertex index of the edge; -1 = empty.
    int32_t high;
    int32_t vertex;
    // The next entry of the chain; -1 = the end.
    int32_t next;
    // Where the vertex lies from the lower end (0) to the higher (1).
    float t;
};

struct SubdivEdgeTable {
    // Entry i < heads heads the chain of the edges whose lower end is i;
    // the overflow entries follow.
    MVector<SubdivEdgeHash> entries;
    int heads = 0;
    int used = 0;

    // Room for vertexCount heads and 4 (else 2) overflow entries a face.
    bool Init(int vertexCount, int faceCount);
    // The entry of edge (a, b), or -1.
    int Find(int a, int b) const;
    // Whether a new edge (a, b) finds an entry.
    bool HasRoom(int a, int b) const;
    // A new entry for the edge, or -1 when the overflow room is used up.
    int Insert(int a, int b, int vertex, float t);
};

// The vertex added on edge (a, b) in this pass, or -1.
int FindSplitVertex(const SubdivEdgeTable& table, int a, int b);
