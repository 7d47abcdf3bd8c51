#pragma once
// The grammar of the shortcut file "shortcut.dat": one line per binding, the
// key (a capital letter for A to Z, else "0" and the decimal code), the
// modifiers "c", "s" and "a", and the target: a menu item's component name,
// a button's name, or "p", the product and plug-in identifiers in hex and
// the entry's index. A line whose first token is "End" ends the file.
#include <cstdio>
#include <string>
#include <vector>

#include "settings/key_info.h"

class StringSeparator;

struct MShortcutLine {
    MKeyRecord key;
    bool plugin = false;
    MPluginIds ids;
    // The target of a line that is not a plug-in line, as in the file.
    std::string name;
    bool operator==(const MShortcutLine&) const = default;
};

// The binding of one tokenized line. False for a line that binds nothing:
// fewer than two tokens, a key code above 255, plug-in identifiers that are
// not numbers.
bool ParseShortcutLine(const StringSeparator& line, MShortcutLine& out);
// The bindings of an open shortcut file up to its end or its "End" line.
// False, lines unchanged, when the stream fails.
bool ReadShortcutLines(FILE* file, std::vector<MShortcutLine>& lines);
// The line as the file holds it, ending in CR LF.
std::string FormatShortcutLine(const MShortcutLine& line);
