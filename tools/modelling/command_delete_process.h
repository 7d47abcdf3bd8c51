#pragma once
// CommandDeleteProcess: deletes the clicked face, and its mirror image with
// symmetry on, together with the vertices left unused.
#include "tools/modelling/command_face_base_process.h"

class CommandDeleteProcess : public CommandFaceBaseProcess {
public:
    void Activate(const MOptionChangeHandler& callback) override;
    void OnLeftButtonDown() override;
};

CommandDeleteProcess* GetCommandDeleteProcess();
