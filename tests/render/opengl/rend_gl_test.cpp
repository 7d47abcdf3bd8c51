/*
 * Renders small documents through RendGLTL with a GLRecorder in the driver's place and checks the
 * calls it logged: their order, arguments and counts. A test builds objects, materials or images
 * in the fixture's document, then either renders a whole frame from an empty log or opens a frame
 * and calls one pass by itself. Expected counts follow from the geometry, so a change in batching,
 * tiling or texture reuse shows up as another number. Settings, the text bitmap factory and the
 * debug sink are global and are set or released around each test.
 */
#include "render/opengl/rend_gl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/debug_print.h"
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
#include "render/opengl/rend_gl_internal.h"
#include "settings/settings_record.h"
#include "gl_recorder.h"

namespace {

constexpr int kW = 64, kH = 48;

// A text bitmap of a fixed size, every pixel set.
struct FixedBitmap : MTextBitmap {
    // Static because the factory creates the bitmaps out of the test's reach. The sizes must be
    // set before the frame that draws the labels, and they keep their values from one test to the
    // next.
    static inline int width = 40, height = 13;
    std::vector<uint8_t> row;
    bool SetText(const std::wstring&) override
    {
        // One row of three bytes a pixel serves every row index, so GetRow can ignore its
        // argument. It takes its length from the width at the time of SetText.
        row.assign(size_t(width) * 3, 255);
        return true;
    }
    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    const uint8_t* GetRow(int) const override { return row.data(); }
};

class RendGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallImageLibrary();
        gIniInfo.SetDefaults();
        doc.setCurrentView(2);
        doc.initSceneSize(kW, kH);
        scene = doc.currentScene;
        ASSERT_TRUE(lib.Enable(&rec));
        SetDebugPrintSink([this](const wchar_t* text, int quiet) { log.emplace_back(text, quiet); });
    }
    void TearDown() override
    {
        // The sink captures this fixture and would write into a destroyed log if it stayed
        // installed after the test.
        SetDebugPrintSink({});
        SetTextBitmapFactory(nullptr);
    }

    MObject* AddObject()
    {
        auto* o = new MObject(&doc);
        doc.addObject(o, nullptr, false);
        o->SetCurrentView(doc.currentView);
        return o;
    }
    // Takes at most four corners, the size of idx. Every call adds vertices of its own, so faces
    // made here share no edge; a test of shared edges has to add its vertices by hand. Material -1
    // stands for none.
    int AddFace(MObject* o, std::vector<MPoint> corners, int material = -1)
    {
        int idx[4];
        for (size_t k = 0; k < corners.size(); ++k)
            idx[k] = o->AddVertex(corners[k]);
        const int f = o->AddFace(int(corners.size()), idx);
        o->faces[f].material = material;
        return f;
    }
    // With green and blue at zero and diffuse at 1, the red value reaches glColor4f unscaled and
    // tells which material a call belongs to.
    int AddMaterial(float red, int shader = MMaterial::kPhong)
    {
        auto* m = new MMaterial;
        m->color[0] = red;
        m->color[1] = m->color[2] = 0.0f;
        m->diffuse = 1.0f;
        m->shader = shader;
        return doc.addMaterial(m);
    }
    void Frame(int flags)
    {
        rec.calls.clear();
        ASSERT_TRUE(RendGLTL::Render(&lib, &doc, flags));
    }
    // Starts a frame for calling one pass by itself.
    void Begin(int flags = 0)
    {
        ASSERT_TRUE(lib.BeginPaint());
        RendGLTL::InitFrame(&lib, &doc, flags);
        // Drops what BeginPaint and InitFrame logged, so the first entry is the first call of the
        // pass under test.
        rec.calls.clear();
    }
    float Unit() const { return 1.0f / scene->scale3D; }

    GLRecorder rec;
    GLLib lib{rec};
    MDocument doc;
    MScene* scene = nullptr;
    std::vector<std::pair<std::wstring, int>> log;
};

