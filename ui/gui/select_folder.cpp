/*
 * Passes the path through the dialog's Folder field, trimming a trailing separator on both ways.
 */
#include "ui/gui/select_folder.h"

#include "ui/gui/file_dialogs.h"
#include "ui/folder_path.h"

int SelectFolder(TMaxFolderDialog* dialog, std::wstring& folder)
{
    dialog->Folder = WithoutTrailingSeparator(folder);
    if (!dialog->Execute())
        return 0;
    folder = WithoutTrailingSeparator(dialog->Folder);
    return 1;
}
