/*
 * Runs the OpenGL renderer in a real widget and reads the pixels back. The fixture owns a
 * document, a window and a paint box whose OnPaint renders the document with the current flags;
 * Grab forces such a paint and returns the image. Many cases depend on the order of frames: after
 * an edit the first frame draws, the second records display lists and the third replays them, so
 * three grabs compare all three ways. Other cases check colours, point and line coverage, labels,
 * images and a change of context.
 */
#include "render/opengl/gui/gl_paint_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QTest>
#include <QWidget>

#include "image/dib_stream.h"
#include "image/gui/font_bitmap.h"
#include "image/image_library_adapter.h"
#include "image/text_bitmap.h"
#include "model/back_image.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "render/draw_flags.h"
#include "render/opengl/rend_gl.h"
#include "render/opengl/rend_gl_replay.h"
#include "render/view_contract.h"
#include "render/software/zrr_lighting.h"
#include "settings/settings_record.h"

namespace {

constexpr int kW = 64, kH = 48;
constexpr uint32_t kBackground = 0x5A411E; // 0x00BBGGRR

// A label bitmap: columns alternate set and clear, 13 rows.
struct StripeBitmap : MTextBitmap {
    // One row serves all 13, three bytes a pixel; the text is ignored, so the pattern is known in
    // advance.
    std::vector<uint8_t> row;
    bool SetText(const std::wstring&) override
    {
        row.assign(40 * 3, 0);
        for (int x = 0; x < 40; x += 2)
            row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = 255;
        return true;
    }
    int GetWidth() const override { return 40; }
    int GetHeight() const override { return 13; }
    const uint8_t* GetRow(int) const override { return row.data(); }
};

class GLPaintBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gIniInfo.SetDefaults();
        InstallImageLibrary();
        // The view is chosen first because initSceneSize and currentScene then apply to that view.
        doc.setCurrentView(2);
        doc.initSceneSize(kW, kH);
        window = std::make_unique<QWidget>();
        window->resize(kW, kH);
        // A child of the window, which deletes it.
        box = new TGLPaintBox(window.get());
        box->setGeometry(0, 0, kW, kH);
        box->OnPaint = [this](QObject*) {
            ++paints;
            // A failed context leaves drawn false, and Grab reports that as a test failure.
            if (!box->EnsureContext()) {
                box->DisableGL();
                return;
            }
            box->FGLLib->clearColor = kBackground;
            // Read on the first successful paint, since asking for the renderer needs the context
            // current.
            if (renderer.empty()) {
                renderer = reinterpret_cast<const char*>(box->FGLLib->gl.glGetString(GL_RENDERER));
                profile = box->context()->format().profile();
            }
            // The triangles the frame sent, when asked.
            QOpenGLExtraFunctions* f = box->context()->extraFunctions();
            GLuint query = 0;
            if (countPrimitives) {
                f->glGenQueries(1, &query);
                // The query encloses Render alone, so it counts the triangles that reached the
                // driver in this frame.
                f->glBeginQuery(GL_PRIMITIVES_GENERATED, query);
            }
            drawn = RendGLTL::Render(box->FGLLib, &doc, flags);
            if (countPrimitives) {
                f->glEndQuery(GL_PRIMITIVES_GENERATED);
                // Asking for the result waits until the driver has finished counting.
                f->glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
                f->glDeleteQueries(1, &query);
            }
        };
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // The window goes first, taking the box with it while the members used by OnPaint still
        // exist. The factory is global and is reset so that a test's bitmap does not reach the
        // next test.
        window.reset();
        SetTextBitmapFactory(nullptr);
    }

    QImage Grab()
    {
        // Cleared first, so success in an earlier frame cannot hide a paint that failed or never
        // came.
        drawn = false;
        // RGB32 has no alpha of its own, so comparing whole images compares colours alone.
        QImage image = box->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(drawn);
        return image;
    }
    // Takes half the side in pixels and centres the quad on the pane: 8 spans 8 pixels to each
    // side of (32, 24). The corner order faces the viewer in the front view.
    MObject* AddQuad(float half, int material)
    {
        auto* o = new MObject(&doc);
        const float u = half / doc.currentScene->scale3D;
        const MPoint corners[4] = {{-u, -u, 0}, {-u, u, 0}, {u, u, 0}, {u, -u, 0}};
        int idx[4];
        for (int k = 0; k < 4; ++k)
            idx[k] = o->AddVertex(corners[k]);
        const int f = o->AddFace(4, idx);
        o->faces[f].material = material;
        doc.addObject(o, nullptr, false);
        o->SetCurrentView(doc.currentView);
        return o;
    }
    int AddMaterial(int shader, float r, float g, float b)
    {
        auto* m = new MMaterial;
        m->shader = shader;
        m->color[0] = r, m->color[1] = g, m->color[2] = b;
        return doc.addMaterial(m);
    }
    // Compares channel by channel and ignores alpha; each channel may differ by the tolerance.
    static bool Near(QRgb a, QRgb b, int tolerance)
    {
        return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
               std::abs(qBlue(a) - qBlue(b)) <= tolerance;
    }

    MDocument doc;
    std::unique_ptr<QWidget> window;
    TGLPaintBox* box = nullptr;
    int flags = 0;
    int paints = 0;
    bool drawn = false;
    bool countPrimitives = false;
    GLuint primitives = 0;
    std::string renderer;
    QSurfaceFormat::OpenGLContextProfile profile = QSurfaceFormat::NoProfile;
    // The same colour as kBackground, whose lowest byte is red: 0x1E, 0x41, 0x5A.
    const QRgb background = qRgb(0x1E, 0x41, 0x5A);
};

