#pragma once
// The name a material stores for a map file chosen or dropped in the
// material dialog: relative to the kind's configured folder when the file
// lies in it, else relative to the document's folder when it lies there,
// else the full path. Folders match without regard to case, either
// separator counting as one.
#include <string>

std::wstring MakeMappingName(const std::wstring& configuredFolder, const std::wstring& documentFolder,
                             const std::wstring& path);
