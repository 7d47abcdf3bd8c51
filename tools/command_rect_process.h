#pragma once
// The rectangle tool: the left button always selects by rectangle, whatever
// the rectangle and rope edit buttons say. It has no options.
#include "tools/command_process.h"

class CommandRectProcess : public CommandProcess {
public:
    void Activate(const MOptionChangeHandler& callback) override;
    void OnLeftButtonDown() override;
    void OnLeftButtonMove() override;
    void OnLeftButtonUp() override;
};

CommandRectProcess* GetCommandRectProcess();

// The status text of the rectangle and rope tools.
const wchar_t* AreaToolMessage();
