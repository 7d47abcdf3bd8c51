/*
 * Builds the flag word by adding one bit per setting, starting from a bit that is set in every
 * draw. Most settings map straight to a bit; the simple-display checks, the precise view and the
 * mesh planes also depend on another field.
 */
#include "app/pane_draw_flags.h"

#include "render/draw_flags.h"

namespace {

// The one plane a fixed view shows: the plane it looks onto.
int FixedViewMesh(int sceneType)
{
    switch (sceneType) {
    case 2:
    case 5:
        return kDrawMeshZX;
    case 3:
    case 6:
        return kDrawMeshXY;
    case 4:
    case 7:
        return kDrawMeshYZ;
    default:
        // Scene types not listed add no mesh bit.
        return 0;
    }
}

} // namespace

int PaneDrawFlags(const PaneDrawState& s)
{
    int flags = kDrawTemp;
    if (s.point)
        flags |= kDrawVertex;
    if (s.line)
        flags |= kDrawEdge;
    if (s.face)
        flags |= kDrawFace;
    // The popup's checks count only while the simple button is down.
    if (s.simple) {
        if (s.simplePatch)
            flags |= kDrawSimplePatch;
        if (s.simpleMirror)
            flags |= kDrawSimpleMirror;
        if (s.simpleBlob)
            flags |= kDrawSimpleBlob;
        if (s.simpleLathe)
            flags |= kDrawSimpleLathe;
    }
    if (s.frontOnly)
        flags |= kDrawFrontOnly;
    // Panes 1 to 3 never get the precise bit, even with the menu item checked.
    if (s.preciseView && s.pane == 0)
        flags |= kDrawPrecise;
    if (s.showTexture)
        flags |= kDrawTexture;
    if (s.smooth)
        flags |= kDrawSmooth;
    if (s.faceCurrent)
        flags |= kDrawFaceCurrent;
    if (s.lineUncurrentHidden)
        flags |= kDrawUncurrentHidden;
    if (s.lineUncurrentDark)
        flags |= kDrawUncurrentDark;
    if (s.showSelect)
        flags |= kDrawSelectOnly;
    if (s.overwriteFace)
        flags |= kDrawOverwriteFace;
    if (s.axis)
        flags |= kDrawAxis;
    // A turning view follows the three mesh buttons. A fixed view ignores them: scene type 5 with
    // view3Mesh set gives the ZX plane alone.
    if (s.rotatable) {
        if (s.meshXY)
            flags |= kDrawMeshXY;
        if (s.meshYZ)
            flags |= kDrawMeshYZ;
        if (s.meshZX)
            flags |= kDrawMeshZX;
    } else if (s.view3Mesh) {
        flags |= FixedViewMesh(s.sceneType);
    }
    if (s.image)
        flags |= kDrawBackImage;
    return flags;
}
