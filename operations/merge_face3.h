#pragma once
// ProcessMergeFace3 merges the two selected triangles of one object that
// share an edge into one quad in the first one's winding.
#include "operations/process_menu.h"

class ProcessMergeFace3 : public ProcessMenu {
public:
    bool IsEnabled(MDocument* doc, int selectedVertices, int selectedEdges, int selectedFaces) override;
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};

ProcessMenu* GetProcessMergeFace3();