TEST_F(RendGLTest, FrameStatesInOrder)
{
    Begin();
    RendGLTL::SetupFrameStates(&lib, scene, 0);
    std::vector<std::string> expected = {"glEnable", "glCullFace", "glEnable", "glPolygonOffset",
                                         "glMatrixMode", "glLoadMatrixf", "glMatrixMode", "glLoadMatrixf",
                                         "glLightfv", "glLightfv", "glLightfv", "glLightfv",
                                         "glLightf", "glLightf", "glLightf", "glGetIntegerv"};
    // Light 0 is the one set up above, so the disabling starts at 1 and ends at the number of
    // lights the recorder reports. The length of the expected list follows that number.
    for (int k = 1; k < rec.maxLights; ++k)
        expected.push_back("glDisable");
    for (const char* n : {"glLightModelfv", "glLightModeli", "glLightModeli", "glDisable", "glDisable",
                          "glBlendFunc", "glAlphaFunc", "glTexEnvi", "glTexParameteri", "glTexParameteri",
                          "glTexParameteri", "glTexParameteri", "glDisable"})
        expected.push_back(n);
    EXPECT_EQ(rec.Names(), expected);
    EXPECT_EQ(rec.calls[0].args[0], GL_CULL_FACE);
    // The culled side is GL_FRONT, not OpenGL's default of GL_BACK, so the winding of the faces
    // decides here what can be seen.
    EXPECT_EQ(rec.calls[1].args[0], GL_FRONT);
    EXPECT_EQ(rec.calls[4].args[0], GL_PROJECTION);
    EXPECT_EQ(rec.calls[6].args[0], GL_MODELVIEW);
    const auto models = rec.Of("glLightModeli");
    // The specular part is kept apart from the rest and added after texturing, so a dark texture
    // does not swallow the highlights.
    EXPECT_EQ(models[1].args, (std::vector<double>{GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR}));
    // Greater than zero: wholly transparent fragments are dropped, and the faintest visible ones
    // stay.
    EXPECT_EQ(rec.Of("glAlphaFunc")[0].args, (std::vector<double>{GL_GREATER, 0}));
}

TEST_F(RendGLTest, MaterialByShader)
{
    struct Case {
        int shader;
        float power;
        double shininess; // < 0: not set
        bool lit;
    };
    // Blinn passes the power on as it is, Phong and Classic double it, and the result stops at
    // 128, OpenGL's upper limit: Phong 5 gives 10, Phong 100 gives 200 and so 128. The unknown
    // shader 7 is treated like Phong, 3 becoming 6. Constant and Lambert send no shininess.
    const Case cases[] = {
        {MMaterial::kConstant, 5, -1, false}, {MMaterial::kLambert, 5, -1, true},
        {MMaterial::kBlinn, 5, 5, true},      {MMaterial::kPhong, 5, 10, true},
        {MMaterial::kClassic, 5, 10, true},   {MMaterial::kPhong, 100, 128, true},
        {MMaterial::kBlinn, 200, 128, true},  {7, 3, 6, true},
    };
    for (const Case& c : cases) {
        MMaterial m;
        m.shader = c.shader;
        m.power = c.power;
        m.color[0] = 0.5f;
        Begin(kDrawPrecise);
        RendGLTL::SetMaterial(&m, kDrawPrecise);
        const auto shininess = rec.Of("glMaterialf");
        if (c.shininess < 0) {
            EXPECT_TRUE(shininess.empty()) << c.shader;
        } else {
            ASSERT_EQ(shininess.size(), 1u) << c.shader;
            EXPECT_EQ(shininess[0].args[1], GL_SHININESS);
            EXPECT_EQ(shininess[0].args[2], c.shininess) << c.shader << " " << c.power;
        }
        const auto lighting = c.lit ? rec.Of("glEnable") : rec.Of("glDisable");
        ASSERT_FALSE(lighting.empty());
        EXPECT_EQ(lighting[0].args[0], GL_LIGHTING) << c.shader;
        const auto colour = rec.Of("glColor4f");
        ASSERT_EQ(colour.size(), 1u);
        // An unlit material sends its colour as it stands, since no lighting follows to apply the
        // diffuse factor; the others have it multiplied in.
        EXPECT_FLOAT_EQ(float(colour[0].args[0]), c.shader == MMaterial::kConstant ? 0.5f : 0.5f * m.diffuse);
    }
    // Without precise materials: grey emission and the colour as diffuse, lighting untouched.
    MMaterial m;
    m.color[0] = 0.25f;
    Begin();
    RendGLTL::SetMaterial(&m, 0);
    const auto fv = rec.Of("glMaterialfv");
    ASSERT_EQ(fv.size(), 4u);
    EXPECT_EQ(fv[2].args[1], GL_EMISSION);
    EXPECT_FLOAT_EQ(float(fv[2].args[2]), 0.2f);
    EXPECT_EQ(fv[3].args[1], GL_DIFFUSE);
    EXPECT_FLOAT_EQ(float(fv[3].args[2]), 0.25f);
    EXPECT_EQ(rec.Count("glEnable") + rec.Count("glDisable"), 0u);
}

