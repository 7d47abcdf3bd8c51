// The help index of the main window, and the enabling of the grid and
// document dialogs of the view menu and the command panel.
#include <QAction>
#include <QCoreApplication>

#include "app/gui/form_main.h"
#include "ui/gui/max_button.h"
#include "ui/help_launcher.h"

void TFormMain::InitSystemCommands()
{
    for (const char* item : {"MenuHelpIndex", "MenuGrid", "MenuDocInfo", "BtnDocInfo"})
        SetNamedEnabled(item, true);
    connect(FindAction("MenuDocInfo"), &QAction::triggered, this, [this] { MenuDocInfoClick(); });
    FindButton("BtnDocInfo")->OnClick = [this](QObject*) { MenuDocInfoClick(); };
    connect(FindAction("MenuHelpIndex"), &QAction::triggered, this, [this] { MenuHelpIndexClick(); });
    connect(FindAction("MenuGrid"), &QAction::triggered, this, [this] { MenuGridClick(); });
}

void TFormMain::MenuHelpIndexClick()
{
    OpenHelpPage(L"index.htm", L"title.htm");
}
