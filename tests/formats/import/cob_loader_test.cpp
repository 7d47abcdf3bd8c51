/*
 * Checks ImportCOBFile by building COB files in memory with CobBytes, writing them to a temporary
 * folder and comparing the resulting document's objects, faces, UVs and materials with values
 * worked out by hand or by a second route. Every CobLoaderTest case runs once per byte order,
 * chosen by the test parameter. Fakes stand in for the option dialog, the message boxes and the
 * debug output, so a test can also tell what the loader showed or logged. The fixture installs the
 * box and debug fakes before each test and removes them afterwards.
 */
#include "formats/import/loader_cob.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cob_builder.h"
#include "fake_import_dialog.h"
#include "import_test_support.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model_summary.h"
#include "foundation/mvector.h"
#include "foundation/poly_face.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/ui_services.h"

namespace {

// Records each box instead of showing it and answers Ok at once, so no test waits for a user.
// Entry i of boxes and entry i of icons belong to the same call.
class FakeBoxes : public MUiServices {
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

using Face = CobBytes::Face;

const float kRed[3] = {1, 0, 0};
const float kGreen[3] = {0, 1, 0};
const float kBlue[3] = {0, 0, 1};

// Read at scale 1 with the file's own axes.
class CobLoaderTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // The services in place before are kept, because TearDown has to hand them back.
        previous = SetUiServices(&boxes);
        // The sink captures this, so it must be removed before the fixture dies; TearDown does
        // that.
        SetDebugOutputSink([this](std::wstring_view text) { debug += text; });
    }
    void TearDown() override
    {
        SetUiServices(previous);
        SetDebugOutputSink(nullptr);
    }

    bool Big() const { return GetParam(); }
    CobBytes Chunks() const { return CobBytes(Big()); }
    std::string File(const CobBytes& chunks) const { return CobBytes::File(Big(), chunks); }

    // Returns null when the import fails; otherwise the caller owns the document. Each call writes
    // model.cob again, so a test can load several files in turn.
    std::unique_ptr<MDocument> Load(const std::string& bytes, ImportProgressCallback progress = nullptr,
                                     void* user = nullptr)
    {
        const std::wstring path = folder.Write("model.cob", bytes);
        return std::unique_ptr<MDocument>(ImportCOBFile(path.c_str(), progress, user));
    }

    // A unit triangle object with faces of the given material numbers.
    CobBytes Triangles(const std::string& name, const std::vector<uint16_t>& materials) const
    {
        // All faces use the same three corners and differ only in material number. The corner UVs
        // are (0, 0), (1, 0.25) and (0.5, 1), the inputs for the UV results in
        // MaterialsOfTheirOwnObject.
        std::vector<Face> faces;
        for (uint16_t m : materials)
            faces.push_back({0, m, {{0, 0}, {1, 1}, {2, 2}}});
        return CobBytes::PolH(Big(), name, CobBytes::kIdentityRows, {0, 0, 0, 1, 0, 0, 0, 1, 0},
                              {0, 0, 1, 0.25f, 0.5f, 1}, faces);
    }

    // Counts how often the loader asks for options and keeps the values it was shown.
    FakeImportDialog dialog{FakeImportDialog::Identity()};
    FakeBoxes boxes;
    MUiServices* previous = nullptr;
    // Text is appended, never replaced, so a test that checks it after several loads clears it in
    // between.
    std::wstring debug;
    ImportTempFolder folder;
};

