#pragma once
// The colour library file ColorLib.txt: named colours in categories, in the
// ANSI code page.
//   : category name
//   "colour name" red green blue
// A ":" line starts a category; a colour line joins the current one, its
// numbers kept modulo 256, further tokens ignored. Shorter lines, and colour
// lines before the first category, are skipped.
#include <cstdio>
#include <string>
#include <vector>

#include "ui/vcl_colors.h"

struct ColorItem {
    std::wstring Name;
    TColor Color = 0;
};

class ColorCategory {
public:
    // Appends an item; returns its index.
    int AddItem(const std::wstring& name, TColor color);
    int Count() const { return int(Items.size()); }

    std::wstring Name;
    std::vector<ColorItem> Items;
};

// Appends the categories of an open file.
void ReadColorLibrary(FILE* file, std::vector<ColorCategory>& categories);
// Data/ColorLib.txt, or the language folder's own copy with its names in
// that language; false, nothing read, when it cannot be opened.
bool LoadColorLibrary(std::vector<ColorCategory>& categories);
std::wstring GetColorLibraryPath();
