/*
 * Draws small scenes through the real paint box in a shown window and compares pixels of the
 * grabbed frames. A test fills the document, sets the draw flags and calls Grab, which makes the
 * box paint; the paint handler then renders the document with the flags of that moment. Several
 * tests count frames, because an unchanged object is first drawn, then recorded, and replayed from
 * then on. Expected pixels come from the software light, from simple arithmetic or from another
 * frame of the same scene.
 */
#include "render/direct3d/gui/d3d9_paint_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QImage>
#include <QOpenGLContext>
#include <QTest>
#include <QWidget>

#include "image/dib_stream.h"
#include "image/image_library_adapter.h"
#include "image/text_bitmap.h"
#include "model/back_image.h"
#include "model/document.h"
#include "model/mapping.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "render/direct3d/d3d9/d3d9_backend.h"
#include "render/direct3d/rend_d3d9.h"
#include "render/direct3d/rend_d3d9_replay.h"
#include "render/draw_flags.h"
#include "render/software/zrr_lighting.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"

namespace {

constexpr int kW = 320, kH = 240;
// Red is the low byte, so this is red 0x1E, green 0x41 and blue 0x5A, the same colour as the
// fixture's background.
constexpr uint32_t kBackground = 0x5A411E; // 0x00BBGGRR

// 40 x 13 pixels; row r has its first r + 1 columns set.
struct StairBitmap : MTextBitmap {
    std::vector<uint8_t> rows;
    bool SetText(const std::wstring&) override
    {
        // Three bytes a pixel and 120 a row, without padding. The rows are empty until SetText has
        // run, so GetRow may be used only after it. Ink sets just the first byte of its pixel.
        rows.assign(40 * 3 * 13, 0);
        for (int r = 0; r < 13; ++r)
            for (int c = 0; c <= r; ++c)
                rows[(r * 40 + c) * 3] = 255;
        return true;
    }
    int GetWidth() const override { return 40; }
    int GetHeight() const override { return 13; }
    const uint8_t* GetRow(int y) const override { return rows.data() + y * 40 * 3; }
};

// The picture into ZR_SCREENSHOT_DIR when that is set, to be looked at.
void SaveWhenAsked(const QImage& image, const char* name)
{
    // The directory must exist already, as the result of the save is not looked at.
    if (const char* dir = std::getenv("ZR_SCREENSHOT_DIR"))
        image.save(QString("%1/d3d9_%2.png").arg(dir, name));
}

// Holds a document, a window and the paint box in it. The document is declared first and so
// outlives the window, whose paint handler draws from it.
class D3D9PaintBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gIniInfo.SetDefaults();
        gProgramFolder = L"" ZR_PROGRAM_DIR;
        const std::wstring hlsl = gProgramFolder + L"/HLSL/";
        // The shader directory must be in place before the box makes its device. One character
        // less than the array is copied, which leaves the last one for the terminator.
        std::wcsncpy(gIniInfo.HLSLDir, hlsl.c_str(), sizeof gIniInfo.HLSLDir / sizeof(wchar_t) - 1);
        InstallImageLibrary();
        doc.setCurrentView(2);
        doc.initSceneSize(kW, kH);
        window = std::make_unique<QWidget>();
        window->resize(kW, kH);
        box = CreateD3D9PaintBox(window.get());
        box->setGeometry(0, 0, kW, kH);
        box->Color = kBackground;
        // The flags are read at paint time, so a test sets them before Grab and need not tell the
        // box.
        box->OnPaint = [this](QObject*) {
            ++paints;
            RendD3D9::Render(box, &doc, flags);
        };
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // The window goes while the fixture its paint handler points to is still whole. The text
        // factory is global and would otherwise stay set for later tests.
        window.reset();
        SetTextBitmapFactory(nullptr);
    }

    // Renders a new frame and returns it. The paint count proves that the image is not an older
    // one. RGB32 makes the pixels opaque, so they compare equal to qRgb values. Every call
    // advances the draw, record and replay sequence, so adding or removing one changes what later
    // checks see.
    QImage Grab()
    {
        const int before = paints;
        QImage image = box->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        EXPECT_GT(paints, before);
        return image;
    }
    // Adds a square around the centre of the view; half is in pixels and is divided by the scene's
    // scale, so 20 covers 20 pixels to either side. The corners run from bottom left over top left
    // and top right to bottom right, the order in which tests give texture coordinates.
    MObject* AddQuad(float half, int material)
    {
        auto* o = new MObject(&doc);
        const float u = half / doc.currentScene->scale3D;
        const MPoint corners[4] = {{-u, -u, 0}, {-u, u, 0}, {u, u, 0}, {u, -u, 0}};
        int idx[4];
        for (int k = 0; k < 4; ++k)
            idx[k] = o->AddVertex(corners[k]);
        o->faces[o->AddFace(4, idx)].material = material;
        doc.addObject(o, nullptr, false);
        o->SetCurrentView(doc.currentView);
        return o;
    }
    // Returns the index in the document, which faces and getMaterial use. Specular and power are
    // fixed so that shiny materials have a highlight.
    int AddMaterial(int shader, float r, float g, float b)
    {
        auto* m = new MMaterial;
        m->shader = shader;
        m->color[0] = r, m->color[1] = g, m->color[2] = b;
        m->specular = 0.6f;
        m->power = 3.0f;
        return doc.addMaterial(m);
    }
    // The tolerance holds for each colour channel by itself, not for their sum.
    static bool Near(QRgb a, QRgb b, int tolerance)
    {
        return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
               std::abs(qBlue(a) - qBlue(b)) <= tolerance;
    }

    MDocument doc;
    std::unique_ptr<QWidget> window;
    TD3D9PaintBox* box = nullptr;
    int flags = 0;
    int paints = 0;
    const QRgb background = qRgb(0x1E, 0x41, 0x5A);
};