TEST_P(CobLoaderTest, ObjectsMovedByTheirOwnRows)
{
    // Each group of four is one output coordinate: three factors, then an offset. The point (1, 2,
    // 3) becomes (11, 22, 33).
    const float moved[12] = {1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30};
    // Here x' = y, y' = 2x and z' = z - 1, so (4, 5, 6) becomes (5, 8, 5). The uneven factors
    // would expose rows read as columns.
    const float swapped[12] = {0, 1, 0, 0, 2, 0, 0, 0, 0, 0, 1, -1};
    const std::vector<float> xyz = {0, 0, 0, 1, 2, 3, 4, 5, 6};
    const std::vector<Face> faces = {{0, 0, {{0, 0}, {1, 0}, {2, 0}}}};
    // The group chunk in the middle has to be passed over by its stored size; a wrong step would
    // lose the second object.
    auto doc = Load(File(Chunks()
                             .Chunk("PolH", CobBytes::PolH(Big(), "first", moved, xyz, {}, faces))
                             .Chunk("Grou", CobBytes(Big()).Raw("ignored group"))
                             .Chunk("PolH", CobBytes::PolH(Big(), "second", swapped, xyz, {}, faces))
                             .End()));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->countObject(), 2);
    const MObject* a = doc->getObject(0);
    const MObject* b = doc->getObject(1);
    EXPECT_STREQ(a->name, "first");
    EXPECT_STREQ(b->name, "second");
    EXPECT_EQ(a->vertices[1].pos, (MPoint{11, 22, 33}));
    EXPECT_EQ(b->vertices[2].pos, (MPoint{5, 8, 5}));
    EXPECT_EQ(b->faces[0].index[1], 1);  // COB keeps the file's corner order
    // Two objects, but the options are asked for once per file.
    EXPECT_EQ(dialog.calls, 1);
    EXPECT_EQ(dialog.shown.templateName, L"trueSpace");
}

