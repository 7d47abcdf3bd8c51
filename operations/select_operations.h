#pragma once
// The selection operations of the Edit menu: select all, none or the
// inverse over the editable objects, the current object or the faces of the
// current material. They change selection marks only, record no undo level,
// refresh the selection of the current one and redraw every pane.
#include "operations/process_menu.h"

class ProcessSelectAll : public ProcessMenu {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};
class ProcessSelectClear : public ProcessMenu {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};
class ProcessSelectInvertVertex : public ProcessMenu {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};
class ProcessSelectInvertFace : public ProcessMenu {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};
class ProcessSelectAllCurrentObject : public ProcessMenu {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};
class ProcessSelectClearCurrentObject : public ProcessMenu {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};
class ProcessSelectInvertCurObjVertex : public ProcessMenu {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};
class ProcessSelectInvertCurObjFace : public ProcessMenu {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};
class ProcessSelectCurrentMaterial : public ProcessMenu {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};
class ProcessSelectClearCurrentMaterial : public ProcessMenu {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};

ProcessMenu* GetProcessSelectAll();
ProcessMenu* GetProcessSelectClear();
ProcessMenu* GetProcessSelectInvertVertex();
ProcessMenu* GetProcessSelectInvertFace();
ProcessMenu* GetProcessSelectAllCurrentObject();
ProcessMenu* GetProcessSelectClearCurrentObject();
ProcessMenu* GetProcessSelectInvertCurObjVertex();
ProcessMenu* GetProcessSelectInvertCurObjFace();
ProcessMenu* GetProcessSelectCurrentMaterial();
ProcessMenu* GetProcessSelectClearCurrentMaterial();
