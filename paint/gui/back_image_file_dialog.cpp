/*
 * Runs the image open dialog and returns its FileName; the dialog object is not deleted here.
 */
#include "paint/gui/back_image_file_dialog.h"

#include "ui/gui/file_dialogs.h"
#include "ui/gui/image_dialogs.h"

std::optional<std::wstring> AskBackImageFile()
{
    TMaxOpenDialog* dialog = ImageOpenDialog();
    if (!dialog->Execute())
        return std::nullopt;
    return dialog->FileName;
}
