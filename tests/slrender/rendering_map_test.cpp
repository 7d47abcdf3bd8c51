/*
 * Builds rendering maps from small documents and checks which triangles land in which row cells. A
 * map is built from the document and a clip box made by FrameClip; its objects hold the triangles
 * made, while its cells list those filed by row, so the two can differ. Other cases cover what a
 * build does to the document, how it fails when memory runs out, and the toon shading callback.
 */
#include "slrender/rendering_map.h"

#include <gtest/gtest.h>

#include "platform/memory.h"
#include "render_scenes.h"
#include "slrender/render_object.h"
#include "slrender/renderer.h"

using render_scenes::TestScene;

namespace {

MBoundingBox FrameClip(const TestScene& s)
{
    MBoundingBox clip;
    clip.Extend(s.scene->PixelToScreen(0, 0, 0.0f));
    // The pixel row is the height itself, one past the last: 24 - 48 = -24 is the lowest map row
    // expected below. Depths 0 and 1 close the box in z.
    clip.Extend(s.scene->PixelToScreen(s.width - 1, s.height, 1.0f));
    return clip;
}

// Counts the triangles that were built, whether or not a cell holds them.
size_t TriangleCount(const MSLRenderingMap& map)
{
    size_t n = 0;
    for (const MSLRenderObject* o : map.objects)
        n += o->triangles.size();
    return n;
}

TEST(MSLRenderingMap, RowsRoundHalvesAwayFromZero)
{
    const struct {
        float y;
        int32_t row;
    } cases[] = {{2.5f, 3}, {-2.5f, -3}, {0.49f, 0}, {-0.4f, 0}, {3.4f, 3}, {7.6f, 8}, {-0.5f, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundRow(c.y), c.row) << c.y;
}

TEST(MSLRenderingMap, ATriangleIsFiledUnderEveryRowItsBoxTouches)
{
    // The ends are rounded as RoundRow does: 3.4 to 7.6 fills rows 3 to 8, and -2.5 to -0.4 fills
    // rows -3 to 0.
    const struct {
        float y0, y1;
        int first, last;
    } cases[] = {{3.4f, 7.6f, 3, 8}, {-2.5f, -0.4f, -3, 0}};
    for (const auto& c : cases) {
        TestScene s(true);
        MObject* o = s.AddObject();
        const int a = o->AddVertex(s.WorldAt(-3, c.y0, 10));
        const int b = o->AddVertex(s.WorldAt(0, c.y1, 10));
        const int d = o->AddVertex(s.WorldAt(3, c.y0, 10));
        o->AddFace4(3, a, b, d, 0);
        MSLRenderingMap map;
        ASSERT_TRUE(map.Build(&s.doc, FrameClip(s)));
        ASSERT_EQ(TriangleCount(map), 1u);
        EXPECT_EQ(map.y0, -24);
        EXPECT_EQ(map.y1, 24);
        EXPECT_EQ(map.columns, 1);
        for (int r = map.y0; r <= map.y1; ++r) {
            // With a single column x plays no part, so even 123, far outside the frame, finds the
            // cell.
            MSLRenderingMapItemArray* cell = map.GetItemArray(MPoint{123.0f, float(r), 0.0f});
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->size(), r >= c.first && r <= c.last ? 1u : 0u) << r;
        }
        // These round to rows -25 and 25, just past either end of the map.
        EXPECT_EQ(map.GetItemArray(MPoint{0.0f, -24.6f, 0.0f}), nullptr);
        EXPECT_EQ(map.GetItemArray(MPoint{0.0f, 24.5f, 0.0f}), nullptr);
    }
}

TEST(MSLRenderingMap, HiddenObjectsAndTrianglesOutsideTheClipAreNotFiled)
{
    TestScene s(true);
    MObject* hidden = s.AddQuad(-5, -5, 5, 5, 10, -1);
    hidden->visible = 0;
    s.AddQuad(100, -5, 120, 5, 10, -1);
    s.AddQuad(-5, -5, 5, 5, 40000, -1);
    MSLRenderingMap map;
    ASSERT_TRUE(map.Build(&s.doc, FrameClip(s)));
    // Outside in x and beyond depth 1: built, but in no cell.
    ASSERT_EQ(map.objects.size(), 2u);
    EXPECT_EQ(map.objects[0]->objectIndex, 2);
    for (const MSLRenderingMapItemArray& cell : map.cells)
        EXPECT_TRUE(cell.empty());
}

TEST(MSLRenderingMap, AMirrorIsRenderedWholeWhileTheDocumentKeepsIt)
{
    TestScene s(true);
    // The world x under the screen centre must be about 0, so that mirroring in x puts the copy at
    // -15.5 to -5.5, still in the frame. Two quads make the four triangles counted below.
    const float x = s.scene->ViewToWorld(MPoint{}).x;
    ASSERT_NEAR(x, 0.0f, 1e-3);
    MObject* o = s.AddQuad(5.5f, -5.5f, 15.5f, 5.5f, 10, -1);
    o->SetMirrorType(1);
    o->SetMirrorAxisX(true);
    MSLRenderingMap map;
    ASSERT_TRUE(map.Build(&s.doc, FrameClip(s)));
    EXPECT_EQ(TriangleCount(map), 4u);
    EXPECT_EQ(o->liveFaceCount, 1);
    EXPECT_EQ(o->mirrorType, 1);
}

TEST(MSLRenderingMap, AFrozenCopyThatStopsHalfWayFailsTheBuild)
{
    // Every allocation count: the build either fails or holds both halves.
    bool failed = false;
    // Each round lets one more allocation succeed and fails those after it, until a build gets
    // through. A build that reports success with only half the mirror would show fewer than 4
    // triangles. The limit of 10000 ends the loop if no build ever succeeds.
    for (long n = 0;; ++n) {
        TestScene s(true);
        MObject* o = s.AddQuad(5.5f, -5.5f, 15.5f, 5.5f, 10, -1);
        o->SetMirrorType(1);
        o->SetMirrorAxisX(true);
        MSLRenderingMap map;
        FailAllocationsAfter(n, 1 << 20);
        const bool built = map.Build(&s.doc, FrameClip(s));
        StopFailingAllocations();
        if (built) {
            EXPECT_EQ(TriangleCount(map), 4u) << n;
            break;
        }
        failed = true;
        ASSERT_LT(n, 10000);
    }
    EXPECT_TRUE(failed);
}

TEST(MSLRenderingMap, MaterialProjectionsRewriteTheDocumentsUVs)
{
    TestScene s(true);
    const int m = s.AddMaterial(1, 1, 1);
    MMaterial* material = s.doc.getMaterial(m, false);
    material->projectionType = MMaterial::kPlanar;
    // Called after the projection type is set and before the build that uses it.
    material->UpdateTransforms();
    MObject* o = s.AddQuad(-5, -5, 5, 5, 10, m, nullptr, 7.0f);
    MSLRenderingMap map;
    ASSERT_TRUE(map.Build(&s.doc, FrameClip(s)));
    // The quad started with 7 in both of these coordinates, so a change proves that the document's
    // own face was rewritten, not a copy.
    EXPECT_NE(o->faces[0].uv[0].v, 7.0f);
    EXPECT_NE(o->faces[0].uv[2].u, 7.0f);
}

TEST(MSLRenderingMap, TheToonCallbackMakesTwoLevels)
{
    TestScene s(false);
    MSLRenderer renderer(&s.doc);
    // With toon on, 0.75 rises to 1 while 0.5 and 0.2 both become 0.5. Zero and negative values
    // pass through, as does everything with toon off.
    const struct {
        float in, toon;
    } cases[] = {{0.75f, 1.0f}, {0.5f, 0.5f}, {0.2f, 0.5f}, {0.0f, 0.0f}, {-0.3f, -0.3f}};
    for (const auto& c : cases) {
        for (const bool toon : {false, true}) {
            renderer.toon = toon;
            float value = c.in;
            EXPECT_TRUE(ToonShadingCallback(&value, &renderer));
            EXPECT_EQ(value, toon ? c.toon : c.in) << c.in;
        }
    }
}

} // namespace
