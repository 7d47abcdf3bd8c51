/*
 * Turns selection marks into a box, the box into a midpoint, and the midpoint into the current
 * view's rotation centre. Each object's marks pass through one byte mask, and marked live vertices
 * widen the box. An invalid box signals an empty selection to each caller in turn, and the view
 * then uses a point on its own axis.
 */
#include "model/select_bounds.h"

#include <vector>

#include "foundation/bounding_box.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/object.h"
#include "model/scene.h"

bool GetSelectBoundingBox(MBoundingBox* out, MDocument* document, int selectFlags, bool currentOnly,
                          MVector<MSelectVertex>* list)
{
    out->SetEmpty();
    std::vector<unsigned char> mask;
    for (MObjectIterator it(document, kIterateVisible | kIterateUnlocked | (currentOnly ? kIterateCurrent : 0));
         !it.IsEnd(); it.Advance()) {
        const MObject* object = it.GetObject();
        // Zeroes every slot, so no mark survives from the previous object.
        mask.assign(size_t(object->vertexSlots), 0);
        if (mask.empty())
            continue;
        document->getSelectVertexArray(it.index, mask.data(), int(mask.size()), selectFlags);
        for (int v = 0; v < object->vertexSlots; ++v) {
            const MVertex& vertex = object->vertices[v];
            if (!mask[size_t(v)] || vertex.refCount == 0)
                continue;
            out->Extend(vertex.pos);
            // A failed append ends the walk: the box already includes this vertex, the list does
            // not.
            if (list && !list->Add({it.index, v}))
                return out->IsValid();
        }
    }
    return out->IsValid();
}

// Outliers count, not density: x values 0, 0 and 10 give 5, not their mean.
bool GetSelectCenter(MPoint* out, MDocument* document, int selectFlags, bool currentOnly)
{
    MBoundingBox box;
    if (!GetSelectBoundingBox(&box, document, selectFlags, currentOnly, nullptr))
        return false;
    *out = (box.min + box.max) * 0.5f;
    return true;
}

void MDocument::centerViewOnSelect()
{
    MPoint center;
    if (!GetSelectCenter(&center, this, 7, false)) {
        // Nothing selected: the centre moves onto the line of sight at the
        // depth of the old one.
        MPoint screen;
        // Needs the viewMatrix from InitSize.
        currentScene->WorldToScreen(currentScene->rotationCenter, nullptr, &screen);
        center = currentScene->ViewToWorld(currentScene->ScreenToView({0.0f, 0.0f, screen.z}));
    }
    currentScene->SetRotationCenter(center);
}
