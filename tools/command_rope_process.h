#pragma once
// The rope tool: the left button always selects by a freehand closed curve,
// whatever the rectangle and rope edit buttons say. It has no options.
#include "tools/command_process.h"

class CommandRopeProcess : public CommandProcess {
public:
    void Activate(const MOptionChangeHandler& callback) override;
    void OnLeftButtonDown() override;
    void OnLeftButtonMove() override;
    void OnLeftButtonUp() override;
};

CommandRopeProcess* GetCommandRopeProcess();
