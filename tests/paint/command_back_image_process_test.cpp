/*
 * Drives the tool that places pictures behind a view, using mouse positions in pane pixels, and
 * checks what it does to the scene and what it asks of its caller. A hit test turns a position
 * into a pick: a button, a picture with the part touched, or nothing. A press stores that pick
 * with the picture's start rectangle, each move derives the new rectangle from it, and the release
 * asks for undo. Hovering uses the same parts to choose the highlight, which PrepareDraw builds
 * along with the frames and the button boxes. Results are read from tool.result, from the scene
 * and from the document's temporary objects.
 */
#include "paint/command_back_image_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "foundation/debug_print.h"
#include "image/image_library_adapter.h"
#include "model/back_image.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "settings/settings_record.h"
#include "tests/tools/recording_option_panel.h"
#include "tests/tools/tool_scene.h"

namespace {

using Pick = BackImagePick;

const std::wstring kBackPicture = ZR_FIXTURES L"/paint/back_image_8x4.ppm";

class BackImageTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallImageLibrary();
        scene.Attach(tool);
        tool.optionPanel = &panel;
        // These settings are global and some tests change them, so each test starts by putting
        // back the same distances, 6 pixels for corners and 4 for edges.
        gIniInfo.SelectVertexDistance = 6.0f;
        gIniInfo.SelectLineDistance = 4.0f;
        gIniInfo.HighlightOver = true;
        SetDebugPrintSink([this](const wchar_t* text, int) { log.push_back(text); });
    }
    // The sink captures this fixture, so it has to go before the fixture and its log are
    // destroyed.
    void TearDown() override { SetDebugPrintSink({}); }

    MDocument* Doc() const { return scene.document.get(); }
    MScene* Scene() const { return scene.Scene(); }
    // Converts a pane pixel to plane coordinates by way of screen coordinates, the same space as
    // the placement of a picture.
    MPoint2 PlaneOf(int x, int y) const
    {
        const MPoint s = Scene()->PixelToScreen(x, y, 0.0f);
        const float screen[2] = {s.x, s.y};
        float plane[2];
        Scene()->ScreenToPlane2D(screen, plane);
        return {plane[0], plane[1]};
    }
    // A picture of w x h pixels covering the pane pixels from (left, top)
    // to (right, bottom).
    MBackImage* AddPicture(int left, int top, int right, int bottom, int w = 40, int h = 20)
    {
        auto* image = new MBackImage;
        image->imageWidth = w;
        image->imageHeight = h;
        // Pixel y runs down and plane y runs up, so the minimum comes from the left bottom pixel
        // and the maximum from the right top one. In the tests y0 is thus the lower edge on the
        // screen.
        const MPoint2 lo = PlaneOf(left, bottom), hi = PlaneOf(right, top);
        image->placement = MBoundingBox2(lo, hi);
        EXPECT_TRUE(Scene()->backImages.Add(image));
        return image;
    }
    Pick PickAt(int x, int y)
    {
        tool.view.curPoint = {x, y};
        Pick pick;
        tool.HitTest(&pick);
        return pick;
    }
    int HoverAt(int x, int y)
    {
        // Cleared first, so that the mask returned comes from this one move.
        tool.result.Clear();
        tool.view.curPoint = {x, y};
        tool.OnMouseMove();
        return tool.result.redrawMask;
    }
    void Drag(MPixelPoint from, std::vector<MPixelPoint> path, bool shift = false)
    {
        // Set on each call, so a drag without shift also undoes the state left by an earlier one.
        // The button stays down at the end: tests go on with drag.Move and finish with
        // drag.Release.
        tool.option.shiftKey = shift;
        drag.Press(from);
        for (MPixelPoint p : path)
            drag.Move(p);
    }

    ToolScene scene{2};
    CommandBackImageProcess tool;
    RecordingOptionPanel panel;
    // Bound to the tool, which therefore has to be declared before it.
    LeftDrag drag{tool};
    std::vector<std::wstring> log;
};

