// The Direct3D renderer's states on the recording back end: which shaders
// and constants a material gets, its coefficients, its texture stages with
// and without shaders, the grid, labels and background tiles.
#include "render/direct3d/rend_d3d9.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <set>

#include "d3d9_fakes.h"
#include "platform/memory.h"
#include "image/dib_stream.h"
#include "image/image_library_adapter.h"
#include "image/text_bitmap.h"
#include "model/back_image.h"
#include "model/document.h"
#include "model/mapping.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "render/draw_flags.h"
#include "settings/settings_record.h"

namespace {

constexpr int kW = 64, kH = 48;

// 40 x 13 pixels; row r has its first r + 1 columns set, so each row shows
// where it landed.
struct StairBitmap : MTextBitmap {
    std::vector<uint8_t> rows;
    bool SetText(const std::wstring&) override
    {
        // Three bytes per pixel and no row padding, so row y starts at y * 120 and the whole
        // picture takes 1560 bytes. Just the first byte of a set pixel is written: row 2, column 1
        // goes to byte (2 * 40 + 1) * 3 = 243.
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

// The 24 bytes of a label or tile vertex; the tests copy recorded vertices straight into it, so
// the order and size of the fields have to match what the renderer sends.
struct ScreenVertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};

class RendD3D9Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No device is made here: a test first sets what the device depends on, such as
        // compiler.present, or goes without one.
        gIniInfo.SetDefaults();
        InstallImageLibrary();
        doc.setCurrentView(2);
        doc.initSceneSize(kW, kH);
    }
    // The factory outlives the fixture, so the one the label test sets would otherwise serve later
    // tests.
    void TearDown() override { SetTextBitmapFactory(nullptr); }

