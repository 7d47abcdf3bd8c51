/*
 * Builds LWOB and LWO2 files with IffBytes, loads them with ImportLWOFile and checks the
 * documents, messages and progress calls that come out. The fixture replaces the message boxes and
 * the debug output for the length of a test, and its Load writes the bytes to a temporary file
 * first. Tests that reach the import dialog create a FakeImportDialog before loading; with the
 * identity answer, corners stay in the reversed order the reader gives them. Small handmade files
 * cover single rules, while generated ones are compared by document digest, also across thread
 * counts and piece sizes. Allocation failures and piece sizes are switched globally, so the tests
 * that use them switch them back.
 */
#include "formats/import/loader_lwo.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document_digest.h"
#include "formats/import/text_lines.h"
#include "foundation/thread_pool.h"
#include "fake_import_dialog.h"
#include "iff_builder.h"
#include "import_test_support.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model_summary.h"
#include "platform/debug_output.h"
#include "platform/memory.h"
#include "platform/ui_services.h"

// LeakSanitizer finds this function by its plain name, so it needs C linkage and must stay outside
// the unnamed namespace. The string makes it ignore leaks whose stack passes through libassimp.so.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libassimp.so\n";
}

namespace {

// Keeps each box as "caption: text", with its icon at the same index, and answers Ok at once so
// that no test waits for a user.
class LwoFakeBoxes : public MUiServices {
public:
    MBoxAnswer MessageBox(const std::wstring& text, const std::wstring& caption, MBoxIcon icon,
                          MBoxButtons) override
    {
        boxes.push_back(caption + L": " + text);
        icons.push_back(icon);
        return MBoxAnswer::Ok;
    }
    bool OpenUrl(const std::string&) override { return false; }
    std::vector<std::wstring> boxes;
    std::vector<MBoxIcon> icons;
};

// Several loads in one test add to the same debug text and box list, so tests clear the text
// themselves where they compare it whole.
class LwoLoaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // SetUiServices hands back the services in use before, which TearDown needs.
        previous = SetUiServices(&boxes);
        SetDebugOutputSink([this](std::wstring_view text) { debug += text; });
    }
    void TearDown() override
    {
        SetUiServices(previous);
        // The sink captures this, so it must be gone before the fixture is destroyed.
        SetDebugOutputSink(nullptr);
    }

    // Writes to the same file name each time, so a later load replaces the earlier file. The
    // document belongs to the caller and is null when the import failed.
    std::unique_ptr<MDocument> Load(const std::string& bytes, ImportProgressCallback progress = nullptr,
                                     void* user = nullptr)
    {
        const std::wstring path = folder.Write("model.lwo", bytes);
        return std::unique_ptr<MDocument>(ImportLWOFile(path.c_str(), progress, user));
    }

    LwoFakeBoxes boxes;
    MUiServices* previous = nullptr;
    std::wstring debug;
    ImportTempFolder folder;
};

// Copies the first numVertex entries, so what stands in the unused part of index does not matter.
std::vector<int> LwoCorners(const MObject* o, int f)
{
    const MFace& face = o->faces[f];
    return std::vector<int>(face.index, face.index + face.numVertex);
}

// The body of a point chunk without its id. x is the point's own number, so points differ: point 4
// is (4, 2, 1).
IffBytes Points(int n)
{
    IffBytes p;
    for (int i = 0; i < n; ++i)
        p.Point(float(i), float(i * i % 7), float(i % 3));
    return p;
}

// LWOB polygons: n, points, surface.
IffBytes& LwobPolygon(IffBytes& b, std::initializer_list<uint16_t> points, int16_t surface)
{
    b.U2(uint16_t(points.size()));
    for (uint16_t p : points)
        b.U2(p);
    // A negative surface goes out in two's complement, -2 as FF FE. The buffer is returned so that
    // a detail count can be appended.
    return b.U2(uint16_t(surface));
}

