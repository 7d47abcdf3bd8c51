#pragma once
// Folder strings as the folder settings keep them.
#include <string>

// A trailing '/' dropped, except from the root "/", which keeps it as a
// drive root keeps its separator.
std::wstring WithoutTrailingSeparator(std::wstring folder);
