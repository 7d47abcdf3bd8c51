#pragma once
// The script shortcut list: the scripts offered for quick start, each a
// script file with its title. The list lives in the settings XML file; the
// owning settings instance deletes it at the end of the run.
#include <string>

#include "foundation/mvector.h"

namespace tinyxml2 {
class XMLElement;
}

class MScriptShortcut {
public:
    struct ShortcutItem {
        std::wstring FileName;
        std::wstring Title;
    };

    MScriptShortcut() = default;
    MScriptShortcut(const MScriptShortcut&) = delete;
    MScriptShortcut& operator=(const MScriptShortcut&) = delete;

    // Appends the items of root's first "ScriptList" element: each "Script"
    // with both a "FileName" and a "Title" element, their texts read as
    // UTF-8; a "Script" lacking either is skipped. The list is not emptied
    // first. False, nothing read, without a "ScriptList".
    bool Load(const tinyxml2::XMLElement* root);
    // Replaces the children of root's first "ScriptList" element (made when
    // missing) with one "Script" per item, holding "FileName" and "Title".
    // Texts are saved as they will read back: characters that XML cannot
    // hold become U+FFFD, line ends LF, a text of blanks only empty. False
    // when the element cannot be made.
    bool Save(tinyxml2::XMLElement* root) const;

    // Owned items, in list order; clearing or destroying the list deletes them.
    MPtVector<ShortcutItem> Items;
};

// Null until the settings XML reader creates the list.
extern MScriptShortcut* gScriptShortcuts;
