/*
 * Converts stored settings to the item index of a list or to a displayed number, and back again. A
 * value that a list doesn't offer gives item 0 for view actions and kNoItem for the others, whose
 * way back takes the stored value as a second argument and returns it when no item is chosen.
 */
#include "ui/config_values.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "settings/settings_record.h"

TEST(ConfigValues, ViewActionListsRoundTripTheirCodesAndShowNoneForOthers)
{
    // The item depends on the list as well as the code: dolly is item 5 for the right and middle
    // buttons but 3 for the wheel.
    const struct {
        MViewActionList list;
        int code;
        int item;
    } cases[] = {
        {kActionListRightMiddle, kViewActionNone, 0},
        {kActionListRightMiddle, kViewActionRotate, 1},
        {kActionListRightMiddle, kViewActionDolly, 5},
        {kActionListRightMiddle, kViewActionUndo, 6},
        {kActionListOther, kViewActionPerspective, 4},
        {kActionListWheel, kViewActionZoom, 1},
        {kActionListWheel, kViewActionDolly, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ViewActionToItem(c.list, c.code), c.item) << c.code;
        EXPECT_EQ(ItemToViewAction(c.list, c.item), c.code) << c.code;
    }
    // Codes a list does not offer show "none".
    EXPECT_EQ(ViewActionToItem(kActionListOther, kViewActionUndo), 0);
    EXPECT_EQ(ViewActionToItem(kActionListWheel, kViewActionRotate), 0);
    EXPECT_EQ(ViewActionToItem(kActionListRightMiddle, 555), 0);
    EXPECT_EQ(ItemToViewAction(kActionListWheel, 7), kViewActionNone);
}

TEST(ConfigValues, TextureSizesOutsideTheListKeepTheStoredValue)
{
    // Item i stands for 64 << i: 64, 128, 256 and so on.
    for (int i = 0; i < kTextureSizeItemCount; ++i) {
        EXPECT_EQ(TextureSizeToItem(64 << i), i);
        EXPECT_EQ(ItemToTextureSize(i, 0), 64 << i);
    }
    EXPECT_EQ(TextureSizeToItem(300), kNoItem);
    EXPECT_EQ(TextureSizeToItem(8192), kNoItem);
    EXPECT_EQ(ItemToTextureSize(kNoItem, 300), 300);
}

TEST(ConfigValues, HandleSizeZoomIconAndMegabytes)
{
    // The limits are 1.1 and 1.3. Items 1 and 2 write back 1.2 and 1.4, which lie clear of the
    // limits and so return to the same item.
    EXPECT_EQ(HandleSizeToItem(1.0f), 0);
    EXPECT_EQ(HandleSizeToItem(1.09f), 0);
    EXPECT_EQ(HandleSizeToItem(1.1f), 1);
    EXPECT_EQ(HandleSizeToItem(1.25f), 1);
    EXPECT_EQ(HandleSizeToItem(1.3f), 2);
    EXPECT_EQ(HandleSizeToItem(5.0f), 2);
    EXPECT_FLOAT_EQ(ItemToHandleSize(1), 1.2f);
    EXPECT_FLOAT_EQ(ItemToHandleSize(2), 1.4f);
    EXPECT_EQ(HandleSizeToItem(ItemToHandleSize(1)), 1);
    EXPECT_EQ(HandleSizeToItem(ItemToHandleSize(2)), 2);

    EXPECT_EQ(ZoomIconActionToItem(kViewActionDolly), 1);
    EXPECT_EQ(ZoomIconActionToItem(kViewActionRotate), kNoItem);
    EXPECT_EQ(ItemToZoomIconAction(kNoItem, kViewActionRotate), kViewActionRotate);

    EXPECT_DOUBLE_EQ(BytesToMegabytes(32 * 1024 * 1024), 32.0);
    EXPECT_EQ(MegabytesToBytes(1.5), 1572864);
    // Dividing by 1024 * 1024, a power of two, is exact in a double, so no byte is lost.
    EXPECT_EQ(MegabytesToBytes(BytesToMegabytes(123456789)), 123456789);
    EXPECT_EQ(MegabytesToBytes(-3.0), 0);
    // The product is far beyond an int and is held at INT_MAX, as negative sizes are held at 0.
    EXPECT_EQ(MegabytesToBytes(1e9), INT_MAX);
}

TEST(ConfigValues, LanguageItemIsZeroForTheBuiltInAndNoneWhenUnlisted)
{
    const std::wstring items[] = {L"日本語", L"English", L"Deutsch"};
    // The empty name gives item 0 without matching that item's text.
    EXPECT_EQ(LanguageToItem(L"", items, 3), 0);
    EXPECT_EQ(LanguageToItem(L"English", items, 3), 1);
    EXPECT_EQ(LanguageToItem(L"Klingon", items, 3), kNoItem);
    // With a count of 0 the name is not found, although the array holds it.
    EXPECT_EQ(LanguageToItem(L"English", items, 0), kNoItem);
}
