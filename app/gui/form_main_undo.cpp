// Undo and Redo of the main window: whole-document snapshots kept by the
// document; the window refreshes its commands and redraws every pane. And
// what a plug-in's command changed in the document directly.
#include "app/gui/form_main.h"
#include "app/tool_protocol.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/undo_buffer.h"
#include "platform/ui_services.h"
#include "settings/language.h"
#include "tools/command_basis.h"
#include "tools/edit_callback_info.h"
#include "tools/edit_option.h"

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
    SyncPaintWindow(false);
    // An edit not yet recorded becomes a level of its own first, so undoing
    // it does not lose it: Redo brings it back.
    if (GetEditsSinceLastUndo()) {
        document->UpdateUndo(L"");
        SetEditsSinceLastUndo(false);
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
    // The tool sees the restored document; every pane shows it.
    PrepareCallbackInfo();
    EditOption option;
    BuildEditOption(&option, 0);
    if (CommandBasis* tool = GetCurrentTool())
        toolProtocol->CallToolSlot(tool, option, [](CommandBasis& t) { t.OnUndoRedo(); });
    toolProtocol->callbackInfo.redrawMask = EditCallbackInfo::kRedrawAll;
    ProcessCallbackInfo();
}

void TFormMain::CollectDocumentChanges()
{
    for (int i = 0; i < document->objectCount; ++i)
        if (MObject* object = document->objects[i]; object && !object->name[0])
            document->setUniqueObjectName(object, false);
    for (int i = 0; i < document->materialCount; ++i)
        if (document->isValidMaterial(i) && !document->materials[i]->name[0])
            document->setUniqueMaterialName(document->materials[i]);
    // What the plug-in reported through its own calls (a commit, say) stays.
    EditCallbackInfo& info = toolProtocol->callbackInfo;
    info.updateUndo |= document->isObjectModified();
    info.materialChanged |= document->isMaterialModified(true);
    info.viewChanged |= document->isSceneModified();
    info.currentObjectChanged |= document->objectListChanged;
    info.redrawMask = EditCallbackInfo::kRedrawAll;
    // A changed list without changed objects is a new selection at most.
    if (!info.updateUndo && document->objectListChanged)
        document->UpdateCurrentUndo(true);
}
