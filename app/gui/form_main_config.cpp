// The configuration command: the dialog, then the settings stored and applied
// again, the renderers probed again and those it switched off given way.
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
        const bool direct3DWas = gIniInfo.Direct3DEnable;
        const bool openGLWas = gIniInfo.OpenGLEnable;
        dialog.ControlsToSettings(&gIniInfo);
        // The window's own state goes into the record and the file first,
        // so that applying the settings again keeps it.
        StoreSettings(false);
        ApplySettings(false);
        activePane = 0;
        ReleasePaneRenderer();
        DetectDirectX();
        const auto recheck = [this](bool was, bool now, const char* pers, const char* others, auto create,
                                    auto release) {
            if (!now) {
                FindAction(pers)->setEnabled(false);
                FindAction(others)->setEnabled(false);
            } else if (!was) {
                const bool usable = (this->*create)();
                FindAction(pers)->setEnabled(usable);
                FindAction(others)->setEnabled(usable);
                (this->*release)();
            }
        };
        recheck(direct3DWas, gIniInfo.Direct3DEnable, "BtnD3D", "Menu3D3D", &TFormMain::CreateDirect3DView,
                &TFormMain::ReleaseDirect3DView);
        recheck(openGLWas, gIniInfo.OpenGLEnable, "BtnOpenGL", "Menu3GL", &TFormMain::CreateOpenGLView,
                &TFormMain::ReleaseOpenGLView);
        QAction* d3d = FindAction("BtnD3D");
        QAction* openGL = FindAction("BtnOpenGL");
        if ((!d3d->isEnabled() && d3d->isChecked()) || (!openGL->isEnabled() && openGL->isChecked()))
            BtnZRRClick();
        else
            InvalidatePanes();
    }
    if (dialog.KeysChanged())
        UpdateShortcutLabels();
}