TEST_F(RendGLTest, BucketsFollowTheMaterialListWhateverTheFaceOrder)
{
    const int m0 = AddMaterial(0.1f);
    const int m1 = AddMaterial(0.2f);
    auto* temp = new MMaterial;
    temp->color[0] = 0.3f;
    temp->diffuse = 1.0f;
    doc.addTempMaterial(temp);
    const int count = doc.materialCount;
    MObject* o = AddObject();
    const float u = Unit() * 4;
    const std::vector<MPoint> quad = {{-u, -u, 0}, {-u, u, 0}, {u, u, 0}, {u, -u, 0}};
    // Temporary, none, a damaged index, second, first, none.
    for (int material : {-2, -1, 99, m1, m0, -1, -7})
        AddFace(o, quad, material);
    Frame(kDrawFace | kDrawPrecise);
    std::vector<double> reds;
    for (const GLCall& c : rec.Of("glColor4f"))
        reds.push_back(c.args[0]);
    const MMaterial* def = doc.getMaterial(-1, true);
    // Faces without a material are drawn with the default one, so its red times its diffuse factor
    // is the value to look for in the third bucket.
    const double none = def->color[0] * def->diffuse;
    ASSERT_EQ(reds.size(), 4u) << "one material change a bucket";
    EXPECT_FLOAT_EQ(float(reds[0]), 0.1f);
    EXPECT_FLOAT_EQ(float(reds[1]), 0.2f);
    EXPECT_FLOAT_EQ(float(reds[2]), float(none));
    EXPECT_FLOAT_EQ(float(reds[3]), 0.3f);
    // One glBegin a bucket: the four faces without a usable material share a single batch although
    // they were not added one after another.
    EXPECT_EQ(rec.Count("glBegin"), 4u);

    // The last argument is the number of temporary materials. With one, -2 maps to count + 1,
    // while -3 would be a second and falls back to the bucket for none at count, as does an index
    // at or past the end of the list.
    const std::pair<int, int> table[] = {{0, 0}, {count - 1, count - 1}, {-1, count}, {-2, count + 1},
                                         {count, count}, {-3, count}, {1 << 30, count}};
    for (const auto& [material, bucket] : table)
        EXPECT_EQ(RendGLTL::MaterialBucket(material, count, 1), bucket) << material;
}

TEST_F(RendGLTest, SharedEdgeOnceByTheFirstFaceAlsoWithFrontOnly)
{
    MObject* o = AddObject();
    const float u = Unit() * 4;
    const int a = o->AddVertex({-u, -u, 0}), b = o->AddVertex({-u, u, 0}), c = o->AddVertex({u, u, 0}),
              d = o->AddVertex({u, -u, 0}), e = o->AddVertex({3 * u, u, 0}), f = o->AddVertex({3 * u, -u, 0});
    const int first[4] = {a, b, c, d};
    // Runs the shared edge from d to c where the first quad runs it from c to d, so it has to be
    // recognised whatever its direction.
    const int second[4] = {d, c, e, f};
    o->AddFace(4, first);
    o->AddFace(4, second);
    for (int flags : {kDrawEdge | kDrawFace, kDrawEdge | kDrawFace | kDrawFrontOnly}) {
        Frame(flags);
        // Two quads have 4 + 4 - 1 = 7 different edges of two vertices, which makes 14, and 2 * 6
        // = 12 vertices for the faces.
        EXPECT_EQ(rec.Count("glVertex3f"), 7u * 2 + 2u * 6u) << "7 edges, then two quads of two triangles " << flags;
    }
}

