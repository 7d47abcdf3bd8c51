#include "app/mapping_name.h"

#include <cwctype>

namespace {

bool IsSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

// The rest of path after folder (taken as a folder, with or without its
// closing separator); false when path does not lie in it.
bool RestAfterFolder(const std::wstring& folder, const std::wstring& path, std::wstring& rest)
{
    std::wstring base = folder;
    while (!base.empty() && IsSeparator(base.back()))
        base.pop_back();
    if (base.empty() || path.size() <= base.size() + 1 || !IsSeparator(path[base.size()]))
        return false;
    for (size_t i = 0; i < base.size(); ++i) {
        const bool same = IsSeparator(base[i]) ? IsSeparator(path[i]) : std::towlower(base[i]) == std::towlower(path[i]);
        if (!same)
            return false;
    }
    rest = path.substr(base.size() + 1);
    return true;
}

} // namespace

std::wstring MakeMappingName(const std::wstring& configuredFolder, const std::wstring& documentFolder,
                             const std::wstring& path)
{
    std::wstring rest;
    if (RestAfterFolder(configuredFolder, path, rest) || RestAfterFolder(documentFolder, path, rest))
        return rest;
    return path;
}
