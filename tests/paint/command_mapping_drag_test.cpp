// The UV-mapping tool's drags on the handle in the front view: moving by a
// knob, turning by a knob or the ring, scaling, and how a drag ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tests/paint/mapping_tool_scene.h"

namespace {

constexpr float kMapPi = std::numbers::pi_v<float>;

// The first three entries of row r. The turn tests read row 0 as the projection's own X axis and
// row 1 as its Y axis.
MPoint MapRow(const ZRMatrix& m, int r)
{
    return MPoint{m(r, 0), m(r, 1), m(r, 2)};
}

ZRMatrix MapRotationOf(const ZRAngle& angle)
{
    ZRMatrix m;
    m.SetRotation(angle);
    return m;
}

// The result is unsigned, from 0 to 180, so a caller learns how far an axis turned but not which
// way. Neither vector may have zero length. The clamp matters when the two are almost parallel:
// rounding can bring the quotient slightly above 1, where acos gives NaN.
float MapDegreesBetween(const MPoint& a, const MPoint& b)
{
    const float c = a.Dot(b) / (a.Length() * b.Length());
    return std::acos(std::clamp(c, -1.0f, 1.0f)) * 180.0f / kMapPi;
}

class MappingDrag : public MappingToolTest {
protected:
    // The projection is moved off the origin after activation, so a handle wrongly placed at the
    // world origin would not be hit. Fields written directly need UpdateTransforms afterwards,
    // because the matrices derived from them do not follow by themselves.
    void SetUp() override
    {
        MappingToolTest::SetUp();
        tool.Activate(nullptr);
        material->projectionPosition = MPoint{20, -10, 0};
        material->UpdateTransforms();
    }
    // Modes count from 1 and their buttons follow one another from kButtonMove, so kModeRotate,
    // which is 2, clicks the button right after it.
    void SetMode(int mode) { Click(CommandMappingProcess::kButtonMove + mode - 1); }
    // Measured over 1000 units because PixelOf gives whole pixels: if they span 400 pixels, being
    // one pixel out changes the result of 2.5 by only a quarter of a percent.
    float UnitsPerPixel() const
    {
        return 1000.0f / float(scene.PixelOf(MPoint{1000, 0, 0}).x - scene.PixelOf(MPoint{0, 0, 0}).x);
    }
    // Press at p, then the pointer through steps pixels away from p.
    void Drag(MPixelPoint p, const std::vector<MPixelPoint>& steps)
    {
        // The steps are offsets from p, not from the step before. The button stays down at the
        // end, so a test can look at the drag in progress and must call Release itself.
        drag.Press(p);
        for (const MPixelPoint& d : steps)
            drag.Move(MPixelPoint{p.x + d.x, p.y + d.y});
    }
};

TEST_F(MappingDrag, AMoveFollowsTheKnobsAxisOrTheAxisButtonsAndTheGrid)
{
    struct Case {
        const char* name;
        int part, axis;
        uint8_t buttons[3];
        float grid;
        bool moves[3];
    };
    // The third case turns the X button off and still expects movement along X, as a knob's own
    // axis overrides the buttons. The centre knob has no axis of its own and obeys them.
    const Case cases[] = {
        {"X knob", 2, 0, {1, 1, 1}, 0.0f, {true, false, false}},
        {"Y knob", 4, 1, {1, 1, 1}, 0.0f, {false, true, false}},
        {"X knob ignores the buttons", 2, 0, {0, 1, 0}, 0.0f, {true, false, false}},
        {"centre, Y button off", 1, 0, {1, 0, 1}, 0.0f, {true, false, false}},
        {"centre, grid", 1, 0, {1, 1, 1}, 10.0f, {true, true, false}},
    };
    const float unit = UnitsPerPixel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has moved the projection, and the handle with it, so the position is put
        // back before the pixel to press is worked out.
        material->projectionPosition = MPoint{20, -10, 0};
        material->UpdateTransforms();
        const MPixelPoint at = c.part == 1 ? scene.PixelOf(material->projectionPosition) : PartPixel(c.part, c.axis);
        tool.option.axisX = c.buttons[0];
        tool.option.axisY = c.buttons[1];
        tool.option.axisZ = c.buttons[2];
        tool.option.gridAxes = c.grid > 0.0f ? 7 : 0;
        tool.option.gridSize = c.grid;
        Drag(at, {{11, -7}, {25, -16}, {40, -25}});
        EXPECT_EQ(tool.draggedPart, c.part);
        EXPECT_TRUE(tool.result.editPending);
        const MPoint d = material->projectionPosition - MPoint{20, -10, 0};
        // The last step is 40 pixels right and 25 up. Pixel rows count downwards, so -25 there
        // becomes +25 units of pixel size along Y. Z points along the view and gets nothing.
        const float want[3] = {40.0f * unit, 25.0f * unit, 0.0f};
        // A locked axis must match exactly, while a free one may be a pixel and a half out because
        // the points are rounded to whole pixels. With the grid, the displacement has to be a
        // whole multiple of 10; the start at 20 and -10 already lies on that grid.
        for (int a = 0; a < 3; ++a) {
            const float got = (&d.x)[a];
            if (!c.moves[a])
                EXPECT_EQ(got, 0.0f) << a;
            else if (c.grid > 0.0f)
                EXPECT_EQ(std::fmod(got, c.grid), 0.0f) << a << " " << got;
            else
                EXPECT_NEAR(got, want[a], 1.5f * unit) << a;
        }
        // Zero is also a multiple of the grid size, so without this check a grid case that never
        // moved would pass.
        EXPECT_NE(d, (MPoint{0, 0, 0}));
        ExpectMapMatricesRebuilt(*material);
        EXPECT_EQ(window->shownPosition, material->projectionPosition);
        // The release is at the last step's pixel, so it adds no movement. It turns the pending
        // edit into an undo level.
        drag.Release(MPixelPoint{at.x + 40, at.y - 25});
        EXPECT_TRUE(tool.result.updateUndo);
        EXPECT_FALSE(tool.result.editPending);
        EXPECT_EQ(tool.result.redrawMask, 15);
    }
}

