#pragma once
// MPatch: the evaluated patch surface of an object for one draw or one
// freeze. One point block per face slot (null for a face without a surface);
// the blocks are plain heap blocks in the patch evaluator's layout and owned
// here.
#include "foundation/mvector.h"
#include "foundation/point.h"

class MObject;

class MPatch {
public:
    explicit MPatch(MObject* owner);
    MPatch(const MPatch&) = delete;
    MPatch& operator=(const MPatch&) = delete;
    ~MPatch();

    // Frees every block and the array.
    void Clear();
    // Clear, then faceCount null entries. False (and empty) on a shortage.
    bool Alloc(int faceCount);

    MVector<MPoint*> blocks;
    int count = 0;
    // Segments per side used at evaluation.
    int segment = 0;
};
