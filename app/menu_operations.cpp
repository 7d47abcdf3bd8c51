#include "app/menu_operations.h"

#include <cstring>

namespace {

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

} // namespace

std::span<const char* const> MenuOperationSenders()
{
    return kSenders;
}

std::span<const MMenuOperationRow> MenuOperationRows()
{
    // The operations come with the menu-operation library; none is built yet.
    return {};
}

const char* MenuOperationComponent(const char* sender, bool shift)
{
    if (std::strcmp(sender, "BtnHideFace") == 0)
        return shift ? "MenuHideUnsel" : "MenuHide";
    return sender;
}
