/*
 * Pins down the rules for numbers as text: which printf-style formats are accepted, how values are
 * printed and parsed, and how they are clamped or snapped to exponential steps. Most cases sit in
 * tables that one loop runs through. Refused input must leave the caller's variable untouched, so
 * the parsing tests fill it first with a value that no accepted case produces.
 */
#include "ui/number_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace {

TEST(PrintFormat, AcceptsOnlyTheFixedPointForms)
{
    const struct {
        const wchar_t* text;
        bool accepted;
        bool empty = false;
        int precision = 0;
    } cases[] = {
        {L"%.2lf", true, false, 2}, {L"%.0f", true, false, 0}, {L"%.15lf", true, false, 15},
        {L"%f", true, false, 6},    {L"%lf", true, false, 6},  {L"%.f", true, false, 0},
        {L"", true, true, 0},
        // Conversions that read other arguments, write through pointers or
        // overflow the shown text are refused.
        {L"%s", false}, {L"%n", false}, {L"%d", false}, {L"%i", false}, {L"%.2lf%s", false},
        {L"%10.2f", false}, {L"%-.2f", false}, {L"%.16f", false}, {L"%.100f", false},
        {L"x%.2f", false}, {L"%.2f mm", false}, {L"%%", false}, {L"%.2llf", false}, {L"%", false},
    };
    for (const auto& c : cases) {
        MPrintFormat format{false, 99};
        EXPECT_EQ(ParsePrintFormat(c.text, format), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(format.Empty, c.empty) << c.text;
            if (!c.empty) {
                EXPECT_EQ(format.Precision, c.precision) << c.text;
            }
        } else {
            EXPECT_EQ(format.Precision, 99) << "a refused format leaves the old one: " << c.text;
        }
    }
}

// The largest double has 309 digits before the point; the point and 15 decimals add 16, which
// gives the expected length of 325.
TEST(PrintFormat, FormatsAsPrintfDoesWhateverTheLocale)
{
    // A comma locale when the machine has one: the output must not change.
    const char* const previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once because the next setlocale call may overwrite the string that was returned.
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // 0.125, 0.375, 2.5 and 3.5 are exact in binary, so they are true ties and go to the even
    // digit: 0.12, 0.38, 2 and 4. A small negative value keeps its sign even when its digits round
    // to zero.
    const struct {
        double value;
        int precision;
        const wchar_t* text;
    } cases[] = {
        {0.0, 2, L"0.00"},       {1.0, 1, L"1.0"},         {-5.0, 2, L"-5.00"},
        {0.125, 2, L"0.12"},     {0.375, 2, L"0.38"},      {2.5, 0, L"2"},
        {3.5, 0, L"4"},          {359.6, 0, L"360"},       {-0.001, 2, L"-0.00"},
        {1e20, 2, L"100000000000000000000.00"}, {0.1, 6, L"0.100000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value, MPrintFormat{false, c.precision}), c.text) << c.value;
    // The largest value is written whole: the text has no fixed room.
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::max(), MPrintFormat{false, 15}).size(), 309u + 16u);
    EXPECT_EQ(FormatNumber(12.5, MPrintFormat{true, 0}), L"");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ParseNumber, TakesWholeDecimalNumbersOnly)
{
    const struct {
        const wchar_t* text;
        bool ok;
        double value = 0.0;
    } cases[] = {
        {L"1.5", true, 1.5}, {L"-2", true, -2.0},   {L"1.", true, 1.0},    {L".5", true, 0.5},
        {L" 7 ", true, 7.0}, {L"+3", true, 3.0},    {L"1e3", true, 1000.0}, {L"-0.25", true, -0.25},
        {L"", false},        {L"-", false},         {L".", false},          {L"-.", false},
        {L"1,5", false},     {L"1.5x", false},      {L"inf", false},        {L"nan", false},
        {L"0x10", false},    {L"1e999", false},     {L"--1", false},        {L"1-2", false},
    };
    for (const auto& c : cases) {
        double value = 42.0;
        EXPECT_EQ(ParseNumber(c.text, value), c.ok) << c.text;
        // After a refusal 42 must still be there, so a partly numeric text such as 1.5x may not
        // leak its 1.5.
        EXPECT_EQ(value, c.ok ? c.value : 42.0) << c.text;
    }
}

TEST(ClampNumber, MaxFirstThenMin)
{
    EXPECT_EQ(ClampNumber(5.0, 0.0, 1.0), 1.0);
    EXPECT_EQ(ClampNumber(-5.0, 0.0, 1.0), 0.0);
    EXPECT_EQ(ClampNumber(0.5, 0.0, 1.0), 0.5);
    EXPECT_EQ(ClampNumber(0.5, 2.0, 1.0), 2.0);  // crossed bounds: Min wins
    // NaN lies on neither side of a bound and must still come out as a number, here Min.
    EXPECT_EQ(ClampNumber(std::nan(""), -1.0, 1.0), -1.0);
}

TEST(SnapExponential, CutsTheExponentTowardZero)
{
    // The expected value is mantissa * increment^n, n being log(value / mantissa) / log(increment)
    // cut toward zero. For 30 with increment 10 and mantissa 3, 30 / 3 = 10 gives n = 1 and 3 * 10
    // = 30. For 7.9 by 2 the exponent 2.98 is cut to 2, giving 4, while 7.99999999 comes close
    // enough to count as 3.
    const struct {
        double value, increment, mantissa, snapped;
    } cases[] = {
        {5.0, 2.0, 1.0, 4.0},          // exponent 2.32 -> 2
        {7.99999999, 2.0, 1.0, 8.0},   // fraction reaches 0.99999999
        {7.9, 2.0, 1.0, 4.0},
        {0.3, 2.0, 1.0, 0.5},          // exponent -1.74 -> -1
        {16.0, 2.0, 1.0, 16.0},
        {30.0, 10.0, 3.0, 30.0},
        {0.2, 0.5, 1.0, 0.25},         // a factor below one: exponent 2.32 -> 2
        {0.0, 2.0, 1.0, 0.0},          // not positive: left alone
        {-3.0, 2.0, 1.0, -3.0},
        {3.0, 1.0, 1.0, 3.0},          // no exponent for these steps
        {3.0, 0.0, 1.0, 3.0},
        {3.0, -2.0, 1.0, 3.0},
        {3.0, 2.0, 0.0, 3.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(SnapExponential(c.value, c.increment, c.mantissa), c.snapped)
            << c.value << " by " << c.increment;
}

} // namespace
