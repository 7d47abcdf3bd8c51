#pragma once
// EditOption: the user's editing switches, the modifier keys and mouse
// buttons, the tablet state and the grid snap, taken by the main window
// immediately before every tool or menu-operation call. A plain value:
// copied into the tool before the call and holding nothing between calls.
// Every flag is one byte holding 0 or 1.
#include <cstdint>

struct EditOption {
    uint8_t editVertex = 0;
    uint8_t editEdge = 0;
    uint8_t editFace = 0;
    uint8_t rectSelect = 0;
    uint8_t ropeSelect = 0;
    uint8_t symmetry = 0;
    // The active pane's display buttons.
    uint8_t showVertex = 0;
    uint8_t showEdge = 0;
    uint8_t showFace = 0;
    uint8_t frontOnly = 0;
    uint8_t currentObjectOnly = 0;
    uint8_t faceCurrentOnly = 0;
    // Always 0: the menu item it mirrors never carries a check of its own.
    uint8_t lineUncurrent = 0;
    uint8_t lockSelect = 0;
    uint8_t overwriteFace = 0;
    // The axes a drag may move along.
    uint8_t axisX = 0;
    uint8_t axisY = 0;
    uint8_t axisZ = 0;
    uint8_t axisU = 0;
    uint8_t axisV = 0;
    // Always 0: nothing sets the local coordinate mode.
    uint8_t coordLocal = 0;
    uint8_t coordWorld = 0;
    uint8_t coordScreen = 0;
    uint8_t leftButton = 0;
    uint8_t middleButton = 0;
    uint8_t rightButton = 0;
    uint8_t shiftKey = 0;
    uint8_t ctrlKey = 0;
    uint8_t altKey = 0;
    // Pen pressure 0 to 1 and the cursor number of the last pen-button change.
    float pressure = 1.0f;
    int32_t tabletCursor = 0;
    // Bits 1 X, 2 Y, 4 Z; 0 = no grid snap.
    uint8_t gridAxes = 0;
    float gridSize = 10.0f;
};
