/*
 * Checks the text that WriteSUFFile and WriteATRFile produce, then the way through the Export
 * entries and back through the importers. The fixture's tests build quads with AddQuad, choose the
 * options with SufValues and compare the string that Write returns; SufFaces reduces a document to
 * a form in which an original and its re-import can be compared. The last two tests work without
 * the fixture and run the RDS, SCE and SUF entries side by side. Fake dialogs answer for the user
 * and are not passed to the calls, so they must be alive while an export or import runs.
 */
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "../import/fake_import_dialog.h"
#include "export_test_support.h"
#include "formats/export/doga_names.h"
#include "formats/export/export_entries.h"
#include "formats/import/atr_reader.h"
#include "formats/import/import_entries.h"

namespace {

// The document's axes at scale 1: the face-flip result is 0, so corners go
// out in reverse order.
MExportOptionValues SufValues(bool normals, bool uvs, bool atr = false)
{
    MExportOptionValues v = MakeExportOptionValues(MExportDialogKind::Suf);
    v.scale = 1.0f;
    // Normals and UVs together choose one of four primitive kinds; atr makes WriteSUFFile write an
    // attribute file beside the shape.
    v.checkNormal = normals;
    v.checkUV = uvs;
    v.checkAtr = atr;
    v.conversion = UpdateConversion(0, 2, 4, false, false);
    return v;
}

class SufWriterTest : public testing::Test {
protected:
    void SetUp() override { document.clearObject(); }
    std::string Write(const MExportOptionValues& values, const char* name = "a.suf")
    {
        // Only the shape's text is returned. An attribute file made along with it has to be looked
        // for under the same name with the ending .atr.
        EXPECT_TRUE(WriteSUFFile(settings.folder.WideFile(name).c_str(), &document, values));
        return ReadFileBytes(settings.folder.File(name));
    }
    MObject* AddQuad(const char* name, int material)
    {
        MObject* o = AddTestObject(document, name);
        // Flat shading gives each corner the normal of its own face, which keeps the expected
        // normals equal over the quad.
        o->shading = 0;
        for (MPoint p : {MPoint{0, 0, 0}, MPoint{1, 0, 0}, MPoint{1, 1, 0}, MPoint{0, 1, 0}})
            o->AddVertex(p);
        o->AddFace4(4, 0, 1, 2, 3);
        // An index of -1 leaves the face without a material.
        o->faces[0].material = material;
        SetFaceUV(*o, 0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        return o;
    }

    ExportSettingsFolder settings;
    MDocument document;
};

TEST_F(SufWriterTest, EachPrimitiveKind)
{
    AddTestMaterial(document, "red", 1, 0, 0);
    AddQuad("quad", 0);
    // This part is the same for all four kinds. What changes is the keyword and the count of
    // numbers per corner: 3, 5, 6 or 8. The first corner written is stored corner 3, (0, 1, 0). A
    // UV of 1 goes out as 256.00 and a normal component of -1 as -255.00.
    const char* head = "obj suf quad {\r\natr red\r\n";
    const struct {
        bool normals, uvs;
        const char* polygon;
    } rows[] = {
        {false, false,
         "prim poly (\t0.00 1.00 0.00\r\n\t1.00 1.00 0.00\r\n\t1.00 0.00 0.00\r\n\t0.00 0.00 0.00 )\r\n"},
        {false, true,
         "prim uvpoly (\t0.00 1.00 0.00 0.00 256.00\r\n\t1.00 1.00 0.00 256.00 256.00\r\n"
         "\t1.00 0.00 0.00 256.00 0.00\r\n\t0.00 0.00 0.00 0.00 0.00 )\r\n"},
        {true, false,
         "prim shade (\t0.00 1.00 0.00 0.00 0.00 -255.00\r\n\t1.00 1.00 0.00 0.00 0.00 -255.00\r\n"
         "\t1.00 0.00 0.00 0.00 0.00 -255.00\r\n\t0.00 0.00 0.00 0.00 0.00 -255.00 )\r\n"},
        {true, true,
         "prim uvshade (\t0.00 1.00 0.00 0.00 0.00 -255.00 0.00 256.00\r\n"
         "\t1.00 1.00 0.00 0.00 0.00 -255.00 256.00 256.00\r\n"
         "\t1.00 0.00 0.00 0.00 0.00 -255.00 256.00 0.00\r\n"
         "\t0.00 0.00 0.00 0.00 0.00 -255.00 0.00 0.00 )\r\n"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Write(SufValues(row.normals, row.uvs)), std::string(head) + row.polygon + "}\r\n")
            << row.normals << row.uvs;

    // With the face-flip result 1 the corners keep their stored order.
    MExportOptionValues v = SufValues(false, false);
    v.conversion = UpdateConversion(0, 2, 4, false, true);
    EXPECT_NE(Write(v).find("prim poly (\t0.00 0.00 0.00\r\n\t1.00 0.00 0.00\r\n"), std::string::npos);

    CommaLocale comma;
    if (!comma.Active())
        FAIL() << "no de_DE.UTF-8 locale; scripts/install-deps generates it";
    // rows[3] has both normals and UVs, so positions, normals and UVs are all formatted under the
    // comma locale.
    EXPECT_EQ(Write(SufValues(true, true)), std::string(head) + rows[3].polygon + "}\r\n");
}

TEST_F(SufWriterTest, AttributeLinesNamesAndObjectChoice)
{
    AddTestMaterial(document, "a(b)", 1, 0, 0);
    AddTestMaterial(document, "plain", 0, 1, 0);
    MObject* o = AddQuad("my part", 0);
    // Same material: no new line; then none; then another one.
    o->AddFace4(3, 0, 1, 2, 0);
    // An atr line appears where the material differs from that of the face before: 0, 0, -1, 1
    // gives three lines, with noname for -1.
    o->faces[1].material = 0;
    o->AddFace4(3, 0, 2, 3, 0);
    o->faces[2].material = -1;
    o->AddFace4(3, 0, 1, 3, 0);
    o->faces[3].material = 1;
    o->AddFace4(2, 0, 1, 0, 0);
    // The material equals that of the last polygon written before, but the atr line is expected
    // again: each object starts afresh. The empty name is written as obj.
    AddQuad("", 1);
    MObject* hidden = AddQuad("hidden", 1);
    hidden->visible = 0;
    MExportOptionValues v = SufValues(false, false);
    v.checkVisible = true;
    const std::string file = Write(v);
    std::istringstream lines(file);
    std::vector<std::string> heads;
    // getline cuts at the line feed and leaves the carriage return, hence the \r in the expected
    // lines. A polygon's first corner stands on its prim line and the others start with a tab, so
    // what remains is the obj, atr and closing lines.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("prim", 0) != 0 && line[0] != '\t')
            heads.push_back(line);
    const std::vector<std::string> expected = {"obj suf \"my part\" {\r", "atr \"a(b)\"\r", "atr noname\r",
                                               "atr plain\r", "}\r", "obj suf obj {\r", "atr plain\r", "}\r"};
    EXPECT_EQ(heads, expected);
    // The line is not written: 4 polygons in the first object.
    EXPECT_EQ(std::count(file.begin(), file.end(), '('), 1 + 5);
}

TEST_F(SufWriterTest, FlatCornersShareTheFaceNormalSmoothOnesDoNot)
{
    MObject* o = AddQuad("bent", -1);
    // The triangle's normal lies along (0.5, 0, 1), about 27 degrees from the quad's and well
    // under the 89 set below. Corners 1 and 2 can therefore be smoothed, while 0 and 3 belong to
    // the quad alone.
    o->AddVertex(MPoint{2.0f, 0.5f, -0.5f});
    o->AddFace4(3, 1, 4, 2, 0);
    o->SetSmoothAngle(89.0f);
    // The normals of the quad's corners 1 and 2, shared with the triangle,
    // against those of corners 0 and 3.
    auto normalsOfQuad = [&] {
        // Each call exports again, so it sees the shading that was set just before it.
        const std::string file = Write(SufValues(true, false));
        const size_t at = file.find("prim shade (");
        // "prim shade (" has 12 characters, so reading starts at the first position. The quad is
        // face 0 and therefore the first primitive in the file. Positions are read only to get
        // past them to the normals.
        std::istringstream in(file.substr(at + 12));
        std::vector<std::array<float, 3>> out;
        for (int k = 0; k < 4; ++k) {
            float p[3], n[3];
            in >> p[0] >> p[1] >> p[2] >> n[0] >> n[1] >> n[2];
            if (k == 3)
                in.ignore(2);
            out.push_back({n[0], n[1], n[2]});
        }
        return out;
    };
    o->shading = 0;
    auto flat = normalsOfQuad();
    for (const auto& n : flat)
        EXPECT_EQ(n, flat[0]);
    o->shading = 1;
    auto smooth = normalsOfQuad();
    // Written in reverse: corners 3, 2, 1, 0.
    EXPECT_EQ(smooth[0], flat[0]);
    EXPECT_EQ(smooth[3], flat[0]);
    EXPECT_NE(smooth[1], flat[0]);
    EXPECT_NE(smooth[2], flat[0]);
}

TEST(DogaNamesTest, NeedsQuoting)
{
    for (const wchar_t* plain : {L"abc", L"ABC_09.bmp", L"C:\\maps/a.bmp"})
        EXPECT_FALSE(NeedsQuoting(plain)) << plain;
    for (const wchar_t* quoted : {L"a b", L"\u8d64", L"a(b)", L"{", L"a,b", L"a-b"})
        EXPECT_TRUE(NeedsQuoting(quoted));
}

TEST_F(SufWriterTest, AttributeFileGoldenAndRoundTrip)
{
    MMaterial* red = AddTestMaterial(document, "red", 1, 0, 0);
    red->textureName = L"tex\\a.bmp";
    // "赤" in CP932, with a texture name holding a blank.
    MMaterial* japanese = AddTestMaterial(document, "\x90\xd4", 0.25f, 0.5f, 0.75f);
    japanese->textureName = L"my tex.bmp";
    japanese->alpha = 0.4f;
    japanese->emissive = 0.3f;
    japanese->diffuse = 0.7f;
    japanese->specular = 0.6f;
    japanese->power = 37.0f;
    const std::wstring path = settings.folder.WideFile("m.atr");
    ASSERT_TRUE(WriteATRFile(path.c_str(), &document));
    // tra is 1 - alpha, so 0.4 gives 0.60, and amb takes emissive. The second number of spc is
    // power times 0.01, so 37 gives 0.37. Material and texture names are quoted by need: the
    // second name for not being ASCII, my tex.bmp for its blank.
    const std::string golden =
        "atr red {\r\n\tcol ( rgb ( 1.00 0.00 0.00 ) )\r\n\ttra ( 0.00 )\r\n\tamb ( 0.00 )\r\n\tdif ( 0.80 )\r\n"
        "\tspc ( 0.00 0.05 0.00 )\r\n\tcolormap ( tex\\a.bmp )\r\n\tmapsize ( 0 0 255 255 )\r\n}\r\n"
        "atr \"\x90\xd4\" {\r\n\tcol ( rgb ( 0.25 0.50 0.75 ) )\r\n\ttra ( 0.60 )\r\n\tamb ( 0.30 )\r\n"
        "\tdif ( 0.70 )\r\n\tspc ( 0.60 0.37 0.00 )\r\n\tcolormap ( \"my tex.bmp\" )\r\n"
        "\tmapsize ( 0 0 255 255 )\r\n}\r\n";
    EXPECT_EQ(ReadFileBytes(settings.folder.File("m.atr")), golden);
    {
        CommaLocale comma;
        if (!comma.Active())
            FAIL() << "no de_DE.UTF-8 locale; scripts/install-deps generates it";
        ASSERT_TRUE(WriteATRFile(path.c_str(), &document));
        EXPECT_EQ(ReadFileBytes(settings.folder.File("m.atr")), golden);
    }

    std::unique_ptr<MDocument> back(ReadATRFile(path.c_str()));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->countMaterial(false), 2);
    // The file keeps two decimals, so a value may come back off by half of the last one, 0.005.
    // Power is compared after scaling by 0.01 because that is how it is stored; unscaled it could
    // differ by 0.5.
    for (int i = 0; i < 2; ++i) {
        const MMaterial& a = *document.materials[i];
        const MMaterial& b = *back->materials[i];
        EXPECT_STREQ(a.name, b.name);
        EXPECT_EQ(a.textureName, b.textureName);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a.color[c], b.color[c], 0.005);
        EXPECT_NEAR(a.alpha, b.alpha, 0.005);
        EXPECT_NEAR(a.emissive, b.emissive, 0.005);
        EXPECT_NEAR(a.diffuse, b.diffuse, 0.005);
        EXPECT_NEAR(a.specular, b.specular, 0.005);
        EXPECT_NEAR(a.power * 0.01f, b.power * 0.01f, 0.005);
    }
}

// Each face of 3 or 4 corners as its sorted (position, UV) corners, rounded
// to two decimals.
using SufCorner = std::array<long, 5>;
std::vector<std::vector<SufCorner>> SufFaces(const MDocument& document)
{
    // Sorting the corners and then the faces drops the winding, the starting corner and the order
    // of faces and objects, none of which is compared. Equal faces stay separate entries, so
    // losing one of two would still show.
    std::vector<std::vector<SufCorner>> out;
    for (int i = 0; i < document.objectCount; ++i) {
        const MObject* o = document.objects[i];
        for (int f = 0; o && f < o->faceSlots; ++f) {
            const MFace& face = o->faces[f];
            // Lines are left out because the writer does not write them, so they cannot come back.
            if (face.numVertex < 3)
                continue;
            std::vector<SufCorner> corners;
            for (int k = 0; k < face.numVertex; ++k) {
                const MPoint& p = o->vertices[face.index[k]].pos;
                // Position first, then UV, each times 100: a corner at (1, 0, 0) with UV (0.5, 0)
                // becomes {100, 0, 0, 50, 0}.
                corners.push_back({std::lround(p.x * 100), std::lround(p.y * 100), std::lround(p.z * 100),
                                   std::lround(face.uv[k].u * 100), std::lround(face.uv[k].v * 100)});
            }
            std::sort(corners.begin(), corners.end());
            out.push_back(corners);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(SufWriterTest, AnExportedShapeImportsBack)
{
    auto test = MakeExportTestDocument();
    // Sets the axes but not v.conversion, unlike SufValues, because this test goes through
    // ExportSUFFile and its dialog and not straight to the writer.
    FakeExportDialog dialog([](MExportOptionValues& v) {
        v.scale = 1.0f;
        v.axisX = 0;
        v.axisY = 2;
        v.axisZ = 4;
        v.checkFlipX = false;
    });
    const std::wstring path = settings.folder.WideFile("round.suf");
    ASSERT_TRUE(ExportSUFFile(path.c_str(), test.get()));
    // The dialog's answer leaves checkAtr alone, so the attribute file is expected with the option
    // as it comes.
    ASSERT_TRUE(std::filesystem::exists(settings.folder.File("round.atr")));

    FakeImportDialog answer(FakeImportDialog::Identity());
    std::unique_ptr<MDocument> back(ImportSUFFile(path.c_str(), nullptr, nullptr));
    ASSERT_TRUE(back);
    EXPECT_EQ(SufFaces(*back), SufFaces(*test));
    // The attribute names came back with the materials.
    const MObject* o = back->objects[0];
    ASSERT_GT(o->faceSlots, 0);
    // A set, since several faces may share a material; faces without a valid one add nothing.
    std::set<std::string> names;
    for (int f = 0; f < o->faceSlots; ++f)
        if (back->isValidMaterial(o->faces[f].material))
            names.insert(back->materials[o->faces[f].material]->name);
    EXPECT_EQ(names, (std::set<std::string>{"red", "Material.001", "mesh"}));
}

TEST_F(SufWriterTest, AttributeFileFailuresFailTheExport)
{
    AddQuad("quad", -1);
    // No materials: no attribute file, the shape is written.
    Write(SufValues(false, false, true));
    // Write itself expects success, so having nothing to put into an attribute file does not count
    // as a failure.
    EXPECT_FALSE(std::filesystem::exists(settings.folder.File("a.atr")));

    AddTestMaterial(document, "red", 1, 0, 0);
    // A directory of this name stands where the attribute file would go, so that file cannot be
    // written. The shape must then be missing as well, not left behind without its attributes.
    std::filesystem::create_directory(settings.folder.File("b.atr"));
    EXPECT_FALSE(WriteSUFFile(settings.folder.WideFile("b.suf").c_str(), &document, SufValues(false, false, true)));
    EXPECT_FALSE(std::filesystem::exists(settings.folder.File("b.suf")));

    const std::string path = settings.folder.File("a.suf");
    { std::ofstream(path) << "old"; }
    {
        // The obj and atr lines alone take more than 16 bytes, so the shape cannot be finished.
        // checkAtr is off here, which makes this a failure of the shape file itself.
        FileSizeLimit limit(16);
        EXPECT_FALSE(WriteSUFFile(settings.folder.WideFile("a.suf").c_str(), &document, SufValues(true, true)));
    }
    EXPECT_EQ(ReadFileBytes(path), "old");
}

TEST(ExportEntriesTest, CancelledRdsSceAndSufMakeNoFile)
{
    ExportSettingsFolder settings;
    auto document = MakeExportTestDocument();
    // The second argument makes the fake answer as a cancelled dialog. The count of three calls at
    // the end proves that each export got as far as asking; otherwise one that failed earlier
    // would pass too.
    FakeExportDialog cancel({}, false);
    EXPECT_FALSE(ExportRDSFile(settings.folder.WideFile("a.rds").c_str(), document.get()));
    EXPECT_FALSE(ExportSCEFile(settings.folder.WideFile("a.sce").c_str(), document.get()));
    EXPECT_FALSE(ExportSUFFile(settings.folder.WideFile("a.suf").c_str(), document.get()));
    for (const char* name : {"a.rds", "a.sce", "a.suf", "a.atr"})
        EXPECT_FALSE(std::filesystem::exists(settings.folder.File(name))) << name;
    EXPECT_EQ(cancel.calls, 3);
}

TEST(ExportEntriesTest, RdsSceAndSufLeaveTheDocumentAsItWas)
{
    ExportSettingsFolder settings;
    auto document = MakeExportTestDocument();
    // Takes the raw bytes of all vertex and face slots, so a change to any of their fields shows,
    // be it a position, an index, a UV or a material number. Materials and the objects' own fields
    // are not covered.
    auto snapshot = [&] {
        std::string out;
        for (int i = 0; i < document->objectCount; ++i) {
            const MObject* o = document->objects[i];
            out.append(reinterpret_cast<const char*>(o->vertices.GetItems()), sizeof(MVertex) * size_t(o->vertexSlots));
            out.append(reinterpret_cast<const char*>(o->faces.GetItems()), sizeof(MFace) * size_t(o->faceSlots));
        }
        return out;
    };
    const std::string before = snapshot();
    // All three options are switched on so that the work for normals, UVs and attribute files runs
    // too before the document is compared.
    FakeExportDialog dialog([](MExportOptionValues& v) { v.checkNormal = v.checkUV = v.checkAtr = true; });
    EXPECT_TRUE(ExportRDSFile(settings.folder.WideFile("a.rds").c_str(), document.get()));
    EXPECT_TRUE(ExportSCEFile(settings.folder.WideFile("a.sce").c_str(), document.get()));
    EXPECT_TRUE(ExportSUFFile(settings.folder.WideFile("a.suf").c_str(), document.get()));
    EXPECT_TRUE(std::filesystem::exists(settings.folder.File("a.atr")));
    EXPECT_EQ(snapshot(), before);
}

} // namespace
