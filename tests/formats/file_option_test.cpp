/*
 * Checks the axis, template and scale helpers that file options are built on. Directions are
 * numbers from 0 to 5, which are parsed from words, packed three to an int, and turned by
 * UpdateConversion into three row vectors and a face flip. Template files supply named sets of
 * such packed axes. The scale tests split a factor into a mantissa and a power of ten and put it
 * together again.
 */
#include "formats/file_option.h"

#include <gtest/gtest.h>

#include "../formats/import/import_test_support.h"

namespace {

// One row of the conversion table: three direction numbers and two checks go in, three row vectors
// and the face flip come out.
struct ConversionCase {
    const char* what;
    int x, y, z;
    bool flipX, invertFace;
    MPoint rowX, rowY, rowZ;
    bool flipFaces;
};

TEST(FileOptionTest, UpdateConversionRowsAndFaceFlip)
{
    // In these rows flipFaces is true when the determinant of the three rows is zero or negative,
    // and the invert check then toggles it. "initial" has determinant -1 and flips. Flip X negates
    // rowX, which makes it 1, so the flip goes away. Two axes along one line give 0 and flip.
    const ConversionCase cases[] = {
        {"initial", 1, 2, 4, false, false, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, true},
        {"initial, flip X", 1, 2, 4, true, false, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, false},
        {"identity", 0, 2, 4, false, false, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, false},
        {"identity, invert face", 0, 2, 4, false, true, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, true},
        {"flip X and invert face cancel", 1, 2, 4, true, true, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, true},
        {"z up right-handed", 0, 4, 3, false, false, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, false},
        {"lightwave", 1, 2, 5, true, false, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, true},
        {"same direction twice", 0, 0, 4, false, false, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}, true},
        {"opposite directions", 0, 1, 4, false, false, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, true},
        {"z along x", 0, 2, 0, false, false, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, true},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.what);
        const MFileConversion r = UpdateConversion(c.x, c.y, c.z, c.flipX, c.invertFace);
        EXPECT_EQ(r.rowX, c.rowX);
        EXPECT_EQ(r.rowY, c.rowY);
        EXPECT_EQ(r.rowZ, c.rowZ);
        EXPECT_EQ(r.flipFaces, c.flipFaces);
    }
}

TEST(FileOptionTest, DirectionWordsAndPacking)
{
    EXPECT_EQ(ParseAxisDirection("BACK"), 5);
    EXPECT_EQ(ParseAxisDirection("Front"), 4);
    // An unknown word gives 0, the same number as "left".
    EXPECT_EQ(ParseAxisDirection("sideways"), 0);
    const char* names[kAxisDirectionCount] = {"left", "right", "up", "down", "front", "back"};
    for (int i = 0; i < kAxisDirectionCount; ++i) {
        EXPECT_EQ(ParseAxisDirection(names[i]), i);
        // Opposite directions are neighbours, the even number first, so changing the lowest bit
        // finds the partner: 4 (front) and 5 (back) swap.
        EXPECT_EQ(AxisDirectionVector(i ^ 1), -AxisDirectionVector(i));
    }
    int x, y, z;
    // Three different directions, so that a mix-up of two axes would show.
    UnpackAxes(PackAxes(3, 5, 1), x, y, z);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 5);
    EXPECT_EQ(z, 1);
}