TEST_F(LwoLoaderTest, LwobTriangleKeepsTheFileOrderWithTheDefaultDialog)
{
    FakeImportDialog dialog;  // the LWO dialog as it opens: right, up, back, flip X
    IffBytes pols;
    LwobPolygon(pols, {0, 1, 2}, 1);
    LwobPolygon(pols, {3}, 1);  // one point: nothing, no surface entry
    LwobPolygon(pols, {0, 1, 2, 3}, 1);
    IffBytes chunks;
    chunks.Chunk("PNTS", IffBytes().Point(0, 0, 0).Point(1, 0, 2).Point(0, 1, 3).Point(1, 1, 0))
        .Chunk("SRFS", IffBytes().S0("Red"))
        .Chunk("POLS", pols)
        .Chunk("SURF", IffBytes().S0("red").Sub("COLR", IffBytes().U1(255).U1(0).U1(51).U1(0))
                                 .Sub("DIFF", IffBytes().U2(128)).Sub("TIMG", IffBytes().Raw("C:\\maps\\wood.png")));
    auto doc = Load(IffBytes::Form("LWOB", chunks));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(dialog.calls, 1);
    const MObject* o = doc->getObject(0);
    EXPECT_STREQ(o->name, "");
    // Three polygons were written. The one-point polygon gives no face, and the quad stays one
    // face.
    ASSERT_EQ(o->faceSlots, 2);
    // (c, b, a) from the reader, (c, a, b) after the dialog's inversion.
    EXPECT_EQ(LwoCorners(o, 0), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(o->vertices[1].pos, (MPoint{1, 0, -2}));  // z mirrored
    // The list says "Red" and the SURF chunk "red": the two meet regardless of case, and the
    // material keeps the list's spelling.
    ASSERT_EQ(doc->materialCount, 1);
    const MMaterial* m = doc->getMaterial(0, false);
    EXPECT_STREQ(m->name, "Red");
    // Colour bytes are divided by 255: 51 / 255 is 0.2.
    EXPECT_FLOAT_EQ(m->color[2], 0.2f);
    // The LWOB diffuse value is divided by 256, as 128 must give exactly a half.
    EXPECT_FLOAT_EQ(m->diffuse, 0.5f);
    // The folders of the path are dropped and the file name remains.
    EXPECT_EQ(m->textureName, L"wood.png");
    // Surface numbers in polygons start at 1, so surface 1 is the first name of the list.
    EXPECT_EQ(o->faces[0].material, 0);
    EXPECT_EQ(o->faces[1].material, 0);
}

TEST_F(LwoLoaderTest, LwobSurfacesDetailPolygonsAndPatches)
{
    FakeImportDialog dialog(FakeImportDialog::Identity());
    IffBytes pols;
    LwobPolygon(pols, {0, 1, 2}, 0);   // surface 0 matches none
    LwobPolygon(pols, {0, 2, 3}, -2);  // detail polygons follow: surface 2
    // The number of detail polygons stands between the parent and the details. If the reader did
    // not take it, it would be read as the corner count of the next polygon.
    pols.U2(1);
    LwobPolygon(pols, {1, 2, 3}, 1);   // the detail polygon
    LwobPolygon(pols, {0, 1, 9}, 1);   // a missing point: skipped
    LwobPolygon(pols, {0, 1, 2, 3, 4}, 2);
    IffBytes patch;
    LwobPolygon(patch, {1, 2, 3}, 3);
    IffBytes chunks;
    chunks.Chunk("PNTS", IffBytes().Point(0, 0, 0).Point(2, 0, 0).Point(3, 2, 0).Point(1, 3, 0).Point(-1, 2, 0))
        .Chunk("SRFS", IffBytes().S0("A").S0("B").S0("a"))
        .Chunk("POLS", pols)
        .Chunk("SURF", IffBytes().S0("B").Sub("VTRN", IffBytes().F4(0.25f)))
        .Chunk("SURF", IffBytes().S0("A").Sub("TALP", IffBytes().Raw("no/terminator")))
        .Chunk("SURF", IffBytes().S0("zzz"))
        .Chunk("PCHS", patch);
    auto doc = Load(IffBytes::Form("LWOB", chunks));
    ASSERT_NE(doc, nullptr);
    const MObject* o = doc->getObject(0);
    ASSERT_EQ(o->faceSlots, 7);  // three triangles, the pentagon's three, the patch
    EXPECT_EQ(o->patchType, 2);
    // Three SURF chunks but two materials: "zzz" is not in the surface list and gives none. The
    // materials stand in the order of the SURF chunks, B before A.
    ASSERT_EQ(doc->materialCount, 2);
    EXPECT_STREQ(doc->getMaterial(0, false)->name, "B");
    // Alpha is one less the transparency of 0.25.
    EXPECT_FLOAT_EQ(doc->getMaterial(0, false)->alpha, 0.75f);
    // The string has no closing zero, so it ends with its sub-chunk, and "no/" is cut off as a
    // folder.
    EXPECT_EQ(doc->getMaterial(1, false)->alphaName, L"terminator");
    // Surface 1 is A, material 1, and surface 2 is B, material 0. The parent's -2 counts as
    // surface 2, and the pentagon passes its 0 on to its three triangles.
    const int expected[] = {-1, 0, 1, 0, 0, 0, -1};  // the patch comes after the SURFs
    for (int f = 0; f < 7; ++f)
        EXPECT_EQ(o->faces[f].material, expected[f]) << f;
}

TEST_F(LwoLoaderTest, ChunkWalkEnds)
{
    FakeImportDialog dialog(FakeImportDialog::Identity());
    // A chunk of size 0 ends an LWOB walk.
    IffBytes triangle;
    LwobPolygon(triangle, {0, 1, 2}, 1);
    IffBytes stop;
    // The triangle is valid, so the missing face below can only mean that the walk stopped before
    // POLS.
    stop.Chunk("PNTS", Points(3)).Chunk("NONE", IffBytes()).Chunk("POLS", triangle);
    auto doc = Load(IffBytes::Form("LWOB", stop));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->getObject(0)->faceSlots, 0);

    // An odd chunk's pad byte is skipped; a FORM longer than the file stops
    // at its end.
    IffBytes odd;
    // "abc" takes three bytes and one of padding. Without the skip, the id of the next chunk would
    // be read one byte early and the points would not be found.
    odd.Chunk("TEXT", IffBytes().Raw("abc")).Chunk("PNTS", Points(3));
    std::string bytes = IffBytes::Form("LWOB", odd);
    // Byte 4 is the highest byte of the big-endian FORM size, which now claims about 2 GB.
    bytes[4] = '\x7f';
    doc = Load(bytes);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->getObject(0)->vertexSlots, 3);
}

TEST_F(LwoLoaderTest, FailuresReturnNull)
{
    IffBytes chunks;
    chunks.Chunk("PNTS", Points(4));
    const std::string whole = IffBytes::Form("LWOB", chunks);
    // The cut lands inside the last of the four points. A file that ends inside a chunk gives the
    // debug line but no message box.
    EXPECT_EQ(Load(whole.substr(0, whole.size() - 5)), nullptr);
    EXPECT_EQ(debug, L"ImpLWO: Failed to load!\r\n");
    EXPECT_TRUE(boxes.boxes.empty());

    debug.clear();
    // Unlike the cut file, an unknown form type is reported to the user, one box for each of these
    // three loads.
    EXPECT_EQ(Load(IffBytes::Form("LWLO", chunks)), nullptr);
    EXPECT_EQ(Load("RIFF1234WAVE"), nullptr);
    EXPECT_EQ(Load(IffBytes::Form("LWO3", chunks)), nullptr);
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[0], L"Import LWO: This format isn't supported!");
    EXPECT_EQ(boxes.icons[0], MBoxIcon::Warning);

    debug.clear();
    // The same point chunk is enough for LWOB, but LWO2 points need a LAYR before them.
    EXPECT_EQ(Load(IffBytes::Form("LWO2", chunks)), nullptr);
    EXPECT_EQ(debug, L"ImpLWO: No layer in LWO2!\r\nImpLWO: Failed to load!\r\n");
    // An empty file and one that does not exist also give null.
    EXPECT_EQ(Load(""), nullptr);
    EXPECT_EQ(ImportLWOFile(folder.WideFile("none.lwo").c_str(), nullptr, nullptr), nullptr);
}

// The layer's pivot is at the origin, so the points can be expected where they were written.
IffBytes Layer(const std::string& name)
{
    return IffBytes().U2(0).U2(0).Point(0, 0, 0).S0(name);
}

// Corner numbers go through VX, so their size in the file depends on the number: two bytes below
// 0xFF00, four from there on.
IffBytes Lwo2Polygons(const std::vector<std::vector<uint32_t>>& polygons)
{
    IffBytes b;
    b.Id("FACE");
    for (const auto& p : polygons) {
        b.U2(uint16_t(p.size()));
        for (uint32_t v : p)
            b.VX(v);
    }
    return b;
}

