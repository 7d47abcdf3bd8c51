/*
 * Makes the dialog for values.kind, fills it and runs it modally; on cancel it returns false and
 * leaves values as they were.
 */
#include "formats/gui/export_dialog_host.h"

#include <memory>

#include "formats/gui/export_dlg.h"
#include "ui/gui/ui_font.h"

bool TExportDialogHost::RunExportOptionDialog(MExportOptionValues& values)
{
    std::unique_ptr<TExportDlg> dialog(CreateExportDialog(values.kind, owner));
    dialog->SetExportValues(values);
    SetFormFont(dialog.get());
    if (dialog->exec() != mrOk)
        return false;
    dialog->GetExportValues(values);
    return true;
}