TEST_F(BackImageTool, ActivationClosesTheOptionPanelAndSetsTheButtons)
{
    // Opened beforehand, so that the closed panel below can come from the activation alone.
    panel.ShowPanel();
    tool.Activate(nullptr);
    EXPECT_FALSE(panel.shown);
    EXPECT_EQ(tool.result.redrawMask, 15);
    EXPECT_EQ(tool.result.axisMode, 0);
    EXPECT_EQ(tool.result.symmetryButton, 0);
    EXPECT_EQ(tool.result.cursor, -1);
    EXPECT_TRUE(tool.result.editPanel);
    EXPECT_EQ(tool.result.message, L"Ｌ：変形");
}

TEST_F(BackImageTool, HitTestTakesTheBoxesFirstThenCornersBeforeEdgesBeforeInside)
{
    // B covers the button boxes; A lies in the middle, x0 at pixel 200,
    // x1 at 300, y1 at the top pixel 100 and y0 at the bottom pixel 160.
    AddPicture(0, 0, 120, 40);
    AddPicture(200, 100, 300, 160);
    // The Load box takes x 6 to 59 and the X box 60 to 79, both with y 6 to 24. One pixel further,
    // at x 5, x 80 or y 25, the picture underneath gets the hit. Edges reach equally far to either
    // side: with a distance of 3.5, x 197 is 3 pixels outside the left edge and hits it, while 196
    // is 4 away and hits nothing.
    const struct {
        int x, y;
        float vertexDistance, lineDistance;
        int action, image, part;
    } cases[] = {
        {6, 6, 6, 4, Pick::kLoadButton, -1, 0},
        {59, 24, 6, 4, Pick::kLoadButton, -1, 0},
        {60, 24, 6, 4, Pick::kClearButton, -1, 0},
        {79, 6, 6, 4, Pick::kClearButton, -1, 0},
        {80, 10, 6, 4, Pick::kPicture, 0, Pick::kInside},
        {59, 25, 6, 4, Pick::kPicture, 0, Pick::kInside},
        {5, 10, 6, 4, Pick::kPicture, 0, Pick::kInside},
        {202, 158, 6, 4, Pick::kPicture, 1, Pick::kCornerX0Y0},
        {303, 162, 6, 4, Pick::kPicture, 1, Pick::kCornerX1Y0},
        {201, 101, 6, 4, Pick::kPicture, 1, Pick::kCornerX0Y1},
        {298, 102, 6, 4, Pick::kPicture, 1, Pick::kCornerX1Y1},
        {202, 130, 6, 4, Pick::kPicture, 1, Pick::kEdgeX0},
        {297, 130, 6, 4, Pick::kPicture, 1, Pick::kEdgeX1},
        {250, 158, 6, 4, Pick::kPicture, 1, Pick::kEdgeY0},
        {250, 103, 6, 4, Pick::kPicture, 1, Pick::kEdgeY1},
        {250, 130, 6, 4, Pick::kPicture, 1, Pick::kInside},
        {205, 130, 6, 4, Pick::kPicture, 1, Pick::kInside},
        {197, 130, 6, 3.5f, Pick::kPicture, 1, Pick::kEdgeX0},
        {196, 130, 6, 3.5f, Pick::kNothing, -1, 0},
        // The corner is 4.2 pixels away, the edge 3: the corner wins while
        // it lies within the vertex distance.
        {203, 157, 6, 4, Pick::kPicture, 1, Pick::kCornerX0Y0},
        {203, 157, 4, 4, Pick::kPicture, 1, Pick::kEdgeX0},
        {202, 130, 6, 1.5f, Pick::kPicture, 1, Pick::kInside},
        {194, 130, 6, 7, Pick::kPicture, 1, Pick::kEdgeX0},
    };
    for (const auto& c : cases) {
        // The hit test reads the distances from the global settings, so each row sets both before
        // picking.
        gIniInfo.SelectVertexDistance = c.vertexDistance;
        gIniInfo.SelectLineDistance = c.lineDistance;
        const Pick pick = PickAt(c.x, c.y);
        EXPECT_EQ(pick.action, c.action) << c.x << "," << c.y;
        EXPECT_EQ(pick.image, c.image) << c.x << "," << c.y;
        // The part has a meaning for pictures alone, so button and empty rows leave it unchecked.
        if (c.action == Pick::kPicture) {
            EXPECT_EQ(pick.part, c.part) << c.x << "," << c.y;
        }
    }
}

