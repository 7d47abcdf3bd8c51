#pragma once
// The modal dialogs the menu operations ask for their parameters: each is a
// record of values shown with its initial values, returned on OK, nothing
// when cancelled. The main window installs the desktop's forms; tests
// install fakes; until then every dialog is cancelled.
#include "foundation/point.h"
#include "tools/tool_services.h"

class MFlattenEngine;
class MRoundEngine;

struct MMirrorValues {
    // 0 YZ (X negated), 1 ZX (Y negated), 2 XY (Z negated).
    int plane = 0;
};

// The engine has been prepared; the dialog previews each weight through it.
struct MFlattenValues {
    float weight = 0.5f;
    MFlattenEngine* engine = nullptr;
};

// The corners are already rounded at length; the dialog previews each
// length through the engine.
struct MRoundValues {
    float length = 10.0f;
    MRoundEngine* engine = nullptr;
};

// kinds 1 patch, 2 mirror, 4 lathe: what the object has (only those can be
// unchecked) and, on OK, what to freeze.
struct MFreezeValues {
    int available = 0;
    int kinds = 0;
    bool asNewObject = false;
};

struct MShiftPosValues {
    MPoint min;
    MPoint max;
    // 0 centre, 1 minimum, 2 maximum to 0.
    int action = 0;
    // 1 X, 2 Y, 4 Z.
    int axes = 7;
};

struct MJoinNearValues {
    float distance = 0.0f;
    bool selectedOnly = false;
};

// Shown with the selection's extent; returns the point and the axes (1 X,
// 2 Y, 4 Z) to set.
struct MAlignVertexValues {
    MPoint min;
    MPoint max;
    MPoint point;
    int axisMask = 0;
};

MToolDialog<MMirrorValues>& MirrorDialog();
MToolDialog<MFlattenValues>& FlattenDialog();
MToolDialog<MRoundValues>& RoundDialog();
MToolDialog<MFreezeValues>& FreezeDialog();
MToolDialog<MShiftPosValues>& ShiftPosDialog();
MToolDialog<MJoinNearValues>& JoinNearVertexDialog();
MToolDialog<MAlignVertexValues>& AlignVertexDialog();
