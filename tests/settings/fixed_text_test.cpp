/*
 * Checks that SetFixedText copies a text into a wchar_t array, cuts it to leave room for the
 * terminator, and returns whether all of it fitted.
 */
#include "settings/fixed_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(SetFixedText, CutsToTheCapacityAndAlwaysTerminates)
{
    const struct {
        const wchar_t* text;
        const wchar_t* stored;
        bool fits;
    } cases[] = {
        {L"", L"", true},
        {L"abc", L"abc", true},
        {L"abcdefg", L"abcdefg", true}, // exactly capacity - 1
        {L"abcdefgh", L"abcdefg", false},
        {L"abcdefghijklmnop", L"abcdefg", false},
        {L"日本語のフォルダ名", L"日本語のフォル", false},
    };
    for (const auto& c : cases) {
        // The guard lies right behind the field, so a ninth wchar_t written would replace a '!'
        // and fail the last check.
        struct {
            wchar_t field[8];
            wchar_t guard[4];
        } slot;
        // Without a NUL in the filler, the terminator has to come from the call.
        std::fill(std::begin(slot.field), std::end(slot.field), L'#');
        std::fill(std::begin(slot.guard), std::end(slot.guard), L'!');
        EXPECT_EQ(SetFixedText(slot.field, c.text), c.fits) << c.text;
        EXPECT_EQ(std::wstring(slot.field), c.stored);
        EXPECT_EQ(std::wstring(slot.guard, 4), L"!!!!") << "written past the field";
    }
}

TEST(SetFixedText, StopsAtAnEmbeddedNulAndAcceptsItsOwnText)
{
    wchar_t field[8];
    EXPECT_TRUE(SetFixedText(field, std::wstring_view(L"ab\0cdefghijk", 12)));
    EXPECT_EQ(std::wstring(field), L"ab");

    SetFixedText(field, L"xyz");
    // The source lies inside the destination, one character in, so the copy has to cope with
    // overlap.
    EXPECT_TRUE(SetFixedText(field, std::wstring_view(field + 1)));
    EXPECT_EQ(std::wstring(field), L"yz");
}

} // namespace
