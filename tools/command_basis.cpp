/*
 * Gives each tool operation a default that does nothing, so a derived tool overrides just the
 * events it needs and the main window can call the others without asking first. The two helpers at
 * the end put a caller's tool pointer into the no-tool state.
 */
#include "tools/command_basis.h"

void CommandBasis::OnOptionPanelEvent(MOptionControl*) {}
void CommandBasis::SetMode(int) {}
void CommandBasis::Activate(const MOptionChangeHandler&) {}
void CommandBasis::CycleMode(const MOptionChangeHandler&) {}
void CommandBasis::Deactivate() {}
void CommandBasis::OnCurrentObjectChanged() {}
void CommandBasis::OnMaterialChanged() {}
void CommandBasis::OnEditOptionChanged() {}
void CommandBasis::OnViewChanged() {}
void CommandBasis::OnUndoRedo() {}
void CommandBasis::PrepareDraw(int*) {}
void CommandBasis::OnLeftButtonDown() {}
void CommandBasis::OnLeftButtonMove() {}
void CommandBasis::OnLeftButtonUp() {}
void CommandBasis::OnRightButtonDown() {}
void CommandBasis::OnRightButtonMove() {}
void CommandBasis::OnRightButtonUp() {}
void CommandBasis::OnMiddleButtonDown() {}
void CommandBasis::OnMiddleButtonMove() {}
void CommandBasis::OnMiddleButtonUp() {}
void CommandBasis::OnMouseMove() {}
void CommandBasis::OnMouseWheel(int) {}
void CommandBasis::OnViewOperationDown(int) {}
void CommandBasis::OnViewOperationMove(int) {}
void CommandBasis::OnViewOperationUp(int) {}
// False leaves the key unconsumed, so a tool without key handling does not swallow it.
bool CommandBasis::OnKeyDown(uint16_t) { return false; }
bool CommandBasis::OnKeyUp(uint16_t) { return false; }

CommandBasis::~CommandBasis() = default;

void InitToolPointer(CommandBasis** pointer) { *pointer = nullptr; }
// Clears the pointer only; the tool it named is not deleted.
void ResetToolPointer(CommandBasis** pointer) { *pointer = nullptr; }