TEST_F(D3D9PaintBoxTest, TheDeviceDrawsOnAThreeThreeCoreContextWithItsShaders)
{
    EXPECT_EQ(CheckDirect3D9(), 0x902);
    EXPECT_TRUE(box->CheckDevice(0));
    const QImage image = Grab();
    ASSERT_NE(box->FDevice, nullptr);
    EXPECT_EQ(box->context()->format().profile(), QSurfaceFormat::CoreProfile);
    // Opposite corners show that the clear covers the whole frame.
    EXPECT_EQ(image.pixel(0, 0), background);
    EXPECT_EQ(image.pixel(kW - 1, kH - 1), background);
    EXPECT_TRUE(box->FShaderEnabled);
    EXPECT_EQ(box->shaders.size(), 14u) << "every shader file compiles";
}

TEST_F(D3D9PaintBoxTest, FixedFunctionScenesShowConstantFacesInTheirColourOverTheGridAndAxes)
{
    const int red = AddMaterial(MMaterial::kConstant, 1.0f, 0.0f, 0.0f);
    AddQuad(20, red);
    flags = kDrawFace | kDrawEdge | kDrawVertex | kDrawMeshXY | kDrawAxis;
    const QImage image = Grab();
    // Ten pixels left of and below the centre is inside the quad, which reaches 20, but off the
    // axes that cross at the centre.
    EXPECT_EQ(image.pixel(kW / 2 - 10, kH / 2 + 10), qRgb(255, 0, 0));
    EXPECT_NE(image.pixel(kW / 2 + 60, kH / 2), background) << "the X axis";
    int grid = 0;
    // Row 5 is far above the quad, so only the grid and axes can change pixels there.
    for (int x = 0; x < kW; ++x)
        grid += image.pixel(x, 5) != background;
    EXPECT_GT(grid, 0) << "vertical grid lines reach the top";
    SaveWhenAsked(image, "fixed_scene");
}

TEST_F(D3D9PaintBoxTest, PreciseViewShadersEqualTheSoftwareLightWithinOne)
{
    // Three different ambient values make swapped colour channels show up.
    doc.currentScene->ambientColor[0] = 0.2f;
    doc.currentScene->ambientColor[1] = 0.3f;
    doc.currentScene->ambientColor[2] = 0.1f;
    for (int shader : {MMaterial::kConstant, MMaterial::kLambert, MMaterial::kPhong, MMaterial::kBlinn}) {
        // Only the objects are cleared; the materials add up, so the index returned by AddMaterial
        // has to be used.
        doc.clearObject();
        const int m = AddMaterial(shader, 0.7f, 0.5f, 0.3f);
        MObject* quad = AddQuad(100, m);
        // The face normal is read directly for the expected colour below, so it must be brought up
        // to date first.
        ASSERT_TRUE(quad->UpdateFaceNormal(nullptr));
        const MMaterial* material = doc.getMaterial(m, true);
        // The software light gives red in bits 16 to 23, green in 8 to 15 and blue in the lowest
        // byte. The quad is flat, so one normal stands for the pixel at the centre.
        const uint32_t expected = RendZRR::GetVertexLight(shader)(quad->faceNormals[0], doc.currentScene,
                                                                  material->color, 1.0f, material);
        flags = kDrawFace | kDrawPrecise;
        const QImage image = Grab();
        const QRgb want = qRgb((expected >> 16) & 0xFF, (expected >> 8) & 0xFF, expected & 0xFF);
        SaveWhenAsked(image, ("precise_" + std::to_string(shader)).c_str());
        EXPECT_TRUE(Near(image.pixel(kW / 2, kH / 2), want, 1))
            << "shader " << shader << ": " << std::hex << image.pixel(kW / 2, kH / 2) << " against " << want;
    }
}

