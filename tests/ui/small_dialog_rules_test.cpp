// The small dialogs' decisions: the suggested alignment axis and the list
// of languages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "foundation/point.h"
#include "platform/codepage.h"
#include "ui/small_dialog_rules.h"

TEST(SmallDialogRulesTest, SmallestExtentWithTiesToTheEarlierAxis)
{
    struct Case {
        MPoint extent;
        int axis;
    };
    // The axis with the smallest extent wins. In {10, 5, 5} axes 1 and 2 tie and the earlier, 1,
    // is taken; three equal extents give 0.
    const Case cases[] = {
        {{10, 10, 10}, 0}, {{10, 5, 5}, 1}, {{10, 8, 2}, 2}, {{3, 5, 5}, 0},
        {{5, 5, 3}, 2},    {{5, 3, 3}, 1},  {{0, 0, 0}, 0},
    };
    // An origin away from zero shows that differences are measured: extent {5, 5, 3} gives the
    // corner {4, 3, 0}.
    const MPoint origin{-1, -2, -3};
    for (const Case& c : cases)
        EXPECT_EQ(SmallestExtentAxis(origin, origin + c.extent), c.axis)
            << c.extent.x << " " << c.extent.y << " " << c.extent.z;
}

TEST(SmallDialogRulesTest, LanguageListTakesTheFirstTokenOfEachLine)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("zorva_languages_" + std::to_string(getpid()) + ".txt");
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(file, std::ios::binary) << "Japanese\r\n\r\nEnglish  extra words\r\n\"Deutsch\"\n";
    std::vector<std::wstring> languages;
    EXPECT_TRUE(ReadLanguageList(file.wstring(), languages));
    EXPECT_EQ(languages, (std::vector<std::wstring>{L"Japanese", L"English", L"Deutsch"}));
    std::filesystem::remove(file);
    EXPECT_FALSE(ReadLanguageList(file.wstring(), languages));
    // The three names from the first read must be gone after the failed one.
    EXPECT_TRUE(languages.empty());
}

TEST(SmallDialogRulesTest, JapaneseSystemFollowsTheCodePage)
{
    ASSERT_TRUE(SetAnsiCodePage("CP932"));
    EXPECT_TRUE(IsJapaneseSystem());
    ASSERT_TRUE(SetAnsiCodePage("CP1252"));
    EXPECT_FALSE(IsJapaneseSystem());
    // The code page outlives the test, so it ends on CP932 again.
    ASSERT_TRUE(SetAnsiCodePage("CP932"));
}