// An LWO2 model of every chunk the reader takes, about 1.5 MB: a layer of
// 70000 points (so polygon and point numbers take both VX sizes) with
// per-point UVs and colours, polygons of every corner count with flags and
// missing points, surface tags with numbers past the tags, per-corner UVs;
// a second layer of patches; clips and surfaces with a texture block.
std::string GeneratedLwo2()
{
    // The fixed seed makes the file the same on each run, which the pinned digest depends on.
    // Adding, dropping or moving a call on r changes the numbers drawn after it.
    ModelRandom r(5);
    // 70000 points go past 65279, the last number that VX writes in two bytes.
    constexpr int kSide = 280, kRows = 250, kPoints = kSide * kRows;
    IffBytes points, uv, rgb, polygons, tags, vmad;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kSide; ++x)
            points.Point(float(x) * 0.25f, float((x * 7 + y * 13) % 17) * 0.125f, float(y) * 0.5f);
    uv.Id("TXUV").U2(2).S0("UV");
    // Only every third point gets a UV, so the faces mix corners with and without one.
    for (int p = 0; p < kPoints; p += 3)
        uv.VX(uint32_t(p)).F4(float(p % kSide) / kSide).F4(float(p / kSide) / kRows);
    // Point 70004 does not exist; the reader has to pass over its entry.
    uv.VX(kPoints + 4).F4(0.5f).F4(0.5f);
    rgb.Id("RGB ").U2(3).S0("Colour");
    for (int p = 0; p < kPoints; p += 5)
        rgb.VX(uint32_t(p)).F4(float(p % 3) / 2).F4(0.25f).F4(float(p % 7) / 6);
    polygons.Id("FACE");
    tags.Id("SURF");
    vmad.Id("TXUV").U2(2).S0("UV");
    // Counts the polygons as written, including those that give no face, because PTAG and VMAD
    // name polygons by their place in the chunk.
    uint32_t polygon = 0;
    for (int y = 0; y + 2 < kRows; y += 2)
        for (int x = 0; x + 2 < kSide; x += 2, ++polygon) {
            const uint32_t v = uint32_t(y * kSide + x);
            const uint32_t quad[4] = {v, v + 1, v + kSide + 1, v + kSide};
            // Of 100 values, 55 give quads, 20 triangles, 10 hexagons, 5 lines, 3 single points, 3
            // a missing point and 4 no corners.
            const int kind = r.Below(100);
            if (kind < 55) {
                // The shift binds before the or, so an odd kind gives 0x1004: four corners with a
                // flag bit above the count.
                polygons.U2(uint16_t(4 | (kind % 2) << 12));
                for (uint32_t q : quad)
                    polygons.VX(q);
            } else if (kind < 75) {
                polygons.U2(3).VX(quad[0]).VX(quad[1]).VX(quad[2]);
            } else if (kind < 85) {
                const uint32_t ring[6] = {v, v + 1, v + 2, v + kSide + 2, v + 2 * kSide + 1, v + kSide};
                polygons.U2(6);
                for (uint32_t q : ring)
                    polygons.VX(q);
            } else if (kind < 90) {
                polygons.U2(2).VX(quad[0]).VX(quad[2]);
            } else if (kind < 93) {
                polygons.U2(1).VX(quad[0]);
            } else if (kind < 96) {
                // Point 70009 is past the last one, 69999, in the middle of an otherwise good
                // triangle.
                polygons.U2(3).VX(quad[0]).VX(kPoints + 9).VX(quad[2]);
            } else {
                polygons.U2(0);
            }
            // About one polygon in six gets no tag. Of the others, about one in twenty gets tag 9,
            // though the TAGS chunk holds three names.
            if (!r.OneIn(6))
                tags.VX(polygon).U2(uint16_t(r.OneIn(20) ? 9 : r.Below(3)));
            // Replaces the UV of the polygon's first corner for this polygon alone; its neighbours
            // keep the value of the point.
            if (r.OneIn(4))
                vmad.VX(quad[0]).VX(polygon).F4(0.75f).F4(0.125f);
        }
    IffBytes patches, patchPoints;
    patches.Id("PTCH");
    for (int k = 0; k < 400; ++k)
        patchPoints.Point(float(k % 20), float(k / 20), 1.0f);
    // Patches on a grid of 20 by 20 points. A k with remainder 19 is the end of a row, and its
    // patch would wrap round to the next one.
    for (uint32_t k = 0; k + 21 < 400; ++k)
        if (k % 20 != 19)
            patches.U2(4).VX(k).VX(k + 1).VX(k + 21).VX(k + 20);
    IffBytes block;
    block.Sub("IMAP", IffBytes().S0("\x80").Sub("CHAN", IffBytes().Id("COLR"))).Sub("IMAG", IffBytes().VX(1));
    IffBytes chunks;
    chunks.Chunk("TAGS", IffBytes().S0("wood").S0("stone").S0("part"))
        .Chunk("CLIP", IffBytes().U4(1).Sub("STIL", IffBytes().S0("Images/wood.png")))
        .Chunk("LAYR", Layer("grid"))
        .Chunk("PNTS", points)
        .Chunk("VMAP", uv)
        .Chunk("VMAP", rgb)
        .Chunk("POLS", polygons)
        .Chunk("PTAG", tags)
        .Chunk("VMAD", vmad)
        .Chunk("LAYR", Layer("GRID"))
        .Chunk("PNTS", patchPoints)
        .Chunk("POLS", patches)
        .Chunk("PTAG", IffBytes().Id("SURF").VX(3).U2(1).VX(5).U2(2))
        .Chunk("SURF", IffBytes().S0("wood").S0("").Sub("COLR", IffBytes().F4(0.6f).F4(0.4f).F4(0.2f).VX(0))
                                 .Sub("BLOK", block))
        .Chunk("SURF", IffBytes().S0("stone").S0("").Sub("SPEC", IffBytes().F4(0.5f).VX(0))
                                  .Sub("TRAN", IffBytes().F4(0.25f).VX(0)));
    return IffBytes::Form("LWO2", chunks);
}