TEST_F(RendGLTest, EdgesAndPointsInBatchesOf256WithColoursOnChange)
{
    MObject* o = AddObject();
    const float u = Unit();
    for (int i = 0; i < 300; ++i) {
        const int p = o->AddVertex({-10 * u + (i % 20) * u, -10 * u + (i / 20) * u, 0});
        const int q = o->AddVertex({-10 * u + (i % 20) * u, -9.5f * u + (i / 20) * u, 0});
        const int idx[2] = {p, q};
        // A face of two corners is a plain line. The 300 lines stand apart on a grid 20 wide, so
        // no edge or point is shared and the counts below are exact.
        o->AddFace(2, idx);
        if (i == 100)
            o->vertices[p].select = 1;
    }
    Frame(kDrawEdge | kDrawVertex);
    // Lines split as 256 + 44 and points as 256 + 256 + 88. A change of colour does not end a
    // batch, or the selected point would add to the count.
    EXPECT_EQ(rec.Count("glBegin"), 2u + 3u) << "300 lines in 2 batches, 600 points in 3";
    // Points: normal, selected, normal again; edges one colour.
    EXPECT_EQ(rec.Count("glColor3f") + rec.Count("glColor4f"), 1u + 3u);
}

TEST_F(RendGLTest, PatchStripsOfATriangleAndAQuad)
{
    // A triangle has a surface only with quads across all three edges.
    MObject* o = AddObject();
    const float u = Unit() * 4;
    const int a = o->AddVertex({0, u, 0}), b = o->AddVertex({-u, -u, 0}), c = o->AddVertex({u, -u, 0});
    const int tri[3] = {a, b, c};
    o->AddFace(3, tri);
    const int edges[3][2] = {{a, b}, {b, c}, {c, a}};
    for (const auto& e : edges) {
        const MPoint p = o->vertices[e[0]].pos, q = o->vertices[e[1]].pos;
        // Three times the midpoint of the edge. The origin lies inside the triangle, so this
        // points outwards: the lower edge has its midpoint at (0, -u) and its quad reaches down by
        // 3u.
        const MPoint out{(p.x + q.x) * 1.5f, (p.y + q.y) * 1.5f, 0};
        const int po = o->AddVertex(p + out), qo = o->AddVertex(q + out);
        // Starts with the edge's end and then its beginning, against the triangle's direction, so
        // that both neighbours are wound the same way.
        const int quad[4] = {e[1], e[0], po, qo};
        o->AddFace(4, quad);
    }
    o->patchType = 1;
    o->SetPatchSegment(4);
    Frame(kDrawFace);
    // Split the vertices into strips by glBegin/glEnd and count the
    // triangles with three distinct corners.
    std::vector<int> visible;
    std::vector<std::vector<double>> strip;
    bool open = false;
    for (const GLCall& c : rec.calls) {
        if (c.name == "glBegin" && c.args[0] == GL_TRIANGLE_STRIP) {
            open = true;
            strip.clear();
        } else if (c.name == "glEnd" && open) {
            open = false;
            int n = 0;
            // A strip may repeat a vertex, which gives triangles without area. They are left out
            // of the count, so it does not depend on how a strip is padded.
            for (size_t k = 2; k < strip.size(); ++k)
                if (strip[k] != strip[k - 1] && strip[k] != strip[k - 2] && strip[k - 1] != strip[k - 2])
                    ++n;
            visible.push_back(n);
        } else if (open && c.name == "glVertex3f") {
            strip.push_back(c.args);
        }
    }
    // Four segments cut the triangle into 4 * 4 = 16 small ones in rows of 7, 5, 3 and 1. Each of
    // the three quads gives four strips of four cells, two triangles a cell, hence twelve times 8.
    EXPECT_EQ(visible, (std::vector<int>{7, 5, 3, 1, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8}));
}

TEST_F(RendGLTest, CatmullClarkDrawsItsKeptLevelAsTwoTrianglesAFace)
{
    MObject* o = AddObject();
    const float u = Unit() * 8;
    AddFace(o, {{-u, -u, 0}, {-u, u, 0}, {u, u, 0}, {u, -u, 0}});
    o->patchType = 3;
    o->SetPatchSegment(1);
    Frame(kDrawFace);
    // Kept to compare after the second frame: the same pointer shows that the level was reused
    // while nothing about the object changed.
    const MSubdivObject* level = o->subdivision;
    ASSERT_NE(level, nullptr);
    // One subdivision of a quad: four faces, each (0, 1, 2) and (2, 3, 0).
    EXPECT_EQ(rec.Count("glVertex3f"), 4u * 6u);
    EXPECT_EQ(rec.Count("glNormal3f"), 4u) << "flat: one normal a face";
    Frame(kDrawFace);
    EXPECT_EQ(o->subdivision, level) << "not made again for a still picture";
    EXPECT_EQ(rec.Count("glVertex3f"), 4u * 6u);
}

