/*
 * Checks number formatting by pattern, and that the decimal point stays a point in any locale
 * tried here.
 */
#include "ui/float_format.h"

#include <clocale>

#include <gtest/gtest.h>

TEST(FloatFormat, Patterns)
{
    struct Case {
        const wchar_t* pattern;
        double value;
        const wchar_t* expected;
    };
    // A # digit appears only when needed, while a 0 digit always does; -0.001 rounds to 0 and
    // loses its minus sign.
    const Case cases[] = {
        {L"0.##", 0.0, L"0"},         {L"0.##", 1.5, L"1.5"},       {L"0.##", 1.256, L"1.26"},
        {L"0.##", -2.0, L"-2"},       {L"0.##", -0.001, L"0"},      {L"0.##", 1234.5, L"1234.5"},
        {L"0.###", 1.0, L"1"},        {L"0.###", 0.12345, L"0.123"}, {L"0.###", 2.9996, L"3"},
        {L"#0", 14.6, L"15"},         {L"#0", -90.0, L"-90"},       {L"#0", 0.0, L"0"},
        {L"0.00", 1.5, L"1.50"},      {L"000", 7.0, L"007"},        {L"#.##", 0.5, L".5"},
        {L"", 0.25, L"0.25"},         {L"x0", 3.0, L"3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(c.pattern, c.value), c.expected) << c.pattern << " " << c.value;
}

TEST(FloatFormat, IgnoresTheLocale)
{
    // setlocale returns null when this locale is not installed; then nothing changed and nothing
    // needs resetting.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(FormatFloat(L"0.##", 1.5), L"1.5");
    if (previous)
        std::setlocale(LC_NUMERIC, "C");
}