TEST_P(CobLoaderTest, HolesAndFaceFlags)
{
    // A hole entry has no material field, so it is two bytes shorter than a face with as many
    // corners. Reading it like a face would shift every entry after it.
    const std::vector<Face> faces = {
        {0, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {8, 0, {{0, 0}, {1, 0}, {2, 0}}},    // a hole: skipped
        {8 | 1, 0, {{0, 0}, {1, 0}, {3, 0}}},  // 8 among other bits: a face
        {0, 0, {{0, 0}, {1, 0}}},             // two corners: nothing
        {0, 0, {{0, 0}, {1, 0}, {9, 0}}},     // a missing vertex: skipped
    };
    auto doc = Load(File(Chunks()
                             .Chunk("PolH", CobBytes::PolH(Big(), "quad", CobBytes::kIdentityRows,
                                                           {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {}, faces))
                             .End()));
    ASSERT_NE(doc, nullptr);
    const MObject* o = doc->getObject(0);
    ASSERT_EQ(o->faceSlots, 2);
    EXPECT_EQ(o->faces[0].numVertex, 4);
    // Vertex 3 as the last corner identifies the third entry, flags 9; the hole before it ends in
    // vertex 2.
    EXPECT_EQ(o->faces[1].index[2], 3);
}

TEST_P(CobLoaderTest, HexagonTrianglesCarryTheCornersUVs)
{
    std::vector<float> xyz, uv;
    Face hexagon;
    for (int i = 0; i < 6; ++i) {
        const float a = float(i) * 3.14159265f / 3.0f;
        xyz.insert(xyz.end(), {std::cos(a), std::sin(a), 0});
        // UV entries stored in reverse, so a corner's UV index differs from
        // its vertex index.
        uv.insert(uv.end(), {float(5 - i) * 0.1f, float(5 - i) * 0.2f});
        // Corner i points at UV entry 5 - i, which stores ((5 - (5 - i)) x 0.1, ...), that is (i x
        // 0.1, i x 0.2). Vertex i must therefore end up with that UV, while using the vertex index
        // as the UV index would give the reversed values.
        hexagon.corners.push_back({uint32_t(i), uint32_t(5 - i)});
    }
    // There is no end chunk here: the file simply stops after a complete chunk, and the import
    // still succeeds.
    auto doc = Load(File(Chunks().Chunk("PolH", CobBytes::PolH(Big(), "hex", CobBytes::kIdentityRows, xyz, uv,
                                                               {hexagon}))));
    ASSERT_NE(doc, nullptr);
    const MObject* o = doc->getObject(0);
    // Six corners are cut into 6 - 2 = 4 triangles. Which ones is left open; the loop only asks
    // that each corner kept its own UV.
    ASSERT_EQ(o->faceSlots, 4);
    for (int f = 0; f < 4; ++f) {
        ASSERT_EQ(o->faces[f].numVertex, 3);
        EXPECT_EQ(o->faces[f].material, -1);  // no material chunk names it
        for (int k = 0; k < 3; ++k) {
            const int v = o->faces[f].index[k];
            EXPECT_FLOAT_EQ(o->faces[f].uv[k].u, float(v) * 0.1f);
            EXPECT_FLOAT_EQ(o->faces[f].uv[k].v, float(v) * 0.2f);
        }
    }
}

TEST_P(CobLoaderTest, RecordsAcrossReadBuffers)
{
    // The file is read through a 64 KB buffer: vertices and face entries,
    // holes among them, straddle its edges.
    constexpr uint32_t kVertices = 9000;
    std::vector<float> xyz, uv;
    // The vertices take 9000 x 12 = 108 000 bytes and the UVs 72 000, so each list alone is longer
    // than the buffer.
    for (uint32_t i = 0; i < kVertices; ++i) {
        xyz.insert(xyz.end(), {float(i), float(i % 7), 1});
        uv.insert(uv.end(), {float(i) / kVertices, 0.5f});
    }
    std::vector<Face> faces;
    // Quad f covers vertices 3f to 3f + 3 and shares its last one with the next quad. The bound i
    // + 3 < 9000 stops at i = 8994, which makes 2999 quads.
    for (uint32_t i = 0; i + 3 < kVertices; i += 3) {
        // A quad entry is 5 + 4 x 8 = 37 bytes and a hole 3 + 3 x 8 = 27, so the buffer's edges
        // fall at varying places within the entries.
        faces.push_back({0, 0, {{i, i + 1}, {i + 1, i + 2}, {i + 2, i + 3}, {i + 3, i}}});
        if (i % 300 == 0)
            faces.push_back({8, 0, {{i, 0}, {i + 1, 0}, {i + 2, 0}}});
    }
    auto doc = Load(File(Chunks().Chunk("PolH", CobBytes::PolH(Big(), "strip", CobBytes::kIdentityRows, xyz, uv,
                                                               faces))));
    ASSERT_NE(doc, nullptr);
    const MObject* o = doc->getObject(0);
    ASSERT_EQ(o->vertexSlots, int(kVertices));
    EXPECT_EQ(o->vertices[8999].pos, (MPoint{8999, 8999 % 7, 1}));
    // Counts the quads alone; the holes leave neither a face nor an empty slot.
    ASSERT_EQ(o->faceSlots, int(kVertices / 3 - 1));
    for (int f = 0; f < o->faceSlots; ++f) {
        const MFace& face = o->faces[f];
        ASSERT_EQ(face.numVertex, 4) << f;
        for (int k = 0; k < 4; ++k) {
            const int v = f * 3 + k;
            ASSERT_EQ(face.index[k], v) << f;
            // No material chunk: u as stored, v as stored.
            ASSERT_FLOAT_EQ(face.uv[k].u, float(k == 3 ? f * 3 : v + 1) / kVertices) << f;
        }
    }
}

// An object larger than the reader's 4 MB blocks: 360 000 vertices, and
// 4.6 MB of face entries whose 16-gons make more triangles than one pass of
// the reader takes, among quads, triangles, holes and entries it drops.
struct BigObject {
    static constexpr uint32_t kPolygons = 22500;
    static constexpr uint32_t kCorners = 16;
    static constexpr uint32_t kVertices = kPolygons * kCorners;

    explicit BigObject(bool big)
    {
        for (uint32_t o = 0; o < kPolygons; ++o)
            for (uint32_t k = 0; k < kCorners; ++k) {
                // Each polygon is a ring of radius 1 around a point of a 150 by 150 grid with
                // spacing 3, so the rings do not overlap. The height grows with k, so the corners
                // do not lie in one plane.
                const float a = float(k) * 6.2831853f / kCorners;
                xyz.insert(xyz.end(), {float(o % 150) * 3 + std::cos(a), float(o / 150) * 3 + std::sin(a), float(k)});
            }
        // Each entry gets a pair of its own, so a wrong UV index cannot go unnoticed.
        for (uint32_t i = 0; i < kVertices; ++i)
            uv.insert(uv.end(), {float(i % 1000) / 1000, float(i / 1000) / 1000});
        // Every polygon adds a 16-gon, a quad and a triangle. The holes, missing vertices and
        // two-corner entries come at intervals of 7, 11 and 13, so that the dropped entries fall
        // in changing patterns.
        for (uint32_t o = 0; o < kPolygons; ++o) {
            const uint32_t v = o * kCorners;
            const uint16_t m = uint16_t(o % 3);
            Face polygon{0, m, {}};
            for (uint32_t k = 0; k < kCorners; ++k)
                polygon.corners.push_back({v + k, kVertices - 1 - (v + k)});
            faces.push_back(polygon);
            faces.push_back({0, m, {{v, v}, {v + 1, v + 1}, {v + 2, v + 2}, {v + 3, v + 3}}});
            // The face itself must stay; only the corner with the bad UV index falls back to (0,
            // 0), as Check expects.
            faces.push_back({0, m, {{v + 4, v + 5}, {v + 5, 7 * kVertices}, {v + 6, v + 4}}});  // a UV past the list
            if (o % 7 == 0)
                faces.push_back({8, 0, {{v, 0}, {v + 1, 0}, {v + 2, 0}}});
            if (o % 11 == 0)
                faces.push_back({0, m, {{v, 0}, {kVertices, 0}, {v + 2, 0}}});
            if (o % 13 == 0)
                faces.push_back({0, m, {{v, 0}, {v + 1, 0}}});
        }
        // Built last, since it serialises the lists filled above.
        body = CobBytes::PolH(big, "big", CobBytes::kIdentityRows, xyz, uv, faces);
    }

    // The faces the entries make, in order, with their material numbers.
    void Expect(MDocument* document, size_t entries)
    {
        // Only the first entries are taken, which lets the cut file be checked with the same code.
        // Results are appended, so expected must be emptied before a second call.
        for (size_t i = 0; i < entries; ++i) {
            const Face& f = faces[i];
            // The constructor puts a missing vertex only at corner 1, so looking there is enough.
            // The size test comes first and keeps that access inside the list.
            if (f.flags == 8 || f.corners.size() < 3 || f.corners[1].first >= kVertices)
                continue;
            // Triangles and quads become one face each, with their corners unchanged.
            if (f.corners.size() <= 4) {
                expected.push_back(f);
                continue;
            }
            // Longer entries go through the program's own triangulation, on the raw positions;
            // these equal the imported ones because the rows are the identity and the scale is 1.
            MPolyFace polygon(document);
            for (const auto& c : f.corners)
                polygon.AddPoint({xyz[c.first * 3], xyz[c.first * 3 + 1], xyz[c.first * 3 + 2]});
            MVector<MTriIndex> triangles(document);
            polygon.Triangulate(&triangles);
            for (int t = 0; t < triangles.GetCount(); ++t) {
                Face triangle{0, f.material, {}};
                // The triangulation returns corner numbers within the polygon, not vertex numbers,
                // so vertex and UV index are fetched together from the entry.
                for (int k : triangles[t].index)
                    triangle.corners.push_back(f.corners[size_t(k)]);
                expected.push_back(triangle);
            }
        }
    }

    // Material numbers 0 and 1 have a material chunk: 1 - v; number 2 none.
    void Check(const MObject& o) const
    {
        // Assertions rather than expectations: the first mismatch ends the check instead of
        // printing hundreds of thousands of them.
        ASSERT_EQ(o.vertexSlots, int(kVertices));
        for (uint32_t i = 0; i < kVertices; ++i)
            ASSERT_EQ(o.vertices[int(i)].pos, (MPoint{xyz[i * 3], xyz[i * 3 + 1], xyz[i * 3 + 2]})) << i;
        ASSERT_EQ(o.faceSlots, int(expected.size()));
        // Counts how many face corners use each vertex, for comparison with the document's own
        // bookkeeping at the end.
        std::vector<int> uses(kVertices, 0);
        for (int f = 0; f < o.faceSlots; ++f) {
            const MFace& face = o.faces[f];
            const Face& want = expected[size_t(f)];
            // Face uids have to run on without gaps from the first face, also where dropped
            // entries lie between faces.
            ASSERT_EQ(face.uid, o.faces[0].uid + uint32_t(f)) << f;
            ASSERT_EQ(face.numVertex, int(want.corners.size())) << f;
            ASSERT_EQ(face.material, want.material == 2 ? -1 : int(want.material)) << f;
            for (int k = 0; k < face.numVertex; ++k) {
                const auto [v, t] = want.corners[size_t(k)];
                ASSERT_EQ(face.index[k], int(v)) << f;
                ++uses[v];
                const float u = t < kVertices ? uv[t * 2] : 0.0f;
                const float w = t < kVertices ? uv[t * 2 + 1] : 0.0f;
                ASSERT_EQ(face.uv[k].u, u) << f;
                // The turn to 1 - v also applies to the fallback UV, so a corner with a bad index
                // has v = 1 under materials 0 and 1 and v = 0 under 2.
                ASSERT_EQ(face.uv[k].v, want.material == 2 ? w : 1.0f - w) << f;
            }
        }
        for (uint32_t i = 0; i < kVertices; ++i) {
            // A vertex starts with one reference of its own and gains one per face corner; the
            // face list holds the corners alone.
            ASSERT_EQ(o.vertices[int(i)].refCount, 1 + uses[i]) << i;
            ASSERT_EQ(o.faceLists[int(i)].count, uses[i]) << i;
        }
    }

    std::vector<float> xyz, uv;
    std::vector<Face> faces, expected;
    CobBytes body;
};

TEST_P(CobLoaderTest, ObjectsLargerThanTheReadBlocks)
{
    BigObject object(Big());
    // Guards the test's premise: if the body shrank, the block edges would no longer be crossed.
    ASSERT_GT(object.body.bytes.size(), size_t(10) << 20);
    const std::string whole = File(Chunks()
                                       .Chunk("PolH", object.body)
                                       .Chunk("Mat1", CobBytes::Mat1(Big(), 0, kRed))
                                       .Chunk("Mat1", CobBytes::Mat1(Big(), 1, kGreen))
                                       .End());
    auto doc = Load(whole);
    ASSERT_NE(doc, nullptr);
    object.Expect(doc.get(), object.faces.size());
    // Each 16-gon gives 14 triangles, 315 000 in all; with the quads and plain triangles that is
    // 360 000, above 2^18 = 262 144.
    ASSERT_GT(object.expected.size(), size_t(1) << 18);
    object.Check(*doc->getObject(0));

    // The chunk cut inside an entry in the middle of a block: the entries
    // before it stay and the next chunk is read. The same cut by the file's
    // end fails the import.
    const size_t kept = object.faces.size() / 2;
    // Walks back from the body's end over the second half of the entries to find where entry
    // number kept begins. An entry is 1 byte of flags, 2 of count, 2 of material unless it is a
    // hole, and 8 per corner.
    size_t entryEnd = object.body.bytes.size();
    for (size_t i = kept; i < object.faces.size(); ++i)
        entryEnd -= (object.faces[i].flags == 8 ? 3 : 5) + 8 * object.faces[i].corners.size();
    CobBytes cut = object.body;
    // The smallest entry, with two corners, has 5 + 16 = 21 bytes, so 20 bytes cut inside the
    // entry whichever kind it is. Chunk then stores the shortened size in the header.
    cut.bytes.resize(entryEnd + 20);
    doc = Load(File(Chunks()
                        .Chunk("PolH", cut)
                        .Chunk("Mat1", CobBytes::Mat1(Big(), 0, kRed))
                        .Chunk("Mat1", CobBytes::Mat1(Big(), 1, kGreen))
                        .End()));
    ASSERT_NE(doc, nullptr);
    // The triangulation is worked out again with the new document, as the earlier one was released
    // when doc was reassigned.
    object.expected.clear();
    object.Expect(doc.get(), kept);
    object.Check(*doc->getObject(0));
    EXPECT_EQ(doc->materialCount, 2);

    debug.clear();
    // File header, chunk header, then the same number of body bytes as above; but here the chunk
    // header still claims the full body, and the data ends first.
    EXPECT_EQ(Load(whole.substr(0, 32 + 20 + entryEnd + 20)), nullptr);
    EXPECT_EQ(debug, L"ImpCOB: Failed to load!\r\n");
}

TEST_P(CobLoaderTest, MaterialsOfTheirOwnObject)
{
    // The exponent 0.4 is expected back as power 40, a factor of 100.
    CobBytes textured = CobBytes::Mat1(Big(), 2, kBlue, 0.5f, 0.25f, 0.75f, 0.4f);
    textured.Raw("zz");  // two bytes that start no entry
    // After the path come the offsets for u and v, then the repeats for u and v.
    textured.Raw("t:").U1(0).Str("C:\\maps\\Wood.bmp").F4(0.5f).F4(0.25f).F4(2).F4(4);
    // 表 in CP932 ends in the byte 0x5C: no separator.
    SetAnsiCodePage("CP932");
    // The code page is set before the load, because the bytes 0x95 0x5C make one character only
    // under CP932. The path uses forward slashes, where the texture's uses backslashes, and both
    // must be cut down to the file name.
    textured.Raw("b:").U1(0).Str("d:/bumps/\x95\x5c.bmp").F4(1).F4(1).F4(1).F4(1).F4(1);
    // Numbers 0 to 2 occur in both objects and must be looked up only among the materials that
    // follow their own object. The differing alpha values keep materials of equal colour from
    // being merged, so the document's numbers stay predictable.
    auto doc = Load(File(Chunks()
                             .Chunk("Mat1", CobBytes::Mat1(Big(), 0, kGreen, 0.9f))  // before any object
                             .Chunk("PolH", Triangles("a", {0, 1, 2}))
                             .Chunk("Mat1", CobBytes::Mat1(Big(), 0, kRed))
                             .Chunk("Mat1", CobBytes::Mat1(Big(), 1, kGreen))
                             .Chunk("Mat1", CobBytes::Mat1(Big(), 2, kBlue))
                             .Chunk("PolH", Triangles("b", {0, 1, 2, 7}))
                             .Chunk("Mat1", CobBytes::Mat1(Big(), 0, kGreen, 0.8f))
                             .Chunk("Mat1", CobBytes::Mat1(Big(), 1, kRed, 0.7f))
                             .Chunk("Mat1", textured)
                             .End()));
    ASSERT_NE(doc, nullptr);
    // One before any object, which takes number 0 and no face uses, then three for a and three for
    // b.
    ASSERT_EQ(doc->materialCount, 7);
    const MObject* a = doc->getObject(0);
    const MObject* b = doc->getObject(1);
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(a->faces[f].material, f + 1);
    EXPECT_EQ(b->faces[0].material, 4);
    EXPECT_EQ(b->faces[1].material, 5);
    EXPECT_EQ(b->faces[2].material, 6);
    EXPECT_EQ(b->faces[3].material, -1);  // number 7: no material of its object

    const MMaterial* m = doc->getMaterial(6, false);
    EXPECT_EQ(m->textureName, L"Wood.bmp");
    EXPECT_EQ(m->bumpName, L"\u8868.bmp");
    EXPECT_TRUE(m->changed);
    EXPECT_FLOAT_EQ(m->color[2], 1.0f);
    EXPECT_FLOAT_EQ(m->alpha, 0.5f);
    EXPECT_FLOAT_EQ(m->ambient, 0.25f);
    EXPECT_FLOAT_EQ(m->specular, 0.75f);
    EXPECT_FLOAT_EQ(m->power, 40.0f);
    // Textured: (u x 2 + 0.5, 1 - (v x 4 + 0.25)); untextured: (u, 1 - v);
    // without a material: as stored.
    EXPECT_FLOAT_EQ(b->faces[2].uv[1].u, 2.5f);
    EXPECT_FLOAT_EQ(b->faces[2].uv[1].v, -0.25f);
    // Corner 2 is stored as (0.5, 1), which becomes (0.5, 0) under an untextured material; without
    // one, v stays 1.
    EXPECT_FLOAT_EQ(b->faces[0].uv[2].u, 0.5f);
    EXPECT_FLOAT_EQ(b->faces[0].uv[2].v, 0.0f);
    EXPECT_FLOAT_EQ(b->faces[3].uv[2].v, 1.0f);
}

TEST_P(CobLoaderTest, EqualMaterialsMergeAfterTheDialog)
{
    auto doc = Load(File(Chunks()
                             .Chunk("PolH", Triangles("a", {0, 1, 2}))
                             .Chunk("Mat1", CobBytes::Mat1(Big(), 0, kRed))
                             .Chunk("Mat1", CobBytes::Mat1(Big(), 1, kGreen))
                             .Chunk("Mat1", CobBytes::Mat1(Big(), 2, kRed))
                             .End()));
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->isValidMaterial(0));
    EXPECT_TRUE(doc->isValidMaterial(1));
    // Materials 0 and 2 are both plain red, so the later one goes and its face moves to material
    // 0; green keeps its number.
    EXPECT_FALSE(doc->isValidMaterial(2));
    const MObject* o = doc->getObject(0);
    EXPECT_EQ(o->faces[0].material, 0);
    EXPECT_EQ(o->faces[2].material, 0);
}

TEST_P(CobLoaderTest, DamagedChunksStayInside)
{
    // Counts far beyond the chunk, a string and a material entry running
    // past it: each chunk ends where its data does, the next is read.
    CobBytes hugeCounts(Big());
    hugeCounts.Name("huge");
    // The first twelve floats are the local axes, the next twelve the identity rows.
    for (int i = 0; i < 24; ++i)
        hugeCounts.F4(i < 12 ? 0.0f : CobBytes::kIdentityRows[i - 12]);
    // Claims about four billion vertices but holds the 12 bytes of one; that one is kept and forms
    // an object without faces.
    hugeCounts.U4(0xFFFFFFFFu).F4(1).F4(2).F4(3);
    CobBytes longName(Big());
    // The name claims 500 bytes and has 5, so nothing usable follows and the chunk makes no
    // object.
    longName.U2(0).U2(500).Raw("short");
    CobBytes cutTexture = CobBytes::Mat1(Big(), 0, kRed);
    // The texture entry breaks off after one of its four floats. It is dropped whole, name
    // included, while the material before it stays.
    cutTexture.Raw("t:").U1(0).Str("cut.bmp").F4(0);
    // The last two data chunks carry major version 1 instead of 0 and are passed over, leaving two
    // objects and one material.
    auto doc = Load(File(Chunks()
                             .Chunk("PolH", hugeCounts)
                             .Chunk("PolH", longName)
                             .Chunk("PolH", Triangles("next", {0}))
                             .Chunk("Mat1", cutTexture)
                             .Chunk("PolH", Triangles("refused", {0}), 1)
                             .Chunk("Mat1", CobBytes::Mat1(Big(), 0, kBlue), 1)
                             .End()));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->countObject(), 2);
    EXPECT_EQ(doc->getObject(0)->vertexSlots, 1);
    EXPECT_EQ(doc->getObject(0)->vertices[0].pos, (MPoint{1, 2, 3}));
    EXPECT_STREQ(doc->getObject(1)->name, "next");
    ASSERT_EQ(doc->materialCount, 1);
    EXPECT_EQ(doc->getMaterial(0, false)->textureName, L"");
    EXPECT_EQ(doc->getObject(1)->faces[0].material, 0);
}

