#include "ui/gui/vcl_keys.h"

#include <gtest/gtest.h>

#include <Qt>

namespace {

TEST(VirtualKeys, QtKeysMapToTheWindowCodes)
{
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
        {Qt::Key_unknown, false, 0},       {Qt::Key_Launch0, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyOf(c.qtKey, c.keypad), c.virtualKey) << std::hex << c.qtKey;
}

} // namespace