TEST_F(MappingDrag, ShiftOnAnAxisKnobTurnsInWholeFifteenDegreesAboutTheProjectionsOwnAxis)
{
    SetAngle(ZRAngle(30, 0, 0));
    SetMode(CommandMappingProcess::kModeRotate);
    const ZRMatrix start = MapRotationOf(material->projectionAngle);
    const MPixelPoint knob = PartPixel(2, 0);
    tool.option.shiftKey = 1;
    drag.Press(knob);
    ASSERT_EQ(tool.draggedPart, 2);
    // Cleared so that the mask checked below comes from the move and not from the press.
    tool.result.Clear();
    // At half a degree a pixel, 29 pixels are 14.5 degrees, and with Shift the knob drops the part
    // below a full 15. Nothing turns, so the stored angle must be exactly the old one and no
    // redraw is asked for.
    drag.Move(MPixelPoint{knob.x - 29, knob.y});
    EXPECT_EQ(material->projectionAngle.head, 30.0f);
    EXPECT_EQ(material->projectionAngle.pitch, 0.0f);
    EXPECT_EQ(tool.result.redrawMask, 0);

    drag.Move(MPixelPoint{knob.x - 30, knob.y});
    ZRMatrix turned = MapRotationOf(material->projectionAngle);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(turned(0, c), start(0, c), 1e-5f) << "the own X axis stays";
    // Row 1 is measured because row 0 is the axis of the turn and stays put. 30 pixels are exactly
    // 15 degrees.
    EXPECT_NEAR(MapDegreesBetween(MapRow(turned, 1), MapRow(start, 1)), 15.0f, 1e-3f);
    EXPECT_EQ(tool.result.redrawMask, 16);
    ExpectMapMatricesRebuilt(*material);

    // 59 pixels make 29.5 degrees, still one step of 15, and 61 make 30.5, which is two. Both are
    // compared with the orientation at the press, so the steps must not add up on top of one
    // another.
    drag.Move(MPixelPoint{knob.x - 59, knob.y});
    turned = MapRotationOf(material->projectionAngle);
    EXPECT_NEAR(MapDegreesBetween(MapRow(turned, 1), MapRow(start, 1)), 15.0f, 1e-3f);
    drag.Move(MPixelPoint{knob.x - 61, knob.y});
    turned = MapRotationOf(material->projectionAngle);
    EXPECT_NEAR(MapDegreesBetween(MapRow(turned, 1), MapRow(start, 1)), 30.0f, 1e-3f);

    // Back within what the angles' round trip through a matrix keeps.
    drag.Move(knob);
    EXPECT_NEAR(material->projectionAngle.head, 30.0f, 0.05f);
    EXPECT_NEAR(material->projectionAngle.pitch, 0.0f, 0.05f);
    EXPECT_NEAR(material->projectionAngle.bank, 0.0f, 0.05f);

    // Without Shift each step turns half a degree a pixel.
    tool.option.shiftKey = 0;
    // Shift is let go in the middle of the drag and takes effect at the next move. 10 pixels from
    // the press give 5 degrees.
    drag.Move(MPixelPoint{knob.x - 10, knob.y});
    turned = MapRotationOf(material->projectionAngle);
    EXPECT_NEAR(MapDegreesBetween(MapRow(turned, 1), MapRow(start, 1)), 5.0f, 1e-3f);
}

