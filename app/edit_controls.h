#pragma once
// The main window's editing controls as one record: the edit and coordinate
// buttons of the command panel, the active pane's display buttons, the
// display-menu checks and the tablet state. The window reads its controls
// into it before every tool or operation call; BuildEditOption turns it into
// the EditOption of that call.
#include <cstdint>

struct EditOption;

// The VCL shift state of an event.
enum MShiftBits : uint16_t {
    kShiftShift = 0x01,
    kShiftAlt = 0x02,
    kShiftCtrl = 0x04,
    kShiftLeft = 0x08,
    kShiftRight = 0x10,
    kShiftMiddle = 0x20,
};

struct MEditControls {
    // BtnEditPoint, BtnEditLine, BtnEditFace.
    bool editElements[3] = {true, true, true};
    bool editRect = false;
    bool editRope = false;
    bool editSymmetry = false;
    bool editCurrentObject = false;
    bool editGrid = false;
    // BtnSnapX, BtnSnapY, BtnSnapZ.
    bool snapAxes[3] = {true, true, true};
    bool snapWorld = false;
    bool snapScreen = true;
    // The active pane's header: vertex, edge, face, simple, front, image.
    bool paneDisplay[6] = {true, true, true, false, false, false};
    bool menuFaceCurrent = false;
    // The parent item of the three-way choice below: never checked itself.
    bool menuLineUncurrent = false;
    bool menuLineUncurrentDark = false;
    bool menuLineUncurrentHidden = false;
    bool menuLockSelect = false;
    bool menuOverwriteFace = false;
    // The edit-axis mode and the axis memories of its families.
    int axisMode = 3;
    int xyzMemory = 7;
    int uvMemory = 7;
    // 1.0 and 0 until a pen reports.
    float pressure = 1.0f;
    int tabletCursor = 0;
};

// Fills every field from the controls, the settings [Action] GridAxis and
// GridSize and the modifier set (MShiftBits).
void BuildEditOption(EditOption* out, const MEditControls& controls, uint16_t modifiers);
