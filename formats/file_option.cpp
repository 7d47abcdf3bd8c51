/*
 * Turns the choices of the import and export dialogs into the numbers a converter works with,
 * without touching a window. A template line is read into a name and three direction indices
 * packed in one int; UnpackAxes gives the indices back, and UpdateConversion turns them into three
 * row vectors and a face-flip flag. The scale travels separately: SetFileOptionScale splits a
 * factor into the mantissa and power of ten the edits would show, and GetFileOptionScale
 * multiplies them together again. No call leaves state behind for the next; the two constant
 * direction tables must keep the same order.
 */
#include "formats/file_option.h"

#include <cmath>
#include <cstdio>
#include <cwctype>

#include "foundation/geometry_queries.h"
#include "foundation/text_encoding.h"
#include "foundation/tokenizer.h"
#include "platform/files.h"
#include "settings/language.h"
#include "ui/number_format.h"

namespace {

const MPoint kDirections[kAxisDirectionCount] = {
    {1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
    {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f},
};
const char* const kDirectionNames[kAxisDirectionCount] = {"left", "right", "up", "down", "front", "back"};

bool EqualsIgnoringAsciiCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        char ca = *a, cb = *b;
        if (ca >= 'A' && ca <= 'Z') ca = char(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = char(cb - 'A' + 'a');
        if (ca != cb)
            return false;
    }
    // Equal only if both ended together, so a word that merely begins the other does not match.
    return *a == *b;
}

double Shown(double value, double min, double max, int precision)
{
    double shown = ClampNumber(value, min, max);
    ParseNumber(FormatNumber(shown, MPrintFormat{false, precision}), shown);
    return shown;
}

// What the edits show for a value, read back as the dialog reads them.
double ShownMantissa(double value)
{
    return Shown(value, MScaleEdits::kMantissaMin, MScaleEdits::kMantissaMax, 3);
}

double ShownDigit(double value)
{
    return Shown(value, MScaleEdits::kDigitMin, MScaleEdits::kDigitMax, 0);
}

} // namespace

const MPoint& AxisDirectionVector(int index)
{
    // An unpacked index can be as high as 15, so anything outside the table falls back to entry 0.
    return kDirections[index >= 0 && index < kAxisDirectionCount ? index : 0];
}

int ParseAxisDirection(const char* word)
{
    for (int i = 0; i < kAxisDirectionCount; ++i)
        if (EqualsIgnoringAsciiCase(word, kDirectionNames[i]))
            return i;
    return 0;
}

std::vector<MAxisTemplate> ReadAxisTemplateFile(const std::wstring& path)
{
    std::vector<MAxisTemplate> templates;
    FILE* file = OpenFileW(path, "rb");
    if (!file)
        return templates;
    AsciiFileString lines(file);
    for (int count; (count = lines.ReadLine()) >= 0;) {
        // The directions are tokens 2, 4 and 6, so seven tokens are the least that can be read; an
        // empty line is skipped here too, and only a negative count ends the loop.
        if (count < 7)
            continue;
        MAxisTemplate t;
        t.name = AnsiToWide(lines.Token(0));
        t.packed = PackAxes(ParseAxisDirection(lines.Token(2)), ParseAxisDirection(lines.Token(4)),
                            ParseAxisDirection(lines.Token(6)));
        templates.push_back(std::move(t));
    }
    std::fclose(file);
    return templates;
}

std::vector<MAxisTemplate> LoadAxisTemplates()
{
    return ReadAxisTemplateFile(GetLocalizedDataFilePath(L"AxisInfo.txt"));
}

int FindAxisTemplate(const std::vector<MAxisTemplate>& templates, const std::wstring& name)
{
    for (size_t i = 0; i < templates.size(); ++i) {
        const std::wstring& t = templates[i].name;
        if (t.size() != name.size())
            continue;
        size_t k = 0;
        while (k < t.size() && std::towlower(t[k]) == std::towlower(name[k]))
            ++k;
        if (k == t.size())
            return int(i);
    }
    return -1;
}

void UnpackAxes(int packed, int& x, int& y, int& z)
{
    // Four bits per axis: 1057 is 1 + 2 * 16 + 4 * 256 and comes apart as 1, 2 and 4.
    x = packed & 15;
    y = (packed >> 4) & 15;
    z = (packed >> 8) & 15;
}

void SetFileOptionScale(MScaleEdits& edits, float value, int scaleMode)
{
    // The negated comparison also turns away NaN, which compares false with everything.
    if (!(value > 0.0f) || !std::isfinite(value))
        return;
    const double a = scaleMode == 1 ? 1.0 / double(value) : double(value);
    // 250 has log10 2.398, shown as 2, so the mantissa is 2.5; 500 has 2.699, shown as 3, so it is
    // 0.5. The mantissa is divided by the shown digit, not the exact logarithm, so that the pair
    // still multiplies back to the scale.
    if (a >= 100.0 || a <= 0.01) {
        edits.digit = ShownDigit(std::log10(a));
        // The shown digit is whole already; round() keeps it so.
        edits.mantissa = ShownMantissa(a / std::pow(10.0, std::round(edits.digit)));
    } else {
        edits.mantissa = ShownMantissa(a);
        edits.digit = 0.0;
    }
}

float GetFileOptionScale(const MScaleEdits& edits, int scaleMode)
{
    const float s = float(edits.mantissa * std::pow(10.0, std::trunc(edits.digit)));
    return scaleMode == 1 ? 1.0f / s : s;
}

MFileConversion UpdateConversion(int axisX, int axisY, int axisZ, bool checkFlipX, bool checkInvertFace)
{
    MFileConversion c;
    c.rowX = AxisDirectionVector(axisX);
    c.rowY = AxisDirectionVector(axisY);
    c.rowZ = AxisDirectionVector(axisZ);
    MPoint n;
    GetTriangleNormal(n, c.rowX, MPoint{}, c.rowY);
    // The sign against rowZ gives the handedness. A product of 0, as when rowZ repeats the
    // direction of rowX, counts as a flip because the test is negated.
    c.flipFaces = !(n.x * c.rowZ.x + n.y * c.rowZ.y + n.z * c.rowZ.z > 0.0f);
    // The x parts of all three rows add up to the output X, so negating them mirrors it. A mirror
    // reverses the winding, hence the toggle; with both checks set the two toggles cancel.
    if (checkFlipX) {
        c.rowX.x = -c.rowX.x;
        c.rowY.x = -c.rowY.x;
        c.rowZ.x = -c.rowZ.x;
        c.flipFaces = !c.flipFaces;
    }
    if (checkInvertFace)
        c.flipFaces = !c.flipFaces;
    return c;
}
