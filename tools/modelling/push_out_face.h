#pragma once
// ProcessPushOutFace extrudes the selected faces by the values of the
// push-out dialog, through the extrude tool's engine.
#include "operations/process_menu.h"

class ProcessPushOutFace : public ProcessMenu {
public:
    bool IsEnabled(MDocument* doc, int selectedVertices, int selectedEdges, int selectedFaces) override;
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};

ProcessMenu* GetProcessPushOutFace();
