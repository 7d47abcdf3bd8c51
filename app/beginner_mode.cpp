/*
 * Shows or hides the fixed list of controls through the caller's two functions, so it needs no
 * window of its own. The same call serves both directions: basic true hides the controls, false
 * shows them again.
 */
#include "app/beginner_mode.h"


// The size is also written in the header's declaration. With fewer names than 52 the remaining
// entries would be null, and ApplyBeginnerMode takes the length of each entry without a check.
const std::array<const char*, 52> kBeginnerControls = {
    "MenuInsert",         "MenuSelObjAll",       "MenuSelObjVertexInvert", "MenuSelObjFaceInvert",
    "MenuUnselObjAll",    "MenuSelMatAll",       "MenuUnselMatAll",        "MenuLockSelect",
    "MenuFix",            "MenuUnfix",           "MenuFixSelect",          "MenuStoreSelect",
    "MenuRestoreSelect",  "MenuRotateCenter",    "MenuFitView",            "MenuDoubleSideFace",
    "MenuMirrorFace",     "MenuFaceToNewObj",    "MenuTriangulateSelected", "MenuSymmetryVertex",
    "MenuAlignVertex",    "MenuShiftPos",        "MenuJoinNear",           "MenuDeletePiledFace",
    "MenuNoMatFace",      "MenuPreciseView",     "MenuShowTexture",        "MenuFaceCurrent",
    "MenuLineUncurrent",  "MenuShowSelect",      "MenuSmooth",             "MenuOverwriteFace",
    "MenuPaintPanel",     "MenuEditPanel",       "MenuDebug",              "MenuUpdateCheck",
    "BtnComMapping",      "BtnComBevel",         "BtnComTwist",            "BtnComMapPaint",
    "BtnComBlob",         "BtnComBackImage",     "MenuSetBkImage",         "BtnEditRect",
    "BtnEditRope",        "BtnEditCurObj",       "BtnEditGrid",            "BtnEditSymmetry",
    "BtnMeshYZ",          "BtnMeshZX",           "BtnMeshXY",              "BtnAxis",
};

void ApplyBeginnerMode(bool basic, const std::function<bool(const std::wstring& name)>& isStyleHidden,
                       const std::function<void(const char* name, bool visible)>& setVisible)
{
    for (const char* name : kBeginnerControls) {
        // Widened character by character, which is correct only while the names are plain ASCII.
        std::wstring wide(name, name + std::char_traits<char>::length(name));
        // A control hidden by the style gets no call at all, so leaving beginner mode cannot bring
        // it back.
        if (!isStyleHidden(wide))
            setVisible(name, !basic);
    }
}
