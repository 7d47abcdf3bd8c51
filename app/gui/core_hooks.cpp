/*
 * Hands the core callbacks that it runs later, when it needs a screen height or a language dialog,
 * and installs the image and font support at once.
 */
#include "app/gui/core_hooks.h"

#include <QGuiApplication>
#include <QScreen>

#include "image/gui/font_bitmap.h"
#include "image/image_library_adapter.h"
#include "settings/primary_screen.h"
#include "settings/settings_paths.h"
#include "ui/gui/dlg_choose_lang.h"

void InstallCoreHooks()
{
    SetPrimaryScreenHeightSource([] {
        QScreen* screen = QGuiApplication::primaryScreen();
        // A height of 0 tells the caller that there is no screen.
        return screen ? screen->geometry().height() : 0;
    });
    SetLanguageChoiceDialogFactory([] { return std::make_unique<TLanguageChoiceDialog>(); });
    InstallImageLibrary();
    InstallFontBitmap();
}
