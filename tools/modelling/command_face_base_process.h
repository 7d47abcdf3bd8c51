#pragma once
// CommandFaceBaseProcess: the base of the tools that act on the one face
// clicked in the active pane (delete, invert, material). It highlights the
// face under the pointer and picks the clicked face; the derived tools say
// what happens to it and to its mirror image.
#include "tools/command_process.h"

class MObject;

class CommandFaceBaseProcess : public CommandProcess {
public:
    void OnUndoRedo() override;
    void PrepareDraw(int* drawFlags) override;
    void OnMouseMove() override;

    MSelectFace hoverFace{-1, -1};

protected:
    // The option panel closed, the button states, cursor and status text.
    void ActivateFaceTool(int cursor, const wchar_t* message);
    // The front-most face under the pointer into pickFace, locked objects
    // included so that a click on one can be refused; false when nothing
    // counts as clicked.
    bool PickClickedFace(bool frontOnly);
    // The clicked face's object, or null: when nothing counts as clicked,
    // and when the object is locked, which sets the locked-object error.
    MObject* PickEditableFace(bool frontOnly);
};
