#pragma once
// One pass that puts every editable selected vertex through a point map,
// with the mirror rule of the symmetry option: the vertices are paired once
// from the positions before the pass; an unselected partner becomes the
// mirror of its mapped vertex, and with SnapSymmetryCenter an unpaired one
// lands on the plane. Of a selected pair either the lower index is mapped
// and the other becomes its mirror, or (pairsMapThemselves, for maps that
// need not keep a pair symmetric) each is mapped as it is. The marks and
// the table are reused across objects.
#include <new>
#include <vector>

#include "model/document.h"
#include "model/document_selection.h"
#include "model/object.h"
#include "settings/settings_record.h"
#include "tools/edit_callback_info.h"
#include "tools/edit_option.h"
#include "tools/modelling/selection_vertices.h"
#include "tools/symmetry.h"

// False when memory ran short (error bit 8 set); objects already done stay
// done.
template <typename Map>
bool TransformSelection(MDocument* document, const EditOption& option, EditCallbackInfo& result, const Map& map,
                        bool pairsMapThemselves = false)
{
    std::vector<unsigned char> marks;
    std::vector<SymmetryTable> table;
    for (MObjectIterator it(document, EditableObjectFilter(option)); !it.IsEnd(); it.Advance()) {
        MObject* object = it.GetObject();
        const int n = object->vertexSlots;
        if (n <= 0)
            continue;
        try {
            if (marks.size() < size_t(n))
                marks.resize(size_t(n));
            if (option.symmetry && table.size() < size_t(n))
                table.resize(size_t(n));
        } catch (const std::bad_alloc&) {
            result.errorFlags |= EditCallbackInfo::kErrorMemory;
            return false;
        }
        if (document->getSelectVertexArray(it.index, marks.data(), n, 15) <= 0)
            continue;
        bool any = false;
        for (int i = 0; i < n && !any; ++i)
            any = marks[size_t(i)] != 0;
        if (!any)
            continue;
        if (option.symmetry)
            FindSymmetryVertices(object, table.data(), marks.data(), gIniInfo.SymmetryDistance);
        // Without an octree to keep up the records are written in place; the
        // SetModified below raises the change count once for all of them.
        MVertex* vertices = object->vertices.GetItems();
        const bool direct = object->octree == nullptr;
        const auto put = [&](int v, const MPoint& p) {
            if (direct) {
                vertices[v].pos = p;
                vertices[v].changed = 1;
            } else {
                object->SetVertexPos(v, p);
            }
        };
        for (int i = 0; i < n; ++i) {
            if (!marks[size_t(i)] || object->vertices[i].refCount == 0)
                continue;
            MPoint p = map(object->vertices[i].pos);
            if (option.symmetry) {
                const SymmetryTable& t = table[size_t(i)];
                if (t.kind >= 2 && t.partner >= 0) {
                    if (!marks[size_t(t.partner)] || (!pairsMapThemselves && i < t.partner))
                        put(t.partner, MPoint{-p.x, p.y, p.z});
                    else if (!pairsMapThemselves)
                        continue;
                } else if (gIniInfo.SnapSymmetryCenter) {
                    p.x = 0.0f;
                }
            }
            put(i, p);
        }
        object->SetModified();
    }
    return true;
}
