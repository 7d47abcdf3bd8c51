#include "settings/script_shortcut.h"

MScriptShortcut* gScriptShortcuts = nullptr;
