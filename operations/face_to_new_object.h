#pragma once
// ProcessFaceToNewObj moves the selected faces of the editable objects,
// with their corners' attributes, into one new object appended to the
// list; the current object stays.
#include "operations/process_menu.h"

class ProcessFaceToNewObj : public ProcessMenu {
public:
    bool IsEnabled(MDocument* doc, int selectedVertices, int selectedEdges, int selectedFaces) override;
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};

ProcessMenu* GetProcessFaceToNewObj();
