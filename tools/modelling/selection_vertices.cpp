/*
 * Reduces the selected vertices of a document's editable objects to a box, an optional vertex list
 * or a centre, and adds two small measures, one on the view and one on a vector.
 * SelectionBoundingBox does the walk, taking its objects by EditableObjectFilter, and
 * SelectionCentre is built on it. Nothing is kept between calls except the one pivot that
 * EditPanelPivot hands out.
 */
#include "tools/modelling/selection_vertices.h"

#include <cmath>

#include "model/document.h"
#include "model/document_selection.h"
#include "model/object.h"
#include "model/scene.h"
#include "tools/edit_option.h"

int EditableObjectFilter(const EditOption& option)
{
    return kIterateVisible | kIterateUnlocked | (option.currentObjectOnly ? kIterateCurrent : 0);
}

MBoundingBox SelectionBoundingBox(MDocument* document, const EditOption& option,
                                  std::vector<MSelectVertex>* list)
{
    MBoundingBox box;
    std::vector<unsigned char> marks;
    for (MObjectIterator it(document, EditableObjectFilter(option)); !it.IsEnd(); it.Advance()) {
        const MObject* object = it.GetObject();
        const int n = object->vertexSlots;
        if (n <= 0)
            continue;
        // The buffer is reused from object to object, so the marks of the previous one must be
        // zeroed.
        marks.assign(size_t(n), 0);
        if (document->getSelectVertexArray(it.index, marks.data(), n, 7) <= 0)
            continue;
        for (int i = 0; i < n; ++i)
            if (marks[size_t(i)] && object->vertices[i].refCount != 0) {
                box.Extend(object->vertices[i].pos);
                if (list)
                    list->push_back(MSelectVertex{it.index, i});
            }
    }
    return box;
}

float PixelWorldLength(const MScene* scene)
{
    MPoint s;
    scene->WorldToScreen(scene->rotationCenter, nullptr, &s);
    // Keeping s.z holds the one-pixel step at the centre's depth.
    const MPoint w = scene->ViewToWorld(scene->ScreenToView(MPoint{s.x + 1.0f, s.y, s.z}));
    return (w - scene->rotationCenter).Length();
}

bool SelectionCentre(MDocument* document, MPoint* out)
{
    EditOption all;
    const MBoundingBox box = SelectionBoundingBox(document, all, nullptr);
    if (!box.IsValid())
        return false;
    *out = (box.min + box.max) * 0.5f;
    return true;
}

float DominantComponent(const MPoint& v)
{
    const float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    // Both tests for x are strict: (2, -2, 1) fails ax > ay and returns y's -2, sign kept.
    return ax > ay && ax > az ? v.x : ay > az ? v.y : v.z;
}

MEditPanelPivot& EditPanelPivot()
{
    static MEditPanelPivot pivot;
    return pivot;
}