TEST_F(BackImageTool, OverlappingPicturesGoToTheLaterOneUnlessTheEarlierHasANearerCorner)
{
    MBackImage* first = AddPicture(200, 100, 300, 160);
    // A null entry takes up slot 1. The hit test has to pass over it and still report the later
    // picture by its slot, 2.
    Scene()->backImages.Add(nullptr);
    AddPicture(250, 120, 350, 200);
    // The first picture spans x 200 to 300 and y 100 to 160, the second x 250 to 350 and y 120 to
    // 200. Position (299, 158) is 2.2 pixels from a corner of the first, well within 6, but inside
    // the second, which is tried first and keeps it.
    const struct {
        int x, y;
        int image, part;
    } cases[] = {
        {280, 140, 2, Pick::kInside},
        // Near the first picture's (x1, y1) corner and outside the second.
        {301, 99, 0, Pick::kCornerX1Y1},
        // Near its (x1, y0) corner, but the second holds the pointer.
        {299, 158, 2, Pick::kInside},
        // Inside the first and at the second's (x0, y1) corner.
        {251, 121, 2, Pick::kCornerX0Y1},
    };
    for (const auto& c : cases) {
        const Pick pick = PickAt(c.x, c.y);
        EXPECT_EQ(pick.action, Pick::kPicture) << c.x << "," << c.y;
        EXPECT_EQ(pick.image, c.image) << c.x << "," << c.y;
        EXPECT_EQ(pick.part, c.part) << c.x << "," << c.y;
    }
    const Pick pick = PickAt(301, 99);
    // The pick carries a copy of the rectangle in the order min x, min y, max x, max y. Drags work
    // from this copy.
    EXPECT_EQ(pick.start[0], first->placement.min.x);
    EXPECT_EQ(pick.start[1], first->placement.min.y);
    EXPECT_EQ(pick.start[2], first->placement.max.x);
    EXPECT_EQ(pick.start[3], first->placement.max.y);
}