    void MakeBox()
    {
        box = std::make_unique<TestBox>(platform, compiler, kW, kH);
        ASSERT_TRUE(box->CreateDevice());
    }
    std::vector<RecordedDraw>& Draws() { return platform.last->draws; }
    void Render(int flags)
    {
        platform.last->draws.clear();
        RendD3D9::Render(box.get(), &doc, flags);
    }
    MObject* AddQuad(float half, int material)
    {
        auto* o = new MObject(&doc);
        // Dividing by the scene's scale3D gives world units, so a half of 8 spans 16 units once
        // the scale is applied.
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
    int AddMaterial(int shader)
    {
        auto* m = new MMaterial;
        m->shader = shader;
        m->color[0] = 0.8f, m->color[1] = 0.4f, m->color[2] = 0.2f;
        m->specular = 0.5f;
        return doc.addMaterial(m);
    }
    int AddMapping(MMapping* map)
    {
        doc.mappings.Add(map);
        return doc.mappings.GetCount() - 1;
    }
    // The draws of triangle lists: the faces.
    std::vector<const RecordedDraw*> Faces()
    {
        // The pointers lead into Draws() and go stale at the next Render, which clears that
        // vector.
        std::vector<const RecordedDraw*> out;
        for (const RecordedDraw& d : Draws())
            if (d.type == D3DPT_TRIANGLELIST)
                out.push_back(&d);
        return out;
    }
    static const float* Constant(const RecordedDraw& d, int kind, const char* name)
    {
        for (const auto& c : d.constants[kind])
            if (c.name == name)
                return c.value;
        return nullptr;
    }

    MDocument doc;
    RecordingPlatform platform;
    FakeCompiler compiler;
    std::unique_ptr<TestBox> box;
};

TEST_F(RendD3D9Test, ABoxWithoutADeviceDrawsNothing)
{
    // CreateDevice is not called on this box, so platform.last stays null; the render has to
    // return without a draw and without a log line.
    TestBox bare(platform, compiler);
    AddQuad(8, -1);
    LogCapture capture;
    RendD3D9::Render(&bare, &doc, kDrawFace | kDrawEdge);
    EXPECT_EQ(platform.last, nullptr);
    EXPECT_TRUE(capture.log.empty());
}

TEST_F(RendD3D9Test, PreciseViewPicksTheShaderPairByTextureAndBlinn)
{
    MakeBox();
    auto* texture = new MTexture(new DibStream);
    texture->dib->Create(4, 4, 24);
    texture->imageWidth = texture->imageHeight = 4;
    const int map = AddMapping(texture);
    struct Case {
        int shader;
        bool textured;
        int pixelKey;
    };
    // A texture adds one to the pixel shader key, 8 to 9 and 13 to 14, and Blinn has a pair of its
    // own. The classic shader and the value 6 share Phong's key, and the vertex shader is number 1
    // in each case.
    const Case cases[] = {{MMaterial::kPhong, false, 8}, {MMaterial::kPhong, true, 9}, {MMaterial::kBlinn, false, 13},
                          {MMaterial::kBlinn, true, 14}, {MMaterial::kClassic, false, 8}, {6, false, 8}};
    for (const Case& c : cases) {
        doc.clearObject();
        const int m = AddMaterial(c.shader);
        if (c.textured)
            doc.getMaterial(m, true)->textureMapping = map;
        AddQuad(8, m);
        Render(kDrawFace | kDrawPrecise | kDrawTexture);
        const auto faces = Faces();
        ASSERT_EQ(faces.size(), 1u) << c.shader;
        EXPECT_EQ(faces[0]->vertexShader, box->FindShader(1, false)->vertexShader);
        EXPECT_EQ(faces[0]->pixelShader, box->FindShader(c.pixelKey, false)->pixelShader) << c.shader;
        EXPECT_EQ(faces[0]->stride, c.textured ? 32u : 24u);
    }
    Render(kDrawFace);
    EXPECT_EQ(Faces()[0]->pixelShader, nullptr) << "without precise view, the fixed pipeline";
}

TEST_F(RendD3D9Test, TextureCoordinatesThatAreNotFiniteReachTheShaderAsZero)
{
    MakeBox();
    auto* texture = new MTexture(new DibStream);
    texture->dib->Create(4, 4, 24);
    texture->imageWidth = texture->imageHeight = 4;
    const int m = AddMaterial(MMaterial::kPhong);
    doc.getMaterial(m, true)->textureMapping = AddMapping(texture);
    MObject* o = AddQuad(8, m);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Each component is judged by itself: (nan, 0.25) is to arrive as (0, 0.25), keeping its
    // finite half, and (-inf, nan) as (0, 0).
    const MCoordinate uv[4] = {{nan, 0.25f}, {0.5f, inf}, {-inf, nan}, {0.75f, 1.0f}};
    std::copy(uv, uv + 4, o->faces[0].uv);
    Render(kDrawFace | kDrawPrecise | kDrawTexture);
    const auto faces = Faces();
    ASSERT_EQ(faces.size(), 1u);
    ASSERT_EQ(faces[0]->stride, 32u);
    // A triangle list repeats the corners its triangles share, so a set brings the vertices back
    // to the four distinct pairs and makes their order irrelevant.
    std::set<std::pair<float, float>> sent;
    for (UINT k = 0; k < faces[0]->vertexCount; ++k) {
        float tex[2];
        std::memcpy(tex, faces[0]->vertices.data() + k * 32 + 24, sizeof tex);
        ASSERT_TRUE(std::isfinite(tex[0]) && std::isfinite(tex[1]));
        sent.insert({tex[0], tex[1]});
    }
    EXPECT_EQ(sent, (std::set<std::pair<float, float>>{{0, 0.25f}, {0.5f, 0}, {0, 0}, {0.75f, 1}}));
}

TEST_F(RendD3D9Test, CoefficientsByShaderReachTheMaterialAndTheConstants)
{
    MakeBox();
    doc.currentScene->ambientColor[0] = 0.5f;
    struct Case {
        int shader;
        float diffuse, ambient, specular, emissive;
        DWORD highlights;
    };
    const Case cases[] = {{MMaterial::kConstant, 0.0f, 0.0f, 0.0f, 1.0f, FALSE},
                          {MMaterial::kLambert, 0.8f, 0.6f, 0.0f, 0.0f, FALSE},
                          {MMaterial::kPhong, 0.8f, 0.6f, 0.5f, 0.0f, TRUE}};
    for (const Case& c : cases) {
        doc.clearObject();
        AddQuad(8, AddMaterial(c.shader));
        Render(kDrawFace | kDrawPrecise);
        const RecordedDraw& d = *Faces().at(0);
        // The fixed-pipeline material holds colour times coefficient, for Phong 0.8 * 0.8 = 0.64
        // in red, whereas the constants below hold the coefficient and the plain base colour
        // apart.
        EXPECT_FLOAT_EQ(d.material.Diffuse.r, 0.8f * c.diffuse) << c.shader;
        EXPECT_FLOAT_EQ(d.material.Emissive.g, 0.4f * c.emissive) << c.shader;
        EXPECT_FLOAT_EQ(d.material.Specular.b, c.specular) << c.shader;
        EXPECT_EQ(d.renderStates[D3DRS_SPECULARENABLE], c.highlights) << c.shader;
        const float* diffuse = Constant(d, 1, "Diffuse");
        const float* ambient = Constant(d, 1, "Ambient");
        const float* base = Constant(d, 1, "BaseColor");
        const float* power = Constant(d, 1, "SpecularPower");
        ASSERT_TRUE(diffuse && ambient && base && power);
        EXPECT_FLOAT_EQ(diffuse[0], c.diffuse);
        EXPECT_FLOAT_EQ(ambient[0], 0.5f * c.ambient);
        EXPECT_FLOAT_EQ(base[1], 0.4f);
        // AddMaterial sets no power, so 5 is what a new MMaterial starts with.
        EXPECT_FLOAT_EQ(power[0], 5.0f) << "the material's own power for every shader";
        EXPECT_NE(Constant(d, 0, "WorldViewProj"), nullptr);
    }
}

TEST_F(RendD3D9Test, AlphaMapsGoToStageOneWithShadersAndToStageZeroWithout)
{
    auto* alphaImage = new DibStream;
    alphaImage->Create(2, 2, 8);
    auto* alpha = new MAlphaMap(alphaImage);
    auto* colourImage = new DibStream;
    colourImage->Create(2, 2, 24);
    auto* colour = new MTexture(colourImage);
    const int alphaIndex = AddMapping(alpha);
    const int colourIndex = AddMapping(colour);
    struct Case {
        bool shaders, textured;
        int stage0; // 0 none, 1 colour, 2 alpha, 3 white
        int stage1;
        DWORD colourOp1;
    };
    // With shaders, a material without a colour texture gets white in stage 0, so the alpha map is
    // in stage 1 either way. Without shaders the alpha map takes stage 0 when that is free and
    // moves to stage 1 behind a colour texture.
    const Case cases[] = {{true, false, 3, 2, D3DTOP_DISABLE},
                          {true, true, 1, 2, D3DTOP_DISABLE},
                          {false, false, 2, 0, D3DTOP_DISABLE},
                          {false, true, 1, 2, D3DTOP_SELECTARG2}};
    for (const Case& c : cases) {
        // This has to be set before the box is made anew, so that the new device finds shaders or
        // goes without them.
        compiler.present = c.shaders;
        box.reset();
        MakeBox();
        doc.clearObject();
        const int m = AddMaterial(MMaterial::kPhong);
        doc.getMaterial(m, true)->alphaMapping = alphaIndex;
        doc.getMaterial(m, true)->textureMapping = c.textured ? colourIndex : -1;
        AddQuad(8, m);
        Render(kDrawFace | kDrawPrecise | kDrawTexture);
        const RecordedDraw& d = *Faces().at(0);
        // Indexed by the stage codes of the table. GetD3D9Texture is asked with the same box after
        // the draw, so it has to return the very texture that draw bound.
        IDirect3DTexture9* const textures[4] = {nullptr, colour->GetD3D9Texture(box.get()),
                                                alpha->GetD3D9Texture(box.get()), box->whiteTexture
                                                                                   ? box->GetWhiteTexture()
                                                                                   : nullptr};
        EXPECT_EQ(d.textures[0], textures[c.stage0]) << c.shaders << c.textured;
        EXPECT_EQ(d.textures[1], textures[c.stage1]) << c.shaders << c.textured;
        // A pixel shader replaces the stage operations, so stage 1 can stay disabled though a
        // texture is bound there. In the fixed pipeline with both maps, SELECTARG2 passes on the
        // second colour argument unchanged.
        EXPECT_EQ(d.stageStates[1][D3DTSS_COLOROP], c.colourOp1) << c.shaders << c.textured;
        EXPECT_EQ(d.renderStates[D3DRS_ALPHABLENDENABLE], static_cast<DWORD>(TRUE));
        EXPECT_EQ(d.renderStates[D3DRS_ALPHAFUNC], static_cast<DWORD>(D3DCMP_GREATER));
        doc.clearObject();
        // The textures were made for this box, which the next case replaces, while the mappings
        // live on in the document; so they are released while the box still exists.
        alpha->ReleaseDeviceTextures();
        colour->ReleaseDeviceTextures();
    }
}

TEST_F(RendD3D9Test, GridValuesBeyondTheExtentLeaveTheLinesThroughTheOriginTwice)
{
    MakeBox();
    gIniInfo.MeshSize2 = 100.0f;
    // An interval wider than the extent leaves u = 0 alone, and u and -u then fall on the same
    // line: 2 planes * 2 families * 2 signs * 2 ends = 16 vertices.
    gIniInfo.MeshInterval = 150.0f;
    Render(kDrawMeshXY | kDrawMeshZX);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].type, D3DPT_LINELIST);
    EXPECT_EQ(Draws()[0].vertexCount, 16u) << "two planes, two families, u and -u";
    // Now u takes the five values 0, 25, 50, 75 and 100, each giving 2 families * 2 signs * 2 ends
    // = 8 vertices in the one plane, 40 in all.
    gIniInfo.MeshInterval = 25.0f;
    Render(kDrawMeshXY);
    EXPECT_EQ(Draws()[0].vertexCount, 5u * 8u) << "0, 25, ..., 100 reach the edge";
}

