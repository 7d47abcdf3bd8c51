#pragma once
// The vertex operations of the Selection-processing menu: make two selected
// vertices mirror images across the YZ plane, merge the selected vertices
// of one object at their average, and set chosen coordinates of every
// selected vertex (in the objects' own coordinates).
#include "operations/process_menu.h"

class ProcessSymmetryVertex : public ProcessMenu {
public:
    bool IsEnabled(MDocument* doc, int selectedVertices, int selectedEdges, int selectedFaces) override;
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};
class ProcessJoinVertex : public ProcessMenu {
public:
    bool IsEnabled(MDocument* doc, int selectedVertices, int selectedEdges, int selectedFaces) override;
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};
class ProcessAlignVertex : public ProcessMenu {
public:
    bool IsEnabled(MDocument* doc, int selectedVertices, int selectedEdges, int selectedFaces) override;
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};

ProcessMenu* GetProcessSymmetryVertex();
ProcessMenu* GetProcessJoinVertex();
ProcessMenu* GetProcessAlignVertex();
