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

TEST(FileFilters, ASavedNameAndTheChosenTypeAgree)
{
    const std::vector<std::wstring> lines = {L"Native (*.zro)|*.zro", L"Older native (*.zro)|*.zro",
                                             L"Pictures|*.JPG;*.jpeg", L"All files (*.*)|*.*"};
    const struct {
        const wchar_t* typed;
        int chosen;
        const wchar_t* path;
        int filterIndex;
    } cases[] = {
        {L"a.zro", 2, L"a.zro", 2},           // the chosen type lists it
        {L"a.ZRO", 3, L"a.ZRO", 1},           // the first type that lists it
        {L"a.jpeg", 1, L"a.jpeg", 3},         // any pattern of a type, any case
        {L"a", 3, L"a.jpeg", 3},              // the chosen type's extension
        {L"a.txt", 1, L"a.txt.zro", 1},       // an extension no type lists
        {L"a.", 1, L"a.zro", 1},              // a closing dot
        {L"v1.0/a", 1, L"v1.0/a.zro", 1},     // a dot in a folder is none
        {L"a", 4, L"a", 4},                   // wildcards add nothing
        {L"a", 9, L"a", 9},                   // neither does a type beyond the lines
    };
    for (const auto& c : cases) {
        const MSaveName name = ResolveSaveName(c.typed, c.chosen, lines);
        EXPECT_EQ(name.path, c.path) << c.typed << " " << c.chosen;
        EXPECT_EQ(name.filterIndex, c.filterIndex) << c.typed << " " << c.chosen;
    }
}

} // namespace
