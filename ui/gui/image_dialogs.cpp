/*
 * Creates one open dialog and one save dialog for pictures on first use and returns the same ones
 * afterwards, so whatever state they hold is shared by their callers.
 */
#include "ui/gui/image_dialogs.h"

#include <QCoreApplication>

#include "image/image_files.h"
#include "image/susie_plugin.h"
#include "ui/gui/file_dialogs.h"

TMaxOpenDialog* ImageOpenDialog()
{
    // The lambda runs once, at the first call. The application object should exist by then, as it
    // becomes the dialog's owner.
    static TMaxOpenDialog* dialog = [] {
        auto* made = new TMaxOpenDialog(QCoreApplication::instance());
        made->DefaultExt = L"bmp";
        made->Options = ofHideReadOnly | ofNoChangeDir | ofEnableSizing;
        made->SetFilters(GetImageOpenFilters(GetSusiePlugIn()));
        return made;
    }();
    return dialog;
}

TMaxSaveDialog* ImageSaveDialog()
{
    static TMaxSaveDialog* dialog = [] {
        auto* made = new TMaxSaveDialog(QCoreApplication::instance());
        made->DefaultExt = L"bmp";
        made->Options = ofHideReadOnly | ofOverwritePrompt | ofEnableSizing;
        made->SetFilters(GetImageSaveFilters());
        return made;
    }();
    return dialog;
}

void UpdateImageOpenFilters()
{
    TMaxOpenDialog* dialog = ImageOpenDialog();
    dialog->SetFilters(GetImageOpenFilters(GetSusiePlugIn()));
    // The index is corrected last, against the new number of filters.
    dialog->FilterIndex = CorrectFilterIndex(dialog->FilterIndex, dialog->GetFilters().size());
}
