#pragma once
// The clean-up operations of the Object menu on the current object: delete
// faces that repeat an earlier face with the same corners in the same
// winding, make double-sided pairs single-sided, and give the current
// material to the faces that have none. A locked object is refused.
#include "operations/process_menu.h"

class ProcessDeletePiledFace : public ProcessMenu {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};
class ProcessUnifyFace : public ProcessMenu {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};
class ProcessUnpalPaint : public ProcessMenu {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};

ProcessMenu* GetProcessDeletePiledFace();
ProcessMenu* GetProcessUnifyFace();
ProcessMenu* GetProcessUnpalPaint();