TEST_F(RendD3D9Test, AShortLabelShowsAllItsRowsUprightFromItsCorner)
{
    MakeBox();
    SetTextBitmapFactory([]() -> std::unique_ptr<MTextBitmap> { return std::make_unique<StairBitmap>(); });
    auto* label = new MStringObject;
    label->x = -10.0f;
    label->y = 5.0f;
    label->text = L"label";
    doc.stringObjects.Add(label);
    Render(kDrawTemp);
    ASSERT_EQ(Draws().size(), 1u);
    const RecordedDraw& d = Draws()[0];
    ASSERT_EQ(d.type, D3DPT_TRIANGLESTRIP);
    // The 40 x 13 bitmap goes into the next powers of two, 64 x 16, leaving rows 13 to 15 and the
    // columns from 40 on as padding.
    ASSERT_EQ(d.texture0Width, 64u);
    ASSERT_EQ(d.texture0Height, 16u);
    // Texture row r holds the text's row r: its first r + 1 texels opaque.
    const UINT pitch = 64 * 4;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            // Alpha is the fourth byte of a 4-byte texel. Row 2 must be opaque in columns 0 to 2
            // and clear from 3 on; a picture turned upside down would put the widest row first.
            const uint8_t a = d.texture0Bits[r * pitch + c * 4 + 3];
            EXPECT_EQ(a, r < 13 && c <= r ? 255 : 0) << "row " << r << " column " << c;
        }
    ScreenVertex q[4];
    std::memcpy(q, d.vertices.data(), sizeof q);
    // dx and dy shift from the scene's centre to the middle of the 64 x 48 box; both are 0 when
    // the centre is at (32, 24).
    const float dx = static_cast<float>(doc.currentScene->centerX) - kW / 2.0f;
    const float dy = kH / 2.0f - static_cast<float>(doc.currentScene->centerY);
    // Screen y runs downwards, hence the sign change. The half pixel is taken off because Direct3D
    // 9 puts pixel centres at whole coordinates, and without it texels would fall between pixels.
    EXPECT_FLOAT_EQ(q[0].x, -10.0f + dx - 0.5f);
    EXPECT_FLOAT_EQ(q[0].y, -(5.0f + dy) - 0.5f);
    // Vertex 3 of the strip lies opposite vertex 0, so their distance is the label's size at one
    // texel a pixel, and u and v stop at the edge of the text: 40 / 64 = 0.625 and 13 / 16 =
    // 0.8125.
    EXPECT_FLOAT_EQ(q[3].x - q[0].x, 40.0f);
    EXPECT_FLOAT_EQ(q[3].y - q[0].y, 13.0f);
    EXPECT_FLOAT_EQ(q[3].u, 40.0f / 64.0f);
    EXPECT_FLOAT_EQ(q[3].v, 13.0f / 16.0f);
    EXPECT_EQ(q[0].color, 0xFF000000u);
}