// The older form: points, surface names, polygons of every corner count
// with detail polygons, and surfaces.
std::string GeneratedLwob()
{
    ModelRandom r(6);
    // 3600 points, so the numbers fit the two bytes that LWOB has for them, even with 3600 added
    // for the missing ones.
    constexpr int kSide = 60;
    IffBytes points, polygons;
    for (int k = 0; k < kSide * kSide; ++k)
        points.Point(float(k % kSide), float((k * 5) % 11) * 0.5f, float(k / kSide));
    for (int y = 0; y + 1 < kSide; ++y)
        for (int x = 0; x + 1 < kSide; ++x) {
            const uint16_t v = uint16_t(y * kSide + x);
            // 0 to 5 give quads and 6 and 7 triangles. 8 gives a pentagon where two more rows and
            // columns follow, and anything else a line whose second point, v + 3600, does not
            // exist.
            const int kind = r.Below(10);
            if (kind < 6)
                LwobPolygon(polygons, {v, uint16_t(v + 1), uint16_t(v + kSide + 1), uint16_t(v + kSide)},
                            int16_t(1 + kind % 2));
            else if (kind < 8)
                LwobPolygon(polygons, {v, uint16_t(v + 1), uint16_t(v + kSide)}, 2);
            else if (kind < 9 && x + 2 < kSide && y + 2 < kSide)
                LwobPolygon(polygons,
                            {v, uint16_t(v + 1), uint16_t(v + 2), uint16_t(v + kSide + 2),
                             uint16_t(v + 2 * kSide + 1)},
                            1);
            else
                LwobPolygon(polygons, {v, uint16_t(v + kSide * kSide)}, 3);
        }
    // A detail polygon: the negative surface, a count, then the polygon.
    LwobPolygon(polygons, {0, 1, 2}, -2).U2(1);
    LwobPolygon(polygons, {3, 4, 5}, 2);
    IffBytes chunks;
    chunks.Chunk("PNTS", points)
        .Chunk("SRFS", IffBytes().S0("Red").S0("Blue").S0("Green"))
        .Chunk("POLS", polygons)
        .Chunk("SURF", IffBytes().S0("red").Sub("COLR", IffBytes().U1(255).U1(0).U1(0).U1(0))
                                  .Sub("TIMG", IffBytes().Raw("C:\\tex\\red.png")))
        .Chunk("SURF", IffBytes().S0("Blue").Sub("VDIF", IffBytes().F4(0.5f)));
    return IffBytes::Form("LWOB", chunks);
}

TEST_F(LwoLoaderTest, Lwo2LayersAndTags)
{
    FakeImportDialog dialog(FakeImportDialog::Identity());
    IffBytes chunks;
    chunks.Chunk("TAGS", IffBytes().S0("Body").S0("Part1").S0("Glass"))
        .Chunk("LAYR", Layer("Box"))
        .Chunk("PNTS", Points(5))
        .Chunk("POLS", Lwo2Polygons({{0, 1, 2}, {1, 2, 3}, {0, 1, 9}}))
        .Chunk("PTAG", IffBytes().Id("PART").VX(0).U2(1))
        .Chunk("PTAG", IffBytes().Id("SURF").VX(1).U2(2))
        .Chunk("POLS", Lwo2Polygons({{2, 3, 4}, {0, 3, 4}}))
        .Chunk("PTAG", IffBytes().Id("SURF").VX(1).U2(0))
        .Chunk("LAYR", Layer("BOX"))
        .Chunk("PNTS", Points(3))
        .Chunk("POLS", Lwo2Polygons({{0, 1, 2}}))
        .Chunk("SURF", IffBytes().S0("Glass").S0("").Sub("COLR", IffBytes().F4(1.0f).F4(0.5f).F4(0.0f).VX(0))
                                 .Sub("TRAN", IffBytes().F4(0.75f).VX(0)))
        .Chunk("SURF", IffBytes().S0("glass"));
    auto doc = Load(IffBytes::Form("LWO2", chunks));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->countObject(), 2);
    EXPECT_STREQ(doc->getObject(0)->name, "Box");
    // Layer names are compared without regard to case, so "BOX" collides with "Box" and the second
    // object stays unnamed.
    EXPECT_STREQ(doc->getObject(1)->name, "");  // taken already, in other case
    ASSERT_EQ(doc->materialCount, 3);  // every tag, a part name too
    EXPECT_STREQ(doc->getMaterial(1, false)->name, "Part1");
    EXPECT_FLOAT_EQ(doc->getMaterial(2, false)->color[1], 0.5f);
    EXPECT_FLOAT_EQ(doc->getMaterial(2, false)->alpha, 0.25f);
    // Unlike LWOB surfaces, LWO2 surface names must match in case: "glass" finds no tag and is
    // reported.
    EXPECT_NE(debug.find(L"ImpLWO: Not defined surface in SURF!\r\n"), std::wstring::npos);
    const MObject* o = doc->getObject(0);
    // Five polygons were written and the one naming point 9 is left out: two faces from the first
    // POLS chunk, two from the second.
    ASSERT_EQ(o->faceSlots, 4);
    // The first chunk's PTAG: polygon 0 has no entry below polygon 1's, so
    // -1; the second chunk's polygon numbers name only its own faces.
    const int expected[] = {-1, 2, -1, 0};
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(o->faces[f].material, expected[f]) << f;
}

TEST_F(LwoLoaderTest, FacesLeftOutForMemoryKeepTheTagsOfTheirPolygons)
{
    // Thirty triangles around point 0, whose face list must grow; each
    // polygon's surface told by its highest point. Whatever allocation
    // fails, a face read keeps its own polygon's tag.
    FakeImportDialog dialog(FakeImportDialog::Identity());
    IffBytes polygons, tags;
    polygons.Id("FACE");
    tags.Id("SURF");
    // Triangle i has the corners 0, i and i + 1 and the tag i % 3, so its highest corner alone
    // tells the tag it must carry.
    for (uint16_t i = 1; i <= 30; ++i) {
        polygons.U2(3).VX(0).VX(i).VX(uint16_t(i + 1));
        tags.VX(uint16_t(i - 1)).U2(i % 3);
    }
    IffBytes chunks;
    chunks.Chunk("TAGS", IffBytes().S0("a").S0("b").S0("c"))
        .Chunk("LAYR", Layer("fan"))
        .Chunk("PNTS", Points(32))
        .Chunk("POLS", polygons)
        .Chunk("PTAG", tags);
    // Built before any allocation is made to fail, so that the failures can only hit the load.
    const std::string bytes = IffBytes::Form("LWO2", chunks);
    bool lostFace = false;
    // k sets how many allocations succeed before two fail, so the failure moves through the whole
    // load step by step.
    for (long k = 0; k < 400; ++k) {
        FailAllocationsAfter(k, 2);
        auto doc = Load(bytes);
        // Must come before the checks, which allocate memory themselves.
        StopFailingAllocations();
        // A failure may also cost the whole document or its object, which is allowed; there are no
        // faces to check then.
        if (!doc || doc->countObject() == 0)
            continue;
        const MObject* o = doc->getObject(0);
        // Notes whether some run lost a part of the faces. Without one, the check of the tags
        // would never have met the case it is for.
        lostFace |= o->faceSlots > 0 && o->faceSlots < 30;
        for (int f = 0; f < o->faceSlots; ++f) {
            const std::vector<int> corners = LwoCorners(o, f);
            const int top = *std::max_element(corners.begin(), corners.end());
            // Corners 0, 5 and 6 have 6 as the highest, so the triangle is number 5 and its tag 5
            // % 3 = 2.
            const int tag = (top - 1) % 3;
            // The materials can fall short too; a tag without a material must then read as -1.
            ASSERT_EQ(o->faces[f].material, tag < doc->materialCount ? tag : -1) << k << " " << f;
        }
    }
    EXPECT_TRUE(lostFace);

    // An LWOB file the same way: no exception, and no document or a whole
    // one.
    IffBytes lwobPolygons;
    LwobPolygon(lwobPolygons, {0, 1, 2}, 1);
    IffBytes lwob;
    lwob.Chunk("PNTS", Points(3)).Chunk("SRFS", IffBytes().S0("a")).Chunk("POLS", lwobPolygons);
    const std::string lwobBytes = IffBytes::Form("LWOB", lwob);
    int whole = 0;
    for (long k = 0; k < 100; ++k) {
        std::unique_ptr<MDocument> doc;
        FailAllocationsAfter(k, 1);
        EXPECT_NO_THROW(doc = Load(lwobBytes)) << k;
        StopFailingAllocations();
        // Counts the loads that came through with their one face, so that a loop in which nothing
        // ever loads cannot pass.
        whole += doc && doc->getObject(0) && doc->getObject(0)->faceSlots == 1;
    }
    EXPECT_GT(whole, 0);
}