TEST_F(BackImageTool, EachDragWorksFromTheStartRectangleAndComesBackExactly)
{
    MBackImage* image = AddPicture(200, 100, 300, 160);
    const MBoundingBox2 start = image->placement;
    // 24 pixels right and 12 up, in plane units.
    const MPoint2 a = PlaneOf(0, 0), b = PlaneOf(24, -12);
    const float dx = b.x - a.x, dy = b.y - a.y;
    const struct {
        MPixelPoint press;
        int part;
        // Which of x0, y0, x1, y1 move.
        bool x0, y0, x1, y1;
    } cases[] = {
        {{250, 130}, Pick::kInside, true, true, true, true},
        {{201, 130}, Pick::kEdgeX0, true, false, false, false},
        {{299, 130}, Pick::kEdgeX1, false, false, true, false},
        {{250, 159}, Pick::kEdgeY0, false, true, false, false},
        {{250, 101}, Pick::kEdgeY1, false, false, false, true},
        {{201, 159}, Pick::kCornerX0Y0, true, true, false, false},
        {{299, 159}, Pick::kCornerX1Y0, false, true, true, false},
        {{201, 101}, Pick::kCornerX0Y1, true, false, false, true},
        {{299, 101}, Pick::kCornerX1Y1, false, false, true, true},
    };
    for (const auto& c : cases) {
        const MPixelPoint p = c.press;
        // The first two moves must leave no trace. If each move were added to the last rectangle,
        // the result would include their 50, 30 and 7, -40 as well as the final 24, -12.
        Drag(p, {{p.x + 50, p.y + 30}, {p.x + 7, p.y - 40}, {p.x + 24, p.y - 12}});
        ASSERT_EQ(tool.pressPick.part, c.part) << c.part;
        EXPECT_TRUE(tool.result.editPending);
        EXPECT_EQ(tool.result.redrawMask, 15);
        // A reference to the live placement, so the checks after the next move read the new values
        // through it.
        const MBoundingBox2& r = image->placement;
        EXPECT_NEAR(r.min.x, start.min.x + (c.x0 ? dx : 0.0f), 1e-4f) << c.part;
        EXPECT_NEAR(r.min.y, start.min.y + (c.y0 ? dy : 0.0f), 1e-4f) << c.part;
        EXPECT_NEAR(r.max.x, start.max.x + (c.x1 ? dx : 0.0f), 1e-4f) << c.part;
        EXPECT_NEAR(r.max.y, start.max.y + (c.y1 ? dy : 0.0f), 1e-4f) << c.part;

        // Back at the press position the shift is zero, and the start rectangle has to return bit
        // for bit, hence EXPECT_EQ here and a tolerance above. It also gives the next row the same
        // rectangle to start from.
        drag.Move(p);
        EXPECT_EQ(r.min.x, start.min.x) << c.part;
        EXPECT_EQ(r.min.y, start.min.y) << c.part;
        EXPECT_EQ(r.max.x, start.max.x) << c.part;
        EXPECT_EQ(r.max.y, start.max.y) << c.part;
        drag.Release(p);
        // The release asks for the undo step, and the message goes back to the one shown on
        // activation.
        EXPECT_TRUE(tool.result.updateUndo);
        EXPECT_EQ(tool.result.message, L"Ｌ：変形");
    }
}

TEST_F(BackImageTool, PressesShowTheTextOfThePartAndOnlyPictureDragsAskForUndo)
{
    AddPicture(200, 100, 300, 160);
    // Three kinds of part have their own text: the inside moves, an edge reshapes, and a corner
    // also offers the shift drag that keeps the proportions.
    const struct {
        MPixelPoint p;
        const wchar_t* message;
    } cases[] = {
        {{250, 130}, L"Ｌ：移動  Shift+Ｌ：縦または横方向のみの移動"},
        {{201, 130}, L"Ｌ：変形"},
        {{299, 101}, L"Ｌ：変形  Shift+Ｌ：等比変形"},
    };
    for (const auto& c : cases) {
        drag.Press(c.p);
        EXPECT_EQ(tool.result.message, c.message);
        drag.Release(c.p);
    }
    // This position is off the picture and off the boxes, so the pick is empty. The drag then
    // redraws nothing and the release asks for no undo step.
    drag.Press({400, 300});
    drag.Move({420, 310});
    EXPECT_EQ(tool.result.redrawMask, 0);
    drag.Release({420, 310});
    EXPECT_FALSE(tool.result.updateUndo);
}

TEST_F(BackImageTool, ShiftMovesAlongTheLargerAxisOnly)
{
    MBackImage* image = AddPicture(200, 100, 300, 160);
    const MBoundingBox2 start = image->placement;
    const MPoint2 origin = PlaneOf(0, 0);
    // 10 right and 3 up, then 3 right and 10 up.
    Drag({250, 130}, {{260, 127}}, true);
    // Ten pixels in plane units, used for x and y alike because the pane has the same scale on
    // both axes.
    const float ten = PlaneOf(10, 0).x - origin.x;
    EXPECT_NEAR(image->placement.min.x, start.min.x + ten, 1e-4f);
    EXPECT_NEAR(image->placement.max.x, start.max.x + ten, 1e-4f);
    EXPECT_EQ(image->placement.min.y, start.min.y);
    EXPECT_EQ(image->placement.max.y, start.max.y);
    // Measured from the press this is 3 right and 10 up, so y wins now. The axis is chosen anew on
    // each move, and x has to return exactly to its start although the move before had shifted it.
    drag.Move({253, 120});
    EXPECT_EQ(image->placement.min.x, start.min.x);
    EXPECT_EQ(image->placement.max.x, start.max.x);
    EXPECT_NEAR(image->placement.min.y, start.min.y + ten, 1e-4f);
    EXPECT_NEAR(image->placement.max.y, start.max.y + ten, 1e-4f);
}

