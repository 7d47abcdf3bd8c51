#pragma once
// The Qt side of MImportDialogHost: shows the format's TImportDlg modally,
// with the program's UI font, and gives its values back. The main window
// registers one for the run (SetImportDialogHost).
#include "formats/import/import_dialog.h"

class QObject;

class TImportDialogHost : public MImportDialogHost {
public:
    // owner: the owner of the dialogs (the application), may be null.
    explicit TImportDialogHost(QObject* owner) : owner(owner) {}
    void RunImportOptionDialog(MImportOptionValues& values) override;

private:
    QObject* owner;
};
