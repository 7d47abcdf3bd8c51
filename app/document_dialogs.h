#pragma once
// The questions the document commands ask the user: a file to open or save
// (path and filter index), and what to do with an inserted object whose name
// the document has. The main window installs its dialogs; tests install
// fakes.
#include <string>

struct MFileChoice {
    bool chosen = false;
    std::wstring path;
    // The 1-based filter of the dialog's file types.
    int filterIndex = 1;
};

class MDocumentDialogs {
public:
    virtual ~MDocumentDialogs() = default;
    // The Open dialog, under title (empty: the dialog's own).
    virtual MFileChoice ChooseOpenFile(const std::wstring& title) = 0;
    // The Save dialog, with an empty file name, starting in folder when that
    // is not empty.
    virtual MFileChoice ChooseSaveFile(const std::wstring& folder) = 0;
    // The same-name question for an inserted object: 6 merge it, 7 insert it
    // as a new object, 1 merge it and every later clash, 2 insert it and
    // every later clash as new objects.
    virtual int AskSameNameObject(const std::string& name) = 0;
};

// Not owned; null restores the default, which cancels every file choice and
// inserts clashing objects as new ones. Returns the previous dialogs.
MDocumentDialogs* SetDocumentDialogs(MDocumentDialogs* dialogs);
MDocumentDialogs& GetDocumentDialogs();
