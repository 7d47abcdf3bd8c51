/*
 * Gathers the option record for one tool call from the window's controls, the grid settings and
 * the modifier bits of the event. It is built in a local and assigned whole at the end, so fields
 * not set here keep the defaults of EditOption.
 */
#include "app/edit_controls.h"

#include "settings/settings_record.h"
#include "tools/edit_option.h"

void BuildEditOption(EditOption* out, const MEditControls& c, uint16_t modifiers)
{
    EditOption o;
    o.editVertex = c.editElements[0];
    o.editEdge = c.editElements[1];
    o.editFace = c.editElements[2];
    o.rectSelect = c.editRect;
    o.ropeSelect = c.editRope;
    o.symmetry = c.editSymmetry;
    o.showVertex = c.paneDisplay[0];
    o.showEdge = c.paneDisplay[1];
    o.showFace = c.paneDisplay[2];
    // Index 3, the simple display, has no counterpart among the options set here; front is index
    // 4.
    o.frontOnly = c.paneDisplay[4];
    o.currentObjectOnly = c.editCurrentObject;
    o.faceCurrentOnly = c.menuFaceCurrent;
    o.lineUncurrent = c.menuLineUncurrent;
    o.lockSelect = c.menuLockSelect;
    o.overwriteFace = c.menuOverwriteFace;
    // The buttons read X, Y, Z in modes 1 to 4 and U, V in mode 6; the other
    // family comes from its memory.
    const bool xyzButtons = c.axisMode >= 1 && c.axisMode <= 4;
    // In mode 5 the buttons mean H, P and B, so both flags are false and all five axes come from
    // the memories: xyzMemory 5 gives X and Z on, Y off.
    const bool uvButtons = c.axisMode == 6;
    o.axisX = xyzButtons ? c.snapAxes[0] : (c.xyzMemory & 1) != 0;
    o.axisY = xyzButtons ? c.snapAxes[1] : (c.xyzMemory & 2) != 0;
    o.axisZ = xyzButtons ? c.snapAxes[2] : (c.xyzMemory & 4) != 0;
    o.axisU = uvButtons ? c.snapAxes[0] : (c.uvMemory & 1) != 0;
    o.axisV = uvButtons ? c.snapAxes[1] : (c.uvMemory & 2) != 0;
    o.coordLocal = 0;
    o.coordWorld = c.snapWorld;
    o.coordScreen = c.snapScreen;
    o.leftButton = (modifiers & kShiftLeft) != 0;
    o.middleButton = (modifiers & kShiftMiddle) != 0;
    o.rightButton = (modifiers & kShiftRight) != 0;
    o.shiftKey = (modifiers & kShiftShift) != 0;
    o.ctrlKey = (modifiers & kShiftCtrl) != 0;
    o.altKey = (modifiers & kShiftAlt) != 0;
    o.pressure = c.pressure;
    o.tabletCursor = c.tabletCursor;
    // Snapping turned off is expressed as no axes; the grid size is passed either way.
    o.gridAxes = c.editGrid ? uint8_t(gIniInfo.GridAxis) : 0;
    o.gridSize = gIniInfo.GridSize;
    *out = o;
}
