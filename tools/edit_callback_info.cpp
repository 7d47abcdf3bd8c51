/*
 * Sets up, copies and resets the record through two shared paths: the default constructor runs
 * Clear and the copy constructor runs the assignment. A new field therefore has to be added to
 * both, or it will be lost in copies or survive a reset.
 */
#include "tools/edit_callback_info.h"

EditCallbackInfo::EditCallbackInfo() { Clear(); }

EditCallbackInfo::EditCallbackInfo(const EditCallbackInfo& other) { *this = other; }

EditCallbackInfo& EditCallbackInfo::operator=(const EditCallbackInfo& other)
{
    // Keeps the face list from being copied onto itself.
    if (this == &other)
        return *this;
    editPending = other.editPending;
    updateUndo = other.updateUndo;
    undoName = other.undoName;
    currentObjectChanged = other.currentObjectChanged;
    currentObjectPicked = other.currentObjectPicked;
    materialChanged = other.materialChanged;
    viewChanged = other.viewChanged;
    redrawMask = other.redrawMask;
    // A list that cannot be copied is given up: the redraw then covers the
    // whole pane instead of the listed faces.
    if (!changedFaces.CopyFrom(other.changedFaces))
        changedFaces.SetCount(0);
    messageChanged = other.messageChanged;
    message = other.message;
    errorFlags = other.errorFlags;
    axisMode = other.axisMode;
    symmetryButton = other.symmetryButton;
    cursor = other.cursor;
    editPanel = other.editPanel;
    return *this;
}

void EditCallbackInfo::Clear()
{
    changedFaces.SetCount(0);
    editPending = false;
    updateUndo = false;
    undoName.clear();
    currentObjectChanged = false;
    currentObjectPicked = false;
    materialChanged = false;
    viewChanged = false;
    messageChanged = false;
    message.clear();
    redrawMask = 0;
    errorFlags = 0;
    axisMode = 0;
    // Zero would mean disabling the button, so the neutral value is -1.
    symmetryButton = -1;
    cursor = 0;
    editPanel = false;
}

void EditCallbackInfo::SetMessage(const std::wstring& text)
{
    // assign copes with text aliasing message.
    message.assign(text);
    // Set even when the text is empty or unchanged, so an empty message counts as a change too.
    messageChanged = true;
}