TEST_F(RendGLTest, BackgroundTilesAndTheirTextureCoordinates)
{
    // With sub-image updates off each tile needs a glTexImage2D of its own, so counting those
    // calls counts the tiles.
    gIniInfo.EnableSubImage = false;
    doc.initSceneSize(2000, 2000);
    auto* image = new MBackImage;
    image->bitmap = new DibStream;
    ASSERT_TRUE(image->bitmap->Create(300, 600, 24));
    // One plane unit to a pixel.
    const float k = 1.0f / scene->scale2D;
    image->placement.min = {-150 * k, -300 * k};
    image->placement.max = {150 * k, 300 * k};
    ASSERT_TRUE(scene->backImages.Add(image));
    Frame(kDrawBackImage);
    const auto uploads = rec.Of("glTexImage2D");
    // 300 pixels across are 256 + 44 and 600 down are 256 + 256 + 88, so two columns by three rows
    // of tiles.
    ASSERT_EQ(uploads.size(), 6u);
    EXPECT_EQ(uploads[0].args[3], 256);
    EXPECT_EQ(uploads[0].args[6], gIniInfo.GLUseBGRATexture ? GL_BGR_EXT : GL_RGB);
    std::set<double> widths;
    for (const GLCall& c : rec.Of("glTexCoord2f"))
        widths.insert(c.args[0]);
    EXPECT_TRUE(widths.count(1.0)) << "the left tiles are whole";
    EXPECT_TRUE(widths.count(44.0f / 256.0f)) << "the right tiles are 44 wide";
    // The three values are 0 for the left side of every tile and the two right sides above. Both 1
    // and 44 / 256 are exact in binary, so looking them up by equality is sound.
    EXPECT_EQ(widths.size(), 3u);

    gIniInfo.EnableSubImage = true;
    Frame(kDrawBackImage);
    // The first tile allocates the texture and the other five are written into it, which again
    // makes six.
    EXPECT_EQ(rec.Count("glTexImage2D"), 1u);
    EXPECT_EQ(rec.Count("glTexSubImage2D"), 5u);

    // A placement without width leaves nothing to show, and then no tile may be uploaded either.
    image->placement.max.x = image->placement.min.x;
    Frame(kDrawBackImage);
    EXPECT_EQ(rec.Count("glTexImage2D") + rec.Count("glTexSubImage2D"), 0u);
}

TEST_F(RendGLTest, LabelsIn16RowTexturesAndSubImageUpdates)
{
    SetTextBitmapFactory([]() -> std::unique_ptr<MTextBitmap> { return std::make_unique<FixedBitmap>(); });
    doc.addStringObject()->text = L"a";
    doc.addStringObject()->text = L"b";
    gIniInfo.EnableSubImage = false;
    FixedBitmap::width = 40;
    FixedBitmap::height = 13;
    Frame(0);
    auto uploads = rec.Of("glTexImage2D");
    ASSERT_EQ(uploads.size(), 2u);
    // The texture is rounded up to powers of two, 40 by 13 becoming 64 by 16, and each of the two
    // labels has its own.
    EXPECT_EQ(uploads[0].args[3], 64);
    EXPECT_EQ(uploads[0].args[4], 16);
    const auto quad = rec.Of("glVertex3f");
    ASSERT_EQ(quad.size(), 8u);
    // Across the window x runs from -1 to 1, so a difference times half the width in pixels is a
    // width in pixels. The quad is as wide as the 64 texels of the texture, not the 40 of the
    // text, which keeps the letters unscaled.
    EXPECT_NEAR((quad[1].args[0] - quad[0].args[0]) * kW / 2, 64.0, 1e-4) << "one texel a pixel";

    gIniInfo.EnableSubImage = true;
    FixedBitmap::width = 300;
    FixedBitmap::height = 20; // taller than the image: the copy stays inside it
    Frame(0);
    EXPECT_EQ(rec.Count("glTexImage2D"), 1u);
    EXPECT_EQ(rec.Count("glTexSubImage2D"), 1u);
    // A text 300 wide is held to a texture of 256. Both labels now share one, allocated for the
    // first and overwritten by the second.
    EXPECT_EQ(rec.Of("glTexImage2D")[0].args[3], 256);
}