TEST_F(GLPaintBoxTest, DrawsOnLlvmpipeCompatibilityProfileWithTheClearColour)
{
    EXPECT_TRUE(box->FGLLib->loaded);
    EXPECT_TRUE(box->CheckDevice(12345));
    const QImage image = Grab();
    EXPECT_NE(renderer.find("llvmpipe"), std::string::npos) << renderer;
    // The fixed-function calls need a profile other than core; a context that reports no profile
    // passes as well.
    EXPECT_NE(profile, QSurfaceFormat::CoreProfile);
    ASSERT_EQ(image.width(), kW);
    EXPECT_EQ(image.pixel(0, 0), background);
    EXPECT_EQ(image.pixel(kW - 1, kH - 1), background);
}

TEST_F(GLPaintBoxTest, ConstantFacesAreUnlitInTheirColourAndLitOnesNearTheirShade)
{
    const int constant = AddMaterial(MMaterial::kConstant, 1.0f, 0.0f, 0.0f);
    AddQuad(8, constant);
    flags = kDrawFace | kDrawPrecise;
    QImage image = Grab();
    EXPECT_EQ(image.pixel(kW / 2, kH / 2), qRgb(255, 0, 0));
    // The half side is 8, so offsets of -7 and +6 are inside and the -9 below is outside.
    EXPECT_EQ(image.pixel(kW / 2 - 7, kH / 2 + 6), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(kW / 2 - 9, kH / 2), background);

    // Lambert: within the driver's rounding of the software renderer's light.
    MMaterial* m = doc.materials[constant];
    // The material is changed in place under the same quad, so both frames differ in shading
    // alone.
    m->shader = MMaterial::kLambert;
    m->diffuse = 0.8f;
    m->ambient = 0.0f;
    image = Grab();
    MObject* o = doc.objects[doc.objectCount - 1];
    // The software light below needs the face normal, which has to be computed first.
    ASSERT_TRUE(o->UpdateFaceNormal(nullptr));
    const uint32_t argb = RendZRR::LightLambert(o->faceNormals[0], doc.currentScene, m->color, 1.0f, m);
    const QRgb expected = qRgb((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    // Keeps the comparison from passing on two nearly black pixels.
    EXPECT_GT(qRed(expected), 100);
    EXPECT_TRUE(Near(image.pixel(kW / 2, kH / 2), expected, 3))
        << std::hex << image.pixel(kW / 2, kH / 2) << " " << expected;
}

TEST_F(GLPaintBoxTest, PointsAreFivePixelsSquare)
{
    auto* o = new MObject(&doc);
    o->AddVertex({0, 0, 0});
    doc.addObject(o, nullptr, false);
    o->SetCurrentView(doc.currentView);
    flags = kDrawVertex;
    const QImage image = Grab();
    int covered = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            covered += image.pixel(x, y) != background;
    // 5 x 5 pixels at the default point size; a lone vertex has no face to add more.
    EXPECT_EQ(covered, 25);
    EXPECT_NE(image.pixel(kW / 2, kH / 2), background);
}

TEST_F(GLPaintBoxTest, LabelTexelsOneToOneAndBackgroundTilesExact)
{
    // The stripes replace real text, so the expected pixels do not depend on a font.
    SetTextBitmapFactory([]() -> std::unique_ptr<MTextBitmap> { return std::make_unique<StripeBitmap>(); });
    MStringObject* label = doc.addStringObject();
    label->text = L"x";
    label->x = -30;
    label->y = 20;
    QImage image = Grab();
    // Top-left at pixel (2, 4); the 13 text rows fill the bottom of the 16.
    const int left = kW / 2 - 30, top = kH / 2 - 20;
    // The bitmap is 40 wide, so columns 40 and up must show the background; the loop stops at the
    // pane's edge, at x = 61.
    for (int x = 0; x < 64 && left + x < kW; ++x) {
        const QRgb expected = (x < 40 && x % 2 == 0) ? qRgb(0, 0, 0) : background;
        EXPECT_EQ(image.pixel(left + x, top + 3), expected) << x;
        // Rows 0 to 2 of the 16 are the unused part, and row 3 holds the first text row. Row 15
        // holds the last, and row 16 is already below the label.
        EXPECT_EQ(image.pixel(left + x, top + 2), background) << x;
        EXPECT_EQ(image.pixel(left + x, top + 15), expected) << x;
        EXPECT_EQ(image.pixel(left + x, top + 16), background) << x;
    }

    // Removes the label so that it cannot cover the image tested next.
    doc.stringObjects.Clear();
    // With filtering on, neighbouring texels could blend and the exact colours below would fail.
    gIniInfo.OpenGLBilinear = false;
    auto* back = new MBackImage;
    back->bitmap = new DibStream;
    ASSERT_TRUE(back->bitmap->Create(20, 10, 24));
    back->bitmap->SetTopDown(true);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            uint8_t* p = back->bitmap->GetPixelPtr(x, y);
            // Blue tells the column and green the row, so a swapped, shifted or mirrored texel
            // shows. The largest values, 190 and 180, fit a byte.
            p[0] = uint8_t(x * 10), p[1] = uint8_t(y * 20), p[2] = 200;
        }
    // One pixel in plane units, so the 20 by 10 texels cover exactly 20 by 10 pixels.
    const float k = 1.0f / doc.currentScene->scale2D;
    back->placement.min = {-10 * k, -5 * k};
    back->placement.max = {10 * k, 5 * k};
    ASSERT_TRUE(doc.currentScene->backImages.Add(back));
    flags = kDrawBackImage;
    image = Grab();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(image.pixel(kW / 2 - 10 + x, kH / 2 - 5 + y), qRgb(200, y * 20, x * 10)) << x << " " << y;
    EXPECT_EQ(image.pixel(kW / 2 - 11, kH / 2), background);
}

TEST_F(GLPaintBoxTest, ReplayedObjectsGiveTheSamePixels)
{
    auto* m = new MMaterial;
    m->shader = MMaterial::kPhong;
    m->specular = 0.6f;
    m->color[1] = 0.5f;
    const int material = doc.addMaterial(m);
    MObject* o = AddQuad(12, material);
    // A loose vertex off the quad's plane gives the point pass something that no face contains.
    o->AddVertex({0.0f, 0.0f, 5.0f / doc.currentScene->scale3D});
    doc.addSelectFace({doc.getObjectIndex(o), 0}, false);
    flags = kDrawFace | kDrawEdge | kDrawVertex | kDrawPrecise | kDrawSmooth;
    const QImage drawn = Grab();
    const QImage recorded = Grab();
    // Shows that the second frame really recorded; without this the third could be an ordinary
    // drawing and the comparison would prove nothing.
    ASSERT_EQ(box->FGLLib->replay->KeptLists(), 2);
    const QImage replayed = Grab();
    ASSERT_EQ(box->FGLLib->replay->KeptLists(), 2);
    // Guards against comparing empty pictures. The pixel lies off the centre point and inside the
    // quad.
    EXPECT_NE(drawn.pixel(kW / 2 - 4, kH / 2 + 4), background);
    EXPECT_EQ(recorded, drawn);
    EXPECT_EQ(replayed, drawn);
}

TEST_F(GLPaintBoxTest, AMeshFinerThanThePixelsDrawsTheSamePixelsAsItsRecording)
{
    // 60 x 60 quads of two thirds of a pixel on a wave: a frame after an
    // edit leaves out the triangles that hold no pixel centre, the recording
    // (replayed under any view) keeps them all, and the pixels are the same.
    auto* o = new MObject(&doc);
    const int n = 60;
    // The mesh is 40 pixels wide: 40 / 60 is two thirds of a pixel a quad.
    const float step = 40.0f / n / doc.currentScene->scale3D;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) {
            const float px = (x - n / 2) * step, py = (y - n / 2) * step;
            o->AddVertex({px, py, 0.3f * std::sin(x * 0.3f) * std::cos(y * 0.2f) / doc.currentScene->scale3D});
        }
    auto* m = new MMaterial;
    m->shader = MMaterial::kPhong;
    m->specular = 0.6f;
    m->color[0] = 0.9f, m->color[1] = 0.5f, m->color[2] = 0.2f;
    const int material = doc.addMaterial(m);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // A row holds n + 1 = 61 vertices, so v + 61 is the vertex one row up and v + 62 its
            // right neighbour.
            const int v = y * (n + 1) + x;
            o->faces[o->AddFace4(4, v, v + n + 1, v + n + 2, v + 1)].material = material;
        }
    doc.addObject(o, nullptr, false);
    o->SetCurrentView(doc.currentView);
    flags = kDrawFace | kDrawSmooth | kDrawPrecise;
    countPrimitives = true;
    // Smooth corners, then one normal a face.
    for (const int shading : {1, 0}) {
        o->shading = shading;
        // Drops the kept lists, so the next frame is drawn afresh under the new shading.
        o->SetModified();
        const QImage drawn = Grab();
        // Each frame overwrites primitives, so the count is copied before the next grab.
        const GLuint sent = primitives;
        const QImage recorded = Grab();
        const GLuint all = primitives;
        ASSERT_EQ(box->FGLLib->replay->KeptLists(), 2) << shading;
        const QImage replayed = Grab();
        // Two triangles a quad: 2 x 60 x 60 = 7200.
        EXPECT_EQ(all, 2u * n * n) << shading;
        // The square holds about 40 x 40 = 1600 pixel centres, so far fewer than 3600 triangles
        // can contain one.
        EXPECT_LT(sent, all / 2) << shading;
        int shown = 0;
        // Checks 36 of the 40 pixels each way, leaving a border of two where edge rounding may
        // decide.
        for (int y = kH / 2 - 18; y < kH / 2 + 18; ++y)
            for (int x = kW / 2 - 18; x < kW / 2 + 18; ++x)
                shown += drawn.pixel(x, y) != background;
        EXPECT_EQ(shown, 36 * 36) << "the mesh fills its square";
        EXPECT_EQ(recorded, drawn) << shading;
        EXPECT_EQ(replayed, drawn) << shading;
    }
}

