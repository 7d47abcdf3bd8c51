#include "formats/gui/import_dialog_host.h"

#include <memory>

#include "formats/gui/import_dlg.h"
#include "ui/gui/ui_font.h"

void TImportDialogHost::RunImportOptionDialog(MImportOptionValues& values)
{
    std::unique_ptr<TImportDlg> dialog(CreateImportDialog(values.kind, owner));
    dialog->SetImportValues(values);
    SetFormFont(dialog.get());
    if (!values.caption.empty())
        dialog->setWindowTitle(QString::fromStdWString(values.caption));
    // Any way the dialog closes counts as OK: OkBtnClick has run by then.
    dialog->exec();
    dialog->GetImportValues(values);
}
