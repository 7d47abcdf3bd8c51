/*
 * Turns patch, mirror and lathe settings into geometry. With Shift, Execute passes over the dialog
 * and freezes each object that can be frozen; otherwise it asks which settings of the current
 * object to freeze and whether to work on a clone. Memory failures are shown in a message box, not
 * through the error flags.
 */
#include "operations/freeze.h"

#include <memory>

#include "foundation/text_encoding.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/object.h"
#include "operations/operation_dialogs.h"
#include "operations/operation_support.h"
#include "settings/language.h"
#include "tools/edit_callback_info.h"
#include "tools/edit_option.h"

bool freezeAsNewObject = false;

namespace {

// The bits are 1 for patch, 2 for mirror and 4 for lathe, as in the dialog.
constexpr int kFreezeAll = 1 | 2 | 4;

void FreezeEveryObject(MDocument* doc, EditCallbackInfo* info)
{
    bool any = false;
    bool failed = false;
    for (MObjectIterator it(doc, 0); !it.IsEnd() && !failed; it.Advance()) {
        MObject* object = it.GetObject();
        if (!object->CanFreeze(kFreezeAll))
            continue;
        // Set before the attempt, so objects frozen ahead of a failure still get their undo record
        // and redraw. The first failure ends the loop.
        any = true;
        failed = !object->Freeze(kFreezeAll);
    }
    if (failed)
        ShowOperationMemoryBox();
    if (any) {
        info->updateUndo = true;
        info->redrawMask = EditCallbackInfo::kRedrawAll;
    }
}

// The frozen copy appended to the list; false when it cannot be made.
bool FreezeAsNewObject(MDocument* doc, const MObject& object, int kinds, EditCallbackInfo* info)
{
    // The original stays untouched, and a failure at any step destroys the clone. Its face lists
    // are rebuilt before Freeze runs on it.
    std::unique_ptr<MObject> clone(object.Clone());
    if (!clone || !clone->RebuildFaceLists() || !clone->Freeze(kinds))
        return false;
    doc->setUniqueObjectName(clone.get(), true);
    if (doc->addObject(clone.get(), nullptr, false) < 0)
        return false;
    clone.release();
    info->currentObjectChanged = true;
    return true;
}

} // namespace

void ProcessFreeze::Execute(MDocument* doc, ViewContext*, EditOption* option, EditCallbackInfo* info)
{
    // Tested before the current object is fetched, so this path works without one.
    if (option && option->shiftKey) {
        FreezeEveryObject(doc, info);
        return;
    }
    MObject* object = doc->getCurrentObject();
    if (!object) {
        info->errorFlags |= EditCallbackInfo::kErrorNoObject;
        return;
    }
    if (!object->CanFreeze(kFreezeAll)) {
        ShowMessageBox(FormatLangText("FreezeFail", L"\"%1\"は曲面やミラーの指定がされていません",
                                      {AnsiToWide(object->name)}),
                       GetLangText("Freeze", L"フリーズ"), MBoxIcon::Information);
        return;
    }
    MFreezeValues request;
    // Each kind is asked for alone to learn which ones apply: patch and lathe without mirror give
    // 1 | 4 = 5.
    for (int kind : {1, 2, 4})
        if (object->CanFreeze(kind))
            request.available |= kind;
    request.kinds = request.available;
    request.asNewObject = freezeAsNewObject;
    const auto answer = FreezeDialog().Run(request);
    if (!answer)
        return;
    // The choice is remembered as soon as the dialog is confirmed, even if no kind was ticked and
    // nothing is frozen.
    freezeAsNewObject = answer->asNewObject;
    const int kinds = answer->kinds & request.available;
    if (kinds == 0)
        return;
    const bool done = answer->asNewObject ? FreezeAsNewObject(doc, *object, kinds, info) : object->Freeze(kinds);
    if (!done) {
        ShowOperationMemoryBox();
        return;
    }
    info->updateUndo = true;
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

ZR_OPERATION_GETTER(ProcessFreeze)