TEST_F(BackImageTool, ShiftCornerKeepsTheAspectAboutTheOppositeCornerAlsoWhenFlipped)
{
    // 40 x 20 pixels shown 100 x 60: not in its own proportion to begin with.
    const struct {
        MPixelPoint press;
        // The fixed corner: min or max on each axis.
        bool fixedMaxX, fixedMaxY;
    } corners[] = {
        {{201, 159}, true, true},
        {{299, 159}, false, true},
        {{201, 101}, true, false},
        {{299, 101}, false, false},
    };
    // The picture is 100 x 60 pixels on the pane, so the long moves carry the pressed corner past
    // the fixed one. From (299, 101), 170 to the left ends at x 129, beyond the left edge at 200,
    // and 110 down ends at y 211, beyond the lower edge at 160.
    const MPixelPoint moves[] = {{30, 5}, {-5, -40}, {-170, 0}, {0, 110}, {-150, -130}, {160, 120}};
    for (const auto& corner : corners)
        for (const MPixelPoint& m : moves) {
            // Each combination needs the untouched rectangle, because the drag before has resized
            // the picture.
            Scene()->ClearBackImages();
            MBackImage* image = AddPicture(200, 100, 300, 160);
            const MBoundingBox2 start = image->placement;
            Drag(corner.press, {{corner.press.x + m.x, corner.press.y + m.y}}, true);
            const MBoundingBox2& r = image->placement;
            // The fixed corner is compared exactly: it has to keep its coordinates, not have them
            // computed again.
            EXPECT_EQ(corner.fixedMaxX ? r.max.x : r.min.x, corner.fixedMaxX ? start.max.x : start.min.x);
            EXPECT_EQ(corner.fixedMaxY ? r.max.y : r.min.y, corner.fixedMaxY ? start.max.y : start.min.y);
            // The plane size of one picture pixel on each axis, which must agree after the drag.
            // They start out different, as 100 / 40 = 2.5 and 60 / 20 = 3 pane pixels. A flipped
            // picture has its minimum above its maximum, hence fabs.
            const float sx = std::fabs((r.max.x - r.min.x) / 40.0f), sy = std::fabs((r.max.y - r.min.y) / 20.0f);
            EXPECT_NEAR(sx, sy, 1e-4f * std::max(sx, 1.0f)) << corner.press.x << "," << m.x << "," << m.y;
            drag.Release(corner.press);
        }
}

TEST_F(BackImageTool, ADragWhosePictureIsGoneChangesNothing)
{
    AddPicture(200, 100, 300, 160);
    drag.Press({250, 130});
    // The pick names the picture by its slot, and here the list has become empty under it. The
    // move has to check the slot against the count before it uses it.
    Scene()->ClearBackImages();
    drag.Move({270, 150});
    EXPECT_FALSE(tool.result.editPending);
    EXPECT_EQ(tool.result.redrawMask, 0);

    AddPicture(200, 100, 300, 160);
    drag.Press({250, 130});
    // In this second case the slot still exists but holds null, so checking the count is not
    // enough.
    delete Scene()->backImages[0];
    Scene()->backImages[0] = nullptr;
    drag.Move({270, 150});
    EXPECT_FALSE(tool.result.editPending);
}

