#pragma once
// CommandInvertProcess: reverses the clicked face, and its mirror image with
// symmetry on.
#include "tools/modelling/command_face_base_process.h"

class CommandInvertProcess : public CommandFaceBaseProcess {
public:
    void Activate(const MOptionChangeHandler& callback) override;
    void OnLeftButtonDown() override;
};

CommandInvertProcess* GetCommandInvertProcess();
