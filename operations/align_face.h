#pragma once
// Align faces: within every group of faces joined through shared edges, the
// faces of the current object are turned to run each shared edge against
// their neighbour's direction, spreading from the group's lowest face,
// which keeps its own. A face with an exact back face is never turned.
#include "operations/process_menu.h"

class MObject;

class ProcessAlignFace : public ProcessMenu {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};

ProcessMenu* GetProcessAlignFace();

// Compacts object and makes its face directions agree; the number of faces
// turned, or -1 when memory is short (nothing turned then).
int AlignObjectFaces(MObject* object);
