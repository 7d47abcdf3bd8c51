// Undo and Redo of the main window: whole-document snapshots kept by the
// document; the window refreshes its commands and redraws every pane.
#include "app/gui/form_main.h"
#include "model/document.h"
#include "model/undo_buffer.h"
#include "platform/ui_services.h"
#include "settings/language.h"

void TFormMain::MenuUndoClick()
{
    StepUndo(false);
}

void TFormMain::MenuRedoClick()
{
    StepUndo(true);
}

void TFormMain::StepUndo(bool redo)
{
    // An edit not yet recorded becomes a level of its own first, so undoing
    // it does not lose it: Redo brings it back.
    if (editsSinceLastUndo) {
        document->UpdateUndo(L"");
        editsSinceLastUndo = false;
    }
    MUndoBuffer* undo = document->undoBuffer;
    if (redo ? !undo->HasRedo() : !undo->HasUndo())
        return;
    if (!(redo ? document->Redo() : document->Undo())) {
        ShowMessageBox(redo ? GetLangText("UndoMemoryErr", L"メモリ不足のためリドゥできません。")
                            : GetLangText("UndoMemoryErr", L"メモリ不足のためアンドゥできません。"),
                       L"Zorvane", MBoxIcon::Warning);
        return;
    }
    RecordUndo(1, L"", false);
    UpdateMaterialTextures(1);
    RedrawView(0);
}
