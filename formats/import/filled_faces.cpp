#include "formats/import/filled_faces.h"

#include "foundation/thread_pool.h"
#include "model/object.h"

void CommitFilledFaces(MObject& object, int n, std::vector<int>* dropped)
{
    if (n == 0)
        return;
    // All or none on several threads; on one, those before the first that
    // cannot be had. Few faces are not worth waking the pool for.
    constexpr int kPoolFaces = 1 << 14;
    const int first = object.faceSlots;
    const int done = n >= kPoolFaces ? object.CommitFaceSlots(n, SharedThreadPool()) : object.CommitFaceSlots(n);
    object.TakeFaceUIDs(done);
    for (int j = done; j < n; ++j) {
        const int to = object.faceSlots;
        if (first + j != to)
            object.faces[to] = object.faces[first + j];
        object.faces[to].uid = object.nextFaceUID;
        if (object.CommitFaceSlots(1) == 1)
            object.TakeFaceUIDs(1);
        else if (dropped)
            dropped->push_back(first + j);
    }
}