TEST_P(CobLoaderTest, AsciiRefusedWithTheMessage)
{
    std::string bytes = File(Chunks().Chunk("PolH", Triangles("a", {0})));
    // Offset 15 is the B that ends the version string "V00.01B"; an A there marks the text form of
    // the format.
    bytes[15] = 'A';
    EXPECT_EQ(Load(bytes), nullptr);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0], L"COB Import: \u30a2\u30b9\u30ad\u30fc\u5f62\u5f0f\u306f\u8aad\u307f\u8fbc\u3081\u307e\u305b\u3093");
    EXPECT_EQ(boxes.icons[0], MBoxIcon::Warning);
    EXPECT_EQ(debug, L"ImpCOB: Failed to load!\r\n");
    // The refusal comes before any options are asked for.
    EXPECT_EQ(dialog.calls, 0);
}

TEST_P(CobLoaderTest, TruncatedOrForeignFilesFail)
{
    const std::string whole = File(Chunks().Chunk("PolH", Triangles("a", {0, 1})).End());
    std::string other = whole;
    other[14] = '2';  // another version string
    // Cutting 40 bytes removes the empty end chunk's 20-byte header and the last 20 bytes of the
    // 29-byte face entry before it. The second file is shorter than the 32-byte header.
    for (const std::string& bytes : {whole.substr(0, whole.size() - 40), whole.substr(0, 20), other}) {
        debug.clear();
        EXPECT_EQ(Load(bytes), nullptr);
        EXPECT_EQ(debug, L"ImpCOB: Failed to load!\r\n");
    }
    // Only the text form brings up a message box; these failures show in the debug output alone.
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(Load(""), nullptr);
    EXPECT_EQ(ImportCOBFile(folder.WideFile("none.cob").c_str(), nullptr, nullptr), nullptr);
}

