/*
 * Renders small documents through RendZRR::Render into a captured frame and checks the result,
 * either byte for byte against a reference drawn with direct zrr calls or at chosen pixels. The
 * fixture holds the document, its scene and the debug log, and its Draw helper is the usual way
 * into the renderer. A reference is drawn between BeginReference and EndReference and has to make
 * the same state changes and triangles in the same order as the renderer. Settings come from the
 * global gIniInfo, which SetUp resets because tests change it freely.
 */
#include "render/software/zrr_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/color.h"
#include "foundation/debug_print.h"
#include "foundation/thread_pool.h"
#include "image/dib_stream.h"
#include "image/image_library_adapter.h"
#include "image/text_bitmap.h"
#include "model/back_image.h"
#include "model/blob.h"
#include "model/document.h"
#include "model/mapping.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "platform/memory.h"
#include "render/draw_flags.h"
#include "render/software/zrr_lighting.h"
#include "render/view_contract.h"
#include "settings/settings_record.h"
#include "zrr_test_frame.h"

namespace {

// A pane this small keeps whole-frame comparisons cheap. Its centre is pixel (20, 15), so shapes
// reach at most 20 pixels sideways and 15 up or down before they leave it.
constexpr int kW = 40, kH = 30;
// Settings keep red in the lowest byte, whereas CapturedFrame::Rgb has it in the highest, so this
// same colour reads back as 0x1E415A in the checks below.
const uint32_t kBackground = 0x5A411E; // the default, as a setting

class ZrrRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gIniInfo.SetDefaults();
        InstallImageLibrary();
        scene = UseFrontView(doc, kW, kH);
        // The sink keeps a pointer to the fixture and appends to its log, so it must not outlive
        // the test; TearDown replaces it with an empty one.
        SetDebugPrintSink([this](const wchar_t* text, int quiet) { log.emplace_back(text, quiet); });
    }
    void TearDown() override
    {
        // Allocations work again before anything else is torn down. The sink goes here too,
        // because log is declared after doc and so is destroyed before it, and a message from the
        // document's destructor would otherwise reach a dead vector.
        StopFailingAllocations();
        SetDebugPrintSink({});
        SetTextBitmapFactory(nullptr);
    }

    // A quad of the given world corners in a new object; the first object of
    // a fresh document is its empty "obj1", which draws nothing.
    MObject* AddQuad(std::vector<MPoint> corners)
    {
        // At most four corners fit in idx. Callers list them as lower left, upper left, upper
        // right, lower right, which is clockwise as seen from the front and makes the face
        // visible; the opposite order is not drawn.
        auto* o = new MObject(&doc);
        int idx[4];
        for (size_t k = 0; k < corners.size(); ++k)
            idx[k] = o->AddVertex(corners[k]);
        o->AddFace(int(corners.size()), idx);
        doc.addObject(o, nullptr, false);
        o->SetCurrentView(doc.currentView);
        return o;
    }

    // The pixel of a world point in the library's frame (centre width / 2,
    // y up).
    void Pixel(const MPoint& world, int& x, int& y) const
    {
        MPoint s;
        scene->WorldToScreen(world, nullptr, &s);
        // The cast drops the fraction, giving the pixel that contains the point: a screen offset
        // of (3.5, 2) becomes column 23 and row 13. It cuts towards zero, so a point just outside
        // the left or top edge would be reported as inside.
        x = int(kW * 0.5f + s.x);
        y = int(kH * 0.5f - s.y);
    }
    // Unrounded position relative to the pane's centre, with depth in z, as the zrr triangle calls
    // take it. References use it so that their corners are the same floats the renderer works
    // with.
    MPoint Screen(const MPoint& world) const
    {
        MPoint s;
        scene->WorldToScreen(world, nullptr, &s);
        return s;
    }

    CapturedFrame Draw(int flags, int bpp = 24)
    {
        // Tests change settings, selections and vertices between frames, so geometry kept from the
        // last frame is marked stale first. Slots of the object list can be null. A kept
        // subdivision level survives this, which the Catmull-Clark test relies on.
        for (int i = 0; i < doc.objectCount; ++i)
            if (doc.objects[i])
                doc.objects[i]->InvalidateGeometry();
        CapturedFrame frame;
        ZrrBlitTarget target = frame.Target();
        RendZRR::Render(&target, &doc, flags, bpp);
        return frame;
    }

    // World units per pixel are 1 / scale3D; a square this far from the
    // centre stays inside the small pane.
    float Unit() const { return 1.0f / scene->scale3D; }

    MDocument doc;
    // Points into doc and belongs to it. A test that switches the view or sets up another pane
    // must fetch it again, since Unit, Pixel and Screen all read it.
    MScene* scene = nullptr;
    // Debug messages with their quiet flag, in the order they were printed; the shortage test
    // reads them.
    std::vector<std::pair<std::wstring, int>> log;
};

TEST_F(ZrrRenderTest, EmptyFrameIsTheBackgroundAtEveryDepth)
{
    for (int bpp : {16, 24, 32}) {
        CapturedFrame drawn = Draw(kDrawVertex | kDrawEdge | kDrawFace, bpp);
        CapturedFrame expected;
        // The reference passes through the same pixel format as the drawing, so 16-bit rounding
        // needs no separate expected value. The second argument is true where the frame draws
        // faces and false where it does not, matching whether the renderer uses a Z buffer.
        BeginReference(bpp, true, kW, kH, SettingColorToARGB(kBackground, 0));
        EndReference(expected);
        EXPECT_TRUE(drawn == expected) << bpp;
    }
    const CapturedFrame drawn = Draw(0, 24);
    EXPECT_EQ(drawn.Rgb(0, 0), 0x1E415Au);
    EXPECT_EQ(drawn.Rgb(kW - 1, kH - 1), 0x1E415Au);
}

