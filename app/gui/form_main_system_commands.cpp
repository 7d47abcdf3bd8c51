// The help index, the grid dialog and the document settings of the main
// window.
#include <QAction>
#include <QCoreApplication>

#include "app/gui/dlg_grid.h"
#include "app/gui/form_main.h"
#include "settings/settings_record.h"
#include "ui/gui/dlg_doc_info.h"
#include "ui/gui/ui_font.h"
#include "ui/help_launcher.h"

void TFormMain::InitSystemCommands()
{
    for (const char* item : {"MenuHelpIndex", "MenuGrid", "MenuDocInfo"})
        FindAction(item)->setEnabled(true);
    connect(FindAction("MenuDocInfo"), &QAction::triggered, this, [this] { MenuDocInfoClick(); });
    connect(FindAction("MenuHelpIndex"), &QAction::triggered, this, [this] { MenuHelpIndexClick(); });
    connect(FindAction("MenuGrid"), &QAction::triggered, this, [this] { MenuGridClick(); });
}

void TFormMain::MenuHelpIndexClick()
{
    OpenHelpPage(L"index.htm", L"title.htm");
}

void TFormMain::MenuGridClick()
{
    TDlgGrid dialog(QCoreApplication::instance());
    SetFormFont(&dialog);
    dialog.SetGrid(gIniInfo.GridSize, gIniInfo.GridAxis);
    dialog.SetMesh(gIniInfo.MeshSize2, gIniInfo.MeshInterval, gIniInfo.MeshAuto);
    if (dialog.ShowModal() != mrOk)
        return;
    gIniInfo.GridSize = float(dialog.GetGridSize());
    gIniInfo.GridAxis = dialog.GetGridAxes();
    dialog.GetMesh(gIniInfo.MeshSize2, gIniInfo.MeshInterval);
    gIniInfo.MeshAuto = dialog.GetMeshAuto();
    RedrawView(0);
}

void TFormMain::MenuDocInfoClick()
{
    TDlgDocInfo dialog(QCoreApplication::instance());
    SetFormFont(&dialog);
    dialog.SetDocument(document.get());
    if (dialog.ShowModal() == mrOk)
        RedrawView(0);
}
