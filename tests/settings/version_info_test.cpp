#include "settings/version_info.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VersionInfo, VersionsCompareNumberByNumber)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int expected;
    };
    const Case cases[] = {
        {L"2.4.10.0", L"2.4.9.12", 1}, // numbers, not text
        {L"2.4", L"2.4.0.0", 0},
        {L"2.4.0.1", L"2.4", 1},
        {L"3.0.4.126", L"3.0.5", -1},
        {L"", L"", 0},
        {L"", L"0.0.0.0", 0},
        {L"1.x.5", L"1", 0},         // reading stops at the first part that is no number
        {L"1.2.3.4.5", L"1.2.3.4", 0}, // a fifth part is not read
        {L" 3. 4", L"3.4", 0},       // blanks before a number are skipped
        {L"3 .4", L"3.4", -1},       // but the dot must follow the number
        {L"-1", L"0", -1},
        {L"99999999999", L"2147483647", 0}, // saturates rather than overflows
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareVersion(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(CompareVersion(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(VersionInfo, FileVersionHasTheFourNumbersTheUpdateCheckReads)
{
    const std::wstring version = GetExeFileVersion();
    int dots = 0;
    for (wchar_t c : version) {
        ASSERT_TRUE(c == L'.' || (c >= L'0' && c <= L'9')) << version;
        dots += c == L'.';
    }
    EXPECT_EQ(dots, 3);
    EXPECT_EQ(CompareVersion(version, GetExeProductVersion()), 0);
}

} // namespace
