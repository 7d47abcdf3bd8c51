#include "formats/import/import_faces.h"

#include "model/object.h"
#include "platform/debug_output.h"

int AddCheckedFace(MObject& object, int n, const int* vertexIndices)
{
    if (!object.ResizeFaceBuffer(0, false)) {
        OutputDebugStringW(L"MObject::AddFace() : Not enough memory.\r\n");
        return -1;
    }
    const int f = object.faceSlots;
    // The uid is taken once the face is in, as AddFace takes none for a face
    // it cannot add.
    object.InitFaceSlot(f, n, vertexIndices, object.nextFaceUID);
    if (object.CommitFaceSlots(1) != 1)
        return -1;
    object.TakeFaceUIDs(1);
    return f;
}
