// The language applied to the main window, and the debug-log menu item.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/gui/form_main.h"
#include "settings/language.h"
#include "settings/localize.h"
#include "ui/gui/file_dialogs.h"
#include "ui/gui/form_debug.h"
#include "ui/gui/image_dialogs.h"
#include "ui/gui/max_button.h"
#include "ui/gui/vcl_localize.h"

// Loads the language table first, then redoes the captions, menus, controls and file dialogs, and
// ends with the shortcut labels and the window caption. The debug window and its menu check follow
// each other: a click shows or hides the window, and DebugWindowShow and DebugWindowClose set the
// check.
void TFormMain::ApplyLanguage(const wchar_t* languageFolder)
{
    GetLanguageTable().SetLanguage(languageFolder);
    GetLanguageTable().LoadKeyFile(L"command.txt");
    KeyInfo.LoadListCaptions();
    TMenuLocalizer menu(*MenuMain);
    TWindowLocalizer window(*this);
    LocalizeMainWindow(L"main.txt", menu, window, *OpenDlg, *SaveDlg, *OpenDlgPalette, *SaveDlgPalette);
    TMenuLocalizer simple(*PopupSimple);
    LocalizeMenu(L"main.txt", "PopupSimple", simple);
    TMenuLocalizer persView(*PopupPersView);
    LocalizeMenu(L"main.txt", "PopupPersView", persView);
    TMenuLocalizer otherView(*Popup3View);
    LocalizeMenu(L"main.txt", "Popup3View", otherView);
    LocalizeFileDialog(L"main.txt", "OpenBitmap", *ImageOpenDialog());
    LocalizeFileDialog(L"main.txt", "SaveBitmap", *ImageSaveDialog());
    // The new texts keep the shortcut marks and the untitled caption.
    UpdateShortcutLabels();
    UpdateCaption();
}

void TFormMain::MenuDebugClick()
{
    // Qt flips the check before the click arrives here, so the window follows the new state.
    if (FormDebug)
        FormDebug->setVisible(FindAction("MenuDebug")->isChecked());
}

void TFormMain::DebugWindowShow()
{
    PlaceOnceCentred(*FormDebug);
    // setChecked emits toggled and not triggered, so this does not call MenuDebugClick again.
    FindAction("MenuDebug")->setChecked(true);
}

void TFormMain::DebugWindowClose()
{
    FindAction("MenuDebug")->setChecked(false);
}