TEST_F(BackImageTool, HoverRedrawsOnlyWhenTheHighlightedPartChanges)
{
    AddPicture(200, 100, 300, 160);
    // The first move onto a part asks for a redraw with 16. The move to (201, 159) stays at the
    // same corner and asks for nothing.
    EXPECT_EQ(HoverAt(202, 158), 16);
    EXPECT_EQ(tool.hoveredImage, 0);
    EXPECT_EQ(tool.hoveredCorner, 0);
    EXPECT_EQ(tool.hoveredEdge, -1);
    EXPECT_EQ(HoverAt(201, 159), 0);
    // Corners are numbered from (x0, y0) by way of (x1, y0) and (x1, y1) to (x0, y1), and edge k
    // joins corner k to the next one. Edge 0 is therefore y0, 1 is x1, 2 is y1 and 3 is x0. The
    // part that is not hovered is -1.
    const struct {
        int x, y, corner, edge;
    } parts[] = {{303, 162, 1, -1}, {298, 102, 2, -1}, {201, 101, 3, -1}, {250, 158, -1, 0},
                 {298, 130, -1, 1}, {250, 102, -1, 2}, {202, 130, -1, 3}};
    for (const auto& p : parts) {
        EXPECT_EQ(HoverAt(p.x, p.y), 16) << p.x << "," << p.y;
        EXPECT_EQ(tool.hoveredCorner, p.corner) << p.x << "," << p.y;
        EXPECT_EQ(tool.hoveredEdge, p.edge) << p.x << "," << p.y;
    }
    // From an edge to the inside the picture stays hovered and just the edge is dropped, which is
    // still a change to redraw.
    EXPECT_EQ(HoverAt(250, 130), 16);
    EXPECT_EQ(tool.hoveredImage, 0);
    EXPECT_EQ(tool.hoveredEdge, -1);
    EXPECT_EQ(HoverAt(260, 135), 0);
    EXPECT_EQ(HoverAt(500, 400), 16);
    EXPECT_EQ(tool.hoveredImage, -1);
    // Over the Load box no picture is hovered. As none was hovered before either, no redraw is
    // due.
    EXPECT_EQ(HoverAt(20, 10), 0);

    gIniInfo.HighlightOver = false;
    // Resets the hover by hand, so that a value other than -1 could come only from the moves
    // below.
    tool.hoveredImage = tool.hoveredCorner = tool.hoveredEdge = -1;
    for (const MPixelPoint p : {MPixelPoint{202, 158}, MPixelPoint{250, 130}, MPixelPoint{202, 130}}) {
        EXPECT_EQ(HoverAt(p.x, p.y), 0);
        EXPECT_EQ(tool.hoveredImage, -1);
    }
    int flags = 0;
    tool.PrepareDraw(&flags);
    EXPECT_EQ(Doc()->findTemp("Highlight"), nullptr);
}