TEST_F(MappingDrag, TheCentreKnobTakesOnlyTheAnglesOfTheAxisButtonsThatAreOn)
{
    SetAngle(ZRAngle(10, 20, 30));
    SetMode(CommandMappingProcess::kModeRotate);
    tool.option.axisX = 1;
    tool.option.axisY = tool.option.axisZ = 0;
    const MPixelPoint centre = PartPixel(1, 0);
    // The path runs both across and down, so the angles whose buttons are off would have movement
    // to take if the buttons were ignored. Pitch and bank are therefore compared exactly.
    Drag(centre, {{12, 9}, {30, 20}});
    ASSERT_EQ(tool.draggedPart, 1);
    EXPECT_NE(material->projectionAngle.head, 10.0f);
    EXPECT_EQ(material->projectionAngle.pitch, 20.0f);
    EXPECT_EQ(material->projectionAngle.bank, 30.0f);
    ExpectMapMatricesRebuilt(*material);
}

TEST_F(MappingDrag, TheRingTurnsAboutTheViewAxisByTheSweptAngleOrByNearestFifteenDegreesWithShift)
{
    SetMode(CommandMappingProcess::kModeRotate);
    const MPixelPoint press = PartPixel(16, 3);
    const MPixelPoint c = scene.PixelOf(material->projectionPosition);
    const float r = std::hypot(float(press.x - c.x), float(press.y - c.y));
    const float a0 = std::atan2(float(press.y - c.y), float(press.x - c.x));
    // Gives the pixel on the ring at a number of degrees from the press. Rounding to whole pixels
    // shifts the angle: on a radius of 60 it can be out by about two thirds of a degree, far more
    // than the tolerance below.
    auto at = [&](float degrees) {
        const float a = a0 + degrees * kMapPi / 180.0f;
        return MPixelPoint{c.x + int(std::lround(r * std::cos(a))), c.y + int(std::lround(r * std::sin(a)))};
    };
    // The angle the rounded pixel really stands at, which is what the tool sees. The cases without
    // Shift compare with this and not with the degrees asked for.
    auto swept = [&](MPixelPoint p) {
        return (std::atan2(float(p.y - c.y), float(p.x - c.x)) - a0) * 180.0f / kMapPi;
    };
    struct Case {
        bool shift;
        float degrees;
        float bank;
    };
    // The turn about the view axis of the front view is a pure bank.
    const Case cases[] = {{false, 20.0f, 0.0f}, {false, -35.0f, 0.0f}, {true, 5.0f, 0.0f},
                          {true, 20.0f, 15.0f}, {true, 25.0f, 30.0f},   {true, -50.0f, 45.0f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.degrees) + (k.shift ? " shift" : ""));
        SetAngle(ZRAngle(0, 0, 0));
        tool.option.shiftKey = k.shift;
        drag.Press(press);
        ASSERT_EQ(tool.draggedPart, 16);
        tool.result.Clear();
        const MPixelPoint p = at(k.degrees);
        // A stop halfway shows that the turn is counted from the press. For 25 degrees the stop at
        // 12.5 already rounds to 15, and the end must be 30 in total, not 15 plus another 30.
        drag.Move(at(k.degrees * 0.5f));
        drag.Move(p);
        const float want = k.shift ? k.bank : std::fabs(swept(p));
        EXPECT_NEAR(material->projectionAngle.head, 0.0f, 1e-3f);
        EXPECT_NEAR(material->projectionAngle.pitch, 0.0f, 1e-3f);
        EXPECT_NEAR(std::fabs(material->projectionAngle.bank), want, 2e-3f);
        // This is the 5 degree case: neither 2.5 nor 5 reaches the 7.5 where rounding would go up
        // to a step, so neither move may ask for a redraw.
        if (k.bank == 0.0f && k.shift) {
            EXPECT_EQ(tool.result.redrawMask, 0);
        }
        drag.Move(press);
        EXPECT_NEAR(material->projectionAngle.bank, 0.0f, 2e-3f);
        drag.Release(press);
    }
}

