/*
 * Checks the translation of Qt keys into Windows virtual key codes. VirtualKeyOf goes by the Qt
 * key and the keypad flag alone, while VirtualKeyOfKey also takes the number of the physical key,
 * which can overrule the symbol printed on it.
 */
#include "ui/gui/vcl_keys.h"

#include <gtest/gtest.h>

#include <Qt>

namespace {

TEST(VirtualKeys, QtKeysMapToTheWindowCodes)
{
    // The flag separates keys with the same symbol: plus is VK_OEM_PLUS on the main block and
    // VK_ADD on the keypad. Keys without a Windows code give 0.
    const struct {
        int qtKey;
        bool keypad;
        uint16_t virtualKey;
    } cases[] = {
        {Qt::Key_A, false, 'A'},          {Qt::Key_Z, false, 'Z'},
        {Qt::Key_0, false, '0'},          {Qt::Key_7, true, VK_NUMPAD0 + 7},
        {Qt::Key_F1, false, VK_F1},       {Qt::Key_F12, false, VK_F1 + 11},
        {Qt::Key_Return, false, VK_RETURN}, {Qt::Key_Enter, true, VK_RETURN},
        {Qt::Key_Escape, false, VK_ESCAPE}, {Qt::Key_Delete, false, VK_DELETE},
        {Qt::Key_PageUp, false, VK_PRIOR}, {Qt::Key_Down, false, VK_DOWN},
        {Qt::Key_Plus, false, VK_OEM_PLUS}, {Qt::Key_Plus, true, VK_ADD},
        {Qt::Key_Minus, true, VK_SUBTRACT}, {Qt::Key_Period, true, VK_DECIMAL},
        {Qt::Key_Comma, false, VK_OEM_COMMA}, {Qt::Key_BracketLeft, false, VK_OEM_4},
        {Qt::Key_Backslash, false, VK_OEM_5}, {Qt::Key_Control, false, VK_CONTROL},
        {Qt::Key_Henkan, false, VK_CONVERT}, {Qt::Key_Muhenkan, false, VK_NONCONVERT},
        {Qt::Key_Eisu_toggle, false, VK_OEM_ATTN}, {Qt::Key_Hiragana_Katakana, false, VK_OEM_COPY},
        {Qt::Key_Zenkaku_Hankaku, false, VK_OEM_ENLW}, {Qt::Key_Asterisk, true, VK_MULTIPLY},
        {Qt::Key_Slash, true, VK_DIVIDE},  {Qt::Key_At, false, VK_OEM_3},
        {Qt::Key_AsciiCircum, false, VK_OEM_7}, {Qt::Key_yen, false, VK_OEM_5},
        {Qt::Key_unknown, false, 0},       {Qt::Key_Launch0, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyOf(c.qtKey, c.keypad), c.virtualKey) << std::hex << c.qtKey;
}

TEST(VirtualKeys, TheIsoAndJisExtraKeysAreOneCodeInEveryLayout)
{
    // German "<", French "<", Japanese "\\" on the ro key.
    EXPECT_EQ(VirtualKeyOfKey(Qt::Key_Less, false, 94), VK_OEM_102);
    EXPECT_EQ(VirtualKeyOfKey(Qt::Key_Greater, false, 94), VK_OEM_102);
    // Without the key number, a backslash is VK_OEM_5, as in the table above; number 97 makes it
    // the extra key.
    EXPECT_EQ(VirtualKeyOfKey(Qt::Key_Backslash, false, 97), VK_OEM_102);
    // The US "," key with Shift stays the comma key.
    EXPECT_EQ(VirtualKeyOfKey(Qt::Key_Less, false, 59), VK_OEM_COMMA);
}

} // namespace
