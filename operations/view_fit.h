#pragma once
// The view operations of the Selection-attribute menu: make the selection's
// centre the rotation centre of view 0, or frame the selection (the whole
// visible model without one) in view 0. They move a camera and record no
// undo level.
#include "operations/process_menu.h"

class ProcessSetCenterOfView : public ProcessMenu {
public:
    // Not while rotating picks its own centre ([Action] ViewCenterSelect 1
    // or 2).
    bool IsEnabled(MDocument* doc, int selectedVertices, int selectedEdges, int selectedFaces) override;
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};
class ProcessFitView : public ProcessMenu {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};

ProcessMenu* GetProcessSetCenterOfView();
ProcessMenu* GetProcessFitView();