TEST_F(LwoLoaderTest, RecordsAcrossReadBuffers)
{
    // The file is read through a 64 KB buffer: points, polygons with two-
    // and four-byte point numbers and their tags straddle its edges; two
    // chunks end in the middle of a record.
    FakeImportDialog dialog(FakeImportDialog::Identity());
    constexpr uint32_t kPoints = 70000;
    IffBytes points, polygons, tags;
    for (uint32_t i = 0; i < kPoints; ++i)
        points.Point(float(i), float(i % 5), 0);
    polygons.Id("FACE");
    tags.Id("SURF");
    std::vector<std::vector<uint32_t>> expected;
    // Polygon p starts at point 7p, which gives 10000 polygons up to point 69996.
    for (uint32_t i = 0, p = 0; i + 3 < kPoints; i += 7, ++p) {
        // Each third polygon is a quad, so record lengths vary and the buffer's edges fall at
        // different fields.
        const std::vector<uint32_t> corners = p % 3 ? std::vector<uint32_t>{i, i + 1, i + 2}
                                                    : std::vector<uint32_t>{i, i + 1, i + 2, i + 3};
        polygons.U2(uint16_t(corners.size()));
        for (uint32_t c : corners)
            polygons.VX(c);
        tags.VX(p).U2(uint16_t(p % 2));
        expected.push_back(corners);
    }
    IffBytes chunks;
    chunks.Chunk("TAGS", IffBytes().S0("Even").S0("Odd"))
        .Chunk("LAYR", Layer("Strip"))
        .Chunk("PNTS", points.Raw("cut"))
        .Chunk("POLS", polygons.U2(3).VX(0))
        .Chunk("PTAG", tags);
    auto doc = Load(IffBytes::Form("LWO2", chunks));
    ASSERT_NE(doc, nullptr);
    const MObject* o = doc->getObject(0);
    // The three bytes of "cut" are less than one point of twelve bytes and must not become a
    // vertex.
    ASSERT_EQ(o->vertexSlots, int(kPoints));
    EXPECT_EQ(o->vertices[66000].pos, (MPoint{66000, 0, 0}));
    // The polygon at the end announces three corners and holds one, so it gives no face.
    ASSERT_EQ(o->faceSlots, int(expected.size()));
    for (int f = 0; f < o->faceSlots; ++f) {
        // Corners reversed, as the file's order is clockwise.
        const std::vector<uint32_t>& c = expected[size_t(f)];
        const std::vector<int> reversed(c.rbegin(), c.rend());
        ASSERT_EQ(LwoCorners(o, f), reversed) << f;
        ASSERT_EQ(o->faces[f].material, f % 2) << f;
    }
}

TEST_F(LwoLoaderTest, Lwo2VertexMapsAndClips)
{
    FakeImportDialog dialog(FakeImportDialog::Identity());
    IffBytes uv;
    // The entry for point 7 has no point to belong to, as the layer has three.
    uv.Id("TXUV").U2(2).S0("UVs").VX(0).F4(0.25f).F4(0.25f).VX(1).F4(1).F4(0).VX(2).F4(0.5f).F4(1).VX(7).F4(9).F4(9);
    IffBytes rgb;
    rgb.Id("RGB ").U2(3).S0("Colours").VX(0).F4(1.2f).F4(0.5f).F4(-1).VX(1).F4(0).F4(0).F4(1);
    IffBytes vmad;
    // The first entry is for point 2 in polygon 0, the second for a polygon 5 that does not exist.
    vmad.Id("TXUV").U2(2).S0("UVs").VX(2).VX(0).F4(0.125f).F4(0.5f).VX(2).VX(5).F4(0).F4(0);
    IffBytes block;
    // The ordinal is longer than usual, so the channel behind it is found only if the string is
    // read to its end and padding.
    block.Sub("IMAP", IffBytes().S0("\x80 long ordinal").Sub("CHAN", IffBytes().Id("COLR")))
        .Sub("IMAG", IffBytes().VX(3));
    IffBytes bump;
    // The same structure for the bump channel, whose image must not end up as the colour texture.
    bump.Sub("IMAP", IffBytes().S0("\x80").Sub("CHAN", IffBytes().Id("BUMP"))).Sub("IMAG", IffBytes().VX(4));
    IffBytes chunks;
    chunks.Chunk("TAGS", IffBytes().S0("Wood").S0("Stone"))
        .Chunk("CLIP", IffBytes().U4(3).Sub("STIL", IffBytes().S0("C:Images/wood.png")))
        .Chunk("CLIP", IffBytes().U4(4).Sub("STIL", IffBytes().S0("bump.png")))
        .Chunk("LAYR", Layer(""))
        .Chunk("PNTS", Points(3))
        .Chunk("VMAP", uv)
        .Chunk("VMAP", rgb)
        .Chunk("POLS", Lwo2Polygons({{0, 1, 2}}))
        .Chunk("VMAD", vmad)
        .Chunk("SURF", IffBytes().S0("Wood").S0("").Sub("BLOK", block))
        .Chunk("SURF", IffBytes().S0("Stone").S0("").Sub("BLOK", bump));
    auto doc = Load(IffBytes::Form("LWO2", chunks));
    ASSERT_NE(doc, nullptr);
    const MObject* o = doc->getObject(0);
    ASSERT_EQ(o->faceSlots, 1);
    // Corners reversed by the reader; the identity mapping keeps them.
    const MFace& f = o->faces[0];
    ASSERT_EQ(LwoCorners(o, 0), (std::vector<int>{2, 1, 0}));
    // Corner 0 is point 2 because of the reversal. v is turned upside down, which does not show at
    // 0.5.
    EXPECT_EQ(f.uv[0], (MCoordinate{0.125f, 0.5f}));  // VMAD over VMAP
    EXPECT_EQ(f.uv[1], (MCoordinate{1, 1}));
    // Point 0 has v 0.25 in the file, and 1 - 0.25 is 0.75.
    EXPECT_EQ(f.uv[2], (MCoordinate{0.25f, 0.75f}));
    // The bytes from the top are alpha, blue, green and red. The green of 0.5 becomes 0x80.
    EXPECT_EQ(f.color[2], 0xFF0080FFu);  // 1.2 clamped to 255, -1 to 0, alpha 255
    EXPECT_EQ(f.color[1], 0xFFFF0000u);
    // Point 2 has no entry in the colour map, so its corner stays opaque white.
    EXPECT_EQ(f.color[0], 0xFFFFFFFFu);
    // A backslash is put after the drive's colon, and the slash is turned into one.
    EXPECT_EQ(doc->getMaterial(0, false)->textureName, L"C:\\Images\\wood.png");
    EXPECT_EQ(doc->getMaterial(1, false)->textureName, L"");  // not the colour channel
}