TEST_F(RendD3D9Test, BackgroundTilesMeetAndTheirCoordinatesCoverTheirColumns)
{
    MakeBox();
    auto* image = new MBackImage;
    image->bitmap = new DibStream;
    // 300 columns need two tiles, one of 256 and one for the other 44, which is why two draws are
    // expected.
    image->bitmap->Create(300, 20, 24);
    std::memset(image->bitmap->GetBits(), 0x40, image->bitmap->GetImageSize());
    image->imageWidth = 300;
    image->imageHeight = 20;
    image->placement = {-30.0f, -10.0f, 30.0f, 10.0f};
    doc.currentScene->backImages.Add(image);
    Render(kDrawBackImage);
    ASSERT_EQ(Draws().size(), 2u);
    ScreenVertex a[4], b[4];
    std::memcpy(a, Draws()[0].vertices.data(), sizeof a);
    std::memcpy(b, Draws()[1].vertices.data(), sizeof b);
    EXPECT_FLOAT_EQ(a[0].x, b[1].x) << "the first tile's right edge is the second's left";
    EXPECT_FLOAT_EQ(a[0].u, 1.0f);
    EXPECT_FLOAT_EQ(b[0].u, 44.0f / 256.0f);
    EXPECT_FLOAT_EQ(a[2].v, 0.9999f);
    // The 20 rows lie at the high end of v, from 0.9999 down by 20 / 256 = 0.078125 to 0.921775.
    EXPECT_FLOAT_EQ(a[0].v, 0.9999f - 20.0f / 256.0f);
    EXPECT_EQ(Draws()[0].renderStates[D3DRS_ZENABLE], static_cast<DWORD>(D3DZB_FALSE));

    // The next frame draws the kept textures; a changed pixel changes only
    // its own tile's texels.
    IDirect3DTexture9* const first[2] = {Draws()[0].textures[0], Draws()[1].textures[0]};
    const std::vector<uint8_t> before = Draws()[1].texture0Bits;
    EXPECT_EQ(box->textures.size(), 2u);
    // Column 299 is column 43 of the second tile, as 299 - 256 = 43, so the first tile's picture
    // stays as it was. Both texture pointers must stay the same: the changed tile is refilled, not
    // made anew.
    image->bitmap->GetRowPtr(0)[299 * 3] = 0x99;
    Render(kDrawBackImage);
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_EQ(Draws()[0].textures[0], first[0]);
    EXPECT_EQ(Draws()[1].textures[0], first[1]);
    EXPECT_NE(Draws()[1].texture0Bits, before);
    EXPECT_EQ(box->textures.size(), 2u);

    // A frame without the picture lets its tiles go.
    Render(0);
    EXPECT_TRUE(box->textures.empty());
}

} // namespace

