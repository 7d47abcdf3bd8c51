#include "app/menu_operations.h"

#include <cstring>

#include "operations/align_face.h"
#include "operations/hide_show_fix.h"
#include "operations/landscape.h"
#include "operations/mesh_clipboard.h"
#include "operations/mesh_smooth.h"
#include "operations/reduce_polygon.h"
#include "operations/select_operations.h"
#include "operations/view_fit.h"

namespace {

// A getter that hands out its operation's own class, as a row wants it.
template <auto Getter>
ProcessMenu* AsMenuOperation()
{
    return Getter();
}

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
    {"MenuLandscape", AsMenuOperation<GetProcessLandscape>},
    {"MenuReducePolygon", AsMenuOperation<GetProcessReducePolygon>},
    {"MenuMeshSmooth", AsMenuOperation<GetProcessMeshSmooth>},
    {"MenuAlignFace", GetProcessAlignFace},
};

} // namespace

std::span<const char* const> MenuOperationSenders()
{
    return kSenders;
}

std::span<const MMenuOperationRow> MenuOperationRows()
{
    return kRows;
}

const char* MenuOperationComponent(const char* sender, bool shift)
{
    if (std::strcmp(sender, "BtnHideFace") == 0)
        return shift ? "MenuHideUnsel" : "MenuHide";
    return sender;
}