TEST_P(CobLoaderTest, WithoutObjectsNoDialog)
{
    auto doc = Load(File(Chunks().Chunk("Mat1", CobBytes::Mat1(Big(), 0, kRed)).End()));
    // A file without geometry is not an error: the document comes back with its material, and the
    // dialog is skipped.
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->countObject(), 0);
    EXPECT_EQ(doc->materialCount, 1);
    EXPECT_EQ(dialog.calls, 0);
}

TEST_P(CobLoaderTest, ProgressEndsWithOne)
{
    std::vector<float> xyz;
    std::vector<Face> faces;
    // A strip of 1100 vertices and 1098 triangles, so both counts pass 512 twice but not a third
    // time.
    for (int i = 0; i < 1100; ++i) {
        xyz.insert(xyz.end(), {float(i), float(i % 7), 0});
        if (i >= 2)
            faces.push_back({0, 0, {{uint32_t(i - 2), 0}, {uint32_t(i - 1), 0}, {uint32_t(i), 0}}});
    }
    const std::string bytes =
        File(Chunks().Chunk("PolH", CobBytes::PolH(Big(), "strip", CobBytes::kIdentityRows, xyz, {}, faces)).End());
    std::vector<float> calls;
    // The lambda captures nothing so that it converts to the plain callback type; the list travels
    // through the user pointer instead.
    auto doc = Load(bytes, [](float f, void* user) {
        static_cast<std::vector<float>*>(user)->push_back(f);
        return true;
    }, &calls);
    ASSERT_NE(doc, nullptr);
    // 2 x 512 vertices, 2 x 512 faces, the polygon chunk (the end chunk
    // reports nothing), then 1.0.
    ASSERT_EQ(calls.size(), 6u);
    for (size_t i = 1; i < calls.size(); ++i)
        EXPECT_LE(calls[i - 1], calls[i]);
    EXPECT_LT(calls[4], 1.0f);
    EXPECT_EQ(calls.back(), 1.0f);
    // The same bytes must also load with no callback at all.
    EXPECT_NE(Load(bytes), nullptr);
}

