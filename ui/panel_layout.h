#pragma once
// The command-panel style file: a text file in the Data folder that places,
// sizes, hides and decorates named controls of the main window and cuts
// button pictures out of one icon image. This is its reader; the window
// applies the lines (ui/gui/panel_layout_loader.h).
//
// Each line is tokenised as every text file is (blanks separate; ( ) , : ;
// = [ ] { } stand alone; quotes group). Lines of fewer than two tokens and
// "Plugin" lines are skipped. "IconFile name" loads the icon image. Any other
// line is: name [left [top [width [height]]]] options..., where "*" keeps a
// value; options are "Invisible", "Alias", "GradBtn", and "Icon ( x y w h )"
// or "DownIcon ( x y w h )", seven tokens each. Keywords ignore case; control
// names are exact.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// A rectangle of the icon image, from its top-left corner.
struct MIconRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// True when w and h are positive and the rectangle lies inside an image of
// width x height pixels (computed without overflow).
bool IconRectInside(const MIconRect& rect, int width, int height);

enum class MPanelOptionKind { Invisible, Alias, GradBtn, Icon, DownIcon };

struct MPanelOption {
    MPanelOptionKind kind;
    MIconRect rect;  // Icon and DownIcon
};

struct MPanelLayoutLine {
    enum Kind { IconFile, Control } kind = Control;
    // IconFile: the file name in the ANSI code page, as written.
    std::string file;
    // Control: the component name.
    std::wstring name;
    // Left, top, width and height in the parent's pixels; empty keeps the
    // control's value.
    std::optional<int> bounds[4];
    // In line order; unknown words are left out. An Icon or DownIcon with
    // fewer than seven tokens left ends the options.
    std::vector<MPanelOption> options;
};

// Reads the lines of an open style file; unknown lines are not returned.
void ReadPanelLayout(FILE* file, std::vector<MPanelLayoutLine>& lines);

// The style file of the settings: the program's Data folder and the file name
// of StyleFile. Empty when the name holds a folder part, which could point
// outside the Data folder.
std::wstring GetPanelLayoutPath();
// The file of an IconFile line in the Data folder; empty for an absolute
// name or one that climbs out with "..".
std::wstring GetPanelIconPath(const std::string& file);
