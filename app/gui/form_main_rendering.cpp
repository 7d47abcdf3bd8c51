// The rendering menu item: the offline render of the document's perspective
// view in its own dialog.
#include <QCoreApplication>

#include "app/gui/form_main.h"
#include "slrender/gui/dlg_render.h"
#include "ui/gui/ui_font.h"

void TFormMain::MenuRenderingClick()
{
    TDlgRender dialog(QCoreApplication::instance());
    SetFormFont(&dialog);
    // View 0 is the perspective pane's view, whose camera the render takes.
    dialog.SetDocument(GetCurrentDocument(), 0);
    dialog.ShowModal();
}