TEST_F(D3D9PaintBoxTest, PreciseTransparentFacesBlendAndAClearOneLeavesTheBackground)
{
    // Transparent materials draw with the alpha test, opaque ones without.
    const QRgb red = qRgb(255, 0, 0);
    for (const float alpha : {0.5f, 0.0f}) {
        doc.clearObject();
        const int m = AddMaterial(MMaterial::kConstant, 1.0f, 0.0f, 0.0f);
        doc.getMaterial(m, true)->alpha = alpha;
        AddQuad(100, m);
        flags = kDrawFace | kDrawPrecise;
        const QRgb seen = Grab().pixel(kW / 2, kH / 2);
        // At alpha 0.5 the result is the mean of red and the background: (255 + 30) / 2 = 142, 65
        // / 2 = 32 and 90 / 2 = 45. The tolerance of 2 takes up rounding in the blend.
        const QRgb want = alpha == 0.0f ? background
                                        : qRgb((qRed(red) + qRed(background)) / 2, qGreen(background) / 2,
                                               qBlue(background) / 2);
        EXPECT_TRUE(Near(seen, want, 2)) << alpha << ": " << std::hex << seen << " against " << want;
    }
}

TEST_F(D3D9PaintBoxTest, ATextureShowsTheSameWithAndWithoutShaders)
{
    // 2 x 2 texels: red, green / blue, white, as B, G, R, A.
    auto* image = new DibStream;
    ASSERT_TRUE(image->Create(2, 2, 32));
    // As little-endian words these lie in memory as blue, green, red, alpha: 0xFFFF0000 is stored
    // as 00 00 FF FF, an opaque red.
    const uint32_t texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (int i = 0; i < 4; ++i)
        std::memcpy(image->GetPixelPtr(i % 2, i / 2), &texels[i], 4);
    auto* map = new MTexture(image);
    map->imageBitCount = 24;
    doc.mappings.Add(map);
    const int m = AddMaterial(MMaterial::kConstant, 1.0f, 1.0f, 1.0f);
    doc.getMaterial(m, true)->textureMapping = doc.mappings.GetCount() - 1;
    MObject* quad = AddQuad(40, m);
    // The v coordinate runs downwards: the bottom corners have 1 and the top corners 0.
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (int k = 0; k < 4; ++k)
        quad->faces[0].uv[k] = {uv[k][0], uv[k][1]};
    // The middle of each quarter of the 80-pixel quad, as far as possible from the borders between
    // texels.
    const QPoint samples[4] = {{kW / 2 - 20, kH / 2 - 20}, {kW / 2 + 20, kH / 2 - 20}, {kW / 2 - 20, kH / 2 + 20},
                               {kW / 2 + 20, kH / 2 + 20}};
    QRgb seen[2][4];
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass draws without the shaders, the second with them.
        flags = kDrawFace | kDrawTexture | (pass ? kDrawPrecise : 0);
        const QImage image = Grab();
        for (int i = 0; i < 4; ++i)
            seen[pass][i] = image.pixel(samples[i]);
        SaveWhenAsked(image, pass ? "texture_shaders" : "texture_fixed");
    }
    // The set only asks that all four colours appear; the loop after it asks that both passes show
    // them in the same places.
    std::set<QRgb> colours(seen[0], seen[0] + 4);
    EXPECT_EQ(colours, (std::set<QRgb>{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(seen[0][i], seen[1][i]) << i;
    // Done here because the document outlives the window, and the device textures have to go while
    // the device still exists.
    map->ReleaseDeviceTextures();
}

TEST_F(D3D9PaintBoxTest, AThirteenRowLabelShowsEveryRowAtItsPlace)
{
    SetTextBitmapFactory([]() -> std::unique_ptr<MTextBitmap> { return std::make_unique<StairBitmap>(); });
    MStringObject* label = doc.addStringObject();
    label->text = L"x";
    label->x = -30;
    label->y = 20;
    flags = kDrawTemp;
    const QImage image = Grab();
    // The label is placed from the scene's centre with y upwards, so y = 20 puts its top row 20
    // pixels above the centre.
    const int left = doc.currentScene->centerX - 30, top = doc.currentScene->centerY - 20;
    // The loops go one row past the top and bottom, one column past the left and three past the
    // longest stair, so a label shifted or stretched by one pixel fails. Row 0 has one inked pixel
    // and row 12 has thirteen.
    for (int r = -1; r <= 13; ++r)
        for (int c = -1; c < 16; ++c) {
            const bool ink = r >= 0 && r < 13 && c >= 0 && c <= r;
            EXPECT_EQ(image.pixel(left + c, top + r), ink ? qRgb(0, 0, 0) : background) << "row " << r << " column " << c;
        }
    SaveWhenAsked(image, "label");
}

TEST_F(D3D9PaintBoxTest, BackgroundTilesMeetWithoutGaps)
{
    auto* back = new MBackImage;
    back->bitmap = new DibStream;
    ASSERT_TRUE(back->bitmap->Create(300, 20, 24));
    back->bitmap->SetTopDown(true);
    // Blue holds the column and green the row, so a column missing or doubled where two tiles meet
    // changes the pixels after it. Blue starts again at 0 from column 256.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 300; ++x) {
            uint8_t* p = back->bitmap->GetPixelPtr(x, y);
            p[0] = uint8_t(x), p[1] = uint8_t(y * 10), p[2] = 200;
        }
    // k is the size of one pixel in scene units. The placement is then exactly 300 by 20 pixels,
    // and the bitmap shows without scaling.
    const float k = 1.0f / doc.currentScene->scale2D;
    back->placement.min = {-150 * k, -10 * k};
    back->placement.max = {150 * k, 10 * k};
    ASSERT_TRUE(doc.currentScene->backImages.Add(back));
    flags = kDrawBackImage;
    const QImage image = Grab();
    int wrong = 0;
    // Every wrong pixel is counted, but only the first seven are printed.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 300; ++x)
            if (image.pixel(kW / 2 - 150 + x, kH / 2 - 10 + y) != qRgb(200, y * 10, x & 0xFF) && ++wrong < 8)
                ADD_FAILURE() << x << "," << y << " " << std::hex << image.pixel(kW / 2 - 150 + x, kH / 2 - 10 + y);
    EXPECT_EQ(wrong, 0);
    SaveWhenAsked(image, "tiles");
    // The picture covers columns 10 to 309, so columns 9 and 310 must be untouched.
    EXPECT_EQ(image.pixel(kW / 2 - 151, kH / 2), background);
    EXPECT_EQ(image.pixel(kW / 2 + 150, kH / 2), background);
}

TEST_F(D3D9PaintBoxTest, AZeroSizeKeepsTheDeviceAndAPositiveOneMakesANewOne)
{
    Grab();
    IDirect3DDevice9* first = box->FDevice;
    ASSERT_NE(first, nullptr);
    first->AddRef(); // kept alive so that a new device cannot take its address
    box->resize(0, 0);
    // Lets the resize event be handled before the device is looked at.
    QTest::qWait(20);
    EXPECT_EQ(box->FDevice, first);
    box->resize(kW - 20, kH - 20);
    Grab();
    EXPECT_NE(box->FDevice, first);
    EXPECT_EQ(box->FDevice->State().backBufferWidth, UINT(kW - 20));
    // Gives back the reference taken above, which has kept the first device alive through the
    // comparison.
    first->Release();
}

TEST_F(D3D9PaintBoxTest, UnchangedObjectsReplayedShowTheSamePixelsAsDrawn)
{
    auto* image = new DibStream;
    ASSERT_TRUE(image->Create(2, 2, 32));
    const uint32_t texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (int i = 0; i < 4; ++i)
        std::memcpy(image->GetPixelPtr(i % 2, i / 2), &texels[i], 4);
    auto* map = new MTexture(image);
    map->imageBitCount = 24;
    doc.mappings.Add(map);
    const int textured = AddMaterial(MMaterial::kBlinn, 1.0f, 1.0f, 1.0f);
    doc.getMaterial(textured, true)->textureMapping = doc.mappings.GetCount() - 1;
    MObject* quad = AddQuad(60, textured);
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (int k = 0; k < 4; ++k)
        quad->faces[0].uv[k] = {uv[k][0], uv[k][1]};
    // Lies inside the larger quad and is lifted in front of it below, so the picture also depends
    // on the depth of replayed draws.
    MObject* small = AddQuad(30, AddMaterial(MMaterial::kPhong, 0.2f, 0.7f, 0.4f));
    for (int k = 0; k < 4; ++k)
        small->SetVertexZ(k, 0.2f);
    flags = kDrawFace | kDrawEdge | kDrawVertex | kDrawPrecise | kDrawSmooth | kDrawTexture | kDrawMeshXY |
            kDrawAxis;
    // The first frame makes the texture; the next two draw and record.
    Grab();
    const QImage drawn = Grab();
    const QImage recorded = Grab();
    // One recording for each quad; without this check the next frame might be drawn anew and the
    // comparison would prove nothing.
    ASSERT_EQ(box->Replay().KeptRecordings(), 2);
    EXPECT_EQ(box->FDevice->Backend()->KeptCount(), 2u);
    const QImage replayed = Grab();
    EXPECT_EQ(box->Replay().KeptRecordings(), 2);
    SaveWhenAsked(replayed, "replayed");
    // 50 pixels from the centre is on the textured quad, which reaches 60, and outside the small
    // one, which reaches 30. It rules out equal but empty frames.
    EXPECT_NE(replayed.pixel(kW / 2 - 50, kH / 2 - 50), background);
    EXPECT_TRUE(recorded == drawn);
    EXPECT_TRUE(replayed == recorded);

    // Moved, the small quad draws anew and gives its buffers up; recorded
    // again into them, it replays its new place.
    for (int k = 0; k < 4; ++k)
        small->SetVertexPos(k, small->vertices[k].pos + MPoint{8.0f / doc.currentScene->scale3D, 0.0f, 0.0f});
    const QImage moved = Grab();
    // Only the quad that did not move is still kept.
    EXPECT_EQ(box->Replay().KeptRecordings(), 1);
    EXPECT_FALSE(moved == replayed);
    EXPECT_TRUE(Grab() == moved);
    ASSERT_EQ(box->Replay().KeptRecordings(), 2);
    // Still two in the back end: recording again has not added a set of buffers.
    EXPECT_EQ(box->FDevice->Backend()->KeptCount(), 2u);
    EXPECT_TRUE(Grab() == moved);
    map->ReleaseDeviceTextures();
}

TEST_F(D3D9PaintBoxTest, AViewChangeReplaysTheObjectsWithThePixelsOfDrawingThemAnew)
{
    // The perspective view with shaders and without: after a wheel notch
    // and after a turn the objects replay in the new view, giving the
    // pixels they give drawn anew there.
    doc.setCurrentView(0);
    doc.initSceneSize(kW, kH);
    MScene* scene = doc.currentScene;
    // The angle and, below, the zoom are followed by InitSize, which the scene needs to take them
    // up before the next frame.
    scene->SetAngle(0.3f, 0.2f, 0.0f);
    scene->InitSize(kW, kH);
    const int shiny = AddMaterial(MMaterial::kBlinn, 0.8f, 0.6f, 0.3f);
    auto* o = new MObject(&doc);
    const int n = 4;
    // Five by five vertices 60 units apart, with heights of 0, 20 and 40 in turn, so neighbouring
    // faces have different normals and the lighting depends on the view.
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            o->AddVertex({(x - n / 2) * 60.0f, (y - n / 2) * 60.0f, 20.0f * float((x + y) % 3)});
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // A row has n + 1 = 5 vertices, so the first face is 0, 5, 6, 1.
            const int v = y * (n + 1) + x;
            o->faces[o->AddFace4(4, v, v + n + 1, v + n + 2, v + 1)].material = shiny;
        }
    // One selected vertex among unselected ones, so the recording has to hold both kinds.
    o->vertices[7].select = 1;
    o->shading = 1;
    doc.addObject(o, nullptr, false);
    o->SetCurrentView(doc.currentView);
    MObject* other = AddQuad(40, AddMaterial(MMaterial::kPhong, 0.2f, 0.7f, 0.4f));
    for (int k = 0; k < 4; ++k)
        other->SetVertexZ(k, 50.0f);
    for (const int precise : {kDrawPrecise, 0}) {
        SCOPED_TRACE(precise);
        flags = kDrawFace | kDrawEdge | kDrawVertex | kDrawSmooth | precise;
        Grab();
        Grab();
        // The third frame with these flags is a replay; the two before it draw and record.
        const QImage before = Grab();
        ASSERT_EQ(box->Replay().KeptRecordings(), 2);
        const std::function<void()> steps[2] = {
            [&] {
                scene->zoom *= 1.25f;
                scene->InitSize(kW, kH);
            },
            [&] {
                scene->SetAngle(scene->head + 0.1f, scene->pitch, scene->bank);
                scene->InitSize(kW, kH);
            }};
        // The steps add up: the turn starts from the zoomed view, and the pass without shaders
        // from the view the first pass ended in.
        for (const auto& step : steps) {
            step();
            const QImage replayed = Grab();
            EXPECT_EQ(box->Replay().KeptRecordings(), 2) << "both objects replayed";
            EXPECT_FALSE(replayed == before) << "the view change shows";
            // Marking both objects as changed forces them to be drawn without touching the view,
            // which gives the picture the replay has to equal.
            o->SetModified();
            other->SetModified();
            const QImage drawnAnew = Grab();
            EXPECT_EQ(box->Replay().KeptRecordings(), 0) << "an edit draws";
            EXPECT_TRUE(replayed == drawnAnew);
            // After the edit nothing is kept, so two frames are needed before the next step can
            // find both recordings.
            Grab();
            Grab();
        }
    }
}