TEST_F(LwoLoaderTest, MapValuesThatAreNotNumbersReadAsZero)
{
    FakeImportDialog dialog(FakeImportDialog::Identity());
    // The values are also put where a finite neighbour stands in the same entry, to show that the
    // neighbour is kept.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    IffBytes uv;
    uv.Id("TXUV").U2(2).S0("UVs").VX(0).F4(nan).F4(inf).VX(1).F4(0.5f).F4(nan);
    IffBytes rgb;
    rgb.Id("RGB ").U2(3).S0("Colours").VX(0).F4(nan).F4(1).F4(-inf);
    IffBytes vmad;
    vmad.Id("TXUV").U2(2).S0("UVs").VX(2).VX(0).F4(-inf).F4(0.25f);
    IffBytes chunks;
    chunks.Chunk("LAYR", Layer(""))
        .Chunk("PNTS", Points(3))
        .Chunk("VMAP", uv)
        .Chunk("VMAP", rgb)
        .Chunk("POLS", Lwo2Polygons({{0, 1, 2}}))
        .Chunk("VMAD", vmad);
    auto doc = Load(IffBytes::Form("LWO2", chunks));
    ASSERT_NE(doc, nullptr);
    const MFace& f = doc->getObject(0)->faces[0];
    ASSERT_EQ(LwoCorners(doc->getObject(0), 0), (std::vector<int>{2, 1, 0}));
    // The infinite u becomes 0, while v is read as 0.25 and turned to 0.75.
    EXPECT_EQ(f.uv[0], (MCoordinate{0, 0.75f}));  // VMAD
    EXPECT_EQ(f.uv[1], (MCoordinate{0.5f, 1}));
    // Both values of point 0 are replaced by 0 first and v is turned afterwards, which gives 1 and
    // not 0.
    EXPECT_EQ(f.uv[2], (MCoordinate{0, 1}));
    // Red and blue fall to 0 and green stays at 255, with alpha at 255.
    EXPECT_EQ(f.color[2], 0xFF00FF00u);
}

TEST_F(LwoLoaderTest, OnlyTagsAndSurfacesGiveMaterialsWithoutDialog)
{
    FakeImportDialog dialog;
    IffBytes chunks;
    // The first SURF comes before the tags, when no name is known yet, and gives no material. The
    // second one finds the tag and sets its diffuse value.
    chunks.Chunk("SURF", IffBytes().S0("Early").S0(""))
        .Chunk("TAGS", IffBytes().S0("Early"))
        .Chunk("SURF", IffBytes().S0("Early").S0("").Sub("DIFF", IffBytes().F4(0.3f).VX(0)));
    auto doc = Load(IffBytes::Form("LWO2", chunks));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->countObject(), 0);
    // Without an object there is nothing to scale or turn, so the dialog is not asked.
    EXPECT_EQ(dialog.calls, 0);
    ASSERT_EQ(doc->materialCount, 1);
    EXPECT_FLOAT_EQ(doc->getMaterial(0, false)->diffuse, 0.3f);
}

TEST_F(LwoLoaderTest, RecordsPastTheirChunkAreNotRead)
{
    FakeImportDialog dialog(FakeImportDialog::Identity());
    // A polygon whose points run past POLS, a string past its chunk, a
    // sub-chunk longer than its SURF.
    IffBytes pols;
    // The second polygon announces three corners, but the chunk ends after the first of them.
    pols.Id("FACE").U2(3).VX(0).VX(1).VX(2).U2(3).VX(0);
    IffBytes chunks;
    chunks.Chunk("TAGS", IffBytes().Raw("Unterminated"))
        .Chunk("LAYR", Layer("L"))
        .Chunk("PNTS", Points(3))
        .Chunk("POLS", pols)
        .Chunk("SURF", IffBytes().S0("Unterminated").S0("").Id("COLR").U2(400).F4(0.5f))
        .Chunk("PNTS", Points(2));
    auto doc = Load(IffBytes::Form("LWO2", chunks));
    ASSERT_NE(doc, nullptr);
    const MObject* o = doc->getObject(0);
    EXPECT_EQ(o->faceSlots, 1);
    // Three points before the damaged SURF chunk and two after it.
    EXPECT_EQ(o->vertexSlots, 5);  // the walk went on after each
    ASSERT_EQ(doc->materialCount, 1);
    // The tag has no closing zero and ends with its chunk, yet the surface of the same name still
    // finds it.
    EXPECT_STREQ(doc->getMaterial(0, false)->name, "Unterminated");
}

