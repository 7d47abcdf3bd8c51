/*
 * Ties the names of menu items and buttons to the operations they run, by means of two constant
 * tables. A sender's name first goes through MenuOperationComponent, which settles the one button
 * whose operation depends on Shift; the name it returns is the one to find among the rows, and
 * that row's getter supplies the operation. Both tables are handed out as views, and nothing here
 * changes after the program has started.
 */
#include "app/menu_operations.h"

#include <cstring>

#include "operations/align_face.h"
#include "operations/face_cleanup.h"
#include "operations/face_operations.h"
#include "operations/face_to_new_object.h"
#include "operations/flatten.h"
#include "operations/freeze.h"
#include "operations/hide_show_fix.h"
#include "operations/join_near_vertex.h"
#include "operations/landscape.h"
#include "operations/merge_face3.h"
#include "operations/mesh_clipboard.h"
#include "operations/mesh_smooth.h"
#include "operations/mirror_face.h"
#include "operations/reduce_polygon.h"
#include "operations/round_corners.h"
#include "operations/select_operations.h"
#include "operations/shift_position.h"
#include "operations/triangulate.h"
#include "operations/vertex_operations.h"
#include "operations/view_fit.h"
#include "tools/modelling/push_out_face.h"

namespace {

// A getter that hands out its operation's own class, as a row wants it.
template <auto Getter>
ProcessMenu* AsMenuOperation()
{
    // The operation's own class must be known here as derived from ProcessMenu, since the returned
    // pointer is converted to the base. The wrapper is needed because a pointer to a function
    // returning the derived class does not convert to one returning the base, even though the
    // returned pointers do. With the getter as a template argument, the wrapper is still a plain
    // function that fits a row.
    return Getter();
}

// Names are listed here whether or not a row carries them: BtnHideFace has no row of its own and
// reaches one through MenuOperationComponent. A new item needs its name here as well as a row.
const char* const kSenders[] = {
    "MenuSelectAll",      "BtnSelectAll",        "MenuUnselectAll",         "BtnUnselectAll",
    "MenuSelectVertexInvert", "MenuSelectFaceInvert", "MenuSelObjAll",      "BtnSelectCurObj",
    "MenuUnselObjAll",    "MenuSelObjVertexInvert", "MenuSelObjFaceInvert", "MenuSelMatAll",
    "BtnSelectCurMat",    "MenuUnselMatAll",     "MenuHide",                "MenuHideUnsel",
    "BtnHideFace",        "MenuShowHided",       "BtnShowFace",             "MenuFixSelect",
    "MenuFix",            "BtnFix",              "MenuUnfix",               "BtnUnfix",
    "MenuRotateCenter",   "MenuFitView",         "MenuCut",                 "MenuCopy",
    "MenuPaste",          "MenuDelete",          "MenuInvertFace",          "MenuDoubleSideFace",
    "MenuFaceMaterial",   "MenuPushFace",        "MenuMirrorFace",          "MenuFaceToNewObj",
    "MenuMergeFace3",     "MenuTriangulateSelected", "MenuSymmetryVertex",  "MenuJoinVertex",
    "MenuAlignVertex",    "MenuFlatten",         "MenuRound",               "MenuLandscape",
    "MenuFreeze",         "MenuShiftPos",        "MenuJoinNear",            "MenuReducePolygon",
    "MenuMeshSmooth",     "MenuAlignFace",       "MenuDeletePiledFace",     "MenuUnifyFace",
    "MenuNoMatFace",
};

// Matched by component name, not by position: the order differs from that of kSenders. An item and
// its button name the same getter and so run the same operation. The rows hold getters, not
// instances, so building the table calls none of them.
const MMenuOperationRow kRows[] = {
    {"MenuSelectAll", GetProcessSelectAll},
    {"BtnSelectAll", GetProcessSelectAll},
    {"MenuUnselectAll", GetProcessSelectClear},
    {"BtnUnselectAll", GetProcessSelectClear},
    {"MenuSelectVertexInvert", GetProcessSelectInvertVertex},
    {"MenuSelectFaceInvert", GetProcessSelectInvertFace},
    {"MenuSelObjAll", GetProcessSelectAllCurrentObject},
    {"BtnSelectCurObj", GetProcessSelectAllCurrentObject},
    {"MenuUnselObjAll", GetProcessSelectClearCurrentObject},
    {"MenuSelObjVertexInvert", GetProcessSelectInvertCurObjVertex},
    {"MenuSelObjFaceInvert", GetProcessSelectInvertCurObjFace},
    {"MenuSelMatAll", GetProcessSelectCurrentMaterial},
    {"BtnSelectCurMat", GetProcessSelectCurrentMaterial},
    {"MenuUnselMatAll", GetProcessSelectClearCurrentMaterial},
    {"MenuHide", GetProcessHideFace},
    {"MenuHideUnsel", GetProcessHideFaceUnselected},
    {"MenuShowHided", GetProcessShowFace},
    {"BtnShowFace", GetProcessShowFace},
    {"MenuFixSelect", GetProcessFixSelect},
    {"MenuFix", GetProcessFix},
    {"BtnFix", GetProcessFix},
    {"MenuUnfix", GetProcessUnfix},
    {"BtnUnfix", GetProcessUnfix},
    {"MenuRotateCenter", GetProcessSetCenterOfView},
    {"MenuFitView", GetProcessFitView},
    {"MenuCut", GetProcessCut},
    {"MenuCopy", GetProcessCopy},
    {"MenuPaste", GetProcessPaste},
    {"MenuDelete", GetProcessDelete},
    {"MenuInvertFace", GetProcessInvertFace},
    {"MenuDoubleSideFace", GetProcessBothFace},
    {"MenuFaceMaterial", GetProcessPaintFace},
    {"MenuMirrorFace", GetProcessMirrorFace},
    {"MenuFaceToNewObj", GetProcessFaceToNewObj},
    {"MenuMergeFace3", GetProcessMergeFace3},
    {"MenuTriangulateSelected", GetProcessTriangulate},
    {"MenuSymmetryVertex", GetProcessSymmetryVertex},
    {"MenuJoinVertex", GetProcessJoinVertex},
    {"MenuAlignVertex", GetProcessAlignVertex},
    {"MenuFlatten", GetProcessFlatten},
    {"MenuRound", GetProcessRound},
    {"MenuFreeze", GetProcessFreeze},
    {"MenuShiftPos", GetProcessShiftPos},
    {"MenuJoinNear", GetProcessJoinNearVertex},
    {"MenuDeletePiledFace", GetProcessDeletePiledFace},
    {"MenuUnifyFace", GetProcessUnifyFace},
    {"MenuNoMatFace", GetProcessUnpalPaint},
    {"MenuLandscape", AsMenuOperation<GetProcessLandscape>},
    {"MenuReducePolygon", AsMenuOperation<GetProcessReducePolygon>},
    {"MenuMeshSmooth", AsMenuOperation<GetProcessMeshSmooth>},
    {"MenuAlignFace", GetProcessAlignFace},
    {"MenuPushFace", GetProcessPushOutFace},
};

} // namespace

std::span<const char* const> MenuOperationSenders()
{
    // The span refers to a static array, so it can be kept for as long as the program runs.
    return kSenders;
}

std::span<const MMenuOperationRow> MenuOperationRows()
{
    return kRows;
}

const char* MenuOperationComponent(const char* sender, bool shift)
{
    // The text is compared, not the pointer, so sender may come from any buffer but must not be
    // null. BtnHideFace gives "MenuHideUnsel" with Shift and "MenuHide" without.
    if (std::strcmp(sender, "BtnHideFace") == 0)
        return shift ? "MenuHideUnsel" : "MenuHide";
    // The caller's own pointer goes back, so the result lives only as long as sender does.
    return sender;
}
