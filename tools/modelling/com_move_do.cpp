// Moving the editable selection by a vector, mirror partners along.
#include <new>
#include <vector>

#include "foundation/debug_print.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/object.h"
#include "settings/settings_record.h"
#include "tools/modelling/command_move_process.h"
#include "tools/modelling/selection_vertices.h"
#include "tools/symmetry.h"

namespace {

// One pass over a marked object. The pairing is made once from the
// positions before the step, so no moved vertex is mistaken for a mirror.
void MoveObject(MObject* object, const unsigned char* marks, const SymmetryTable* table, const MPoint& delta)
{
    const int n = object->vertexSlots;
    for (int i = 0; i < n; ++i) {
        if (!marks[i] || object->vertices[i].refCount == 0)
            continue;
        MPoint p = object->vertices[i].pos + delta;
        if (table) {
            const int j = table[i].partner;
            if (table[i].kind >= 2 && j >= 0) {
                if (marks[j] && i >= j)
                    continue;
                object->SetVertexPos(j, MPoint{-p.x, p.y, p.z});
            } else if (gIniInfo.SnapSymmetryCenter) {
                p.x = 0.0f;
            }
        }
        object->SetVertexPos(i, p);
    }
    object->SetModified();
}

} // namespace

bool ComMoveDo(MDocument* document, const EditOption& option, EditCallbackInfo& result, const MPoint& delta)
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
            DebugPrint(L"Not enough memory in ComMoveDo.", 0);
            return false;
        }
        if (document->getSelectVertexArray(it.index, marks.data(), n, 15) <= 0)
            continue;
        bool any = false;
        for (int i = 0; i < n && !any; ++i)
            any = marks[size_t(i)] != 0;
        if (!any)
            continue;
        SymmetryTable* pairs = nullptr;
        if (option.symmetry) {
            FindSymmetryVertices(object, table.data(), marks.data(), gIniInfo.SymmetryDistance);
            pairs = table.data();
        }
        MoveObject(object, marks.data(), pairs, delta);
    }
    return true;
}