TEST_F(LwoLoaderTest, ProgressAfterEveryChunkEndsWithOne)
{
    FakeImportDialog dialog;
    IffBytes chunks;
    chunks.Chunk("PNTS", Points(1100)).Chunk("SRFS", IffBytes().S0("A"));
    std::vector<float> calls;
    // The callback is a plain function pointer, so the lambda cannot capture and gets the list
    // through user.
    auto doc = Load(IffBytes::Form("LWOB", chunks), [](float f, void* user) {
        static_cast<std::vector<float>*>(user)->push_back(f);
        return true;
    }, &calls);
    ASSERT_NE(doc, nullptr);
    // Points 512 and 1024, the two chunks, then 1.0.
    ASSERT_EQ(calls.size(), 5u);
    // Reports from inside one chunk have to rise as well, not just those between chunks.
    EXPECT_LT(calls[0], calls[1]);
    EXPECT_FLOAT_EQ(calls[3], 1.0f);  // the last chunk ends the file
    EXPECT_EQ(calls.back(), 1.0f);
}

TEST_F(LwoLoaderTest, ApexLookupKeepsInsertionOrder)
{
    // Two entries share the key {1, 5}, with another key inserted between them. Find must give 10
    // before 12 and leave out 11.
    LWOApexManager m;
    m.Insert({1, 5}, {10, 0});
    m.Insert({0, 5}, {11, 1});
    m.Insert({1, 5}, {12, 2});
    std::vector<ZRApex> out;
    ASSERT_TRUE(m.Find({1, 5}, &out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].face, 10);
    EXPECT_EQ(out[1].face, 12);
    EXPECT_FALSE(m.Find({2, 5}, &out));
    // A search without a result empties the list, so nothing of the previous result is left in it.
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(ConvertLWOPath("C:Images/wood.png"), "C:\\Images\\wood.png");
}

TEST_F(LwoLoaderTest, GeneratedModelsBuildThePinnedDocuments)
{
    FakeImportAnswer scaled;
    scaled.scale = 4.0f;
    scaled.checkCenter = true;
    // The digests hold for exactly these generators and answers: a change to either changes the
    // number, as does a change in what the reader builds.
    const struct {
        const char* name;
        std::string bytes;
        FakeImportAnswer answer;
        uint64_t digest;
    } cases[] = {
        {"LWO2 as read", GeneratedLwo2(), FakeImportDialog::Identity(), 0x92770955cee085c7ull},
        {"LWO2, default axes, scaled and centred", GeneratedLwo2(), scaled, 0xd68d190ced23755full},
        {"LWOB, default axes", GeneratedLwob(), FakeImportAnswer(), 0x363b151b6760c1c3ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made inside the loop so that each load meets the answer of its own case.
        FakeImportDialog dialog(c.answer);
        auto doc = Load(c.bytes);
        ASSERT_NE(doc, nullptr);
        // On a failure the digest found is printed in hexadecimal, the form in which the table
        // holds it.
        EXPECT_EQ(DigestOf(*doc), c.digest) << std::hex << DigestOf(*doc);
    }
}

// Polygons and tags of two- and four-byte numbers, a POLS chunk that ends
// inside its last polygon, a PTAG chunk that ends inside its last record
// and one that names some polygons twice and others not; with fileEnds the file ends inside
// the last POLS chunk.
std::string PiecedLwo2(bool fileEnds)
{
    constexpr uint32_t kPoints = 70000, kRow = 300;
    IffBytes points, polygons, tags, cutTags, lastPolygons;
    for (uint32_t k = 0; k < kPoints; ++k)
        points.Point(float(k % kRow), float(k / kRow), float(k % 7) * 0.5f);
    polygons.Id("FACE");
    tags.Id("SURF");
    cutTags.Id("SURF");
    uint32_t count = 0;
    for (uint32_t k = 0; k + kRow + 2 < kPoints; k += 5, ++count) {
        const uint32_t quad[5] = {k, k + 1, k + kRow + 1, k + kRow, k + kRow + 2};
        // k = 0 gives five corners, k = 5 four and k = 10 three, so record lengths keep changing.
        const uint32_t n = k % 4 == 0 ? 5 : 3 + k % 2;
        polygons.U2(uint16_t(n));
        for (uint32_t c = 0; c < n; ++c)
            polygons.VX(quad[c]);
        // Polygons 4, 9, 14 and so on are left without a tag in this pass.
        if (count % 5 != 4)
            tags.VX(count).U2(uint16_t(count % 3));
        cutTags.VX(count).U2(1);
    }
    // Every seventh polygon is named again behind the others, where the later tag has to win.
    // Polygon 0 first gets tag 0 and then 1.
    for (uint32_t p = 0; p < count; p += 7)
        tags.VX(p).U2(uint16_t(p % 2 + 1));
    // Announces four corners and gives two, so the chunk ends inside this polygon.
    polygons.U2(4).VX(1).VX(2);
    // A polygon number without its tag: this chunk ends inside a record.
    cutTags.VX(70000);
    lastPolygons.Id("FACE");
    // The middle corner runs past the last point from k = 5000 on, so 5000 of the 20000 triangles
    // can be read.
    for (uint32_t k = 0; k < 20000; ++k)
        lastPolygons.U2(3).VX(k).VX(k + 65000).VX(k + 1);
    IffBytes chunks;
    chunks.Chunk("TAGS", IffBytes().S0("a").S0("b").S0("c"))
        .Chunk("LAYR", Layer("L"))
        .Chunk("PNTS", points)
        .Chunk("POLS", polygons)
        .Chunk("PTAG", cutTags)
        .Chunk("PTAG", tags)
        .Chunk("POLS", lastPolygons);
    std::string bytes = IffBytes::Form("LWO2", chunks);
    // 7001 bytes are far less than the last POLS chunk takes, so the end falls inside it.
    if (fileEnds)
        bytes.resize(bytes.size() - 7001);
    return bytes;
}

TEST_F(LwoLoaderTest, PiecesOnAllThreadsReadAsOnePass)
{
    // Cut small, the records' pieces start inside records and at any of
    // their fields.
    FakeImportDialog dialog(FakeImportDialog::Identity());
    // Returns the progress values and sets digest, with 0 standing for a failed load.
    auto read = [&](const std::string& bytes, uint64_t& digest) {
        std::vector<float> calls;
        auto doc = Load(bytes, [](float f, void* user) {
            static_cast<std::vector<float>*>(user)->push_back(f);
            return true;
        }, &calls);
        digest = doc ? DigestOf(*doc) : 0;
        return calls;
    };
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"generated", GeneratedLwo2()},
        {"cut chunks", PiecedLwo2(false)},
        {"file ends", PiecedLwo2(true)},
    };
    for (const auto& c : cases) {
        uint64_t whole = 0, digest = 0;
        // This first read, before any piece size is set, gives the result that the others are
        // compared with.
        const std::vector<float> calls = read(c.bytes, whole);
        EXPECT_GT(calls.size(), 20u) << c.name;
        // Only the shortened file may fail; a digest of 0 for the other two would make the
        // comparisons below empty.
        EXPECT_EQ(whole == 0, c.name == std::string("file ends")) << c.name;
        for (int threads : {1, 0}) {
            // Pieces of one byte put a boundary at each position in the records, while the larger
            // ones hold several records.
            for (int64_t bytes : {1, 6, 64, 1000}) {
                SCOPED_TRACE(testing::Message() << c.name << ", " << threads << " threads, pieces of " << bytes);
                SetSharedThreadCount(threads);
                SetImportPieceBytes(bytes);
                // The progress calls must agree too, in number, order and value, whichever thread
                // finishes first.
                EXPECT_EQ(read(c.bytes, digest), calls);
                EXPECT_EQ(digest, whole);
            }
        }
        // Both settings outlast the test, so they are put back before anything else is read.
        SetImportPieceBytes(int64_t(1) << 20);
        SetSharedThreadCount(0);
    }
    uint64_t digest = 0;
    read(GeneratedLwo2(), digest);
    // The same number as in the test of the pinned documents, so the settings restored above give
    // the usual result again.
    EXPECT_EQ(digest, 0x92770955cee085c7ull);
    // The cut PTAG gives no tag, the later one its last tag of each
    // polygon; the cut polygon is not read, and the last POLS has no tags.
    auto doc = Load(PiecedLwo2(false));
    ASSERT_NE(doc, nullptr);
    const MObject* o = doc->getObject(0);
    std::vector<int> expected;
    // A pentagon becomes three triangles with the same tag, other polygons one face. The
    // seventh-polygon rule is asked first because its record comes last: polygon 14 had no tag in
    // the first pass and gets 14 % 2 + 1 = 1.
    for (uint32_t p = 0, k = 0; k + 302 < 70000; k += 5, ++p)
        expected.insert(expected.end(), k % 4 == 0 ? 3 : 1,
                        p % 7 == 0 ? int(p % 2 + 1) : p % 5 == 4 ? -1 : int(p % 3));
    ASSERT_EQ(o->faceSlots, int(expected.size()) + 5000);  // points up to 69999
    for (int f = 0; f < o->faceSlots; ++f)
        ASSERT_EQ(o->faces[f].material, f < int(expected.size()) ? expected[size_t(f)] : -1) << f;
}

