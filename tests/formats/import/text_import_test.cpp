/*
 * Compares ReadCoordinate with the tokenizer's own GetFloat over plain, odd and malformed number
 * texts, and checks that FolderOf keeps everything up to and including the last slash or
 * backslash.
 */
#include "formats/import/text_import.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "foundation/tokenizer.h"

namespace {

TEST(TextImportTest, CoordinatesReadAsStrtodReadsThem)
{
    const char* numbers[] = {"0.1", "-0.5", "+.25", "1.", "3", "-0", "0.3333333333333", "123456.789012345",
                             "1234567890123456789", "0.00000000000000000000012", "1e3", "-2.5E-2", "12abc",
                             "0x1p3", "abc", "-", ".", "1e39", "inf", "nan", "7.0000001"};
    for (const char* text : numbers) {
        StringSeparator tokens;
        tokens.Separate((std::string("v ") + text).c_str());
        // The cast must come before the finite test: 1e39 lies beyond the float range, so it is
        // only caught after narrowing.
        float expected = float(tokens.GetFloat(1));
        if (!std::isfinite(expected))
            expected = 0.0f;  // never an infinite or undefined vertex
        EXPECT_EQ(ReadCoordinate(tokens, 1), expected) << text;
    }
    StringSeparator tokens;
    tokens.Separate("v 1");
    // Index 4 is past the two tokens of "v 1", and a missing coordinate reads as 0.
    EXPECT_EQ(ReadCoordinate(tokens, 4), 0.0f);
    EXPECT_FLOAT_EQ(ReadCoordinate(tokens, 1), 1.0f);
}

TEST(TextImportTest, FolderOfEitherSeparator)
{
    EXPECT_EQ(FolderOf(L"C:\\models\\a.obj"), L"C:\\models\\");
    EXPECT_EQ(FolderOf(L"/tmp/x/a.obj"), L"/tmp/x/");
    EXPECT_EQ(FolderOf(L"a.obj"), L"");
}

} // namespace
