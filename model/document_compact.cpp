// Compaction of the whole document, run before saving and after loading or
// inserting a file.
#include "model/blob.h"
#include "model/document.h"
#include "model/object.h"

void MDocument::Compact(bool removeUnused)
{
    int kept = 0;
    int current = -1;
    for (int j = 0; j < objectCount; ++j) {
        MObject* object = objects[j];
        if (!object)
            continue;
        if (removeUnused)
            object->RecountVertexReference();
        object->Compact(removeUnused);
        objects[j] = nullptr;
        objects[kept] = object;
        object->index = kept;
        if (j == currentObject)
            current = kept;
        ++kept;
    }
    currentObject = current;
    objectCount = kept;
    if (blobs)
        blobs->Compact();
    compactMaterial();
}
