#pragma once
// What the readers of the small block files (palettes, brushes) skip: a brace
// block they do not know, at any depth, and a counted run of raw bytes after
// a line ("... [ n ]").
#include <cstdio>

class StringSeparator;

// After a line ending in "{": reads up to its closing line (a line ending in
// "}" at depth 0), or the end of the file.
void SkipBraceBlock(StringSeparator& tokens);
// Skips count raw bytes after the current line; false when count is negative
// or runs past the end of the file.
bool SkipFileBytes(FILE* file, int count);
