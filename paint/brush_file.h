#pragma once
// Brush files (.zrb): a list of figure brushes.
//   Zorvane Brush
//   Format Text Ver 1.0
//
//   Figure <width> <height> <offsetX> <offsetY> [<width x height>]
//   <width x height raw coverage bytes, top row first>
//   (blank line)
// The reader appends the figures to a list. It skips blank and unknown
// lines, unknown brace blocks at any depth and counted binary blocks
// ("... [ n ]" followed by n raw bytes). Sides run from 1 to
// kMaxBrushSide; a figure's bytes follow its line whatever its count says.
#include <cstdio>
#include <string>

#include "paint/brush_option.h"

constexpr int kMaxBrushSide = 4096;

// False for a wrong header or version, a Figure line without its brackets,
// a side out of range, a file that ends inside a figure's bytes, or a byte
// count below 0 or beyond the end of the file; the figures read before the
// fault stay in the list.
bool ReadBrushFile(FILE* file, FigureOptions& figures);
// False when the file does not exist or cannot be opened, else as above.
bool LoadBrushFile(const std::wstring& path, FigureOptions& figures);

// The file's bytes for the list's figures, in order.
std::string FormatBrushFile(const FigureOptions& figures);
// Writes through a temporary file renamed over the target: false when it
// cannot be written, and the old file stays as it was.
bool SaveBrushFile(const std::wstring& path, const FigureOptions& figures);
