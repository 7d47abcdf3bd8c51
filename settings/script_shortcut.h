#pragma once
// The script shortcut list: the scripts offered for quick start, each a
// script file with its title. The list lives in the settings XML file; the
// owning settings instance deletes it at the end of the run.
#include <string>

#include "foundation/mvector.h"

class MScriptShortcut {
public:
    struct ShortcutItem {
        std::wstring FileName;
        std::wstring Title;
    };

    MScriptShortcut() = default;
    MScriptShortcut(const MScriptShortcut&) = delete;
    MScriptShortcut& operator=(const MScriptShortcut&) = delete;

    // Owned items, in list order; clearing or destroying the list deletes them.
    MPtVector<ShortcutItem> Items;
};

// Null until the settings XML reader creates the list.
extern MScriptShortcut* gScriptShortcuts;
