#pragma once
// The records by which callers name selectable elements: by slot indices for
// the selection operations of the document, and by uids in the document's
// selection memory slots, so that a stored selection survives compaction
// and reordering of the lists.

struct MSelectVertex {
    int object;
    int vertex;
};

struct MSelectFace {
    int object;
    int face;
};

// The edge that starts at corner line of the face.
struct MSelectLine {
    int object;
    int face;
    int line;
};

struct MSelectUVVertex {
    int object;
    int face;
    int corner;
};

struct MSelectID {
    int objectUid;
    int elementUid;
};
