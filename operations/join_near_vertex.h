#pragma once
// ProcessJoinNearVertex welds the current object's vertices that lie closer
// than a distance, over all of them or the selected ones only.
#include "operations/process_menu.h"

class ProcessJoinNearVertex : public ProcessMenu {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};

ProcessMenu* GetProcessJoinNearVertex();
