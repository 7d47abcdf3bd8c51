#pragma once
// ProcessFreeze turns the current object's display-time patch, mirror and
// lathe settings into real geometry, in place or as a new object; with Shift
// it freezes every object that has such a setting, hidden and locked ones
// too, without asking.
#include "operations/process_menu.h"

// The dialog's "create as a new object" choice, kept for the run.
extern bool freezeAsNewObject;

class ProcessFreeze : public ProcessMenu {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};

ProcessMenu* GetProcessFreeze();
