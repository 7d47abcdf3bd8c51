#pragma once
// The Qt side of MExportDialogHost: shows the format's TExportDlg modally,
// with the program's UI font, and gives its values back after OK. The main
// window registers one for the run (SetExportDialogHost).
#include "formats/export/export_dialog.h"

class QObject;

class TExportDialogHost : public MExportDialogHost {
public:
    // owner: the owner of the dialogs (the application), may be null.
    explicit TExportDialogHost(QObject* owner) : owner(owner) {}
    bool RunExportOptionDialog(MExportOptionValues& values) override;

private:
    QObject* owner;
};