TEST_F(RendGLTest, ATextureAndAlphaPairIsUploadedOncePerFrame)
{
    auto* colour = new DibStream;
    ASSERT_TRUE(colour->Create(32, 32, 32));
    auto* alpha = new DibStream;
    ASSERT_TRUE(alpha->Create(32, 32, 8));
    ASSERT_TRUE(doc.mappings.Add(new MTexture(colour)));
    ASSERT_TRUE(doc.mappings.Add(new MAlphaMap(alpha)));
    MObject* o = AddObject();
    const float u = Unit() * 4;
    // Two materials that name the same colour and alpha mappings: the faces lie in different
    // buckets, yet the pair must be sent a single time.
    for (float red : {0.1f, 0.2f}) {
        const int m = AddMaterial(red);
        doc.materials[m]->textureMapping = 0;
        doc.materials[m]->alphaMapping = 1;
        AddFace(o, {{-u, -u, 0}, {-u, u, 0}, {u, u, 0}, {u, -u, 0}}, m);
    }
    Frame(kDrawFace | kDrawTexture | kDrawPrecise);
    ASSERT_EQ(rec.Count("glTexImage2D"), 1u);
    EXPECT_EQ(rec.Of("glTexImage2D")[0].args[3], 64) << "at least 64 texels a side";
    EXPECT_EQ(rec.Count("glEnable") > 0, true);
    Frame(kDrawFace | kDrawTexture | kDrawPrecise);
    // The log was emptied in between, so this one upload belongs to the second frame; the texture
    // is not carried over from the first.
    EXPECT_EQ(rec.Count("glTexImage2D"), 1u) << "again in the next frame";
}

TEST_F(RendGLTest, TextureCoordinatesThatAreNotFiniteReachTheDriverAsZero)
{
    auto* colour = new DibStream;
    ASSERT_TRUE(colour->Create(2, 2, 32));
    ASSERT_TRUE(doc.mappings.Add(new MTexture(colour)));
    const int m = AddMaterial(1.0f);
    doc.materials[m]->textureMapping = 0;
    MObject* o = AddObject();
    const float u = Unit() * 4;
    const int f = AddFace(o, {{-u, -u, 0}, {-u, u, 0}, {u, u, 0}, {u, -u, 0}}, m);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Each corner mixes good and bad values in another way. Only the bad component is replaced:
    // (nan, 0.25) must arrive as (0, 0.25), with the sound half untouched.
    const MCoordinate uv[4] = {{nan, 0.25f}, {0.5f, inf}, {-inf, nan}, {0.75f, 1.0f}};
    std::copy(uv, uv + 4, o->faces[f].uv);
    Frame(kDrawFace | kDrawTexture | kDrawPrecise);
    std::set<std::pair<double, double>> sent;
    for (const GLCall& c : rec.Of("glTexCoord2f")) {
        // Has to come before the insert, because a NaN has no place in the ordering that the set
        // relies on.
        ASSERT_TRUE(std::isfinite(c.args[0]) && std::isfinite(c.args[1]));
        sent.insert({c.args[0], c.args[1]});
    }
    // A set, because the quad is sent as two triangles and two of its corners come twice.
    EXPECT_EQ(sent, (std::set<std::pair<double, double>>{{0, 0.25}, {0.5, 0}, {0, 0}, {0.75, 1}}));
}

TEST_F(RendGLTest, AFrameThatLeavesTheContextUnusableFails)
{
    AddFace(AddObject(), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    rec.error = GL_OUT_OF_MEMORY;
    EXPECT_FALSE(RendGLTL::Render(&lib, &doc, kDrawFace | kDrawEdge));
    EXPECT_EQ(lib.frameError, GLenum(GL_OUT_OF_MEMORY));
    // The failure belongs to one frame: the next is drawn with the same library object and without
    // enabling it again.
    EXPECT_TRUE(RendGLTL::Render(&lib, &doc, kDrawFace | kDrawEdge));
}

TEST_F(RendGLTest, AFrameThatCannotBeginDrawsNothing)
{
    rec.current = false;
    // Clears what SetUp logged, so an empty log afterwards means that the failed frame reached the
    // driver with no call at all.
    rec.calls.clear();
    EXPECT_FALSE(RendGLTL::Render(&lib, &doc, kDrawFace | kDrawEdge));
    EXPECT_TRUE(rec.calls.empty());
}

} // namespace
