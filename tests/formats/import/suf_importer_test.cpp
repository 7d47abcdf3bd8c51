/*
 * Checks the SUF importer and the ATR reader it depends on, partly with the shape fixtures and
 * partly with small files written on the spot. Attribute blocks become materials in the order of
 * the .atr, and polygons refer to them by name, which also settles the map size that texture
 * coordinates are divided by. Polygons come out in reversed order with the first vertex kept
 * first, so a corner's index here is not its place in the file.
 */
#include <clocale>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_import_dialog.h"
#include "formats/import/atr_reader.h"
#include "formats/import/import_entries.h"
#include "import_test_support.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model_summary.h"
#include "platform/codepage.h"

namespace {

const std::string kSufFixtures = ZR_FIXTURES "/suf/";

// Read at scale 1 with the file's own axes.
class SufImporterTest : public testing::Test {
protected:
    // Names in the fixtures are CP932 bytes, and texture names become wide strings through this
    // code page, so it has to be set before an import.
    void SetUp() override { SetAnsiCodePage("CP932"); }

    std::unique_ptr<MDocument> Import(const std::wstring& path, ImportProgressCallback progress = nullptr,
                                      void* user = nullptr)
    {
        return std::unique_ptr<MDocument>(ImportSUFFile(path.c_str(), progress, user));
    }
    std::unique_ptr<MDocument> Fixture() { return Import(ImportTempFolder::Wide(kSufFixtures + "shape.suf")); }

    FakeImportDialog dialog{FakeImportDialog::Identity()};
    ImportTempFolder folder;
};

// The live faces in slot order: the merge may leave empty slots.
std::vector<const MFace*> SufFaces(const MObject* o)
{
    std::vector<const MFace*> out;
    for (int f = 0; f < o->faceSlots; ++f)
        if (o->faces[f].numVertex > 0)
            out.push_back(&o->faces[f]);
    return out;
}

std::vector<MPoint> SufCorners(const MObject* o, const MFace* face)
{
    std::vector<MPoint> out;
    for (int k = 0; k < face->numVertex; ++k)
        out.push_back(o->vertices[face->index[k]].pos);
    return out;
}

TEST_F(SufImporterTest, AttributesBecomeMaterials)
{
    auto doc = Fixture();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->materialCount, 6);  // the block left open adds none
    const MMaterial* red = doc->getMaterial(0, false);
    EXPECT_STREQ(red->name, "red");
    EXPECT_EQ(red->color[0], 1.0f);
    EXPECT_EQ(red->color[1], 0.0f);
    EXPECT_FLOAT_EQ(red->diffuse, 0.7f);
    EXPECT_FLOAT_EQ(red->emissive, 0.25f);
    EXPECT_FLOAT_EQ(red->specular, 0.5f);
    EXPECT_FLOAT_EQ(red->power, 30.0f);
    EXPECT_FLOAT_EQ(red->alpha, 0.8f);
    const MMaterial* mapped = doc->getMaterial(1, false);
    for (float c : mapped->color)
        EXPECT_FLOAT_EQ(c, 0.5f);  // grey
    EXPECT_EQ(mapped->textureName, L"tex\\wood.bmp");  // quoted, kept as written
    EXPECT_TRUE(mapped->changed);
    // CP932 names as read; the texture name's trail byte 0x5C is no
    // separator.
    EXPECT_STREQ(doc->getMaterial(4, false)->name, "\x90\xd4");
    EXPECT_EQ(doc->getMaterial(4, false)->textureName, L"\u8868.bmp");
    EXPECT_STREQ(doc->getMaterial(5, false)->name, "two words");
    EXPECT_FLOAT_EQ(doc->getMaterial(5, false)->color[2], 1.0f);
}

TEST_F(SufImporterTest, PolygonsBecomeFaces)
{
    auto doc = Fixture();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->countObject(), 1);
    const MObject* o = doc->getObject(0);
    EXPECT_STREQ(o->name, "\x90\xd4");  // the last object block's name
    const std::vector<const MFace*> faces = SufFaces(o);
    ASSERT_EQ(faces.size(), 7u);  // the two dropped "prim" lines add none

    // The quad's corners are the first, fourth, third and second vertex.
    EXPECT_EQ(SufCorners(o, faces[0]), (std::vector<MPoint>{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}));
    EXPECT_EQ(faces[0]->material, 0);
    // Triangles are reversed too: (c0, c2, c1).
    EXPECT_EQ(SufCorners(o, faces[1]), (std::vector<MPoint>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}));
    EXPECT_EQ(faces[1]->material, 1);
    // The map size holds the first and last pixel, so the divisor is last - first + 1. Raw
    // coordinates 128, 64 give 0.5, 0.25 for 0 0 255 255 and 1, 1 for 0 0 127 63, where the
    // divisors are 128 and 64. With -1 the sum is 0, and 256 takes its place.
    const struct {
        int face;
        MCoordinate first;
    } uvs[] = {
        {1, {0.5f, 0.25f}},  // map size 0 0 255 255
        {2, {1.0f, 1.0f}},   // 0 0 127 63
        {3, {0.5f, 0.25f}},  // 0 0 -1 -1: width and height 0 divide by 256
    };
    for (const auto& u : uvs) {
        EXPECT_FLOAT_EQ(faces[size_t(u.face)]->uv[0].u, u.first.u) << u.face;
        EXPECT_FLOAT_EQ(faces[size_t(u.face)]->uv[0].v, u.first.v) << u.face;
    }
    // A flipped v would be 1/256 here.
    EXPECT_FLOAT_EQ(faces[1]->uv[1].v, 255.0f / 256.0f);  // the third vertex, v not flipped
    // "shade" passes over the normal; an attribute the .atr lacks gives -1.
    EXPECT_EQ(SufCorners(o, faces[4])[1], (MPoint{0, 1, 2}));
    EXPECT_EQ(faces[4]->material, -1);
    // "uvshade" without a map size: / 256.
    EXPECT_EQ(faces[5]->material, 5);
    EXPECT_FLOAT_EQ(faces[5]->uv[1].u, 1.0f);
    EXPECT_FLOAT_EQ(faces[5]->uv[1].v, 1.0f);
    EXPECT_EQ(faces[6]->material, 4);
}