TEST_F(D3D9PaintBoxTest, AMeshFinerThanThePixelsDrawsTheSamePixelsAsItsReplay)
{
    // 150 x 150 smooth quads of two thirds of a pixel on a wave; most of its
    // triangles hold no pixel centre and are not drawn, which the replay of
    // every recorded triangle must show.
    auto* o = new MObject(&doc);
    const int n = 150;
    // 100 pixels over 150 quads, about 0.67 pixels each, turned into scene units.
    const float step = 100.0f / n / doc.currentScene->scale3D;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) {
            const float px = (x - n / 2) * step, py = (y - n / 2) * step;
            // The wave is only 0.3 pixels high: enough to vary the normals, too little to fold the
            // mesh over itself.
            o->AddVertex({px, py, 0.3f * std::sin(x * 0.3f) * std::cos(y * 0.2f) / doc.currentScene->scale3D});
        }
    const int material = AddMaterial(MMaterial::kPhong, 0.9f, 0.5f, 0.2f);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int v = y * (n + 1) + x;
            o->faces[o->AddFace4(4, v, v + n + 1, v + n + 2, v + 1)].material = material;
        }
    o->shading = 1;
    doc.addObject(o, nullptr, false);
    o->SetCurrentView(doc.currentView);
    // Lit by the fixed-function stage, whose positions the layer knows, and
    // by the material's shaders in precise view.
    for (const int lit : {kDrawFace | kDrawSmooth, kDrawFace | kDrawSmooth | kDrawPrecise}) {
        flags = lit;
        // The first frame brings the normals up; the next two draw and record.
        Grab();
        const QImage drawn = Grab();
        const QImage recorded = Grab();
        // Confirms that the next frame comes from the recording.
        ASSERT_EQ(box->Replay().KeptRecordings(), 1);
        const QImage replayed = Grab();
        SaveWhenAsked(drawn, lit & kDrawPrecise ? "fine_mesh_shaders" : "fine_mesh_fixed");
        int shown = 0;
        // The middle 80 by 80 pixels lie well within the mesh of 100 by 100, so leaving out
        // triangles without a pixel centre must not open a single hole: all 6400 have to be
        // covered.
        for (int y = kH / 2 - 40; y < kH / 2 + 40; ++y)
            for (int x = kW / 2 - 40; x < kW / 2 + 40; ++x)
                shown += drawn.pixel(x, y) != background;
        EXPECT_EQ(shown, 80 * 80) << "the mesh fills its square";
        EXPECT_TRUE(recorded == drawn) << lit;
        EXPECT_TRUE(replayed == drawn) << lit;
    }
}

} // namespace
