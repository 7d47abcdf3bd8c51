/*
 * Asks for a distance and welds the current object's vertices that lie within it. The answer is
 * raised to a small minimum, then OptimizeVertex runs over the whole object or over a mark array
 * built from the selection. Its count decides between a failure message and a result message with
 * an undo step.
 */
#include "operations/join_near_vertex.h"

#include <string>
#include <vector>

#include "model/document.h"
#include "model/object.h"
#include "operations/operation_dialogs.h"
#include "operations/operation_support.h"
#include "settings/language.h"
#include "tools/edit_callback_info.h"

void ProcessJoinNearVertex::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    MObject* object = UnlockedCurrentObject(doc, info);
    if (!object)
        return;
    const auto answer = JoinNearVertexDialog().Run({});
    if (!answer)
        return;
    // Closer than this the weld always joins, so 0 still mends coincident
    // vertices.
    constexpr float kLeast = 0.0001f;
    // An entry of 0 or below becomes 0.0001; 0.5 passes unchanged.
    const float distance = answer->distance > kLeast ? answer->distance : kLeast;
    int joined = 0;
    if (answer->selectedOnly) {
        std::vector<unsigned char> marks;
        if (!SelectedVertexMarks(doc, doc->currentObject, 7, marks)) {
            info->errorFlags |= EditCallbackInfo::kErrorMemory;
            return;
        }
        // Empty marks must not reach OptimizeVertex: data() of an empty vector may be null, and
        // null means all vertices.
        joined = marks.empty() ? 0 : object->OptimizeVertex(distance, marks.data());
    } else {
        joined = object->OptimizeVertex(distance, nullptr);
    }
    if (joined < 1) {
        ShowOperationBox("JoinClosed", L"近接する頂点をくっつける", "JoinClosedFail",
                         L"１つもくっつけることができませんでした", MBoxIcon::Information);
        return;
    }
    ShowMessageBox(FormatLangText("JoinClosedResult", L"%1個の頂点をくっつけました", {std::to_wstring(joined)}),
                   GetLangText("JoinClosed", L"近接する頂点をくっつける"), MBoxIcon::Information);
    info->updateUndo = true;
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

ZR_OPERATION_GETTER(ProcessJoinNearVertex)