TEST_F(ZrrRenderTest, ZeroSizePaneLeavesTheTargetAlone)
{
    // Zero width with a valid height is enough to make the pane empty. A quad is added so that
    // there is something to draw, and the blit count shows that Render still delivered nothing.
    doc.initSceneSize(0, 20);
    AddQuad({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    const CapturedFrame frame = Draw(kDrawVertex | kDrawEdge | kDrawFace);
    EXPECT_EQ(frame.blits, 0);
}

TEST_F(ZrrRenderTest, FrontQuadIsLitByPreviewShadingAndBackQuadIsNotDrawn)
{
    // Eight pixels each way from the centre gives a 16 x 16 square, which fits the 30 rows with
    // room to spare.
    const float u = Unit() * 8;
    const std::vector<MPoint> front = {{-u, -u, 0}, {-u, u, 0}, {u, u, 0}, {u, -u, 0}};
    MObject* o = AddQuad(front);
    for (int bpp : {16, 24, 32}) {
        const CapturedFrame drawn = Draw(kDrawFace, bpp);
        CapturedFrame expected;
        BeginReference(bpp, true, kW, kH, SettingColorToARGB(kBackground, 0));
        zrrZTestEnable(1);
        zrrAlphaEnable(0);
        // LightPreview reads faceNormals, so the normals have to be brought up to date first.
        // White stands for the base colour of a face to which no material was given.
        o->UpdateFaceNormal(nullptr);
        const float white[3] = {1, 1, 1};
        zrrSetColor(RendZRR::LightPreview(o->faceNormals[0], scene, white));
        const MPoint s[4] = {Screen(front[0]), Screen(front[1]), Screen(front[2]), Screen(front[3])};
        // The quad is split along the diagonal from corner 0 to corner 2, as triangles 0-1-2 and
        // 0-2-3. Byte equality depends on the same split and corner order, since another diagonal
        // could rasterize and interpolate differently.
        zrrTriangle3fg(s[0].x, s[0].y, s[0].z, s[1].x, s[1].y, s[1].z, s[2].x, s[2].y, s[2].z);
        zrrTriangle3fg(s[0].x, s[0].y, s[0].z, s[2].x, s[2].y, s[2].z, s[3].x, s[3].y, s[3].z);
        EndReference(expected);
        EXPECT_TRUE(drawn == expected) << bpp;
    }
    EXPECT_NE(Draw(kDrawFace).Rgb(kW / 2, kH / 2), 0x1E415Au);

    MObject* back = o;
    // Exchanging corners 1 and 3 turns the order 0-1-2-3 into 0-3-2-1, the same square wound the
    // other way. The index is written directly, so SetModified has to tell the object that its
    // derived data no longer holds.
    std::swap(back->faces[0].index[1], back->faces[0].index[3]);
    back->SetModified();
    EXPECT_EQ(Draw(kDrawFace).Rgb(kW / 2, kH / 2), 0x1E415Au) << "faces are one-sided";
}

TEST_F(ZrrRenderTest, SharedEdgeOfASelectedFaceIsInTheSelectColour)
{
    const float u = Unit() * 6;
    auto* o = new MObject(&doc);
    const int a = o->AddVertex({-2 * u, -u, 0}), b = o->AddVertex({-2 * u, u, 0});
    const int c = o->AddVertex({0, u, 0}), d = o->AddVertex({0, -u, 0});
    const int e = o->AddVertex({2 * u, u, 0}), f = o->AddVertex({2 * u, -u, 0});
    // The two quads share the edge between c and d and run along it in opposite directions, so
    // both face the viewer. Selecting the first one makes the shared edge belong to a selected and
    // an unselected face at once, and the selected colour must win whichever face comes later.
    o->AddFace4(4, a, b, c, d);
    o->AddFace4(4, d, c, e, f);
    doc.addObject(o, nullptr, false);
    doc.setCurrentObjectIndex(doc.getObjectIndex(o));
    o->SetCurrentView(doc.currentView);
    o->faces[0].select = 1;

    const CapturedFrame frame = Draw(kDrawEdge);
    int x, y;
    Pixel({0, 0, 0}, x, y);
    EXPECT_EQ(frame.Rgb(x, y), 0x7FE5B2u) << "shared edge: ColorSelect";
    Pixel({2 * u, 0, 0}, x, y);
    // Keeps the read inside the pane. With u at six pixels the outer edge lies about twelve right
    // of the centre, near column 32, so the limit does not take effect at this size.
    x = std::min(x, kW - 1);
    EXPECT_EQ(frame.Rgb(x, y), 0xE57FB2u) << "outer edge of the other face: ColorObject";
}

TEST_F(ZrrRenderTest, OverlayBlendsTheSelectColourAtHalfWeight)
{
    // The reference below holds no lines, so the selection must show as the overlay alone.
    gIniInfo.FaceLineSelect = false;
    const float u = Unit() * 8;
    const std::vector<MPoint> quad = {{-u, -u, 0}, {-u, u, 0}, {u, u, 0}, {u, -u, 0}};
    MObject* o = AddQuad(quad);
    o->faces[0].select = 1;
    const CapturedFrame drawn = Draw(kDrawFace, 32);

    CapturedFrame expected;
    BeginReference(32, true, kW, kH, SettingColorToARGB(kBackground, 0));
    zrrZTestEnable(1);
    zrrAlphaEnable(0);
    o->UpdateFaceNormal(nullptr);
    const float white[3] = {1, 1, 1};
    zrrSetColor(RendZRR::LightPreview(o->faceNormals[0], scene, white));
    const MPoint s[4] = {Screen(quad[0]), Screen(quad[1]), Screen(quad[2]), Screen(quad[3])};
    zrrTriangle3fg(s[0].x, s[0].y, s[0].z, s[1].x, s[1].y, s[1].z, s[2].x, s[2].y, s[2].z);
    zrrTriangle3fg(s[0].x, s[0].y, s[0].z, s[2].x, s[2].y, s[2].z, s[3].x, s[3].y, s[3].z);
    // The overlay is a second pass over the same corners and depths. Blending mixes with what is
    // already in the frame, so the opaque face has to be drawn first. Texture and alpha map are
    // cleared so that nothing but the overlay colour is blended.
    zrrAlphaEnable(1);
    zrrSetTexture(nullptr, 0, 0, 0);
    zrrSetAlphaMap(nullptr, 0, 0, 0);
    // The top byte is the weight: 0x80 is 128 of 255, about one half. The rest is the select
    // colour in the order Rgb returns it.
    const uint32_t overlay = 0x80000000u | 0x7FE5B2u;
    zrrTriangle3cfg(s[0].x, s[0].y, s[0].z, overlay, s[1].x, s[1].y, s[1].z, overlay, s[2].x, s[2].y, s[2].z,
                    overlay);
    zrrTriangle3cfg(s[0].x, s[0].y, s[0].z, overlay, s[2].x, s[2].y, s[2].z, overlay, s[3].x, s[3].y, s[3].z,
                    overlay);
    EndReference(expected);
    EXPECT_TRUE(drawn == expected);
    EXPECT_NE(drawn.Rgb(kW / 2, kH / 2), 0x7FE5B2u) << "blended, not replaced";
}

TEST_F(ZrrRenderTest, GridAndAxesAndAnUnusableSpacing)
{
    // The grid reaches four pixels from the origin with lines two pixels apart, so the reference
    // needs lines at 0, 2 and 4 on both sides and in both directions.
    gIniInfo.MeshSize2 = 4 * Unit();
    gIniInfo.MeshInterval = 2 * Unit();
    const int flags = kDrawMeshXY | kDrawAxis;
    const CapturedFrame drawn = Draw(flags);
    const auto reference = [&](bool grid) {
        CapturedFrame expected;
        BeginReference(24, false, kW, kH, SettingColorToARGB(kBackground, 0));
        const auto line = [&](const MPoint& a, const MPoint& b) {
            MPoint sa, sb;
            // A line that is clipped away completely yields no screen points and must not be
            // drawn, because sa and sb would then hold nothing usable.
            if (scene->ClipLineToScreen(a, b, &sa, &sb))
                zrrLine3fg(sa.x, sa.y, sa.z, sb.x, sb.y, sb.z);
        };
        if (grid) {
            zrrSetColor(SettingColorToARGB(gIniInfo.ColorMeshXY, 0xFF));
            const float e = gIniInfo.MeshSize2;
            // For a = 0 the negated line is the same one, so the middle lines are drawn twice in
            // one colour, which leaves the picture unchanged.
            for (float a : {0.0f, 2 * Unit(), 4 * Unit()}) {
                line({a, -e, 0}, {a, e, 0});
                line({-a, -e, 0}, {-a, e, 0});
                line({-e, a, 0}, {e, a, 0});
                line({-e, -a, 0}, {e, -a, 0});
            }
        }
        // Axes come after the grid because this frame has no Z buffer and the last line drawn over
        // a pixel stays.
        const uint32_t axes[3] = {gIniInfo.ColorAxisX, gIniInfo.ColorAxisY, gIniInfo.ColorAxisZ};
        for (int axis = 0; axis < 3; ++axis) {
            float rgb[3];
            SettingColorToFloat(axes[axis], rgb);
            zrrSetColorf(rgb[0], rgb[1], rgb[2]);
            line({0, 0, 0}, AxisEnd(axis));
        }
        EndReference(expected);
        return expected;
    };
    EXPECT_TRUE(drawn == reference(true));
    // None of these spacings can step across the grid. Zero never moves, a negative one moves
    // away, and 1e-9 is lost when added to a float near 1, so a loop counting by it could fail to
    // end. The grid is dropped and the axes still appear.
    for (float spacing : {0.0f, -1.0f, 1e-9f}) {
        gIniInfo.MeshInterval = spacing;
        EXPECT_TRUE(Draw(flags) == reference(false)) << spacing;
    }
}

TEST_F(ZrrRenderTest, VertexMarksArePointSizeSquares)
{
    auto* o = new MObject(&doc);
    const int v = o->AddVertex({0, 0, 0});
    // A face of two corners is a plain line; its unused slots are -1. The second vertex is ten
    // pixels away, so its mark stays outside the area counted below.
    o->AddFace4(2, v, o->AddVertex({Unit() * 10, 0, 0}), -1, -1);
    doc.addObject(o, nullptr, false);
    o->SetCurrentView(doc.currentView);
    int x, y;
    Pixel({0, 0, 0}, x, y);
    // The expected sides fit a half width of the size with its fraction dropped: 2.9 gives 2 and a
    // side of 2 * 2 + 1 = 5, while 0.5 gives 0 and still marks one pixel. The 9 x 9 search area
    // would reveal a mark that is too large.
    for (auto [size, side] : {std::pair{2.9f, 5}, {0.5f, 1}}) {
        gIniInfo.PointSize = size;
        const CapturedFrame frame = Draw(kDrawVertex);
        int marked = 0;
        for (int py = y - 4; py <= y + 4; ++py)
            for (int px = x - 4; px <= x + 4; ++px)
                marked += frame.Rgb(px, py) == 0xE57FB2u;
        EXPECT_EQ(marked, side * side) << size;
    }
}

TEST_F(ZrrRenderTest, OtherObjectsShowOnlyTheirSelectionUnderBothMenuItems)
{
    const float u = Unit() * 8;
    MObject* other = AddQuad({{-u, -u, 0}, {-u, u, 0}, {u, u, 0}, {u, -u, 0}});
    // The empty first object becomes the current one, which turns the quad into one of the others
    // that these flags restrict.
    doc.setCurrentObjectIndex(0);
    const int flags = kDrawVertex | kDrawEdge | kDrawFace | kDrawFaceCurrent | kDrawUncurrentHidden;
    const CapturedFrame none = Draw(flags);
    const CapturedFrame empty = Draw(0);
    EXPECT_TRUE(none == empty) << "no faces, nothing unselected";

    // Selecting a single corner brings back that corner alone: its pixel has the select colour,
    // and the opposite corner still shows the background.
    other->vertices[0].select = 1;
    const CapturedFrame one = Draw(flags);
    int x, y;
    Pixel({-u, -u, 0}, x, y);
    EXPECT_EQ(one.Rgb(x, y), 0x7FE5B2u);
    Pixel({u, u, 0}, x, y);
    EXPECT_EQ(one.Rgb(x, y), 0x1E415Au);
}

TEST_F(ZrrRenderTest, MirroredObjectDrawsTheCompanionFacesAndItsOwnLines)
{
    const float u = Unit() * 4;
    // The quad lies 4 to 12 pixels right of the centre, clear of the mirror plane, so its image
    // fills a separate area on the left that can be checked by itself.
    MObject* o = AddQuad({{u, -u, 0}, {u, u, 0}, {3 * u, u, 0}, {3 * u, -u, 0}});
    o->SetMirrorType(1);
    o->SetMirrorAxisX(true);
    const int flags = kDrawVertex | kDrawEdge | kDrawFace;
    const CapturedFrame drawn = Draw(flags);
    ASSERT_NE(o->companion, nullptr) << "the mirror companion is kept";

    // The same picture from two plain objects: the companion's faces, then
    // the object's edges and vertices.
    MDocument plain;
    UseFrontView(plain, kW, kH);
    // The surface clone already contains both halves, so its mirror type is cleared to keep it
    // from being mirrored again. The visible bits are 4 for faces, 2 for edges and 1 for vertices;
    // 4 here and 3 for the other clone split the work as the renderer does. Both clones are
    // pointed at the document that now holds them.
    MObject* faces = o->CreateSurfaceClone();
    faces->mirrorType = 0;
    faces->visible = 4;
    faces->document = &plain;
    plain.addObject(faces, nullptr, false);
    MObject* lines = o->Clone();
    lines->RebuildFaceLists();
    lines->mirrorType = 0;
    lines->visible = 3;
    lines->document = &plain;
    plain.addObject(lines, nullptr, false);
    // Neither document has a current object from here on, so the current object's special
    // treatment cannot make the pictures differ. That is why the comparison draws doc again
    // instead of using the earlier frame.
    plain.setCurrentObjectIndex(-1);
    doc.setCurrentObjectIndex(-1);
    faces->SetCurrentView(plain.currentView);
    lines->SetCurrentView(plain.currentView);
    CapturedFrame expected;
    ZrrBlitTarget target = expected.Target();
    RendZRR::Render(&target, &plain, flags, 24);
    EXPECT_TRUE(Draw(flags) == expected);
    int x, y;
    Pixel({-2 * u, 0, 0}, x, y);
    EXPECT_NE(drawn.Rgb(x, y), 0x1E415Au) << "the mirrored half has faces";
}

TEST_F(ZrrRenderTest, CatmullClarkDrawsFromTheKeptLevel)
{
    const float u = Unit() * 8;
    MObject* o = AddQuad({{-u, -u, 0}, {-u, u, 0}, {u, u, 0}, {u, -u, 0}});
    o->patchType = 3;
    o->patchSegment = 2;
    const CapturedFrame first = Draw(kDrawFace);
    // The address of the level is what shows reuse: an equal picture could also come from a level
    // rebuilt for each frame. ClearModified is the call that discards it, so the pointer must be
    // null afterwards.
    MSubdivObject* level = o->subdivision;
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(Draw(kDrawFace) == first);
    EXPECT_EQ(o->subdivision, level) << "not made again per frame";
    EXPECT_NE(first.Rgb(kW / 2, kH / 2), 0x1E415Au);
    o->ClearModified();
    EXPECT_EQ(o->subdivision, nullptr) << "dropped when the object changes";
}

TEST_F(ZrrRenderTest, PatchQuadIsDrawnAndVanishesWithAPointBehindTheCamera)
{
    // This test needs a view with a camera that a point can be behind. The pane is set up again
    // for view 0, and scene must follow it because the camera position is read from there.
    doc.setCurrentView(0);
    doc.initSceneSize(kW, kH);
    scene = doc.currentScene;
    MObject* o = AddQuad({{-50, -50, 0}, {-50, 50, 0}, {50, 50, 0}, {50, -50, 0}});
    o->patchType = 1;
    o->patchSegment = 4;
    o->SetCurrentView(0);
    const CapturedFrame shown = Draw(kDrawFace);
    int lit = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            lit += shown.Rgb(x, y) != 0x1E415Au;
    EXPECT_GT(lit, 0);
    // Past the camera: the whole face goes, not just its near cells.
    o->vertices[0].pos = scene->GetCameraPos() + (scene->GetCameraPos() - scene->GetLookAtPos());
    // The corner now lies as far behind the camera as the look-at point lies in front of it. Its
    // position was written directly, so the object must be told before the next frame, which then
    // has to equal an empty one.
    o->SetModified();
    EXPECT_TRUE(Draw(kDrawFace) == Draw(0));
}

TEST_F(ZrrRenderTest, TextureAndAlphaMapOnlyWithTexturesShown)
{
    // A 2 x 2 texture and alpha map, handed to the library as they are.
    auto* texture = new DibStream;
    ASSERT_TRUE(texture->Create(2, -2, 32));
    // Rows of two 32-bit texels are 8 bytes and need no padding, so one copy of 16 bytes fills the
    // image. The 8-bit alpha map has 2-byte rows padded to four, which is why it is copied row by
    // row. The negative heights make both images top-down.
    const uint8_t texels[16] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
    std::memcpy(texture->GetBits(), texels, 16);
    auto* alpha = new DibStream;
    ASSERT_TRUE(alpha->Create(2, -2, 8));
    const uint8_t alphas[2][2] = {{255, 64}, {128, 0}};
    for (int y = 0; y < 2; ++y)
        std::memcpy(alpha->GetRowPtr(y), alphas[y], 2);
    ASSERT_TRUE(doc.mappings.Add(new MTexture(texture)));
    ASSERT_TRUE(doc.mappings.Add(new MAlphaMap(alpha)));
    auto* material = new MMaterial;
    material->textureName = L"wood.bmp";
    material->alphaName = L"mask.bmp";
    const int m = doc.addMaterial(material);
    ASSERT_GE(m, 0);
    // These are positions in doc.mappings and follow the order of the two Add calls above: the
    // texture is 0 and the alpha map 1.
    material->textureMapping = 0;
    material->alphaMapping = 1;

    const float u = Unit() * 10;
    const std::vector<MPoint> quad = {{-u, -u, 0}, {-u, u, 0}, {u, u, 0}, {u, -u, 0}};
    MObject* o = AddQuad(quad);
    o->faces[0].material = m;
    // The second coordinate runs downwards: the lower left corner has 1 and the upper left 0. The
    // corners are in the order of quad, and the reference triangles repeat the same pairs.
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (int k = 0; k < 4; ++k)
        o->faces[0].uv[k] = {uv[k][0], uv[k][1]};
    for (int bpp : {16, 24, 32}) {
        const CapturedFrame drawn = Draw(kDrawFace | kDrawTexture, bpp);
        CapturedFrame expected;
        BeginReference(bpp, true, kW, kH, SettingColorToARGB(kBackground, 0));
        zrrZTestEnable(1);
        zrrAlphaEnable(1);
        zrrSetTexture(texture->GetBits(), 2, 2, texture->GetStride());
        zrrSetAlphaMap(alpha->GetBits(), 2, 2, alpha->GetStride());
        o->UpdateFaceNormal(nullptr);
        zrrSetColor(RendZRR::LightPreview(o->faceNormals[0], scene, material->color));
        const MPoint s[4] = {Screen(quad[0]), Screen(quad[1]), Screen(quad[2]), Screen(quad[3])};
        zrrTriangle3tfg(s[0].x, s[0].y, s[0].z, 0, 1, s[1].x, s[1].y, s[1].z, 0, 0, s[2].x, s[2].y, s[2].z, 1, 0);
        zrrTriangle3tfg(s[0].x, s[0].y, s[0].z, 0, 1, s[2].x, s[2].y, s[2].z, 1, 0, s[3].x, s[3].y, s[3].z, 1, 1);
        // Texture and alpha map are library state and point into these images, so they are
        // released before the reference ends and cannot affect later drawing.
        zrrSetTexture(nullptr, 0, 0, 0);
        zrrSetAlphaMap(nullptr, 0, 0, 0);
        EndReference(expected);
        EXPECT_TRUE(drawn == expected) << bpp;
    }
    // With textures hidden a flat object draws plain, the map still making
    // its material translucent.
    const CapturedFrame plain = Draw(kDrawFace, 24);
    CapturedFrame expected;
    BeginReference(24, true, kW, kH, SettingColorToARGB(kBackground, 0));
    zrrZTestEnable(1);
    zrrAlphaEnable(1);
    zrrSetColor(RendZRR::LightPreview(o->faceNormals[0], scene, material->color));
    const MPoint s[4] = {Screen(quad[0]), Screen(quad[1]), Screen(quad[2]), Screen(quad[3])};
    zrrTriangle3fg(s[0].x, s[0].y, s[0].z, s[1].x, s[1].y, s[1].z, s[2].x, s[2].y, s[2].z);
    zrrTriangle3fg(s[0].x, s[0].y, s[0].z, s[2].x, s[2].y, s[2].z, s[3].x, s[3].y, s[3].z);
    EndReference(expected);
    EXPECT_TRUE(plain == expected);

    // Coordinates that are not numbers sample where 0 does.
    for (MCoordinate& c : o->faces[0].uv)
        c = {0.0f, 0.0f};
    const CapturedFrame zero = Draw(kDrawFace | kDrawTexture, 32);
    for (MCoordinate& c : o->faces[0].uv)
        c = {__builtin_nanf(""), __builtin_nanf("")};
    // Turning a NaN into an integer is undefined in C++, so the renderer has to settle such a
    // coordinate before it picks a texel. Comparing whole frames fixes the result as well as the
    // survival.
    EXPECT_TRUE(Draw(kDrawFace | kDrawTexture, 32) == zero);
}

TEST_F(ZrrRenderTest, FarAndNotANumberVerticesDrawWithoutFault)
{
    const float nan = __builtin_nanf("");
    AddQuad({{-1e30f, -1e30f, 0}, {-1e30f, 1e30f, 0}, {1e30f, 1e30f, 0}, {1e30f, -1e30f, 0}});
    AddQuad({{nan, 0, 0}, {0, nan, 0}, {1, 1, nan}, {1, 0, 0}});
    // Both the camera view 0 and the front view 2 are tried, as they project differently. The pane
    // size and each object's view have to follow every switch.
    for (int view : {0, 2}) {
        doc.setCurrentView(view);
        doc.initSceneSize(kW, kH);
        for (int i = 0; i < doc.objectCount; ++i)
            if (doc.objects[i])
                doc.objects[i]->SetCurrentView(view);
        for (int bpp : {16, 32}) {
            const CapturedFrame frame = Draw(kDrawVertex | kDrawEdge | kDrawFace | kDrawSmooth | kDrawPrecise, bpp);
            // The picture for such corners is not specified, so the test asks just that drawing
            // runs to its end and delivers one frame.
            EXPECT_EQ(frame.blits, 1);
        }
    }
}

TEST_F(ZrrRenderTest, MetaballSurfaceIsGreyWithFacesAndAbsentWithoutAnyElement)
{
    auto* blob = new MBlobSphere;
    // The ball and the sampling grid are sized in pixels, 8 for its scale and 2 for a cell, so the
    // surface is coarse but covers enough pixels to count.
    blob->scale = {8 * Unit(), 8 * Unit(), 8 * Unit()};
    ASSERT_GE(doc.blobs->AddBlob(blob), 0);
    gIniInfo.BlobGrid = 2 * Unit();
    // Counts pixels whose three channels are equal, leaving out the background. The comparison
    // with c >> 16 works because Rgb returns nothing above the red byte.
    const auto grey = [](const CapturedFrame& frame) {
        int count = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint32_t c = frame.Rgb(x, y);
                count += c != 0x1E415Au && (c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == (c >> 16);
            }
        return count;
    };
    EXPECT_GT(grey(Draw(kDrawFace)), 20);
    EXPECT_TRUE(Draw(0) == Draw(kDrawTemp)) << "metaballs only with vertices, edges or faces";
    EXPECT_EQ(grey(Draw(kDrawEdge)), 0) << "as lines in ColorBlobPlus without faces";
    EXPECT_FALSE(Draw(kDrawEdge) == Draw(0));
}

TEST_F(ZrrRenderTest, BackgroundImagesGoThroughTheLibrarysImageCall)
{
    auto* image = new MBackImage;
    image->bitmap = new DibStream;
    ASSERT_TRUE(image->bitmap->Create(2, -1, 24));
    const uint8_t pixels[6] = {0, 0, 255, 255, 0, 0};
    std::memcpy(image->bitmap->GetBits(), pixels, 6);
    ASSERT_TRUE(scene->backImages.Add(image));
    struct Case {
        float x1, y1, x2, y2;
    };
    // Plane corners in order, reversed, and hanging over the left edge.
    for (const Case& c : {Case{-5, -4, 6, 5}, Case{6, 5, -5, -4}, Case{-50, -4, 3, 5}}) {
        // Converts the case numbers from pixels to plane units. The third case therefore starts 50
        // pixels left of the centre, 30 beyond the edge of the pane.
        const float k = 1.0f / scene->scale2D;
        // The second case deliberately puts the larger corner into min. Corners must reach
        // zrrImage2D in the order they are stored, so the reference does not sort them either.
        image->placement.min = {c.x1 * k, c.y1 * k};
        image->placement.max = {c.x2 * k, c.y2 * k};
        for (int bpp : {16, 24, 32}) {
            const CapturedFrame drawn = Draw(kDrawBackImage, bpp);
            CapturedFrame expected;
            BeginReference(bpp, false, kW, kH, SettingColorToARGB(kBackground, 0));
            const float a[2] = {image->placement.min.x, image->placement.min.y};
            const float b[2] = {image->placement.max.x, image->placement.max.y};
            int p1[2], p2[2];
            scene->Plane2DToScreenXY(a, nullptr, p1);
            scene->Plane2DToScreenXY(b, nullptr, p2);
            zrrImage2D(p1[0], p1[1], p2[0], p2[1], 2, 1, 24, image->bitmap->GetBits());
            EndReference(expected);
            EXPECT_TRUE(drawn == expected) << c.x1 << " " << bpp;
        }
    }
    EXPECT_EQ(Draw(0).Rgb(kW / 2, kH / 2), 0x1E415Au) << "only with the background-image flag";
}

TEST_F(ZrrRenderTest, DepthDecidesOnlyInFramesWithFaces)
{
    // Front view: the camera looks along -z, so z = 50 lies nearer.
    const float u = Unit() * 8;
    MObject* front = AddQuad({{-u, -u, 50}, {-u, u, 50}, {u, u, 50}, {u, -u, 50}});
    // Half the size of the front square, so its edges fall inside that face on the screen. The
    // pixel tested below is the middle of its left edge.
    MObject* back = AddQuad({{-u / 2, -u / 2, -50}, {-u / 2, u / 2, -50}, {u / 2, u / 2, -50}, {u / 2, -u / 2, -50}});
    front->visible = 4; // faces only
    back->visible = 2;  // edges only
    doc.setCurrentObjectIndex(-1);
    int x, y;
    Pixel({-u / 2, 0, -50}, x, y);
    const uint32_t object = 0xE57FB2u;
    EXPECT_NE(Draw(kDrawEdge | kDrawFace).Rgb(x, y), object) << "hidden behind the nearer face";
    EXPECT_EQ(Draw(kDrawEdge | kDrawFace | kDrawOverwriteFace).Rgb(x, y), object) << "MenuOverwriteFace";

    // Without faces there is no Z buffer: the later line wins.
    front->visible = 0;
    gIniInfo.MeshSize2 = 10 * Unit();
    gIniInfo.MeshInterval = 5 * Unit();
    // Three pixels along the x axis is a spot covered by both the axis and the middle grid line
    // but between the upright lines at 0 and 5, so its colour tells which of the two was drawn
    // last.
    Pixel({3 * Unit(), 0, 0}, x, y);
    float red[3];
    SettingColorToFloat(gIniInfo.ColorAxisX, red);
    EXPECT_EQ(Draw(kDrawMeshXY | kDrawAxis).Rgb(x, y), ColorToBGRA32(red) & 0xFFFFFFu) << "axis over the grid";
}

// A fixed font for the label test: every character a 2 x 3 block of white
// with one black column after it.
class BlockFont : public MTextBitmap {
public:
    bool SetText(const std::wstring& text) override
    {
        // Each character takes three columns, and rows are packed at three bytes per pixel without
        // padding. For "ab" that is a width of 6, 18 bytes per row and 54 in total. Refilling with
        // zeros first leaves the third column of each character black and removes any earlier
        // text.
        width = int(text.size()) * 3;
        rows.assign(size_t(width) * 3 * 3, 0);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x)
                if (x % 3 != 2)
                    for (int c = 0; c < 3; ++c)
                        rows[(size_t(y) * width + x) * 3 + c] = 255;
        return true;
    }
    int GetWidth() const override { return width; }
    int GetHeight() const override { return width ? 3 : 0; }
    // The pointer leads into rows and is valid until the next SetText, which may move the storage.
    const uint8_t* GetRow(int y) const override { return rows.data() + size_t(y) * width * 3; }

private:
    int width = 0;
    std::vector<uint8_t> rows;
};

TEST_F(ZrrRenderTest, LabelsAreBlackLettersOnTheUntouchedBackground)
{
    SetTextBitmapFactory([]() -> std::unique_ptr<MTextBitmap> { return std::make_unique<BlockFont>(); });
    MStringObject* label = doc.addStringObject();
    label->text = L"ab";
    label->x = -4;
    label->y = 3;
    const CapturedFrame frame = Draw(kDrawTemp);
    // Top-left at (centre x - 4, centre y - 3) of the scene's integer centre.
    const int x0 = kW / 2 - 4, y0 = kH / 2 - 3;
    // One extra pixel is checked on each side, so a label that is shifted or too large is noticed.
    // White in the font's bitmap becomes black in the frame, and its black columns must leave the
    // background as it was.
    for (int y = y0 - 1; y <= y0 + 3; ++y)
        for (int x = x0 - 1; x <= x0 + 6; ++x) {
            const bool letter = y >= y0 && y < y0 + 3 && x >= x0 && x < x0 + 6 && (x - x0) % 3 != 2;
            EXPECT_EQ(frame.Rgb(x, y), letter ? 0u : 0x1E415Au) << x << "," << y;
        }
    EXPECT_TRUE(Draw(0) == Draw(kDrawVertex)) << "labels only with the temporary flag";
}

// The frame drawn on every core, in bands of rows, is the one drawn on one
// thread, byte for byte: a mesh big enough to be lit ahead of its drawing,
// with overlapping objects, translucent and textured faces, a selection
// overlay, edges, vertex marks, the grid and the axes.
TEST_F(ZrrRenderTest, EveryCoreDrawsTheFrameOfOneThread)
{
    // With 132 cells a side the large mesh has 17424 faces and 17689 vertices.
    constexpr int w = 200, h = 150, n = 132;
    scene = UseFrontView(doc, w, h);
    auto* texture = new DibStream;
    ASSERT_TRUE(texture->Create(3, -2, 32));
    const uint8_t texels[24] = {0, 0, 255, 255, 0, 255, 0, 200, 255, 0, 0, 255,
                                255, 255, 255, 90, 10, 20, 30, 255, 200, 100, 0, 255};
    std::memcpy(texture->GetBits(), texels, 24);
    auto* alpha = new DibStream;
    ASSERT_TRUE(alpha->Create(2, -2, 8));
    const uint8_t alphas[2][2] = {{255, 64}, {128, 0}};
    for (int y = 0; y < 2; ++y)
        std::memcpy(alpha->GetRowPtr(y), alphas[y], 2);
    ASSERT_TRUE(doc.mappings.Add(new MTexture(texture)));
    ASSERT_TRUE(doc.mappings.Add(new MAlphaMap(alpha)));
    auto* shiny = new MMaterial;
    shiny->shader = MMaterial::kPhong;
    shiny->specular = 0.7f;
    auto* glass = new MMaterial;
    glass->alpha = 0.5f;
    glass->color[0] = 0.2f;
    auto* wood = new MMaterial;
    wood->textureName = L"wood.bmp";
    wood->alphaName = L"mask.bmp";
    const int materials[3] = {doc.addMaterial(shiny), doc.addMaterial(glass), doc.addMaterial(wood)};
    wood->textureMapping = 0;
    wood->alphaMapping = 1;

    // A wavy grid over the whole pane and a smaller tilted one through it.
    const float extent = 1.1f * w * Unit();
    // Builds a square mesh with side + 1 vertices in each row. With materialStep the faces change
    // material in runs of that length, so a step of 97 on rows of 132 starts its runs at shifting
    // columns.
    const auto grid = [&](int side, float size, float tilt, int materialStep) {
        auto* o = new MObject(&doc);
        const float step = size / side;
        for (int y = 0; y <= side; ++y)
            for (int x = 0; x <= side; ++x) {
                const float px = -size / 2 + x * step, py = -size / 2 + y * step;
                o->AddVertex({px, py, 30.0f * Unit() * std::sin(px * 0.3f / Unit()) * std::cos(py * 0.2f / Unit()) +
                                          tilt * px});
            }
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // The first vertex of the cell; the row above begins side + 1 later. On a side of
                // 40, cell (1, 1) has v = 42 and the corners 42, 83, 84 and 43, in the same
                // visible winding as AddQuad.
                const int v = y * (side + 1) + x;
                const int f = o->AddFace4(4, v, v + side + 1, v + side + 2, v + 1);
                o->faces[f].material = materials[(f / materialStep) % 3];
                for (int k = 0; k < 4; ++k)
                    o->faces[f].uv[k] = {float(k & 1) * 1.5f, float(k >> 1) * 0.7f};
                if (f % 11 == 0)
                    o->faces[f].select = 1;
            }
        o->shading = 1;
        doc.addObject(o, nullptr, false);
        o->SetCurrentView(doc.currentView);
        return o;
    };
    grid(n, extent, 0.0f, 97);
    grid(40, extent / 3, 0.4f, 5);
    // Index 0 is the empty object of a fresh document, so the two meshes are 1 and 2.
    for (MObject* o : {doc.objects[1], doc.objects[2]})
        for (int v = 0; v < o->vertexSlots; v += 7)
            o->vertices[v].select = 1;

    const int flags = kDrawVertex | kDrawEdge | kDrawFace | kDrawSmooth | kDrawPrecise | kDrawTexture | kDrawAxis |
                      kDrawMeshXY | kDrawTemp;
    // The grid is drawn under the depth test the previous frame left set, so
    // every compared frame follows one of the same flags.
    Draw(flags);
    for (int bpp : {16, 24, 32}) {
        SetSharedThreadCount(1);
        const CapturedFrame one = Draw(flags, bpp);
        SetSharedThreadCount(8);
        const CapturedFrame many = Draw(flags, bpp);

        // The shared thread count is put back before the checks, because a failing ASSERT leaves
        // the function at once and later tests would otherwise run with eight threads.
        SetSharedThreadCount(0);
        ASSERT_EQ(one.width, w);
        EXPECT_TRUE(one == many) << bpp << " bits";
        // Something was drawn besides the background.
        if (bpp >= 24) {
            int drawn = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    drawn += one.Rgb(x, y) != 0x1E415Au;
            EXPECT_GT(drawn, w * h / 2) << bpp;
        }
    }
}