TEST_F(BackImageTool, DrawingFramesEachPictureAndBuildsTheButtonWindow)
{
    // The same pixels are expected in two views, so the frames and boxes have to be placed through
    // the current view's own conversion.
    for (int pane : {2, 0}) {
        Doc()->setCurrentView(pane);
        Scene()->ClearBackImages();
        int flags = 0;
        // Drops the hover left by the pass before, whose pictures have just been cleared.
        tool.hoveredImage = -1;
        tool.PrepareDraw(&flags);
        const MObject* window = Doc()->findTemp("TempBkImgWindow");
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->faceSlots, 2);
        // Takes a zero third colour component as yellow. Face 0 is the Load box and face 1 the X
        // box. With no pictures neither is yellow, and once there are pictures the Load box alone
        // is.
        const auto yellow = [&](int face) { return Doc()->getTempMaterial(window->faces[face].material)->color[2] == 0; };
        EXPECT_FALSE(yellow(0));
        EXPECT_FALSE(yellow(1));

        AddPicture(200, 100, 300, 160);
        // The null entry gets no frame, and the next picture keeps its slot number in the name:
        // TempBkImg2, not TempBkImg1.
        Scene()->backImages.Add(nullptr);
        AddPicture(250, 120, 350, 200);
        tool.view.curPoint = {298, 102};
        tool.OnMouseMove();
        tool.PrepareDraw(&flags);
        EXPECT_EQ(Doc()->findTemp("TempBkImg1"), nullptr);
        const MObject* frame = Doc()->findTemp("TempBkImg2");
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->visible, 3);
        // Masked, so that further flags may be set without failing the test.
        EXPECT_EQ(frame->renderFlagsOn & 0x400003, 0x400003);
        ASSERT_EQ(frame->vertexSlots, 4);
        ASSERT_EQ(frame->faceSlots, 4);
        // The picture's corners in the hover numbering, from the lower left round to the upper
        // left. Each face is a line of two vertices, and the last one joins corner 3 back to
        // corner 0 to close the frame.
        const MPixelPoint corners[4] = {{250, 200}, {350, 200}, {350, 120}, {250, 120}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(scene.PixelOf(frame->vertices[k].pos), corners[k]) << pane << " " << k;
            EXPECT_NEAR(DepthOf(scene, frame->vertices[k].pos), 0.5f, 1e-4f) << pane << " " << k;
            EXPECT_EQ(frame->faces[k].numVertex, 2);
            EXPECT_EQ(frame->faces[k].index[0], k);
            EXPECT_EQ(frame->faces[k].index[1], (k + 1) % 4);
        }

        // The first picture's (x1, y1) corner is hovered.
        const MObject* highlight = Doc()->findTemp("Highlight");
        ASSERT_NE(highlight, nullptr);
        ASSERT_EQ(highlight->vertexSlots, 1);
        EXPECT_EQ(scene.PixelOf(highlight->vertices[0].pos), (MPixelPoint{300, 100}));

        // Looked up again, because the pointer taken before the second PrepareDraw may no longer
        // belong to the current drawing.
        window = Doc()->findTemp("TempBkImgWindow");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->visible, 14);
        EXPECT_EQ(window->renderFlagsOn & 0xC10006, 0xC10006);
        ASSERT_EQ(window->faceSlots, 2);
        EXPECT_TRUE(yellow(0));
        EXPECT_FALSE(yellow(1));
        // The boxes cover the pixels the hit test gives to the buttons,
        // from the top left corner on.
        const int corner[2][2] = {{6, 60}, {60, 79}};
        for (int f = 0; f < 2; ++f) {
            // Vertex 0 of each face is the top left corner and vertex 2 the bottom right. With
            // vertex 1 at the top right the order runs clockwise.
            const MFace& face = window->faces[f];
            ASSERT_EQ(face.numVertex, 4);
            const MPixelPoint topLeft = scene.PixelOf(window->vertices[face.index[0]].pos);
            const MPixelPoint bottomRight = scene.PixelOf(window->vertices[face.index[2]].pos);
            EXPECT_EQ(topLeft.x, corner[f][0]) << pane;
            EXPECT_EQ(topLeft.y, 6) << pane;
            EXPECT_EQ(bottomRight.x, corner[f][1]) << pane;
            EXPECT_EQ(bottomRight.y, 25) << pane;
            // Clockwise on the screen: the side the renderers fill.
            EXPECT_EQ(scene.PixelOf(window->vertices[face.index[1]].pos), (MPixelPoint{corner[f][1], 6})) << pane;
        }
        ASSERT_EQ(Doc()->stringObjects.GetCount(), 2);
        EXPECT_EQ(Doc()->stringObjects[0]->text, L"Load");
        // Text positions count from the centre of the pane with y upwards, so -320, 240 is its top
        // left corner. The X stands 54 further right than Load, the distance between the left
        // sides of the boxes, 60 - 6.
        EXPECT_FLOAT_EQ(Doc()->stringObjects[0]->x, -320.0f + 12.1f);
        EXPECT_FLOAT_EQ(Doc()->stringObjects[0]->y, 240.0f - 8.1f);
        EXPECT_EQ(Doc()->stringObjects[1]->text, L"X");
        EXPECT_FLOAT_EQ(Doc()->stringObjects[1]->x, -320.0f + 12.1f + 54.0f);

        // An edge is highlighted as its line.
        tool.view.curPoint = {202, 130};
        tool.OnMouseMove();
        tool.PrepareDraw(&flags);
        highlight = Doc()->findTemp("Highlight");
        ASSERT_NE(highlight, nullptr);
        ASSERT_EQ(highlight->vertexSlots, 2);
        // The left edge runs from corner 3 at the top to corner 0 at the bottom, the same
        // direction as in the frame.
        EXPECT_EQ(scene.PixelOf(highlight->vertices[0].pos), (MPixelPoint{200, 100}));
        EXPECT_EQ(scene.PixelOf(highlight->vertices[1].pos), (MPixelPoint{200, 160}));
    }
}

