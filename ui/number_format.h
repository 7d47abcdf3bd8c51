#pragma once
// The numbers of the number edits: the print formats they show values in,
// reading a typed number, clamping and geometric snapping. All of it is
// independent of the locale: '.' is always the decimal point.
#include <string>
#include <string_view>

// A print format the number edits accept: "%f" or "%lf" with an optional
// precision ("%.2lf", "%.0f"), or the empty format, which shows nothing.
struct MPrintFormat {
    static constexpr int kMaxPrecision = 15;

    bool Empty = false;
    int Precision = 6;  // printf's default
};

// False for any other format (other conversions, flags, widths, more than
// one conversion, surrounding text); format unchanged then.
bool ParsePrintFormat(std::wstring_view text, MPrintFormat& format);

// value as printf("%.*f") writes it, rounded to nearest; empty for the
// empty format. Not a number and the infinities give "nan", "inf", "-inf".
std::wstring FormatNumber(double value, const MPrintFormat& format);

// A whole text as a finite decimal number: optional sign, digits with an
// optional '.', optional exponent; surrounding blanks allowed. False for
// anything else, value unchanged.
bool ParseNumber(std::wstring_view text, double& value);

// Above max becomes max, then below min becomes min (so min wins should the
// bounds cross); not a number becomes min.
double ClampNumber(double value, double min, double max);

// A positive value snapped to mantissa * increment^k: k is the exponent of
// value cut toward zero, raised by one when its fraction reaches
// 0.99999999. Values of 0 or less, and a step that gives no exponent (an
// increment of 1 or less than or equal to 0, a mantissa of 0 or less), are
// returned as they are.
double SnapExponential(double value, double increment, double mantissa);