TEST_F(MappingDrag, ARingStepAboutACentreBehindTheCameraIsSkipped)
{
    scene.document->setCurrentView(0);
    tool.Activate(nullptr);
    SetMode(CommandMappingProcess::kModeRotate);
    MScene* s = scene.Scene();
    // Mirrors the rotation centre through the camera: with the camera at 100 and the centre at 0
    // on one axis, the point lies at 200, behind the viewer. The assertion below makes sure it
    // really has no place on the screen.
    const MPoint behind = s->GetCameraPos() * 2.0f - s->rotationCenter;
    MPoint unused;
    ASSERT_FALSE(s->WorldToScreen(behind, nullptr, &unused));
    material->projectionPosition = behind;
    SetAngle(ZRAngle(10, 20, 30));
    // A handle behind the camera has no pixel to press, so the state of a ring drag is set up by
    // hand. The pointer is well away from the press point, so there is movement that the step has
    // to ignore.
    tool.draggedPart = 16;
    tool.BeginDrag(behind);
    tool.view.pressPoint = tool.view.prevPoint = MPixelPoint{300, 200};
    tool.view.curPoint = MPixelPoint{340, 260};
    tool.result.Clear();
    tool.OnLeftButtonMove();
    EXPECT_EQ(material->projectionAngle.head, 10.0f);
    EXPECT_EQ(material->projectionAngle.pitch, 20.0f);
    EXPECT_EQ(material->projectionAngle.bank, 30.0f);
    EXPECT_EQ(tool.appliedAngle, 0.0f);
    EXPECT_EQ(tool.result.redrawMask, 0);
    // Skipping a step does not end the drag; the edit is still pending.
    EXPECT_TRUE(tool.result.editPending);
}

