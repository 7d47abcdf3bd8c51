#pragma once
// TOpenDialog and TSaveDialog: the VCL's file dialogs over Qt's own
// (non-native) file dialog. The filter string is the VCL's: pairs of
// description and pattern list separated by '|'; FilterIndex is 1-based.
// With DefaultExt (without its dot) set, a typed name without extension gets
// an extension: in the save dialog the chosen file type's (DefaultExt for a
// type of wildcards), in the open dialog DefaultExt. Picking another file
// type leaves the typed name as it is; DoTypeChange is the hook for dialogs
// that change it. ofOverwritePrompt asks through the user services before
// a save dialog accepts an existing file.
#include <string>

#include <QObject>

#include "ui/gui/vcl_events.h"

class QFileDialog;
class QWidget;

enum TOpenOption : unsigned {
    ofOverwritePrompt = 1,  // the save dialog asks before it names an existing file
    ofHideReadOnly = 2,  // there is no read-only box to hide
    ofNoChangeDir = 4,   // the current directory is never changed anyway
    ofEnableSizing = 8,  // the dialog is always resizable
};
using TOpenOptions = unsigned;

class TOpenDialog : public QObject, public TVclComponent {
public:
    explicit TOpenDialog(QObject* owner = nullptr);

    const std::wstring& GetFilter() const { return filter; }
    void SetFilter(const std::wstring& value) { filter = value; }

    // Modal, over the active window; true when the user confirmed a file,
    // which is then in FileName (and its type in FilterIndex).
    bool Execute();

    std::wstring DefaultExt;
    std::wstring FileName;
    int FilterIndex = 1;
    std::wstring InitialDir;
    TOpenOptions Options = ofHideReadOnly | ofEnableSizing;
    std::wstring Title;

    TEvent<QObject*, bool&> OnCanClose;
    TNotifyEvent OnFolderChange;
    TNotifyEvent OnSelectionChange;
    TNotifyEvent OnTypeChange;

protected:
    explicit TOpenDialog(QObject* owner, bool save);
    // The file type changed (FilterIndex is the new one); raises OnTypeChange.
    virtual void DoTypeChange();
    // The dialog shown by Execute; null outside it.
    QFileDialog* GetDialogWindow() const { return window; }

private:
    bool save;
    std::wstring filter;
    QFileDialog* window = nullptr;
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(QObject* owner = nullptr) : TOpenDialog(owner, true) {}
};
