#include "ui/file_filters.h"

#include <gtest/gtest.h>

namespace {

const std::vector<std::wstring> kTwoFilters = {L"Text files (*.txt)|*.txt", L"All files (*.*)|*.*"};

TEST(FileFilters, LinesJoinIntoTheFilterString)
{
    EXPECT_EQ(BuildFilterString(kTwoFilters), L"Text files (*.txt)|*.txt|All files (*.*)|*.*");
    EXPECT_EQ(BuildFilterString({L"Pictures|*.bmp;*.jpg"}), L"Pictures|*.bmp;*.jpg");
    EXPECT_EQ(BuildFilterString({}), L"");
}

TEST(FileFilters, PatternByOneBasedIndex)
{
    const std::wstring filter = BuildFilterString(kTwoFilters);
    const struct {
        int index;
        const wchar_t* patterns;
    } cases[] = {{1, L"*.txt"}, {2, L"*.*"}, {0, L""}, {-1, L""}, {3, L""}, {100, L""}};
    for (const auto& c : cases)
        EXPECT_EQ(GetFilterByIndex(filter, c.index), c.patterns) << c.index;
    EXPECT_EQ(GetFilterByIndex(L"Pictures|*.bmp;*.jpg", 1), L"*.bmp;*.jpg");
    EXPECT_EQ(GetFilterByIndex(L"Broken", 1), L"");  // a description without patterns
    EXPECT_EQ(GetFilterByIndex(L"", 1), L"");
}

TEST(FileFilters, ExtensionOfATypeAndOfATypedName)
{
    const struct {
        const wchar_t* patterns;
        const wchar_t* extension;
        const wchar_t* name;
        const wchar_t* renamed;
    } cases[] = {
        {L"*.bmp", L".bmp", L"scene.txt", L"scene.bmp"},
        {L"*.bmp;*.jpg", L".jpg", L"scene", L"scene.jpg"},
        {L"*.zro", L".zro", L"dir.v2/model", L"dir.v2/model.zro"},
        {L"*.zro", L".zro", L"", L""},
        // Wildcards name no extension: the typed name stays as it is.
        {L"*.*", L"", L"report", L"report"},
        {L"*.jp?", L"", L"photo.png", L"photo.png"},
        {L"*", L"", L"report.txt", L"report.txt"},
        {L"", L"", L"report.txt", L"report.txt"},
    };
    for (const auto& c : cases) {
        const std::wstring extension = FilterExtension(c.patterns);
        EXPECT_EQ(extension, c.extension) << c.patterns;
        EXPECT_EQ(ApplyFilterExtension(c.name, extension), c.renamed) << c.patterns << " " << c.name;
    }
}

} // namespace
