// Which operations the menus enable for a selection, and the clipboard and
// setting that some of them ask instead.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "operations/face_cleanup.h"
#include "operations/face_operations.h"
#include "operations/face_to_new_object.h"
#include "operations/flatten.h"
#include "operations/freeze.h"
#include "operations/hide_show_fix.h"
#include "operations/join_near_vertex.h"
#include "operations/merge_face3.h"
#include "operations/mirror_face.h"
#include "operations/round_corners.h"
#include "operations/shift_position.h"
#include "operations/triangulate.h"
#include "operations/vertex_operations.h"
#include "operations/mesh_clipboard.h"
#include "operations/select_operations.h"
#include "operations/view_fit.h"
#include "settings/machine_facts.h"
#include "tests/operations/operation_fixture.h"

namespace {

using OperationsEnabledTest = OperationTest;

// Calls IsEnabled of each row's operation with each triple of counts and compares the answer with
// the rule written beside it. The rules restate the expected conditions by hand, so an operation
// whose condition changes fails here until its row is changed too. The document stays the same
// throughout; just the three counts vary.
TEST_F(OperationsEnabledTest, EveryOperationOverTheSelectionCounts)
{
    using Rule = std::function<bool(int, int, int)>;
    const Rule always = [](int, int, int) { return true; };
    // Looks at the face count alone: {0, 2, 0} gives false although two edges are selected, {0, 0,
    // 1} gives true.
    const Rule faces = [](int, int, int f) { return f != 0; };
    // A rule takes the vertex, edge and face counts in the order in which IsEnabled takes them.
    // The name serves the failure message, and the operation pointers are borrowed from their
    // getters, so nothing here deletes them.
    const struct {
        const char* name;
        ProcessMenu* operation;
        Rule rule;
    } table[] = {
        {"SelectAll", GetProcessSelectAll(), always},
        {"SelectClear", GetProcessSelectClear(), always},
        {"SelectInvertVertex", GetProcessSelectInvertVertex(), always},
        {"SelectInvertFace", GetProcessSelectInvertFace(), always},
        {"SelectAllCurrentObject", GetProcessSelectAllCurrentObject(), always},
        {"SelectClearCurrentObject", GetProcessSelectClearCurrentObject(), always},
        {"SelectInvertCurObjVertex", GetProcessSelectInvertCurObjVertex(), always},
        {"SelectInvertCurObjFace", GetProcessSelectInvertCurObjFace(), always},
        {"SelectCurrentMaterial", GetProcessSelectCurrentMaterial(), always},
        {"SelectClearCurrentMaterial", GetProcessSelectClearCurrentMaterial(), always},
        {"HideFace", GetProcessHideFace(), faces},
        {"HideFaceUnselected", GetProcessHideFaceUnselected(), faces},
        {"ShowFace", GetProcessShowFace(), always},
        {"FixSelect", GetProcessFixSelect(), [](int v, int e, int f) { return v > 0 || e > 0 || f > 0; }},
        {"Fix", GetProcessFix(), [](int v, int, int f) { return v > 0 || f > 0; }},
        {"Unfix", GetProcessUnfix(), always},
        {"FitView", GetProcessFitView(), always},
        {"Cut", GetProcessCut(), faces},
        {"Copy", GetProcessCopy(), faces},
        {"Delete", GetProcessDelete(), [](int v, int e, int f) { return v != 0 || e != 0 || f != 0; }},
        {"InvertFace", GetProcessInvertFace(), faces},
        {"BothFace", GetProcessBothFace(), faces},
        {"PaintFace", GetProcessPaintFace(), faces},
        {"MirrorFace", GetProcessMirrorFace(), faces},
        {"FaceToNewObj", GetProcessFaceToNewObj(), faces},
        {"MergeFace3", GetProcessMergeFace3(), [](int, int, int f) { return f == 2; }},
        {"Triangulate", GetProcessTriangulate(), faces},
        {"SymmetryVertex", GetProcessSymmetryVertex(), [](int v, int, int) { return v == 2; }},
        {"JoinVertex", GetProcessJoinVertex(), [](int v, int, int) { return v >= 2; }},
        {"AlignVertex", GetProcessAlignVertex(), [](int v, int, int) { return v > 0; }},
        {"Flatten", GetProcessFlatten(), [](int v, int e, int f) { return v != 0 || e != 0 || f != 0; }},
        {"Round", GetProcessRound(), [](int v, int e, int f) { return v != 0 || e != 0 || f != 0; }},
        {"Freeze", GetProcessFreeze(), always},
        {"ShiftPos", GetProcessShiftPos(), always},
        {"JoinNearVertex", GetProcessJoinNearVertex(), always},
        {"DeletePiledFace", GetProcessDeletePiledFace(), always},
        {"UnifyFace", GetProcessUnifyFace(), always},
        {"UnpalPaint", GetProcessUnpalPaint(), always},
    };
    // Vertices, edges, faces. The triples separate rules that look alike: {0, 2, 0} tells
    // FixSelect, which accepts edges, from Fix, which does not; {3, 2, 1} tells JoinVertex (two or
    // more) from SymmetryVertex (exactly two); {2, 0, 2} is the one triple that turns MergeFace3
    // on. A new rule is tested properly only if some triple lies on each side of its limit.
    const int counts[][3] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 1}, {3, 2, 1}, {0, 1, 0}, {2, 0, 2}};
    for (const auto& row : table)
        for (const auto& c : counts) {
            // All rows share one expectation, so the trace names the failing pair, for example
            // "Fix 020".
            SCOPED_TRACE(std::string(row.name) + " " + std::to_string(c[0]) + std::to_string(c[1]) +
                         std::to_string(c[2]));
            EXPECT_EQ(row.operation->IsEnabled(&doc, c[0], c[1], c[2]), row.rule(c[0], c[1], c[2]));
        }
}

TEST_F(OperationsEnabledTest, PasteAsksTheClipboardAndCentringTheSetting)
{
    // Three selected faces do not help while the clipboard lacks the object format.
    EXPECT_FALSE(GetProcessPaste()->IsEnabled(&doc, 0, 0, 3));
    // One byte under the format's key is enough to turn Paste on, even with nothing selected.
    desktop.clipboard[kZorvaneObjectMimeType] = {1};
    EXPECT_TRUE(GetProcessPaste()->IsEnabled(&doc, 0, 0, 0));
    // Indexed by the value of the setting: 0 and 3 enable centring, 1 and 2 disable it, all for
    // the same selection of one vertex, one edge and one face.
    const bool expected[4] = {true, false, false, true};
    for (int value = 0; value < 4; ++value) {
        // The setting is a global that is consulted when IsEnabled runs, so it is written before
        // each call; the loop ends with 3 in it.
        gIniInfo.ViewCenterSelect = value;
        EXPECT_EQ(GetProcessSetCenterOfView()->IsEnabled(&doc, 1, 1, 1), expected[value]) << value;
    }
}

} // namespace
