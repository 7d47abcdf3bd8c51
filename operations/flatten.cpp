#include "operations/flatten.h"

#include <new>

#include "model/document.h"
#include "model/document_selection.h"
#include "model/object.h"
#include "operations/operation_dialogs.h"
#include "operations/operation_support.h"
#include "tools/edit_callback_info.h"
#include "tools/edit_option.h"

float flattenWeight = 0.5f;

namespace {

// The moving vertices of one object: for each selected vertex the distinct
// vertices next to it in its faces, found through its face list, so the
// cost follows the corners around the selection. False when memory is
// short; out then holds nothing.
bool GatherMoving(const MObject& object, const std::vector<unsigned char>& marks, auto& out)
{
    try {
        // stamp[u] = v + 1 once u has been counted as a neighbour of v.
        std::vector<int> stamp(size_t(object.vertexSlots), 0);
        for (int v = 0; v < object.vertexSlots; ++v) {
            if (!marks[size_t(v)] || object.vertices[v].refCount == 0)
                continue;
            const MRelateFaceForVertex& list = object.faceLists[v];
            MPoint sum{0.0f, 0.0f, 0.0f};
            int count = 0;
            const auto add = [&](int u) {
                if (stamp[size_t(u)] == v + 1)
                    return;
                stamp[size_t(u)] = v + 1;
                sum = sum + object.vertices[u].pos;
                ++count;
            };
            for (int k = 0; k < list.count; ++k) {
                const MFace& face = object.faces[list.faces()[k]];
                const int n = face.numVertex;
                for (int j = 0; j < n; ++j)
                    if (face.index[j] == v) {
                        add(face.index[(j + 1) % n]);
                        add(face.index[(j + n - 1) % n]);
                    }
            }
            if (count >= 1)
                out.push_back({v, object.vertices[v].pos, sum * (1.0f / float(count))});
        }
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
    return true;
}

} // namespace

void MFlattenEngine::Prepare(MDocument* doc, bool currentOnly)
{
    ClearObjects();
    const int filter = kIterateVisible | kIterateUnlocked | (currentOnly ? kIterateCurrent : 0);
    for (MObjectIterator it(doc, filter); !it.IsEnd(); it.Advance()) {
        MFlattenObject entry{it.GetObject(), {}};
        std::vector<unsigned char> marks;
        // An object whose selection cannot be had keeps no moving vertex.
        if (entry.object->vertexSlots > 0 && SelectedVertexMarks(doc, it.index, 7, marks))
            GatherMoving(*entry.object, marks, entry.vertices);
        objects.push_back(std::move(entry));
    }
}

bool MFlattenEngine::ApplyWeight(float weight)
{
    bool moved = false;
    for (MFlattenObject& entry : objects) {
        for (const MFlattenVertex& v : entry.vertices)
            entry.object->SetVertexPos(v.index, v.average * weight + v.start * (1.0f - weight));
        if (!entry.vertices.empty()) {
            entry.object->SetModified();
            moved = true;
        }
    }
    return moved;
}

void MFlattenEngine::Restore()
{
    for (MFlattenObject& entry : objects) {
        for (const MFlattenVertex& v : entry.vertices)
            entry.object->SetVertexPos(v.index, v.start);
        if (!entry.vertices.empty())
            entry.object->SetModified();
    }
}

void MFlattenEngine::ClearObjects()
{
    objects.clear();
}

int MFlattenEngine::CountMoving() const
{
    int n = 0;
    for (const MFlattenObject& entry : objects)
        n += int(entry.vertices.size());
    return n;
}

bool ProcessFlatten::IsEnabled(MDocument*, int selectedVertices, int selectedEdges, int selectedFaces)
{
    return selectedVertices != 0 || selectedEdges != 0 || selectedFaces != 0;
}

void ProcessFlatten::Execute(MDocument* doc, ViewContext*, EditOption* option, EditCallbackInfo* info)
{
    if (!IsEnabled(doc, doc->countSelectVertex(), doc->countSelectLine(), doc->countSelectFace()))
        return;
    MFlattenEngine engine;
    engine.Prepare(doc, option && option->currentObjectOnly);
    // The weight shown is applied at once, so OK with it untouched does
    // what the dialog shows.
    engine.ApplyWeight(flattenWeight);
    const auto answer = FlattenDialog().Run({flattenWeight, &engine});
    if (answer) {
        flattenWeight = answer->weight;
        engine.ApplyWeight(answer->weight);
        info->updateUndo = true;
    } else {
        engine.Restore();
    }
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

ZR_OPERATION_GETTER(ProcessFlatten)