TEST_F(ZrrRenderTest, ShortageSkipsWhatItMustWithItsQuietFlag)
{
    const float u = Unit() * 8;
    MObject* o = AddQuad({{-u, -u, 0}, {-u, u, 0}, {u, u, 0}, {u, -u, 0}});
    // The scene is put together to reach many allocations in one frame: a selected face for the
    // overlay, a mirrored Catmull-Clark object and a label.
    o->faces[0].select = 1;
    MObject* cc = AddQuad({{-u, -u, 1}, {-u, u, 1}, {u, u, 1}, {u, -u, 1}});
    cc->patchType = 3;
    cc->SetMirrorType(1);
    SetTextBitmapFactory([]() -> std::unique_ptr<MTextBitmap> { return std::make_unique<BlockFont>(); });
    doc.addStringObject()->text = L"x";
    // Text and quiet flag are matched together and exactly, including a trailing line break. One
    // of the texts is allowed with either flag.
    const std::vector<std::pair<std::wstring, int>> known = {
        {L"[RendZRR] Render: not enough memory for mirror or lathe.", 0},
        {L"[RendZRR] RenderObject : not enough memory.", 0},
        {L"[RendZRR] RenderObject: not enough memory for patch.\n", 1},
        {L"[RendZRR] RenderObjectLine: not enough memory.", 0},
        {L"[RendZRR] RenderObjectLine: not enough memory.", 1},
        {L"[RendZRR] RenderObjectPoint: not enough memory.", 0},
        {L"[RendZRR] RenderObjectFlat: not enough memory.", 0},
        {L"[RendZRR] RenderObjectFlat: Cannot calculate flat normal vectors.", 1},
        {L"[RendZRR] RenderCCSPatch: not enough memory.\n", 1},
        {L"[RendZRR] RenderFont: not enough memory.\n", 1},
    };
    const int flags = kDrawVertex | kDrawEdge | kDrawFace | kDrawTemp;
    std::set<std::pair<std::wstring, int>> seen;
    // Moving the point of failure along in steps of three, from 0 to 198, makes a different
    // allocation fail first in each round.
    for (long successes = 0; successes < 200; successes += 3) {
        log.clear();
        // Discards what the last round kept, such as the subdivision level, so that it has to be
        // allocated again under the new limit.
        o->ClearModified();
        cc->ClearModified();
        FailAllocationsAfter(successes, 1000000);
        const CapturedFrame frame = Draw(flags);
        StopFailingAllocations();
        for (const auto& line : log) {
            // Lines of the model's own allocators are theirs to word.
            if (line.first.rfind(L"[RendZRR]", 0) != 0)
                continue;
            EXPECT_NE(std::find(known.begin(), known.end(), line), known.end())
                << std::string(line.first.begin(), line.first.end()) << " quiet " << line.second;
            seen.insert(line);
        }
        // Under shortage a frame may be missing altogether, but one that is delivered must have
        // the full width.
        if (frame.blits) {
            EXPECT_EQ(frame.width, kW);
        }
    }
    // Guards against an empty success: without any renderer message the loop above would have
    // nothing to compare and would pass.
    EXPECT_GE(seen.size(), 4u) << "the shortage reaches the renderer's own arrays";
}

} // namespace
