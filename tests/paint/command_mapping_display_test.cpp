// What the UV-mapping tool shows: the gizmo of each projection shape, the
// axis lines, the handle and the mode window.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/paint/mapping_tool_scene.h"

namespace {

// Every face slot has to hold a two-point line. A slot of another size is reported with its index
// and left out of the total, so the count at the caller is off as well.
int MapLineCount(const MObject* o)
{
    int lines = 0;
    for (int f = 0; f < o->faceSlots; ++f) {
        EXPECT_EQ(o->faces[f].numVertex, 2) << f;
        lines += o->faces[f].numVertex == 2;
    }
    return lines;
}

// The ASSERT leaves only this helper, so an index past the last vertex slot is reported without
// reading the array and the calling test goes on to its next point.
void ExpectMapPoint(const MObject* o, int v, const MPoint& want)
{
    ASSERT_LT(v, o->vertexSlots);
    const MPoint& p = o->vertices[v].pos;
    EXPECT_NEAR(p.x, want.x, 1e-4f) << v;
    EXPECT_NEAR(p.y, want.y, 1e-4f) << v;
    EXPECT_NEAR(p.z, want.z, 1e-4f) << v;
}

TEST(MappingGizmo, EachShapeHasItsPointsAndLinesThroughTheForwardMatrix)
{
    MDocument document;
    // Projection space (x, y, z) lands at (10 + 2x, 20 + 3y, 30 + 4z).
    ZRMatrix forward;
    // Scale and offset differ on each axis, so swapped axes, a dropped translation or a scale
    // applied after it would all move the points.
    forward.SetTransform(MPoint{2, 3, 4}, ZRAngle(), MPoint{10, 20, 30});
    struct Point {
        int vertex;
        MPoint projection;
    };
    struct Case {
        int kind, vertices, lines;
        std::vector<Point> points;
    };
    // Points are given in projection space before the matrix. On the cylinder the ring from vertex
    // 16 goes round in steps of pi/8: vertex 16 is at angle 0, and vertex 31, fifteen steps on, at
    // 15 pi/8.
    const Case cases[] = {
        {CommandMapCommonProcess::kGizmoFlat, 16, 12,
         {{0, {-1, 1, 0}}, {2, {1, -1, 0}}, {4, {0, 1, 0}}, {5, {-0.05f, 1.05f, 0}}, {15, {-0.95f, 0.05f, 0}}}},
        {CommandMapCommonProcess::kGizmoCylinder, 46, 48,
         {{0, {1, 1, 0}}, {4, {0, 1, 1}}, {16, {1, -1, 0}}, {31, {std::cos(15 * 3.14159265f / 8), -1,
                                                                   std::sin(15 * 3.14159265f / 8)}},
          {32, {-0.05f, 0.95f, 1}}, {40, {1, 0, 0}}, {45, {-1, 0.05f, 0.05f}}}},
        {CommandMapCommonProcess::kGizmoSphere, 94, 88,
         {{0, {0, 1, 0}}, {4, {1, 0, 0}}, {8, {0, -1, 0}}, {13, {0, 0, 1}}, {22, {-1, 0, 0}},
          {40, {0.70710678f, 0.70710678f, 0}}, {88, {0, 0, 1}}, {93, {0.05f, -0.05f, -1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        MObject* temp = document.createTemp("TempMappingProj", 1);
        ASSERT_NE(temp, nullptr);
        CommandMapCommonProcess::BuildProjectionGizmo(c.kind, temp, forward);
        EXPECT_EQ(temp->vertexSlots, c.vertices);
        EXPECT_EQ(MapLineCount(temp), c.lines);
        // The wanted position is worked out by hand and not through forward, which checks the
        // matrix too: flat vertex 0 at (-1, 1, 0) must land at (8, 23, 30).
        for (const Point& p : c.points)
            ExpectMapPoint(temp, p.vertex,
                           MPoint{10 + 2 * p.projection.x, 20 + 3 * p.projection.y, 30 + 4 * p.projection.z});
        EXPECT_EQ(temp->visible, 2);
        // Both bits must be set; other flags may be set as well without failing.
        EXPECT_EQ(temp->renderFlagsOn & 0x400002, 0x400002);
        document.deleteTempByType(1);
    }
}

using MappingDisplay = MappingToolTest;

TEST_F(MappingDisplay, AxisLinesAreATwentiethOfTheLargestSignedScaleAndFollowTheAngle)
{
    tool.Activate(nullptr);
    struct Case {
        MPoint scale;
        ZRAngle angle;
        float length;
    };
    // Each length is a tenth of the largest scale component, compared with its sign: 40 gives 4,
    // while of -10, -40 and -20 the largest is -10, giving -1 and lines that run against their
    // axes. The third case repeats the first under a rotation, which must turn the lines and leave
    // their length alone.
    const Case cases[] = {{{10, 40, 20}, ZRAngle(), 4.0f},
                          {{-10, -40, -20}, ZRAngle(), -1.0f},
                          {{10, 40, 20}, ZRAngle(90, 0, 0), 4.0f}};
    // Away from the origin, so lines that ignored the projection position would fail.
    material->projectionPosition = MPoint{5, 6, 7};
    for (const Case& c : cases) {
        material->projectionScale = c.scale;
        SetAngle(c.angle);
        int flags = 0;
        tool.PrepareDraw(&flags);
        ZRMatrix r;
        r.SetRotation(c.angle);
        const char* names[3] = {"TempMappingAxisX", "TempMappingAxisY", "TempMappingAxisZ"};
        for (int axis = 0; axis < 3; ++axis) {
            SCOPED_TRACE(names[axis]);
            const MObject* line = Doc()->findTemp(names[axis]);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->colorValid, 1);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(line->color[k], k == axis ? 1.0f : 0.0f);
            EXPECT_EQ(MapLineCount(line), 1);
            // Row axis of the rotation matrix is the direction that the unit axis turns into.
            const MPoint dir{r(axis, 0), r(axis, 1), r(axis, 2)};
            ExpectMapPoint(line, 0, material->projectionPosition);
            ExpectMapPoint(line, 1, material->projectionPosition + dir * c.length);
        }
    }
}

TEST_F(MappingDisplay, TheModeWindowHasThreeRowsBesideTheHandleTheCurrentOneYellow)
{
    tool.Activate(nullptr);
    material->projectionPosition = MPoint{-30, 15, 0};
    material->UpdateTransforms();
    const wchar_t* labels[3] = {L"Move", L"Rotate", L"Scale"};
    MPoint c;
    // The centre's screen position is the anchor from which the label offsets below are measured.
    scene.Scene()->WorldToScreen(material->projectionPosition, nullptr, &c);
    for (int mode = 1; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        tool.mode = mode;
        int flags = 0;
        tool.PrepareDraw(&flags);
        EXPECT_NE(Doc()->findTemp("TempMappingProj"), nullptr);
        EXPECT_NE(Doc()->findTemp("Handle"), nullptr);
        // The circle belongs to mode 2 alone. Since the modes run in order on one tool, mode 3
        // also proves that the circle of the draw before was removed.
        EXPECT_EQ(Doc()->findTemp("RotateCircle") != nullptr, mode == 2);
        const MObject* window = Doc()->findTemp("TempMappingWindow");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->visible, 14);
        EXPECT_EQ(window->renderFlagsOn & 0xC10006, 0xC10006);
        ASSERT_EQ(window->faceSlots, 3);
        // Still three on the second and third pass, so each draw replaces the labels instead of
        // adding to them.
        ASSERT_EQ(Doc()->stringObjects.GetCount(), 3);
        for (int k = 0; k < 3; ++k) {
            const MStringObject* label = Doc()->stringObjects[k];
            EXPECT_EQ(label->text, labels[k]);
            EXPECT_FLOAT_EQ(label->x, c.x + 124.1f);
            // Rows are 26 apart: offsets 60.1, 34.1 and 8.1 for Move, Rotate and Scale.
            EXPECT_FLOAT_EQ(label->y, c.y + 60.1f - 26.0f * float(k));
            const MMaterial* m = Doc()->getTempMaterial(window->faces[k].material);
            ASSERT_NE(m, nullptr);
            const bool yellow = m->color[0] == 1.0f && m->color[1] == 1.0f && m->color[2] == 0.0f;
            // Rows count from 0 and modes from 1, so mode 2 must colour row 1 and no other.
            EXPECT_EQ(yellow, k + 1 == mode) << k;
            // The row's top left corner on the screen.
            MPoint s;
            // The window's vertices are world points, so they are projected back before being
            // compared with the label. That round trip is why the tolerance is wider here than for
            // the label itself.
            scene.Scene()->WorldToScreen(window->vertices[window->faces[k].index[0]].pos, nullptr, &s);
            EXPECT_NEAR(s.x, label->x - 6.0f, 1e-2f);
            EXPECT_NEAR(s.y, label->y + 2.0f, 1e-2f);
        }
    }
}

TEST_F(MappingDisplay, AFaceUVMaterialShowsNothingButItsButtonStillFollows)
{
    tool.Activate(nullptr);
    int flags = 0;
    tool.PrepareDraw(&flags);
    ASSERT_NE(Doc()->findTemp("TempMappingProj"), nullptr);
    material->projectionType = MMaterial::kFaceUV;
    // The first draw left a full display, so this one has to remove it and not merely skip
    // building.
    tool.PrepareDraw(&flags);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(Doc()->getTemp(k), nullptr) << k;
    EXPECT_EQ(Doc()->stringObjects.GetCount(), 0);
    EXPECT_TRUE(Button(CommandMappingProcess::kButtonUV)->GetDown());

    // Nor does a document without a current material.
    material->projectionType = MMaterial::kCylindrical;
    // The type went back to cylindrical first, so only the missing material can account for the
    // empty display.
    Doc()->setCurrentMaterialIndex(-1);
    tool.PrepareDraw(&flags);
    EXPECT_EQ(Doc()->findTemp("TempMappingProj"), nullptr);
    EXPECT_EQ(Doc()->findTemp("Handle"), nullptr);
}

TEST_F(MappingDisplay, ACentreBehindThePerspectiveCameraGetsNoModeWindow)
{
    scene.document->setCurrentView(0);
    tool.Activate(nullptr);
    MScene* s = scene.Scene();
    // Mirrors the rotation centre through the camera, which puts the point as far behind the
    // camera as the centre lies in front: a camera at 100 looking at 0 gives 200.
    material->projectionPosition = s->GetCameraPos() * 2.0f - s->rotationCenter;
    material->UpdateTransforms();
    int flags = 0;
    tool.PrepareDraw(&flags);
    // Only the window and its labels depend on the centre being in view; the gizmo and handle are
    // still built.
    EXPECT_NE(Doc()->findTemp("TempMappingProj"), nullptr);
    EXPECT_NE(Doc()->findTemp("Handle"), nullptr);
    EXPECT_EQ(Doc()->findTemp("TempMappingWindow"), nullptr);
    EXPECT_EQ(Doc()->stringObjects.GetCount(), 0);

    // In front of it the window is there.
    material->projectionPosition = s->rotationCenter;
    material->UpdateTransforms();
    tool.PrepareDraw(&flags);
    EXPECT_NE(Doc()->findTemp("TempMappingWindow"), nullptr);
    EXPECT_EQ(Doc()->stringObjects.GetCount(), 3);
}

TEST_F(MappingDisplay, DeactivationTakesTheDisplayAwayAndRedraws)
{
    tool.Activate(nullptr);
    int flags = 0;
    tool.PrepareDraw(&flags);
    // The draw before this gives the deactivation something to take away; without it the checks
    // for an empty display would prove nothing.
    Call([&] { tool.Deactivate(); });
    EXPECT_EQ(Doc()->findTemp("TempMappingProj"), nullptr);
    EXPECT_EQ(Doc()->stringObjects.GetCount(), 0);
    EXPECT_EQ(tool.result.redrawMask, 15);
    EXPECT_EQ(tool.propertyDialog, nullptr);
}

} // namespace
