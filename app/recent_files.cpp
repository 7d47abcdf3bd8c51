/*
 * Keeps the list ordered by shifting entries down inside the fixed array.
 */
#include "app/recent_files.h"

#include <cwchar>

#include "foundation/text_encoding.h"

bool AddRecentFile(MRecentFileList& list, const std::wstring& path)
{
    constexpr int count = MIniInfo::kLatestFileCount;
    // The >= leaves room for the terminating null.
    if (path.empty() || path.size() >= size_t(MIniInfo::kPathCapacity))
        return false;
    int found = 0;
    while (found < count && CompareWideNoCase(list[found], path.c_str()) != 0)
        ++found;
    // Runs from the bottom up so that no entry is overwritten before it is copied. A match at
    // index 2 moves only entries 0 and 1; those below it stay.
    for (int i = (found < count ? found : count - 1); i > 0; --i)
        std::wmemcpy(list[i], list[i - 1], MIniInfo::kPathCapacity);
    std::wmemcpy(list[0], path.c_str(), path.size() + 1);
    return true;
}

std::vector<std::wstring> RecentFileEntries(const MRecentFileList& list)
{
    std::vector<std::wstring> entries;
    for (int i = 0; i < MIniInfo::kLatestFileCount && list[i][0]; ++i)
        entries.emplace_back(list[i], wcsnlen(list[i], MIniInfo::kPathCapacity));
    return entries;
}
