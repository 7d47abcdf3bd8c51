/*
 * Pins down conversion between UTF-8, wide and ANSI text, where ANSI means whatever code page is
 * currently set, plus case-blind comparison of wide strings. Conversions are checked both through
 * an output argument and through a returned string. The fixture selects CP932 before each of its
 * tests, so their expected bytes hold only under that page unless the test switches it.
 */
#include "foundation/text_encoding.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace {

class TextEncodingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SetAnsiCodePage("CP932")); }
    // The code page outlives a test, so it is put back here; otherwise the CP1252 left by the code
    // page test would carry over into later ones.
    void TearDown() override { SetAnsiCodePage("CP932"); }
};

TEST_F(TextEncodingTest, NullAndEmptyGiveEmptyResultsAndOverwriteOut)
{
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
        // The old content shows that a conversion with nothing to convert still clears its output
        // instead of returning early or appending.
        std::wstring wide = L"old";
        ConvertUtf8ToWide(wide, text);
        EXPECT_TRUE(wide.empty());
        wide = L"old";
        ConvertAnsiToWide(wide, text);
        EXPECT_TRUE(wide.empty());
        std::string narrow = "old";
        AnsiToUtf8(narrow, text);
        EXPECT_TRUE(narrow.empty());
        EXPECT_TRUE(Utf8ToWide(text).empty());
        EXPECT_TRUE(AnsiToWide(text).empty());
    }
    for (const wchar_t* text : {static_cast<const wchar_t*>(nullptr), L""}) {
        std::string narrow = "old";
        ConvertWideToUtf8(narrow, text);
        EXPECT_TRUE(narrow.empty());
        narrow = "old";
        ConvertWideToAnsi(narrow, text);
        EXPECT_TRUE(narrow.empty());
        EXPECT_TRUE(WideToUtf8(text).empty());
        EXPECT_TRUE(WideToAnsi(text).empty());
    }
}

TEST_F(TextEncodingTest, CharacterOutsideTheBasicPlaneIsOneWideCharacter)
{
    const char* utf8 = "a\xF0\x9F\x98\x80z";  // U+1F600
    EXPECT_EQ(Utf8ToWide(utf8), L"a\U0001F600z");
    // Four UTF-8 bytes become one element, so the count is 3; this relies on a 32-bit wchar_t, as
    // 16-bit units would need a surrogate pair and give 4.
    EXPECT_EQ(Utf8ToWide(utf8).size(), 3u);
    EXPECT_EQ(WideToUtf8(L"a\U0001F600z"), utf8);
}

TEST_F(TextEncodingTest, JapaneseAnsiTextRoundTrips)
{
    // 日本語のソフト表示: ソ and 表 have 0x5C as their second byte.
    const char* ansi = "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x5C\x83\x74\x83\x67\x95\x5C\x8E\xA6";
    const std::wstring wide = L"\u65E5\u672C\u8A9E\u306E\u30BD\u30D5\u30C8\u8868\u793A";
    EXPECT_EQ(AnsiToWide(ansi), wide);
    EXPECT_EQ(WideToAnsi(wide.c_str()), ansi);
    std::string utf8;
    // The first 0x5C is the second byte of a two-byte character and the next is a real backslash,
    // so just one backslash may come out.
    AnsiToUtf8(utf8, "\x83\x5C\\");
    EXPECT_EQ(utf8, "\xE3\x82\xBD\\");
}

TEST_F(TextEncodingTest, UnrepresentableCharactersBecomeTheSubstitute)
{
    EXPECT_EQ(WideToAnsi(L"caf\u00E9 \u4E2D\U0001F600"), "caf? \x92\x86?");
    // The yen sign has no CP932 code of its own; it must not become a backslash.
    EXPECT_EQ(WideToAnsi(L"C:\u00A5dir"), "C:?dir");
    // 0xFF can't occur in UTF-8 and 0x80 starts no character in CP932, so each becomes U+FFFD.
    EXPECT_EQ(Utf8ToWide("ok\xFF"), L"ok\uFFFD");
    EXPECT_EQ(AnsiToWide("ok\x80"), L"ok\uFFFD");
}

TEST_F(TextEncodingTest, ConversionStopsAtAnEmbeddedTerminator)
{
    const char narrow[] = "ab\0cd";
    const wchar_t wide[] = L"ab\0cd";
    EXPECT_EQ(Utf8ToWide(narrow), L"ab");
    EXPECT_EQ(AnsiToWide(narrow), L"ab");
    EXPECT_EQ(WideToUtf8(wide), "ab");
    EXPECT_EQ(WideToAnsi(wide), "ab");
    std::string utf8;
    AnsiToUtf8(utf8, narrow);
    EXPECT_EQ(utf8, "ab");
}

TEST_F(TextEncodingTest, AnsiFollowsTheCodePage)
{
    ASSERT_TRUE(SetAnsiCodePage("UTF-8"));
    EXPECT_EQ(AnsiToWide("\xE3\x82\xBD"), L"\u30BD");
    EXPECT_EQ(WideToAnsi(L"\u30BD\u00E9"), "\xE3\x82\xBD\xC3\xA9");
    ASSERT_TRUE(SetAnsiCodePage("CP1252"));
    // The byte 0x80, rejected under CP932 above, is the euro sign in CP1252.
    EXPECT_EQ(AnsiToWide("\xE9\x80"), L"\u00E9\u20AC");
    std::string utf8;
    AnsiToUtf8(utf8, "\xE9");
    EXPECT_EQ(utf8, "\xC3\xA9");
}

TEST(CompareWideNoCase, OrdersLikeLowerCasedComparison)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int sign;
    };
    const Case cases[] = {
        {L"ABC", L"abc", 0}, {L"a", L"B", -1},   {L"B", L"a", 1},  {L"ab", L"ABC", -1},
        {L"", L"", 0},       {L"_", L"a", -1},   // '_' sorts below 'a', above 'A'
        {nullptr, L"", 0},   {L"x", nullptr, 1},
    };
    for (const Case& c : cases) {
        const int r = CompareWideNoCase(c.a, c.b);
        // Just the sign is compared, so the size of a nonzero result is left open.
        EXPECT_EQ((r > 0) - (r < 0), c.sign)
            << (c.a ? testing::PrintToString(std::wstring(c.a)) : "null") << " "
            << (c.b ? testing::PrintToString(std::wstring(c.b)) : "null");
    }
    // Writable arrays would reveal a comparison that lower-cased its arguments in place.
    wchar_t a[] = L"MiXeD";
    wchar_t b[] = L"mixed";
    EXPECT_EQ(CompareWideNoCase(a, b), 0);
    EXPECT_EQ(std::wstring(a), L"MiXeD");
    EXPECT_EQ(std::wstring(b), L"mixed");
}

} // namespace
