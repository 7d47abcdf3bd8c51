#include "ui/shortcut_duplicates.h"

#include <gtest/gtest.h>

#include "settings/key_info.h"

namespace {

// The button table with every key cleared.
struct CleanKeys {
    CleanKeys()
    {
        for (int l = 0; l < MKeyInfo::kListCount; ++l)
            for (MKeyBaseItem* item : keys.GetKeyList(l)->items)
                item->key = {};
    }
    void Set(int list, int item, MKeyRecord key) { keys.GetKeyList(list)->items[item]->key = key; }
    MKeyInfo keys;
};

constexpr MKeyRecord kA{'A', 0, 0, 0};
constexpr MKeyRecord kCtrlA{'A', 0, 1, 0};

} // namespace

TEST(ShortcutDuplicates, LevelsDecideBetweenSameAndOtherLevel)
{
    // Lists 8 to 10 hold buttons of the common level, 11 to 14 tool modes.
    const struct {
        const char* what;
        int otherList;
        MKeyRecord otherKey;
        MDuplicateState state;
    } cases[] = {
        {"two common buttons", 9, kA, kDuplicateSameLevel},
        {"a tool mode beside a button", 11, kA, kDuplicateOtherLevel},
        {"Ctrl+A beside A", 9, kCtrlA, kDuplicateNone},
    };
    for (const auto& c : cases) {
        CleanKeys k;
        k.Set(8, 0, kA);
        k.Set(c.otherList, 1, c.otherKey);
        EXPECT_EQ(GetDuplicateState(k.keys, 8, 0), c.state) << c.what;
        if (c.state != kDuplicateNone) {
            EXPECT_EQ(GetDuplicateState(k.keys, c.otherList, 1), c.state) << c.what;
        }
    }
}

TEST(ShortcutDuplicates, NoKeyAndSingleUseAreNoDuplicates)
{
    CleanKeys k;
    EXPECT_EQ(GetDuplicateState(k.keys, 8, 0), kDuplicateNone);
    k.Set(8, 0, kA);
    EXPECT_EQ(GetDuplicateState(k.keys, 8, 0), kDuplicateNone);
}

TEST(ShortcutDuplicates, ToolModesCountOnlyAgainstTheCommonLevel)
{
    // Two tool modes and one button: from the button's side the others lie
    // on the tool level; two tool modes among themselves are not counted.
    CleanKeys k;
    k.Set(8, 0, kA);
    k.Set(11, 0, kA);
    k.Set(12, 0, kA);
    EXPECT_EQ(GetDuplicateState(k.keys, 8, 0), kDuplicateOtherLevel);
    EXPECT_EQ(GetDuplicateState(k.keys, 12, 0), kDuplicateOtherLevel);
    k.Set(10, 2, kA);
    EXPECT_EQ(GetDuplicateState(k.keys, 11, 0), kDuplicateSameLevel);
}