TEST_P(CobLoaderTest, ReadsAsAssimpDoes)
{
    std::vector<float> xyz;
    // The bits of i give the corners of a unit cube: i = 5 is (1, 0, 1).
    for (int i = 0; i < 8; ++i)
        xyz.insert(xyz.end(), {float(i % 2), float(i / 2 % 2), float(i / 4)});
    const std::vector<Face> faces = {
        {0, 0, {{0, 0}, {1, 0}, {3, 0}, {2, 0}}},
        {0, 0, {{4, 0}, {5, 0}, {7, 0}}},
        {0, 1, {{0, 0}, {1, 0}, {5, 0}, {4, 0}}},
    };
    std::vector<float> ring;
    Face pentagon;
    for (int i = 0; i < 5; ++i) {
        // The second object is a regular pentagon around x = 3, clear of the box, and takes the
        // path for entries with more than four corners.
        const float a = float(i) * 6.2831853f / 5.0f;
        ring.insert(ring.end(), {3 + std::cos(a), std::sin(a), 0.5f});
        pentagon.corners.push_back({uint32_t(i), 0});
    }
    const std::string bytes = File(Chunks()
                                       .Chunk("PolH", CobBytes::PolH(Big(), "box", CobBytes::kIdentityRows, xyz,
                                                                     {0, 0}, faces))
                                       .Chunk("Mat1", CobBytes::Mat1(Big(), 0, kRed))
                                       .Chunk("Mat1", CobBytes::Mat1(Big(), 1, kBlue))
                                       .Chunk("PolH", CobBytes::PolH(Big(), "ring", CobBytes::kIdentityRows, ring,
                                                                     {0, 0}, {pentagon}))
                                       .Chunk("Mat1", CobBytes::Mat1(Big(), 0, kGreen))
                                       .End());
    auto doc = Load(bytes);
    ASSERT_NE(doc, nullptr);
    const ModelSummary ours = SummariseDocument(*doc);
    // Two quads give 4 triangles, the single triangle 1 and the pentagon 5 - 2 = 3.
    EXPECT_EQ(ours.triangles, 8u);
    // assimp reads little-endian files only.
    if (Big())
        return;
    // Written under a name of its own with the same bytes, so both readers get identical input.
    folder.Write("assimp.cob", bytes);
    const ModelSummary theirs = SummariseWithAssimp(folder.File("assimp.cob"));
    EXPECT_EQ(ours.triangles, theirs.triangles);
    EXPECT_EQ(ours.positions, theirs.positions);
}

// The suffixes match the byte order marks that CobBytes::File writes into the header.
INSTANTIATE_TEST_SUITE_P(ByteOrders, CobLoaderTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "HL" : "LH"; });

} // namespace
