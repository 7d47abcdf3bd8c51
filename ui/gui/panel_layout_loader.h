#pragma once
// LoadPanelLayout: applies the command-panel style file (ui/panel_layout.h)
// to a window's controls, found by name through its control tree. Each named
// control is made visible and loses its glyph first; then its place and size
// (a group box's fourth value is its expanded height), visibility and
// styles follow the line, and its icon options cut glyphs out of the icon
// image. Controls the file does not name keep their state.
#include <set>
#include <string>
#include <vector>

struct MPanelLayoutLine;
class QWidget;

// The style file of the settings. hiddenNames is emptied, then holds the
// names of the controls that a line made invisible. A missing or unreadable
// file changes nothing else.
void LoadPanelLayout(QWidget& window, std::set<std::wstring>& hiddenNames);
// The same for lines already read.
void ApplyPanelLayout(QWidget& window, const std::vector<MPanelLayoutLine>& lines,
                      std::set<std::wstring>& hiddenNames);
