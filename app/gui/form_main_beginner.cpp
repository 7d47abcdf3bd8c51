// Beginner mode and the command-panel style file.
#include <QAction>
#include <QMenu>

#include "app/beginner_mode.h"
#include "app/gui/form_main.h"
#include "settings/settings_record.h"
#include "ui/gui/panel_layout_loader.h"

void TFormMain::MenuBasicModeClick()
{
    // The item's check has just been toggled.
    SetBasicMode(FindAction("MenuBasicMode")->isChecked());
}

void TFormMain::SetBasicMode(bool basic)
{
    FindAction("MenuBasicMode")->setChecked(basic);
    gIniInfo.BasicMode = basic;
    ApplyBeginnerMode(
        basic, [this](const std::wstring& name) { return StyleHiddenNames.count(name) != 0; },
        [this](const char* name, bool visible) { SetNamedVisible(name, visible); });
}

void TFormMain::ApplyStyleFile()
{
    LoadPanelLayout(*this, StyleHiddenNames);
}
