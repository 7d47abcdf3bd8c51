/*
 * Checks how Build turns the faces of an object into render triangles: which are cut at the near
 * plane, which are dropped, and what each corner carries. The scenes place corners by screen
 * position and view depth, so the expected pieces are known beforehand. Most tests build one
 * object against the clip box of the whole picture and then inspect the triangle list.
 */
#include "slrender/render_object.h"

#include <gtest/gtest.h>

#include "render_scenes.h"

using render_scenes::TestScene;

namespace {

// Spans the picture in x and y and the depths 0 to 1. Extend grows the box around each point, so
// it does not matter which corner has the larger y.
MBoundingBox ClipOf(const TestScene& s)
{
    MBoundingBox clip;
    clip.Extend(s.scene->PixelToScreen(0, 0, 0.0f));
    clip.Extend(s.scene->PixelToScreen(s.width - 1, s.height, 1.0f));
    return clip;
}

// The sign of the cross product of two successive edges gives the winding. For (-10, -10), (-10,
// 10), (10, 10) it is 0 x 0 - 20 x 20 = -400, which faces the viewer. Collinear corners give 0 and
// do not.
bool Facing(const MSLRenderTriangle& t)
{
    const MPoint* s = t.screenPoints;
    return (s[1].x - s[0].x) * (s[2].y - s[1].y) - (s[1].y - s[0].y) * (s[2].x - s[1].x) < 0.0f;
}

// One triangle face with the screen corners (-10, -10), (-10, 10), (10, 10)
// (or the other way round); corner k lies in front of the near plane when
// bit k of inFront is set, at view depth 500, else behind it at 100.
MSLRenderObject& BuildTriangle(TestScene& s, MSLRenderObject& r, int inFront, bool reversed = false,
                               bool collinear = false)
{
    MObject* o = s.AddObject();
    const float xs[3] = {-10, -10, 10};
    const float ys[3] = {-10, 10, collinear ? -10.0f : 10.0f};
    int v[3];
    for (int k = 0; k < 3; ++k) {
        // The collinear case puts the corners at x = -10, -5 and 0, all at y = -10.
        const float x = collinear ? -10.0f + 5.0f * float(k) : xs[k];
        // The shift binds before the mask, so inFront = 5 puts corners 0 and 2 at depth 500 and
        // corner 1 at 100.
        v[k] = o->AddVertex(s.WorldAt(x, collinear ? -10.0f : ys[k], inFront >> k & 1 ? 500.0f : 100.0f));
    }
    if (reversed)
        o->AddFace4(3, v[2], v[1], v[0], 0);
    else
        o->AddFace4(3, v[0], v[1], v[2], 0);
    o->faces[0].material = 4;
    EXPECT_TRUE(r.Build(s.scene, o, 7, ClipOf(s)));
    return r;
}

TEST(MSLRenderObject, TheInFrontMaskDecidesThePiecesOfATriangle)
{
    // One corner in front leaves a smaller triangle. Two leave a quad, which is split into two
    // pieces, so mask 3 expects 2. With none in front nothing remains, and with all three the
    // triangle stays whole.
    const size_t expected[8] = {0, 1, 1, 2, 1, 2, 2, 1};
    for (int mask = 0; mask < 8; ++mask) {
        TestScene s(false);
        MSLRenderObject r;
        BuildTriangle(s, r, mask);
        ASSERT_EQ(r.triangles.size(), expected[mask]) << mask;
        for (const MSLRenderTriangle* t : r.triangles) {
            EXPECT_TRUE(Facing(*t)) << mask;
            EXPECT_EQ(t->objectIndex, 7);
            EXPECT_EQ(t->faceIndex, 0);
            EXPECT_EQ(t->material, 4);
            for (int k = 0; k < 3; ++k) {
                // A corner is in front or a cut at exactly the near plane.
                const MPoint& v = t->viewPoints[k];
                EXPECT_TRUE(v.z == 500.0f || v.z == s.scene->nearZ) << mask;
                if (v.z == s.scene->nearZ) {
                    EXPECT_EQ(t->screenPoints[k].z, 0.0f);
                    EXPECT_EQ(t->invZ[k], 1.0f / s.scene->nearZ);
                }
            }
        }
        if (expected[mask] == 2) {
            // The second piece reuses the first one's cut point.
            EXPECT_TRUE(r.triangles[0]->viewPoints[2] == r.triangles[1]->viewPoints[1]);
        }
    }
}

TEST(MSLRenderObject, BackAndCollinearFacesAreDropped)
{
    // One, two and three corners in front, so that pieces made by a cut are tested for their
    // facing as well as whole triangles.
    for (int mask : {1, 3, 7}) {
        TestScene s(false);
        MSLRenderObject back;
        BuildTriangle(s, back, mask, true);
        EXPECT_TRUE(back.triangles.empty()) << mask;
    }
    TestScene s(false);
    MSLRenderObject line;
    BuildTriangle(s, line, 7, false, true);
    EXPECT_TRUE(line.triangles.empty());
}

TEST(MSLRenderObject, AQuadIsAFanAndOrthographicViewsAreNeverCut)
{
    TestScene s(true);
    // Corners at view depths that a perspective near plane would cut.
    MObject* o = s.AddQuad(-10, -10, 10, 10, 1.0f, 2);
    o->faces[0].hidden = 1;
    // A face with two corners has no area and adds nothing. The two triangles expected below all
    // come from the quad, although it is marked hidden.
    const int line = o->AddFace4(2, 0, 1, 0, 0);
    ASSERT_GE(line, 0);
    MSLRenderObject r;
    ASSERT_TRUE(r.Build(s.scene, o, 0, ClipOf(s)));
    ASSERT_EQ(r.triangles.size(), 2u);
    // Both triangles start at corner 0. The quad's vertices are the first in the object, so these
    // numbers serve as corner and vertex indexes alike.
    const int corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int i = 0; i < 2; ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(r.triangles[size_t(i)]->positions[k] == o->vertices[corners[i][k]].pos);
            EXPECT_EQ(r.triangles[size_t(i)]->uvs[k].x, o->faces[0].uv[corners[i][k]].u);
            EXPECT_EQ(r.triangles[size_t(i)]->invZ[k], 1.0f);
        }
    }
}