TEST_F(GLPaintBoxTest, AWheelNotchReplaysTheWireUnderTheNewProjectionWithThePixelsOfADrawing)
{
    // The perspective view, where the edge and point passes load the line
    // projection: after a wheel notch the passes replay, the loads made with
    // the new matrices, and give the pixels of drawing them anew.
    doc.setCurrentView(0);
    doc.initSceneSize(kW, kH);
    MScene* scene = doc.currentScene;
    // Tilts the scene so that depth matters; InitSize is called again after the angle changes, as
    // it is after each zoom below.
    scene->SetAngle(0.3f, 0.2f, 0.0f);
    scene->InitSize(kW, kH);
    const int material = AddMaterial(MMaterial::kPhong, 0.8f, 0.6f, 0.3f);
    auto* o = new MObject(&doc);
    const int n = 4;
    const float step = 60.0f;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            o->AddVertex({(x - n / 2) * step, (y - n / 2) * step, 20.0f * float((x + y) % 3)});
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int v = y * (n + 1) + x;
            o->faces[o->AddFace4(4, v, v + n + 1, v + n + 2, v + 1)].material = material;
        }
    // One selected vertex puts a second colour into the point pass.
    o->vertices[7].select = 1;
    doc.addObject(o, nullptr, false);
    o->SetCurrentView(doc.currentView);
    flags = kDrawFace | kDrawEdge | kDrawVertex | kDrawPrecise | kDrawSmooth;
    Grab();
    Grab();
    const QImage replayed = Grab();
    ASSERT_EQ(box->FGLLib->replay->KeptLists(), 2);
    // The factors multiply: the zoom becomes 1.25 and then 0.875 times the first, so neither round
    // returns to the view of replayed.
    for (const float wheel : {1.25f, 0.7f}) {
        scene->zoom *= wheel;
        scene->InitSize(kW, kH);
        const QImage zoomed = Grab();
        EXPECT_EQ(box->FGLLib->replay->KeptLists(), 2) << "both passes replayed";
        EXPECT_NE(zoomed, replayed) << "the notch shows";
        // Forces a real drawing at the same zoom, to be compared with the replay just taken.
        o->SetModified();
        const QImage drawnAnew = Grab();
        EXPECT_EQ(box->FGLLib->replay->KeptLists(), 0) << "an edit draws";
        EXPECT_EQ(zoomed, drawnAnew) << wheel;
        // These two frames record and replay, so the next factor starts with lists kept again.
        Grab();
        Grab();
    }
}

