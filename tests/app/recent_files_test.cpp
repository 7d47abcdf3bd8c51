// The recent-file list: the newest first, one entry per file ignoring case,
// five at most, and no path that an entry cannot hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/recent_files.h"

namespace {

std::vector<std::wstring> After(std::initializer_list<const wchar_t*> added)
{
    MRecentFileList list = {};
    for (const wchar_t* path : added)
        AddRecentFile(list, path);
    return RecentFileEntries(list);
}

} // namespace

TEST(RecentFiles, NewestFirstCaseFoldedAndFiveAtMost)
{
    using V = std::vector<std::wstring>;
    EXPECT_EQ(After({L"/a.zro", L"/b.zro"}), (V{L"/b.zro", L"/a.zro"}));
    // Found in other letter case: moved up, in the new case.
    EXPECT_EQ(After({L"/a.zro", L"/b.zro", L"/c.zro", L"/A.ZRO"}), (V{L"/A.ZRO", L"/c.zro", L"/b.zro"}));
    // The sixth file drops the oldest.
    EXPECT_EQ(After({L"/1", L"/2", L"/3", L"/4", L"/5", L"/6"}), (V{L"/6", L"/5", L"/4", L"/3", L"/2"}));
    // The last entry found again stays one entry.
    EXPECT_EQ(After({L"/1", L"/2", L"/3", L"/4", L"/5", L"/1"}), (V{L"/1", L"/5", L"/4", L"/3", L"/2"}));
}

TEST(RecentFiles, PathLongerThanAnEntryIsLeftOut)
{
    MRecentFileList list = {};
    AddRecentFile(list, L"/kept.zro");
    const std::wstring fits = L"/" + std::wstring(MIniInfo::kPathCapacity - 2, L'f');
    const std::wstring tooLong = L"/" + std::wstring(MIniInfo::kPathCapacity - 1, L'g');
    EXPECT_FALSE(AddRecentFile(list, tooLong));
    EXPECT_EQ(RecentFileEntries(list), std::vector<std::wstring>{L"/kept.zro"});
    EXPECT_TRUE(AddRecentFile(list, fits));
    EXPECT_EQ(RecentFileEntries(list), (std::vector<std::wstring>{fits, L"/kept.zro"}));
}

TEST(RecentFiles, EmptyEntryEndsTheList)
{
    MRecentFileList list = {};
    std::wcscpy(list[0], L"/a");
    std::wcscpy(list[2], L"/c");
    EXPECT_EQ(RecentFileEntries(list), std::vector<std::wstring>{L"/a"});
}
