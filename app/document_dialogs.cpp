/*
 * Holds the one installed dialog set for the whole program, with a fallback that asks nothing, so
 * callers get a usable reference at any time.
 */
#include "app/document_dialogs.h"

#include "app/document_insert.h"

namespace {

class MHeadlessDocumentDialogs : public MDocumentDialogs {
public:
    // A default MFileChoice has chosen false, which reads as a cancelled dialog.
    MFileChoice ChooseOpenFile(const std::wstring&) override { return {}; }
    MFileChoice ChooseSaveFile(const std::wstring&) override { return {}; }
    int AskSameNameObject(const std::string&) override { return kInsertNewAll; }
};

MHeadlessDocumentDialogs headless;
MDocumentDialogs* installed = nullptr;

} // namespace

MDocumentDialogs* SetDocumentDialogs(MDocumentDialogs* dialogs)
{
    MDocumentDialogs* previous = installed;
    installed = dialogs;
    return previous;
}

MDocumentDialogs& GetDocumentDialogs()
{
    return installed ? *installed : headless;
}
