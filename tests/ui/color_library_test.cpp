/*
 * Reads colour library text into lists of ColorCategory, each with a name and its colours.
 * LoadColorLibrary finds the file through the global gProgramFolder, while ReadColorLibrary takes
 * an open FILE that the caller closes. Names are decoded in the current ANSI code page, so the
 * fixture switches to CP932 before a test and puts the page and the folder back after it.
 */
#include "ui/color_library.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "settings/settings_paths.h"

namespace {

struct ColorLibraryTest : testing::Test {
    void SetUp() override
    {
        // Taken before the switch; afterwards the earlier name could no longer be asked for.
        previous = GetAnsiCodePageName();
        ASSERT_TRUE(SetAnsiCodePage("CP932"));
        savedFolder = gProgramFolder;
    }
    void TearDown() override
    {
        gProgramFolder = savedFolder;
        SetAnsiCodePage(previous.c_str());
    }
    std::string previous;
    std::wstring savedFolder;
};

} // namespace

TEST_F(ColorLibraryTest, ReadsCategoriesAndColoursInTheCodePage)
{
    // The leading L"" makes the joined literal wide, which works because ZR_FIXTURES is itself a
    // string literal.
    gProgramFolder = L"" ZR_FIXTURES "/colorlib";
    std::vector<ColorCategory> categories;
    ASSERT_TRUE(LoadColorLibrary(categories));
    // The colour before any category is skipped.
    ASSERT_EQ(categories.size(), 3u);
    EXPECT_EQ(categories[0].Name, L"赤系");
    ASSERT_EQ(categories[0].Count(), 2);  // "Grey 128 128" is short
    EXPECT_EQ(categories[0].Items[0].Name, L"Red");
    EXPECT_EQ(categories[0].Items[0].Color, RGB(255, 0, 0));
    // The name may contain a space, so the numbers can't simply be taken from the second word on.
    EXPECT_EQ(categories[0].Items[1].Name, L"Light Blue");
    // Red is in the low byte and blue in the third.
    EXPECT_EQ(categories[0].Items[1].Color, TColor(173 | 216 << 8 | 230 << 16));
    EXPECT_EQ(categories[1].Name, L"空");
    // A category without colours stays in the list with a count of 0.
    EXPECT_EQ(categories[1].Count(), 0);
    EXPECT_EQ(categories[2].Name, L"青系");
    ASSERT_EQ(categories[2].Count(), 2);
    // A trail byte 0x5C does not split the name.
    EXPECT_EQ(categories[2].Items[0].Name, L"ソーダ");
    EXPECT_EQ(categories[2].Items[1].Color, RGB(0, 255, 44));
}

TEST_F(ColorLibraryTest, NoFileReadsNothing)
{
    gProgramFolder = L"" ZR_FIXTURES "/palette";
    std::vector<ColorCategory> categories;
    EXPECT_FALSE(LoadColorLibrary(categories));
    EXPECT_TRUE(categories.empty());
}

TEST_F(ColorLibraryTest, TheShippedLibraryHasEveryLineInACategory)
{
    FILE* file = std::fopen(ZR_SOURCE_DIR "/data/ColorLib.txt", "rb");
    ASSERT_NE(file, nullptr);
    int lines = 0;
    // Counts line ends, so the last line has to end with one too.
    for (int c; (c = std::fgetc(file)) != EOF;)
        lines += c == '\n';
    // Counting left the file at its end; without this the reader would find nothing.
    std::rewind(file);
    std::vector<ColorCategory> categories;
    ReadColorLibrary(file, categories);
    std::fclose(file);
    int colours = 0;
    for (const ColorCategory& category : categories) {
        EXPECT_GT(category.Count(), 0) << category.Name.size();
        colours += category.Count();
    }
    // A line becomes either a category or a colour. A skipped line, blank or malformed, would make
    // the sum too small.
    EXPECT_EQ(int(categories.size()) + colours, lines);
}

// The English library names the Japanese one's colours: the same categories
// with the same colours in the same order, every name in ASCII.
TEST_F(ColorLibraryTest, TheEnglishLibraryNamesTheSameColours)
{
    const auto read = [](const char* path) {
        std::vector<ColorCategory> categories;
        FILE* file = std::fopen(path, "rb");
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which doesn't compile
        // in a lambda that returns the list.
        EXPECT_NE(file, nullptr) << path;
        if (file) {
            ReadColorLibrary(file, categories);
            std::fclose(file);
        }
        return categories;
    };
    const std::vector<ColorCategory> japanese = read(ZR_SOURCE_DIR "/data/ColorLib.txt");
    const std::vector<ColorCategory> english = read(ZR_SOURCE_DIR "/data/English/ColorLib.txt");
    const auto ascii = [](const std::wstring& name) {
        return !name.empty() && std::all_of(name.begin(), name.end(), [](wchar_t c) { return c >= 0x20 && c < 0x7F; });
    };
    // Stops the test on a mismatch, because the loop indexes both lists with the same c; the count
    // check inside does the same for i.
    ASSERT_EQ(english.size(), japanese.size());
    for (size_t c = 0; c < english.size(); ++c) {
        EXPECT_TRUE(ascii(english[c].Name)) << c;
        ASSERT_EQ(english[c].Count(), japanese[c].Count()) << c;
        for (int i = 0; i < english[c].Count(); ++i) {
            EXPECT_EQ(english[c].Items[size_t(i)].Color, japanese[c].Items[size_t(i)].Color) << c << " " << i;
            EXPECT_TRUE(ascii(english[c].Items[size_t(i)].Name)) << c << " " << i;
        }
    }
}
