#pragma once
// Numbers shown by a digit pattern: "0.##" (at least one whole digit, up to
// two decimals), "0.000" (exactly three), "#0" (whole numbers). '0' is a
// digit always shown, '#' one shown only when it counts; the number of
// digits after the point is the precision it is rounded to, to nearest.
// Independent of the locale. A pattern with other characters, or an empty
// one, shows the number in the shortest form that reads back the same.
#include <string>

std::wstring FormatFloat(const std::wstring& pattern, double value);
