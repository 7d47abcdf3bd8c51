#pragma once
// CommandMaterialProcess: gives the faces clicked or stroked over the
// current material, their mirror images too with symmetry on; one stroke is
// one undo step. With Shift a click takes the face's material instead.
#include "tools/modelling/command_face_base_process.h"

class CommandMaterialProcess : public CommandFaceBaseProcess {
public:
    void Activate(const MOptionChangeHandler& callback) override;
    void OnLeftButtonDown() override;
    void OnLeftButtonMove() override;
    void OnLeftButtonUp() override;

    // pressed: the press of the stroke rather than a move with the button held.
    void PaintFace(bool pressed);
};

CommandMaterialProcess* GetCommandMaterialProcess();
