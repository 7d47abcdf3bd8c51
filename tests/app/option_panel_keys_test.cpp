#include "app/option_panel_keys.h"

#include <gtest/gtest.h>

TEST(OptionPanelKeys, TextAndEditingKeysStayWithTheEdit)
{
    struct Case {
        uint16_t key;
        bool ctrl;
        bool alt;
        bool kept;
    };
    const Case cases[] = {
        {'5', false, false, true},  {0x60 + 7, false, false, true},  // digit row, keypad 7
        {0xBD, false, false, true}, {0x6D, false, false, true},      // minus, keypad minus
        {0xBB, false, false, true}, {0xBE, false, false, true},      // plus, point
        {0x6E, false, false, true}, {0x08, false, false, true},      // keypad point, Backspace
        {0x2E, false, false, true}, {0x25, false, false, true},      // Delete, Left
        {0x28, false, false, true}, {0x24, false, false, true},      // Down, Home
        {0x23, false, false, true}, {0x0D, false, false, true},      // End, Enter
        {0x74, false, false, false}, {'Z', true, false, false},      // F5, Ctrl+Z
        {0x1B, false, false, false}, {'K', false, false, false},     // Esc, a letter
        {'5', true, false, false},  {'1', false, true, false},       // Ctrl+5, Alt+1
        {0x20, false, false, false}, {0x09, false, false, false},    // Space, Tab
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberEditKeepsKey(c.key, c.ctrl, c.alt), c.kept) << std::hex << c.key;
}
