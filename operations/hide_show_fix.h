#pragma once
// The attribute operations of the Selection-attribute menu: hide the
// selected or the unselected faces, show the hidden ones, make the
// selection undeselectable, fix the selected vertices and faces against
// editing and release every fixed element. They walk every visible object,
// locked ones too; releasing walks every object.
#include "operations/process_menu.h"

class ProcessHideFace : public ProcessMenu {
public:
    bool IsEnabled(MDocument* doc, int selectedVertices, int selectedEdges, int selectedFaces) override;
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};
class ProcessHideFaceUnselected : public ProcessMenu {
public:
    bool IsEnabled(MDocument* doc, int selectedVertices, int selectedEdges, int selectedFaces) override;
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};
class ProcessShowFace : public ProcessMenu {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};
class ProcessFixSelect : public ProcessMenu {
public:
    bool IsEnabled(MDocument* doc, int selectedVertices, int selectedEdges, int selectedFaces) override;
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};
class ProcessFix : public ProcessMenu {
public:
    bool IsEnabled(MDocument* doc, int selectedVertices, int selectedEdges, int selectedFaces) override;
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};
class ProcessUnfix : public ProcessMenu {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};

ProcessMenu* GetProcessHideFace();
ProcessMenu* GetProcessHideFaceUnselected();
ProcessMenu* GetProcessShowFace();
ProcessMenu* GetProcessFixSelect();
ProcessMenu* GetProcessFix();
ProcessMenu* GetProcessUnfix();
