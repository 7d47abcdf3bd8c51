#pragma once
// Palette files (.zrp) of the paint window's palette panel: text in the ANSI
// code page,
//   Zorvane Palette
//   Format Text Ver 1.0
//
//   Palette <count> {
//   	red green blue alpha bump     (one entry a line, each 0-255)
//   }
// The reader also takes further Palette blocks (appended), blank and
// unknown lines, unknown brace blocks at any depth and counted binary
// blocks ("... [ n ]" followed by n raw bytes).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct PaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;
    uint8_t bump = 0;
    bool operator==(const PaletteEntry&) const = default;
};

// Reads an open file into entries (appending). False for a wrong header or
// version, a Palette line without "{", a file that ends inside a Palette
// block, or a byte count below 0 or beyond the end of the file; entries then
// hold what was read before the fault.
bool ReadPalette(FILE* file, std::vector<PaletteEntry>& entries);
// Reads the file and replaces entries only when it was read whole; on any
// failure entries stay as they were.
bool LoadPaletteFile(const std::wstring& path, std::vector<PaletteEntry>& entries);

// The file's bytes, lines ending in CR LF.
std::string FormatPalette(const std::vector<PaletteEntry>& entries);
// Writes through a temporary file renamed over the target; a failed save
// leaves the old file as it was.
bool SavePaletteFile(const std::wstring& path, const std::vector<PaletteEntry>& entries);
