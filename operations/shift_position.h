#pragma once
// ProcessShiftPos moves the current object's vertices so that its bounding
// box's centre, minimum or maximum lies at 0 on the chosen axes.
#include "operations/process_menu.h"

class MObject;

// Asks for the action and axes and shifts; false when the object has no
// vertex (after the "NoVertex" box) or the dialog is cancelled.
bool ShiftObjectPosition(MObject* object);

class ProcessShiftPos : public ProcessMenu {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};

ProcessMenu* GetProcessShiftPos();
