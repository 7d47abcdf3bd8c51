#pragma once
// The draw-flag word of one pane draw, from the pane header's display
// buttons, the view menu's checks, the view group's buttons and the kind of
// the pane's scene.

struct PaneDrawState {
    int pane = 0;
    // The header's display buttons, down or up.
    bool point = false, line = false, face = false, simple = false, frontOnly = false, image = false;
    // The simple-display popup's checks.
    bool simplePatch = false, simpleMirror = false, simpleBlob = false, simpleLathe = false;
    // The view menu's checks.
    bool preciseView = false, showTexture = false, smooth = false, faceCurrent = false;
    bool lineUncurrentHidden = false, lineUncurrentDark = false, showSelect = false, overwriteFace = false;
    // The view group's buttons.
    bool axis = false, meshXY = false, meshYZ = false, meshZX = false;
    // The scene's kind (0 to 7) and whether it turns; [Interface] View3Mesh.
    int sceneType = 0;
    bool rotatable = true;
    bool view3Mesh = false;
};

int PaneDrawFlags(const PaneDrawState& state);
