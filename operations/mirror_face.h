#pragma once
// ProcessMirrorFace adds a mirror copy of the selected faces across a
// coordinate plane through each object's origin, in the object's own
// coordinates, with the winding reversed so the copy faces outwards.
#include "operations/process_menu.h"

// The plane last chosen with OK (0 YZ, 1 ZX, 2 XY), kept for the run.
extern int mirrorPlane;

class ProcessMirrorFace : public ProcessMenu {
public:
    bool IsEnabled(MDocument* doc, int selectedVertices, int selectedEdges, int selectedFaces) override;
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};

ProcessMenu* GetProcessMirrorFace();
