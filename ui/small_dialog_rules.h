#pragma once
// What the small dialogs decide without their windows: the axis the vertex
// alignment suggests, the list of languages offered at the first start, and
// whether the system's own texts are Japanese.
#include <cstdio>
#include <string>
#include <vector>

struct MPoint;

// 0, 1 or 2: the axis with the smallest extent (max - min); ties go to X
// before Y and Z, and to Y before Z.
int SmallestExtentAxis(const MPoint& min, const MPoint& max);

// The first token of each line of the language list (in the ANSI code
// page), in file order. False, list empty, when the file cannot be opened.
bool ReadLanguageList(const std::wstring& path, std::vector<std::wstring>& languages);
// The same from an open stream, read to its end.
void ReadLanguageLines(FILE* file, std::vector<std::wstring>& languages);

// The system's texts are Japanese when the ANSI code page is CP932.
bool IsJapaneseSystem();