TEST(FileOptionTest, TemplateLines)
{
    ImportTempFolder folder;
    // The lines end in CR LF, LF and a lone CR in turn, and all three must split lines. A usable
    // line has seven tokens: a name, then an axis letter and a word three times.
    const std::wstring path = folder.Write("AxisInfo.txt",
                                           "LightWave3D  x right y up z back\r\n"
                                           "Upper x RIGHT y UP z FRONT\n"
                                           "Short x right y up z\r\n"
                                           "\r\n"
                                           "Odd x left y sky z front\r"
                                           "LightWave3D x left y up z front\n");
    const std::vector<MAxisTemplate> t = ReadAxisTemplateFile(path);
    // Six lines go in; the short one and the blank one drop out.
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].name, L"LightWave3D");
    EXPECT_EQ(t[0].packed, PackAxes(1, 2, 5));
    EXPECT_EQ(t[1].packed, PackAxes(1, 2, 4));  // capitals read as lower case
    EXPECT_EQ(t[2].name, L"Odd");                // the six-token line is skipped
    EXPECT_EQ(t[2].packed, PackAxes(0, 0, 4));   // an unknown word is left
    EXPECT_EQ(FindAxisTemplate(t, L"lightwave3d"), 0);  // duplicates stay; the first wins
    EXPECT_EQ(FindAxisTemplate(t, L"Missing"), -1);
    // A file that does not exist gives an empty list.
    EXPECT_TRUE(ReadAxisTemplateFile(folder.WideFile("none.txt")).empty());
}

TEST(FileOptionTest, ShippedTemplatesHaveTheImportDefaults)
{
    const std::vector<MAxisTemplate> t =
        ReadAxisTemplateFile(ImportTempFolder::Wide(ZR_SOURCE_DIR "/data/AxisInfo.txt"));
    const struct {
        const wchar_t* name;
        int packed;
    } wanted[] = {{L"trueSpace", PackAxes(0, 4, 2)},
                  {L"LightWave3D", PackAxes(1, 2, 5)},
                  {L"\u516d\u89d2\u5927\u738b", PackAxes(1, 5, 2)},
                  {L"DoGA CGA System", PackAxes(4, 1, 2)}};
    for (const auto& w : wanted) {
        const int i = FindAxisTemplate(t, w.name);
        // FindAxisTemplate returns -1 for a missing name, which must not reach the index below.
        ASSERT_GE(i, 0);
        EXPECT_EQ(t[i].packed, w.packed);
    }
}

TEST(FileOptionTest, ScaleEditsTable)
{
    // In mode 0 the scale is mantissa times ten to the digit: 250 is 2.5 and 2. In mode 1 the
    // edits hold the reciprocal: 2000 becomes 0.0005, shown as 0.5 and -3. The mantissa is rounded
    // to three decimals, so 1.2345 comes back as 1.235.
    const struct {
        float value;
        int mode;
        double mantissa, digit;
        float back;
    } cases[] = {
        {250.0f, 0, 2.5, 2.0, 250.0f},   {0.005f, 0, 0.5, -2.0, 0.005f},
        {5.0f, 0, 5.0, 0.0, 5.0f},       {0.1f, 1, 10.0, 0.0, 0.1f},
        {100.0f, 0, 1.0, 2.0, 100.0f},   {0.01f, 0, 1.0, -2.0, 0.01f},
        {1.2345f, 0, 1.235, 0.0, 1.235f}, {2000.0f, 1, 0.5, -3.0, 2000.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        MScaleEdits edits;
        SetFileOptionScale(edits, c.value, c.mode);
        EXPECT_DOUBLE_EQ(edits.mantissa, c.mantissa);
        EXPECT_DOUBLE_EQ(edits.digit, c.digit);
        EXPECT_FLOAT_EQ(GetFileOptionScale(edits, c.mode), c.back);
    }
    // 5 after 250 drops the power of ten again.
    MScaleEdits edits;
    // The same edits are used twice on purpose. A digit of 2 left from the 250 would make the 5
    // read back as 500.
    SetFileOptionScale(edits, 250.0f, 0);
    SetFileOptionScale(edits, 5.0f, 0);
    EXPECT_DOUBLE_EQ(edits.digit, 0.0);
    EXPECT_DOUBLE_EQ(edits.mantissa, 5.0);
    // No scale to show for zero, negative or infinite values.
    for (float bad : {0.0f, -3.0f, 1.0f / 0.0f}) {
        SetFileOptionScale(edits, bad, 0);
        EXPECT_DOUBLE_EQ(edits.mantissa, 5.0);
    }
}

} // namespace