TEST_F(MappingDrag, ScalingByTheCentreKnobGivesOnePointZeroZeroFivePerPixelWhateverTheSteps)
{
    SetMode(CommandMappingProcess::kModeScale);
    material->projectionScale = MPoint{50, -80, 20};
    material->UpdateTransforms();
    const MPixelPoint centre = PartPixel(1, 0);
    int x = 0;
    std::vector<MPixelPoint> steps;
    // The running sums are 10, 30, 35, 65, 80, 81 and 100. Factors that multiply give 1.005 to the
    // 100th, about 1.647, however the way is divided, whereas adding 0.005 a pixel within each
    // step would depend on the division.
    for (int step : {10, 20, 5, 30, 15, 1, 19})
        steps.push_back(MPixelPoint{x += step, 0});
    Drag(centre, steps);
    ASSERT_EQ(tool.draggedPart, 1);
    const float f = std::pow(1.005f, 100.0f);
    EXPECT_NEAR(material->projectionScale.x / 50.0f, f, 1e-5f);
    EXPECT_NEAR(material->projectionScale.y / -80.0f, f, 1e-5f);
    EXPECT_NEAR(material->projectionScale.z / 20.0f, f, 1e-5f);
    EXPECT_LT(material->projectionScale.y, 0.0f);
    ExpectMapMatricesRebuilt(*material);
    EXPECT_EQ(tool.result.redrawMask, 16);
    EXPECT_EQ(window->shownSize, material->projectionScale);
    drag.Release(MPixelPoint{centre.x + 100, centre.y});
    EXPECT_TRUE(tool.result.updateUndo);

    // An axis knob scales its own component; up enlarges when the pointer
    // goes further up than sideways. An inverted component stays inverted.
    material->projectionScale = MPoint{-50, 80, 20};
    material->UpdateTransforms();
    const MPixelPoint knob = PartPixel(2, 0);
    // 20 up outweighs 3 sideways, so the factor is 1.005 to the 20th, about 1.105, and X goes from
    // -50 to about -55.2. The other two components must stay exactly as they were.
    Drag(knob, {{3, -20}});
    ASSERT_EQ(tool.draggedPart, 2);
    EXPECT_NEAR(material->projectionScale.x, -50.0f * std::pow(1.005f, 20.0f), 1e-3f);
    EXPECT_EQ(material->projectionScale.y, 80.0f);
    EXPECT_EQ(material->projectionScale.z, 20.0f);
}

TEST_F(MappingDrag, APressOnTheRotateRowSwitchesModeAndStartsNoDrag)
{
    const MPoint before = material->projectionPosition;
    MPoint c;
    // WorldToScreen measures from the middle of the view with Y upwards, so the pixel adds x to
    // centerX but subtracts y from centerY, and going down to row 1 means taking 26 away from y.
    scene.Scene()->WorldToScreen(material->projectionPosition, nullptr, &c);
    // The middle of row 1: its anchor is 26 pixels below row 0's.
    const MPixelPoint row{scene.Scene()->centerX + int(std::lround(c.x + 124.1f + 25.0f)),
                          scene.Scene()->centerY - int(std::lround(c.y + 60.1f - 26.0f - 7.5f))};
    drag.Press(row);
    EXPECT_EQ(tool.mode, CommandMappingProcess::kModeRotate);
    EXPECT_EQ(tool.draggedPart, 0);
    EXPECT_TRUE(Button(5)->GetDown());
    EXPECT_EQ(tool.result.redrawMask, 15);
    EXPECT_EQ(tool.result.axisMode, 5);
    // No part was taken by the press, so a move with the button still down must leave the
    // projection alone.
    drag.Move(MPixelPoint{row.x - 40, row.y + 10});
    EXPECT_EQ(material->projectionPosition, before);
    EXPECT_EQ(material->projectionAngle.head, 0.0f);
}

TEST_F(MappingDrag, HoverHighlightsThePartAndRedrawsOnlyOnChange)
{
    const MPixelPoint knob = PartPixel(2, 0);
    // PartPixel has already brought the hover onto the knob, which is why the mask is set here and
    // why hovering at the same pixel again asks for no redraw.
    EXPECT_EQ(tool.result.redrawMask, 16);
    tool.view.curPoint = knob;
    Call([&] { tool.OnMouseMove(); });
    EXPECT_EQ(tool.hoveredPart, 2);
    EXPECT_EQ(tool.result.redrawMask, 0);
    tool.view.curPoint = MPixelPoint{5, 5};
    Call([&] { tool.OnMouseMove(); });
    EXPECT_EQ(tool.hoveredPart, 0);
    EXPECT_EQ(tool.result.redrawMask, 16);

    // A face-UV material has nothing to hover or press.
    material->projectionType = MMaterial::kFaceUV;
    tool.view.curPoint = knob;
    Call([&] { tool.OnMouseMove(); });
    EXPECT_EQ(tool.hoveredPart, 0);
    drag.Press(knob);
    EXPECT_EQ(tool.draggedPart, 0);
    drag.Move(MPixelPoint{knob.x + 30, knob.y});
    EXPECT_EQ(material->projectionPosition, (MPoint{20, -10, 0}));
}

} // namespace
