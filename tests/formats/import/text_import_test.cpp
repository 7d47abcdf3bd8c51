#include "formats/import/text_import.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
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
        float expected = float(tokens.GetFloat(1));
        if (!std::isfinite(expected))
            expected = 0.0f;  // never an infinite or undefined vertex
        EXPECT_EQ(ReadCoordinate(tokens, 1), expected) << text;
    }
    StringSeparator tokens;
    tokens.Separate("v 1");
    EXPECT_EQ(ReadCoordinate(tokens, 4), 0.0f);
    EXPECT_FLOAT_EQ(ReadCoordinate(tokens, 1), 1.0f);
}

TEST(TextImportTest, EightDigitsAtATimeReadAsOneByOne)
{
    // Runs of 0 to 20 digits around a point, cut by the text's end or by
    // other bytes (the bytes after the end are digits too, which must not
    // count); the text sits in a block with room after it.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        std::string text = std::string(random() % 3 == 0 ? "-" : "") + std::string(random() % 10, '1');
        for (char& c : text)
            if (c == '1')
                c = char('0' + random() % 10);
        if (random() % 2)
            text += '.' + std::to_string(random() % 100000000) + std::string(random() % 9, '0' + char(random() % 10));
        text += std::string(1, "x/. e"[random() % 5]) + "98765432109876543210";
        const size_t cut = random() % (text.size() + 1);
        const std::string block = text + "55555555";
        const char* begin = block.c_str();
        float one = -1.0f, eight = -1.0f;
        const char* a = ReadShortCoordinate(begin, begin + cut, one);
        const char* b = ReadShortCoordinatePadded(begin, begin + cut, eight);
        ASSERT_EQ(a, b) << text << " cut at " << cut;
        if (a) {
            ASSERT_EQ(std::memcmp(&one, &eight, sizeof one), 0) << text << " cut at " << cut;
        }
    }
}

TEST(TextImportTest, FolderOfEitherSeparator)
{
    EXPECT_EQ(FolderOf(L"C:\\models\\a.obj"), L"C:\\models\\");
    EXPECT_EQ(FolderOf(L"/tmp/x/a.obj"), L"/tmp/x/");
    EXPECT_EQ(FolderOf(L"a.obj"), L"");
}

} // namespace
