/*
 * Small helpers for the menu operations: choosing which objects may be edited, and showing
 * warnings. Failures about the current object are only recorded in info, while the box functions
 * show their message at once.
 */
#include "operations/operation_support.h"

#include "model/document.h"
#include "model/document_selection.h"
#include "model/object.h"
#include "platform/ui_services.h"
#include "settings/language.h"
#include "tools/edit_callback_info.h"
#include "tools/edit_option.h"

int EditableFilter(const EditOption* option)
{
    // Null options count as no restriction to the current object.
    return kIterateVisible | kIterateUnlocked | (option && option->currentObjectOnly ? kIterateCurrent : 0);
}

MObject* UnlockedCurrentObject(MDocument* doc, EditCallbackInfo* info)
{
    MObject* object = doc->getCurrentObject();
    if (!object)
        info->errorFlags |= EditCallbackInfo::kErrorNoObject;
    else if (object->lock)
        info->errorFlags |= EditCallbackInfo::kErrorLocked;
    // Null covers both errors above, so the caller needs to test only the result.
    return object && !object->lock ? object : nullptr;
}

void ShowOperationBox(const char* captionKey, const wchar_t* captionDefault, const char* textKey,
                      const wchar_t* textDefault)
{
    // The message goes first here, the caption second, the reverse of this function's own
    // parameters.
    ShowMessageBox(GetLangText(textKey, textDefault), GetLangText(captionKey, captionDefault), MBoxIcon::Warning);
}

void ShowOperationMemoryBox()
{
    ShowMessageBox(GetLangText("MemoryErr", L"メモリが不足しています。"), L"Zorvane", MBoxIcon::Warning);
}
