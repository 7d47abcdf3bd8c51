// The configuration command: the dialog, then the settings stored and applied
// again, the renderers it may have switched off given way.
#include "app/gui/form_main.h"

#include <QAction>
#include <QApplication>

#include "settings/gui/dlg_config.h"
#include "settings/settings_record.h"
#include "ui/gui/ui_font.h"

void TFormMain::MenuConfigClick()
{
    TDlgConfig dialog(qApp);
    SetFormFont(&dialog);
    dialog.SettingsToControls(&gIniInfo, false);
    dialog.SetKeyInfo(&KeyInfo);
    if (dialog.ShowModal() == mrOk) {
        const bool openGLWas = gIniInfo.OpenGLEnable;
        dialog.ControlsToSettings(&gIniInfo);
        // The window's own state goes into the record and the file first,
        // so that applying the settings again keeps it.
        StoreSettings(false);
        ApplySettings(false);
        // This system has no Direct3D: its items stay disabled.
        FindAction("BtnD3D")->setEnabled(false);
        FindAction("Menu3D3D")->setEnabled(false);
        if (!gIniInfo.OpenGLEnable) {
            FindAction("BtnOpenGL")->setEnabled(false);
            FindAction("Menu3GL")->setEnabled(false);
        } else if (!openGLWas) {
            ProbeOpenGL();
        }
        QAction* d3d = FindAction("BtnD3D");
        QAction* openGL = FindAction("BtnOpenGL");
        if ((!d3d->isEnabled() && d3d->isChecked()) || (!openGL->isEnabled() && openGL->isChecked()))
            FindAction("BtnZRR")->trigger();
        else
            InvalidatePanes();
    }
    if (dialog.KeysChanged())
        UpdateShortcutLabels();
}