TEST_F(SufImporterTest, SeventyVerticesKeepSixtyFour)
{
    std::string text = "obj suf ring {\nprim poly (\n";
    for (int i = 0; i < 70; ++i) {
        const double a = double(i) * 6.283185307179586 / 70.0;
        text += std::to_string(std::cos(a) * 10.0) + " " + std::to_string(std::sin(a) * 10.0) + " 0\n";
    }
    text += ")\n}\n";
    auto doc = Import(folder.Write("ring.suf", text));
    ASSERT_NE(doc, nullptr);
    const MObject* o = doc->getObject(0);
    EXPECT_EQ(o->CountVertex(), 64);
    // A polygon of n corners gives n - 2 triangles, so 61 means 63 corners: the 64th vertex is
    // kept in the object but belongs to no face.
    EXPECT_EQ(SufFaces(o).size(), 61u);  // the first 63 triangulated
}

TEST_F(SufImporterTest, WithoutAttributesAndWithBadCoordinates)
{
    // No plain.atr is written, so the name red finds no attribute; that costs the face its
    // material but does not stop the import. Without a map size the divisor is 256, so 128 gives
    // 0.5.
    const std::string shape = "obj suf s {\natr red\nprim uvpoly ( 0 0 0 128 64\n1 0 0 0 0\n0 1 0 0 0 )\n}\n";
    auto doc = Import(folder.Write("plain.suf", shape));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->materialCount, 0);
    const std::vector<const MFace*> faces = SufFaces(doc->getObject(0));
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0]->material, -1);
    EXPECT_FLOAT_EQ(faces[0]->uv[0].u, 0.5f);

    folder.Write("bad.atr", "atr red\n{\n}\n");
    // strtod alone would accept nan, inf and 0x10, and 1e99 fits a double but not a float, so the
    // syntax and the range both have to be checked.
    for (const char* coordinate : {"x", "1,5", "1.5.5", "nan", "inf", "1e99", "0x10"}) {
        SCOPED_TRACE(coordinate);
        const std::string bad = std::string("obj suf s {\nprim poly ( 0 0 0\n1 ") + coordinate + " 0\n0 1 0 )\n}\n";
        EXPECT_EQ(Import(folder.Write("bad.suf", bad)), nullptr);
    }
    // Only plain.suf got as far as the dialog. The next import succeeds with the same file name
    // and the same .atr, which shows that the coordinates alone made the others fail.
    EXPECT_EQ(dialog.calls, 1);
    EXPECT_NE(Import(folder.Write("bad.suf", "obj suf s {\nprim poly ( +0 -0 0\n1 .5 0\n0 1e0 0 )\n}\n")), nullptr);
    EXPECT_EQ(Import(folder.WideFile("none.suf")), nullptr);
}

TEST_F(SufImporterTest, CommaLocaleAndProgress)
{
    const ModelSummary point = SummariseDocument(*Fixture());
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    auto comma = Fixture();
    // Restored before the next check that can return, so a failure does not leave the comma locale
    // to later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_NE(comma, nullptr);
    EXPECT_EQ(SummariseDocument(*comma).positions, point.positions);
    // The .atr is read under the comma locale too, where 0.7 must not be cut to 0.
    EXPECT_FLOAT_EQ(comma->getMaterial(0, false)->diffuse, 0.7f);

    std::vector<float> calls;
    Import(ImportTempFolder::Wide(kSufFixtures + "shape.suf"), [](float f, void* user) {
        static_cast<std::vector<float>*>(user)->push_back(f);
        return true;
    }, &calls);
    EXPECT_EQ(calls, std::vector<float>{1.0f});
}

TEST(ReadATRFileTest, AloneItCollectsNothing)
{
    // This test does not use the fixture class, so it sets the code page itself.
    SetAnsiCodePage("CP932");
    const std::wstring path = ImportTempFolder::Wide(kSufFixtures + "shape.atr");
    std::unique_ptr<MDocument> doc(ReadATRFile(path.c_str()));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->materialCount, 6);
    EXPECT_EQ(doc->countObject(), 1);  // the default object stays

    ATRInfos infos;
    doc.reset(ReadATRFile(path.c_str(), &infos));
    ASSERT_EQ(infos.Count(), 7);  // the open block's name too
    EXPECT_EQ(infos.Find("mapped")->mapSize[3], 255);
    EXPECT_EQ(infos.Find("half")->mapSize[2], 127);
    EXPECT_EQ(infos.Find("small")->mapSize[3], -1);
    EXPECT_EQ(infos.Find("red")->mapSize[2], 255);  // no "mapsize": 0 0 255 255
    EXPECT_EQ(infos.Find("RED"), nullptr);          // names compare exactly
    EXPECT_NE(infos.Find("\x90\xd4"), nullptr);
    infos.Clear();
    EXPECT_EQ(infos.Count(), 0);

    // A missing .atr gives null here, whereas a .suf without one is still imported, with no
    // materials.
    EXPECT_EQ(ReadATRFile(L"/nonexistent/none.atr"), nullptr);
}

} // namespace