TEST_F(BackImageTool, LoadReplacesThePressedViewsPicturesAndXRemovesThem)
{
    AddPicture(200, 100, 300, 160);
    AddPicture(250, 120, 350, 200);
    // The answer switches the current view while the press is still being handled. The tool has to
    // remember the view that was pressed, put the picture there and make it current again;
    // otherwise the picture would land in scene 0.
    tool.openDialog.Install([this](const std::wstring&) -> std::optional<std::wstring> {
        // Other panes draw while the dialog is up.
        Doc()->setCurrentView(0);
        return kBackPicture;
    });
    drag.Press({6, 6});
    EXPECT_EQ(Doc()->currentView, 2);
    EXPECT_EQ(tool.result.redrawMask, 16);
    // One picture is left where there were two: a load replaces the whole list and does not add to
    // it.
    ASSERT_EQ(Scene()->backImages.GetCount(), 1);
    const MBackImage* loaded = Scene()->backImages[0];
    EXPECT_EQ(loaded->imageFile, kBackPicture);
    EXPECT_EQ(loaded->imageWidth, 8);
    EXPECT_EQ(loaded->imageHeight, 4);
    EXPECT_NE(loaded->bitmap, nullptr);
    EXPECT_EQ(Doc()->scenes[0]->backImages.GetCount(), 0);
    EXPECT_TRUE(log.empty());

    drag.Press({60, 24});
    EXPECT_EQ(tool.result.redrawMask, 16);
    EXPECT_EQ(Scene()->backImages.GetCount(), 0);
    // With no pictures left, X has nothing to remove and asks for no redraw.
    drag.Press({79, 6});
    EXPECT_EQ(tool.result.redrawMask, 0);
}

TEST_F(BackImageTool, ALoadThatFailsOrIsCancelledKeepsTheViewsPictures)
{
    MBackImage* first = AddPicture(200, 100, 300, 160);
    MBackImage* second = AddPicture(250, 120, 350, 200);
    const std::wstring missing = ZR_FIXTURES L"/paint/no_such_picture.ppm";
    const std::wstring notAPicture = ZR_FIXTURES L"/paint/back_image_truncated.ppm";
    // The three answers are a cancelled dialog, a file that does not exist and a file that is cut
    // short.
    for (const std::optional<std::wstring>& answer :
         {std::optional<std::wstring>(), std::optional<std::wstring>(missing), std::optional<std::wstring>(notAPicture)}) {
        log.clear();
        // Captures the answer by reference, which holds because the press below runs the dialog
        // within the same pass of the loop.
        tool.openDialog.Install([&](const std::wstring&) { return answer; });
        drag.Press({30, 15});
        EXPECT_EQ(tool.result.redrawMask, 0);
        ASSERT_EQ(Scene()->backImages.GetCount(), 2);
        // The same objects, not equal copies: the old pictures may be removed only after the new
        // one has been read successfully.
        EXPECT_EQ(Scene()->backImages[0], first);
        EXPECT_EQ(Scene()->backImages[1], second);
        if (!answer) {
            // Cancelling is no error and logs nothing. A failed load has to name both the function
            // and the chosen path in a single line.
            EXPECT_TRUE(log.empty());
        } else {
            const bool named = std::any_of(log.begin(), log.end(), [&](const std::wstring& line) {
                return line.find(L"CommandBackImageProcess::OnLeftButtonDown()") != std::wstring::npos &&
                       line.find(*answer) != std::wstring::npos;
            });
            EXPECT_TRUE(named) << *answer;
        }
    }
}

} // namespace
