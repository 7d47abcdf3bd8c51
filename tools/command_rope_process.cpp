// The rope tool.
#include "tools/command_rope_process.h"

#include "tools/command_rect_process.h"
#include "tools/option_panel.h"

// Selects by a freehand curve: the press begins the rope, each move adds a point and the release
// ends it, all in the base class.
CommandRopeProcess* GetCommandRopeProcess()
{
    static CommandRopeProcess instance;
    return &instance;
}

// Shares its status text with the rectangle tool.
void CommandRopeProcess::Activate(const MOptionChangeHandler&)
{
    if (optionPanel)
        optionPanel->ClosePanel();
    result.axisMode = 0;
    result.symmetryButton = 0;
    result.cursor = 2;
    result.editPanel = true;
    result.SetMessage(AreaToolMessage());
}

void CommandRopeProcess::OnLeftButtonDown() { BeginRope(); }

void CommandRopeProcess::OnLeftButtonMove() { AddRopePoint(); }

void CommandRopeProcess::OnLeftButtonUp() { EndRope(); }