TEST_F(LwoLoaderTest, ModelsLoadAsAssimpReadsThem)
{
    IffBytes lwobPols;
    // A quad, a triangle and a pentagon over five points, the same shapes as in the first LWO2
    // layer below.
    LwobPolygon(lwobPols, {0, 1, 2, 3}, 1);
    LwobPolygon(lwobPols, {0, 1, 4}, 1);
    LwobPolygon(lwobPols, {0, 4, 3, 2, 1}, 1);
    IffBytes lwob;
    lwob.Chunk("PNTS", IffBytes().Point(0, 0, 0).Point(2, 0, 0).Point(2, 2, 0).Point(0, 2, 0).Point(1, 1, 3))
        .Chunk("SRFS", IffBytes().S0("Default"))
        .Chunk("POLS", lwobPols)
        .Chunk("SURF", IffBytes().S0("Default").Sub("COLR", IffBytes().U1(200).U1(200).U1(200).U1(0)));
    IffBytes lwo2;
    lwo2.Chunk("TAGS", IffBytes().S0("Default"))
        .Chunk("LAYR", Layer("One"))
        .Chunk("PNTS", IffBytes().Point(0, 0, 0).Point(2, 0, 0).Point(2, 2, 0).Point(0, 2, 0).Point(1, 1, 3))
        .Chunk("POLS", Lwo2Polygons({{0, 1, 2, 3}, {0, 1, 4}, {1, 2, 4}, {0, 4, 3, 2, 1}}))
        .Chunk("PTAG", IffBytes().Id("SURF").VX(0).U2(0).VX(1).U2(0).VX(2).U2(0).VX(3).U2(0))
        .Chunk("LAYR", Layer("Two"))
        .Chunk("PNTS", IffBytes().Point(5, 5, 5).Point(6, 5, 5).Point(5, 6, 5))
        .Chunk("POLS", Lwo2Polygons({{0, 1, 2}}))
        .Chunk("PTAG", IffBytes().Id("SURF").VX(0).U2(0))
        .Chunk("SURF", IffBytes().S0("Default").S0("").Sub("COLR", IffBytes().F4(0.8f).F4(0.8f).F4(0.8f).VX(0)));
    // assimp 5.2's LWOB reader refuses every LWOB file ("Unable to build a
    // valid node graph", its issue 1196), so the LWOB model is counted by
    // hand: two triangles of the quad, one, three of the pentagon.
    {
        // Lives in this inner block, so it is gone before the next dialog is made.
        FakeImportDialog dialog(FakeImportDialog::Identity());
        std::unique_ptr<MDocument> doc(
            ImportLWOFile(folder.Write("lwob.lwo", IffBytes::Form("LWOB", lwob)).c_str(), nullptr, nullptr));
        ASSERT_NE(doc, nullptr);
        const ModelSummary ours = SummariseDocument(*doc);
        EXPECT_EQ(ours.triangles, 6u);
        EXPECT_EQ(ours.positions.size(), 5u);
    }
    FakeImportDialog dialog(FakeImportDialog::Identity());
    // Both readers get the same file on disk, so a difference can only come from the reading.
    const std::wstring path = folder.Write("lwo2.lwo", IffBytes::Form("LWO2", lwo2));
    std::unique_ptr<MDocument> doc(ImportLWOFile(path.c_str(), nullptr, nullptr));
    ASSERT_NE(doc, nullptr);
    const ModelSummary ours = SummariseDocument(*doc);
    // assimp turns LightWave's left-handed axes by mirroring z.
    const ModelSummary theirs = SummariseWithAssimp(folder.File("lwo2.lwo"), true);
    // Counted by hand: 2 for the quad, 1 and 1 for the triangles, 3 for the pentagon and 1 in the
    // second layer. This would catch an error that both readers share.
    EXPECT_EQ(ours.triangles, 8u);
    EXPECT_EQ(ours.triangles, theirs.triangles);
    EXPECT_EQ(ours.positions, theirs.positions);
}

} // namespace
