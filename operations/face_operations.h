#pragma once
// The face operations of the Selection-processing menu on the editable
// objects: delete the selected vertices, edges and faces, reverse the
// selected faces, give each a reversed twin so it shows from both sides,
// and paint them with the current material.
#include "operations/process_menu.h"

class ProcessDelete : public ProcessMenu {
public:
    bool IsEnabled(MDocument* doc, int selectedVertices, int selectedEdges, int selectedFaces) override;
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};
class ProcessInvertFace : public ProcessMenu {
public:
    bool IsEnabled(MDocument* doc, int selectedVertices, int selectedEdges, int selectedFaces) override;
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};
class ProcessBothFace : public ProcessMenu {
public:
    bool IsEnabled(MDocument* doc, int selectedVertices, int selectedEdges, int selectedFaces) override;
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};
class ProcessPaintFace : public ProcessMenu {
public:
    bool IsEnabled(MDocument* doc, int selectedVertices, int selectedEdges, int selectedFaces) override;
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};

ProcessMenu* GetProcessDelete();
ProcessMenu* GetProcessInvertFace();
ProcessMenu* GetProcessBothFace();
ProcessMenu* GetProcessPaintFace();
