/*
 * Pins the rules for drawing a view: the flags an object is drawn with, when it takes the unactive
 * colour, how setting colours convert, and where grid lines, axes and labels lie. The tests mostly
 * pass plain values and compare the result. gIniInfo is shared state that the point size check
 * changes, so SetUp puts the defaults back before each test.
 */
#include "render/view_contract.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/object.h"
#include "render/draw_flags.h"
#include "settings/settings_record.h"

namespace {

class ViewContractTest : public ::testing::Test {
protected:
    void SetUp() override { gIniInfo.SetDefaults(); }
};

TEST_F(ViewContractTest, ObjectFlagsFollowCurrentObjectRules)
{
    struct Case {
        int frame, index, current, expected;
    };
    // With kDrawFaceCurrent an object other than the current one loses kDrawFace; with
    // kDrawUncurrentHidden it gains kDrawSelectOnly. The current object keeps the frame's flags
    // unchanged.
    const Case cases[] = {
        {kDrawFace | kDrawFaceCurrent, 0, 0, kDrawFace | kDrawFaceCurrent},
        {kDrawFace | kDrawFaceCurrent, 1, 0, kDrawFaceCurrent},
        {kDrawEdge | kDrawUncurrentHidden, 1, 0, kDrawEdge | kDrawUncurrentHidden | kDrawSelectOnly},
        {kDrawEdge | kDrawUncurrentHidden, 0, 0, kDrawEdge | kDrawUncurrentHidden},
        // Both menu items: another object shows only its selection, no faces.
        {kDrawFace | kDrawEdge | kDrawFaceCurrent | kDrawUncurrentHidden, 2, 0,
         kDrawEdge | kDrawFaceCurrent | kDrawUncurrentHidden | kDrawSelectOnly},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameObjectFlags(c.frame, c.index, c.current), c.expected) << c.index;
}

TEST_F(ViewContractTest, ForcedBitsAreAddedBeforeSuppressedOnesAreCleared)
{
    MObject object;
    object.renderFlagsOn = kDrawOverwriteFace | kDrawEdge;
    object.renderFlagsOff = kDrawEdge | kDrawVertex;
    // Vertex and face come in, overwrite-face and edge are added, then edge and vertex are
    // cleared. Edge is in both masks, so clearing first would leave it set.
    EXPECT_EQ(ObjectDrawFlags(&object, kDrawVertex | kDrawFace), kDrawFace | kDrawOverwriteFace);
}

TEST_F(ViewContractTest, UnactiveColourOnlyForOtherStoredObjects)
{
    EXPECT_TRUE(UsesUnactiveColor(kDrawUncurrentDark, 1, 0));
    EXPECT_FALSE(UsesUnactiveColor(kDrawUncurrentDark, 0, 0));
    EXPECT_FALSE(UsesUnactiveColor(kDrawUncurrentDark, -1, 0)) << "temporary objects keep their colour";
    EXPECT_FALSE(UsesUnactiveColor(0, 1, 0));
}

TEST_F(ViewContractTest, SettingColoursConvert)
{
    // A setting colour holds red in its low byte, so 0x5A411E has red 0x1E and blue 0x5A. The
    // second argument becomes the top byte.
    EXPECT_EQ(SettingColorToARGB(0x5A411E, 0), 0x001E415Au);
    EXPECT_EQ(SettingColorToARGB(0x0000FF, 0xFF), 0xFFFF0000u);
    float rgb[3];
    SettingColorToFloat(0x00FF7F00, rgb);
    EXPECT_EQ(rgb[0], 0.0f);
    EXPECT_EQ(rgb[1], 127.0f / 255.0f);
    EXPECT_EQ(rgb[2], 1.0f);
}

std::vector<float> GridValues(float extent, float spacing)
{
    std::vector<float> values;
    ForEachGridValue(extent, spacing, [&](float a) { values.push_back(a); });
    return values;
}

TEST_F(ViewContractTest, GridValuesRunToTheExtent)
{
    const std::vector<float> values = GridValues(500.0f, 50.0f);
    ASSERT_EQ(values.size(), 11u);
    EXPECT_EQ(values.front(), 0.0f);
    EXPECT_EQ(values.back(), 500.0f);
    EXPECT_EQ(GridValues(100.0f, 30.0f).size(), 4u) << "0, 30, 60, 90";
}

TEST_F(ViewContractTest, UnusableSpacingDrawsNoGrid)
{
    // 0.01 is positive but would give some 50,000 values up to 500. NaN compares false with any
    // number, so a check for spacing <= 0 alone would let it through.
    for (float spacing : {0.0f, -50.0f, 1e-7f, 0.01f, __builtin_nanf("")})
        EXPECT_TRUE(GridValues(500.0f, spacing).empty()) << spacing;
    EXPECT_TRUE(GridValues(-1.0f, 50.0f).empty());
}

TEST_F(ViewContractTest, GridLinesOfAPlaneInDrawingOrder)
{
    std::vector<std::pair<MPoint, MPoint>> lines;
    ForEachGridLine(2, 10.0f, 10.0f, [&](const MPoint& a, const MPoint& b) { lines.emplace_back(a, b); });
    ASSERT_EQ(lines.size(), 8u) << "two values, four lines each; the lines through 0 twice";
    // ZX: u is z and v is x, in the plane y = 0.
    EXPECT_EQ(lines[4].first, (MPoint{-10.0f, 0.0f, 10.0f}));
    EXPECT_EQ(lines[4].second, (MPoint{10.0f, 0.0f, 10.0f}));
    EXPECT_EQ(lines[5].first, (MPoint{-10.0f, 0.0f, -10.0f}));
    EXPECT_EQ(lines[6].first, (MPoint{10.0f, 0.0f, -10.0f}));
    EXPECT_EQ(lines[6].second, (MPoint{10.0f, 0.0f, 10.0f}));
    EXPECT_EQ(GridPlanePoint(0, 1.0f, 2.0f), (MPoint{1.0f, 2.0f, 0.0f}));
    EXPECT_EQ(GridPlanePoint(1, 1.0f, 2.0f), (MPoint{0.0f, 1.0f, 2.0f}));
}

TEST_F(ViewContractTest, AxesAndLabelsAndPointSize)
{
    EXPECT_EQ(AxisEnd(1), (MPoint{0.0f, 600.0f, 0.0f}));
    EXPECT_EQ(AxisColor(2), 0xFF0000u);
    int pixel[2];
    // The x offset is added and the y offset subtracted, so a positive y moves the label up; 2.5
    // ends at 52, not 53.
    LabelPixel(50, 40, 2.5f, 3.5f, pixel);
    EXPECT_EQ(pixel[0], 52) << "half to even";
    EXPECT_EQ(pixel[1], 36);
    // Offsets this large do not fit an int, and converting them directly would be undefined; both
    // pixels must still come out positive.
    LabelPixel(0, 0, 1e30f, -1e30f, pixel);
    EXPECT_GT(pixel[0], 0);
    EXPECT_GT(pixel[1], 0);
    // The fraction is dropped, not rounded, and the size is not halved: 2.9 gives 2. A negative
    // size gives 0.
    for (auto [size, half] : {std::pair{2.5f, 2}, {2.9f, 2}, {0.5f, 0}, {-3.0f, 0}}) {
        gIniInfo.PointSize = size;
        EXPECT_EQ(PointHalfSize(), half) << size;
    }
}

} // namespace