TEST(MSLRenderObject, FlatAndSmoothObjectsCarryTheirCornerNormals)
{
    TestScene s(false);
    MObject* sphere = render_scenes::AddSphere(s, s.WorldAt(0, 0, 1500), 300, 8, -1);
    // With shading 0 every corner must carry exactly the face normal; with shading 1 at least one
    // has to differ.
    for (const int shading : {0, 1}) {
        sphere->shading = uint8_t(shading);
        MSLRenderObject r;
        ASSERT_TRUE(r.Build(s.scene, sphere, 0, ClipOf(s)));
        ASSERT_FALSE(r.triangles.empty());
        bool differ = false;
        for (const MSLRenderTriangle* t : r.triangles) {
            const MPoint& face = sphere->faceNormals[t->faceIndex];
            for (int k = 0; k < 3; ++k)
                differ = differ || !(t->normals[k] == face);
        }
        EXPECT_EQ(differ, shading == 1);
    }
}

TEST(MSLRenderObject, ATriangleOutsideTheRectangleKeepsAnEmptyBox)
{
    TestScene s(true);
    MObject* o = s.AddQuad(100, 100, 120, 120, 10.0f, -1);
    MSLRenderObject r;
    ASSERT_TRUE(r.Build(s.scene, o, 0, ClipOf(s)));
    // Build keeps triangles that miss the clip rectangle, so being in the list does not prove that
    // a triangle has a valid box.
    ASSERT_EQ(r.triangles.size(), 2u);
    EXPECT_FALSE(r.triangles[0]->box.IsValid());
    EXPECT_EQ(r.triangles[0]->box.min.x, kBoxEmptyMin);
}

} // namespace
