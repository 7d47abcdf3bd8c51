#pragma once
// What the import and export option dialogs share, without the screen: the
// six axis directions, the axis templates of Data/AxisInfo.txt, the scale
// kept as a mantissa and a power of ten, and the conversion matrix with its
// face-flip decision. The dialog forms (formats/gui) and every importer and
// exporter use these, so a file converts the same with or without a window.
#include <string>
#include <vector>

#include "foundation/point.h"

// Direction indices: 0 left (1, 0, 0), 1 right (-1, 0, 0), 2 up, 3 down,
// 4 front (0, 0, 1), 5 back (0, 0, -1). Flipping bit 0 reverses one.
constexpr int kAxisDirectionCount = 6;
const MPoint& AxisDirectionVector(int index);
// A direction word compared without ASCII case; any other word is 0 (left).
int ParseAxisDirection(const char* word);

// One line of AxisInfo.txt: its name and the indices packed X + Y * 16 +
// Z * 256.
struct MAxisTemplate {
    std::wstring name;
    int packed = 0;
};

// The templates of the file in file order (lines of fewer than seven
// tokens skipped, duplicates kept); empty when the file cannot be read.
std::vector<MAxisTemplate> ReadAxisTemplateFile(const std::wstring& path);
// Data/AxisInfo.txt, or the language folder's own copy with its names in
// that language.
std::vector<MAxisTemplate> LoadAxisTemplates();
// The first template of that name, ignoring case, or -1.
int FindAxisTemplate(const std::vector<MAxisTemplate>& templates, const std::wstring& name);
inline int PackAxes(int x, int y, int z)
{
    return x + y * 16 + z * 256;
}
void UnpackAxes(int packed, int& x, int& y, int& z);

// The scale edits of the dialog: the mantissa edit (0.001 to 1000, three
// decimals shown) and the power-of-ten edit (-99 to 99, whole numbers
// shown). Both hold what their text shows, since the dialog reads them back
// from the text.
struct MScaleEdits {
    static constexpr double kMantissaMin = 0.001, kMantissaMax = 1000.0;
    static constexpr double kDigitMin = -99.0, kDigitMax = 99.0;
    double mantissa = 1.0;
    double digit = 0.0;
};
// The dialog's SetScale: a value of 0 or less, or not finite, changes
// nothing (there is no scale to show for it).
void SetFileOptionScale(MScaleEdits& edits, float value, int scaleMode);
// The dialog's GetScale: mantissa x 10^digit, its inverse in divide mode.
float GetFileOptionScale(const MScaleEdits& edits, int scaleMode);

// The conversion the dialog turns its axes into when OK is pressed: a file
// point p becomes scale x (p.x rowX + p.y rowY + p.z rowZ); faces reverse
// their corners when flipFaces is set.
struct MFileConversion {
    MPoint rowX, rowY, rowZ;
    bool flipFaces = false;
};
// The dialog's UpdateConversion: rows from the directions, flipFaces for a
// left-handed or degenerate mapping; CheckFlipX mirrors X and toggles it,
// CheckInvertFace toggles it again.
MFileConversion UpdateConversion(int axisX, int axisY, int axisZ, bool checkFlipX, bool checkInvertFace);

// What the option dialogs take and give back: the base's values. After the
// dialog, conversion holds UpdateConversion's result for them.
struct MFileOptionValues {
    float scale = 1.0f;
    // 0: the scale is a factor, 1: a divisor.
    int scaleMode = 0;
    int axisX = 1, axisY = 2, axisZ = 4;
    // The template asked for when the dialog opens; after it the selected
    // one, empty when none is.
    std::wstring templateName;
    bool checkFlipX = false;
    bool checkInvertFace = false;
    MFileConversion conversion;
};