TEST_F(RendD3D9Test, NormalsThatCannotBeHadLeaveTheFacesUndrawnWithTheirLine)
{
    MakeBox();
    MObject* quad = AddQuad(8, AddMaterial(MMaterial::kPhong));
    quad->shading = 1;
    const int smooth = kDrawFace | kDrawSmooth;
    struct Case {
        const char* name;
        // Drawn without smoothing first, so that the face normals are there.
        bool flatFirst;
        const wchar_t* line;
    };
    // The first case already fails at the face normals; the second has them from a flat frame and
    // so gets as far as the smooth ones.
    const Case cases[] = {
        {"the face normals", false, L"[RendD3D] RenderObjectFlat: Cannot calculate flat normal vectors."},
        {"the smooth normals", true, L"[RendD3D] RenderObjectFlat: Cannot calculate gouraud normal vectors."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quad->faceNormals.SetCount(0);
        quad->cornerNormals.SetCount(0);
        quad->SetVertexPos(0, quad->vertices[0].pos + MPoint{0.0f, 0.0f, 0.01f});
        if (c.flatFirst) {
            Render(kDrawFace);
            ASSERT_EQ(Faces().size(), 1u);
            // The vertex moves once more so that the object counts as changed and is drawn anew.
            quad->SetVertexPos(0, quad->vertices[0].pos + MPoint{0.0f, 0.0f, 0.01f});
        }
        LogCapture capture;
        FailAllocationsAfter(0, 1000);
        Render(smooth);
        // Allocations fail for the one render and work again before the checks, so neither these
        // nor the next case are hit by the shortage.
        StopFailingAllocations();
        EXPECT_TRUE(capture.Logged(c.line, 1));
        EXPECT_TRUE(Faces().empty());
    }
    // With memory the object draws again.
    Render(smooth);
    // The failure must not stick: the object has not been touched since, yet this frame works out
    // the normals and draws the face.
    EXPECT_EQ(Faces().size(), 1u);
}