// A line of 20 pixels: every pixel inside in the line colour within the
// driver's rounding; of the two end pixels the rasterizer may leave one.
TEST_F(GLPaintBoxTest, LineEndsWithinRounding)
{
    auto* o = new MObject(&doc);
    const float u = 1.0f / doc.currentScene->scale3D;
    // A face of two corners is a line; the last two indices are not used. Half a pixel above the
    // centre puts it on the middle of a pixel row instead of on the border between two.
    o->AddFace4(2, o->AddVertex({-10.0f * u, 0.5f * u, 0}), o->AddVertex({10.0f * u, 0.5f * u, 0}), 0, 0);
    doc.addObject(o, nullptr, false);
    o->SetCurrentView(doc.currentView);
    flags = kDrawEdge;
    float rgb[3];
    ObjectLineColor(o, flags, doc.getObjectIndex(o), doc.currentObject, rgb);
    const QRgb line = qRgb(int(rgb[0] * 255 + 0.5f), int(rgb[1] * 255 + 0.5f), int(rgb[2] * 255 + 0.5f));
    const QImage image = Grab();
    int row = -1;
    // Finds the line's row at the middle column, so the test does not assume which row the driver
    // picks.
    for (int y = 0; y < kH && row < 0; ++y)
        if (image.pixel(kW / 2, y) != background)
            row = y;
    ASSERT_GE(row, 0);
    int covered = 0;
    for (int x = kW / 2 - 9; x < kW / 2 + 9; ++x)
        EXPECT_TRUE(Near(image.pixel(x, row), line, 2)) << x << " " << std::hex << image.pixel(x, row);
    for (int x = 0; x < kW; ++x) {
        const bool on = image.pixel(x, row) != background;
        covered += on;
        if (on) {
            EXPECT_TRUE(Near(image.pixel(x, row), line, 2)) << x;
        }
        // The ends lie at columns 22 and 42, so a lit pixel is allowed from 21 to 42 and nowhere
        // else.
        if (x < kW / 2 - 11 || x > kW / 2 + 10) {
            EXPECT_FALSE(on) << x;
        }
    }
    EXPECT_GE(covered, 19);
    EXPECT_LE(covered, 21);
    for (int x = 0; x < kW; ++x) {
        // The rows above and below stay clear, so the line is one pixel thick.
        EXPECT_EQ(image.pixel(x, row - 1), background) << x;
        EXPECT_EQ(image.pixel(x, row + 1), background) << x;
    }
}

