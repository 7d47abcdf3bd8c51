#pragma once
// What the tools ask of the desktop beside the option panel and the message
// boxes of platform/ui_services.h: the beep of a refused action, the glyphs
// of option-panel buttons by resource name, and modal dialogs that return
// a record of values or nothing when cancelled. The
// main window installs the desktop's forms at start-up; tests install fakes.
// Until then the beep is silent and every dialog is cancelled, so headless
// code never waits on a window nobody sees.
#include <functional>
#include <optional>

using MBeepHandler = std::function<void()>;

// Installs the beep (empty restores the silent one) and returns the one
// installed before.
MBeepHandler SetToolBeep(MBeepHandler beep);
void ToolBeep();

class DibStream;
// The program's bitmap of that name; the source keeps it for the run.
using MGlyphSource = std::function<DibStream*(const char* name)>;
MGlyphSource SetToolGlyphSource(MGlyphSource source);
// Null while no source is installed or it has no such bitmap.
DibStream* ToolGlyph(const char* name);

// A modal dialog over a record of values: shown with the initial values,
// the values the user confirmed, or nothing when cancelled.
template <typename Values>
class MToolDialog {
public:
    using Show = std::function<std::optional<Values>(const Values& initial)>;

    // Empty restores the cancelling default; returns the one before.
    Show Install(Show show)
    {
        Show previous = std::move(current);
        current = std::move(show);
        return previous;
    }
    std::optional<Values> Run(const Values& initial) const
    {
        if (!current)
            return std::nullopt;
        return current(initial);
    }

private:
    Show current;
};
