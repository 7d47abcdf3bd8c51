#pragma once
// The program's own version, as the About dialog shows it and the update
// check compares it, and the ordering of dotted version numbers.
#include <string>
#include <string_view>

// The product version (shown to the user) and the file version (four
// numbers, compared by the update check) of this build.
std::wstring GetExeProductVersion();
std::wstring GetExeFileVersion();

// 1 when a is newer than b, -1 when older, 0 when equal. Each is read as up
// to four dot-separated integers; missing parts count as 0 and reading stops
// at the first part that is not a number, so "1.2" equals "1.2.0.0".
int CompareVersion(std::wstring_view a, std::wstring_view b);