TEST_F(GLPaintBoxTest, ReparentingRemakesTheContextAndDrawingGoesOn)
{
    const int constant = AddMaterial(MMaterial::kConstant, 0.0f, 1.0f, 0.0f);
    AddQuad(8, constant);
    flags = kDrawFace | kDrawPrecise;
    // Drawn, recorded, replayed: the lists of the old context must not
    // stand in for the object in the new one.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Grab().pixel(kW / 2, kH / 2), qRgb(0, 255, 0));
    EXPECT_EQ(box->FGLLib->replay->KeptLists(), 2);
    QOpenGLContext* before = box->context();
    ASSERT_NE(before, nullptr);
    int lost = 0;
    // Tied to the old context alone, so the move back at the end does not add to the count.
    QObject::connect(before, &QOpenGLContext::aboutToBeDestroyed, window.get(), [&] { ++lost; });

    QWidget other;
    other.resize(kW, kH);
    box->setParent(&other);
    box->show();
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    EXPECT_EQ(Grab().pixel(kW / 2, kH / 2), qRgb(0, 255, 0));
    EXPECT_EQ(lost, 1) << "the old context was let go";
    EXPECT_TRUE(box->FGLLib->enabled);
    // The second window is a local and deletes its children when the test ends; handing the box
    // back leaves it to the fixture's window.
    box->setParent(window.get());
}

} // namespace
