/*
 * Tests the POV-Ray export in both object modes: by default everything goes into the scene file,
 * while radioObject 1 also writes an include with the same stem. The fixture's Write runs the
 * writer on the two-object document in a temporary folder and returns the scene's text; tests read
 * the include themselves. The text is compared with golden files or searched for fragments, and
 * POV-Ray itself renders it at the end. A separate test covers MPovIdentifiers, which turns names
 * into identifiers.
 */
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "export_test_support.h"
#include "formats/export/export_entries.h"
#include "formats/export/pov_identifiers.h"

namespace {

class PovWriterTest : public testing::Test {
protected:
    std::string Write(const MExportOptionValues& values, const char* name = "two_objects.pov")
    {
        EXPECT_TRUE(WritePOVFile(settings.folder.WideFile(name).c_str(), document.get(), values));
        return ReadFileBytes(settings.folder.File(name));
    }

    ExportSettingsFolder settings;
    std::unique_ptr<MDocument> document = MakeExportTestDocument();
};

TEST_F(PovWriterTest, MatchesTheGoldenFilesInBothObjectModes)
{
    const std::string golden = ReadFileBytes(ZR_FIXTURES "/export/two_objects.pov");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(Write(ExportValues(MExportDialogKind::Pov)), golden);
    EXPECT_FALSE(std::filesystem::exists(settings.folder.File("two_objects.inc")));

    MExportOptionValues v = ExportValues(MExportDialogKind::Pov);
    v.radioObject = 1;
    EXPECT_EQ(Write(v), ReadFileBytes(ZR_FIXTURES "/export/two_objects_scene.pov"));
    EXPECT_EQ(ReadFileBytes(settings.folder.File("two_objects.inc")),
              ReadFileBytes(ZR_FIXTURES "/export/two_objects.inc"));

    // The golden numbers have a decimal point. Formatting that follows the locale would now write
    // a comma, which POV-Ray reads as the separator between the parts of a vector.
    CommaLocale comma;
    if (!comma.Active())
        FAIL() << "no de_DE.UTF-8 locale; scripts/install-deps generates it";
    EXPECT_EQ(Write(ExportValues(MExportDialogKind::Pov)), golden);
}

TEST_F(PovWriterTest, OptionsAndScale)
{
    MExportOptionValues v = ExportValues(MExportDialogKind::Pov, 0.01f);
    v.checkUVMapping = true;
    const std::string file = Write(v);
    // The camera and the light follow the scale.
    EXPECT_NE(file.find("  location <0, 0, -10.000000>\r\n"), std::string::npos);
    EXPECT_NE(file.find("light_source { <5.000000, 5.000000, -10.000000> color rgb 1 }"), std::string::npos);
    // The triangle 1 4 2 shows several rules at once: x 2 times 0.01 gives 0.020000, vertex 1 has
    // the u of 0.5 that this face gives it, and Material.001 becomes Material_001.
    EXPECT_NE(file.find("  triangle {\r\n    <0.010000,0.000000,0.000000>,<0.020000,0.000000,0.000000>,"
                        "<0.010000,0.010000,0.000000>\r\n    uv_vectors <0.50000,0.00000>,<1.00000,0.00000>, "
                        "<1.00000,1.00000>\r\n    texture { Material_001 }\r\n  }\r\n"),
              std::string::npos);
    // A face that was given no UVs still gets uv_vectors, filled with zeros. The material named
    // mesh takes a prefix, as mesh is a POV-Ray keyword.
    EXPECT_NE(file.find("    uv_vectors <0.00000,0.00000>,<0.00000,0.00000>, <0.00000,0.00000>\r\n"
                        "    texture { ZR_mesh }\r\n"),
              std::string::npos);

    // Without a face lacking a material (the line counts), no default
    // texture.
    document->objects[1]->faces[1].material = 0;
    document->objects[0]->faces[2].material = 0;
    EXPECT_EQ(Write(ExportValues(MExportDialogKind::Pov)).find("ZRODefault"), std::string::npos);
}

TEST_F(PovWriterTest, ObjectsWithoutTrianglesAndHiddenOnesAreLeftOut)
{
    // A line gives no triangle and three points on one line give one without area, so this object
    // has nothing to draw and must be missing from both files.
    MObject* lines = AddTestObject(*document, "lines");
    for (MPoint p : {MPoint{0, 0, 0}, MPoint{1, 0, 0}, MPoint{2, 0, 0}})
        lines->AddVertex(p);
    lines->AddFace4(2, 0, 1, 0, 0);
    lines->AddFace4(3, 0, 1, 2, 0);  // on one line: POV-Ray drops it
    document->objects[0]->visible = 0;
    MExportOptionValues v = ExportValues(MExportDialogKind::Pov);
    v.radioObject = 1;
    v.checkVisible = true;
    const std::string scene = Write(v);
    // Object is the identifier the unnamed object 1 gets; it is the one object left to write.
    EXPECT_NE(scene.find("object { Object }\r\n\r\n"), std::string::npos);
    EXPECT_EQ(scene.find("ZR_quad"), std::string::npos);
    EXPECT_EQ(scene.find("lines"), std::string::npos);
    const std::string include = ReadFileBytes(settings.folder.File("two_objects.inc"));
    EXPECT_EQ(include.find("ZR_quad"), std::string::npos);
    EXPECT_EQ(include.find("ZR_lines"), std::string::npos);
}

TEST_F(PovWriterTest, NothingVisibleWritesTheFrameOnly)
{
    for (int i = 0; i < document->objectCount; ++i)
        document->objects[i]->visible = 0;
    MExportOptionValues v = ExportValues(MExportDialogKind::Pov);
    v.checkVisible = true;
    const std::string file = Write(v);
    EXPECT_EQ(file.find("mesh {"), std::string::npos);
    EXPECT_NE(file.find("#declare ZRODefault"), std::string::npos) << "the textures are the document's";
    EXPECT_EQ(file.substr(file.size() - 7), "}\r\n\r\n\r\n");
}

TEST_F(PovWriterTest, AFailedFreezeIsWrittenAsFarAsItGot)
{
    // The DXF writer leaves such an object out; here the part that was mirrored is kept. The quad
    // makes two triangles and face 1 makes one, and the mirror turns these 3 into 6.
    MakeFreezeFail(*document->objects[0]);
    const std::string file = Write(ExportValues(MExportDialogKind::Pov));
    // The mirror doubled the three triangles before the patch failed.
    const size_t start = file.find("\r\nmesh {"), end = file.find("}\r\n\r\nmesh {", start);
    size_t triangles = 0;
    for (size_t at = file.find("  triangle {", start); at < end; at = file.find("  triangle {", at + 1))
        ++triangles;
    EXPECT_EQ(triangles, 6u);
}

TEST(PovIdentifiersTest, NamesBecomeValidUniqueIdentifiers)
{
    // One instance serves the whole table, so the order of the rows matters: the first
    // Material.001 takes Material_001, the second gets _2, and Material_001 itself finds both
    // taken and gets _3.
    MPovIdentifiers ids;
    ids.Reserve("ZRODefault");
    const struct {
        const char* name;
        const char* id;
    } rows[] = {
        {"Material.001", "Material_001"}, {"mesh", "ZR_mesh"},           {"", "ZR_obj"},
        {"1st Box", "ZR_1st_Box"},        {"Material.001", "Material_001_2"}, {"Material_001", "Material_001_3"},
        {"ZRODefault", "ZRODefault_2"},   {"\x83\x7b", "ZR___"},          {"Box", "Box"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ids.Make(row.name, "obj"), row.id) << row.name;
}

TEST_F(PovWriterTest, AnIncludeThatCannotBeMadeLeavesNeitherFile)
{
    // A folder in the include's place keeps the file from being created. The scene must not appear
    // alone either, as its objects are declared in the include.
    std::filesystem::create_directories(settings.folder.File("two_objects.inc"));
    MExportOptionValues v = ExportValues(MExportDialogKind::Pov);
    v.radioObject = 1;
    EXPECT_FALSE(WritePOVFile(settings.folder.WideFile("two_objects.pov").c_str(), document.get(), v));
    EXPECT_FALSE(std::filesystem::exists(settings.folder.File("two_objects.pov")));
}

TEST_F(PovWriterTest, AFailedWriteKeepsTheOldFiles)
{
    settings.folder.Write("two_objects.pov", "old scene");
    settings.folder.Write("two_objects.inc", "old include");
    MExportOptionValues v = ExportValues(MExportDialogKind::Pov);
    v.radioObject = 1;
    {
        FileSizeLimit limit(500);
        EXPECT_FALSE(WritePOVFile(settings.folder.WideFile("two_objects.pov").c_str(), document.get(), v));
    }
    EXPECT_EQ(ReadFileBytes(settings.folder.File("two_objects.pov")), "old scene");
    EXPECT_EQ(ReadFileBytes(settings.folder.File("two_objects.inc")), "old include");
}

// POV-Ray 3.7 parses and renders what we write, awkward names included, and
// the picture shows something.
TEST_F(PovWriterTest, PovRayRendersTheScene)
{
    if (std::system("povray --version > /dev/null 2>&1") != 0)
        FAIL() << "povray is not installed; scripts/install-deps installs it";
    // Two objects and a material are now named mesh, a keyword; texture is another, and 1 bad.name
    // brings a leading digit, a space and a dot.
    document->objects[0]->SetName("mesh");
    document->materials[0]->SetName("texture");
    document->materials[1]->SetName("1 bad.name");
    MObject* copy = AddTestObject(*document, "mesh");
    // A triangle 600 units wide at z 0 stands before the camera, which is at z -1000 for scale 1,
    // so the picture has a surface of visible size.
    copy->AddVertex(MPoint{-300, -300, 0});
    copy->AddVertex(MPoint{300, -300, 0});
    copy->AddVertex(MPoint{0, 300, 0});
    copy->AddFace4(3, 0, 1, 2, 0);
    for (int mode : {0, 1}) {
        MExportOptionValues v = ExportValues(MExportDialogKind::Pov);
        v.radioObject = mode;
        v.checkUVMapping = mode == 1;
        Write(v, "scene.pov");
        const std::string command = "cd '" + settings.folder.Path() +
                                    "' && povray +Iscene.pov +Oscene.ppm +FP +W160 +H120 -D -V > povray.log 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << ReadFileBytes(settings.folder.File("povray.log"));
        const std::string ppm = ReadFileBytes(settings.folder.File("scene.ppm"));
        ASSERT_GT(ppm.size(), 160u * 120u * 3u);
        // The length of a PPM header varies, so the 160 * 120 * 3 = 57600 pixel bytes are taken
        // from the end of the file.
        const std::string pixels = ppm.substr(ppm.size() - 160 * 120 * 3);
        bool varied = false;
        // A byte is compared with the same channel of the first pixel, i % 3. Comparing
        // neighbouring bytes would not do, as a plain colour such as 10 20 30 differs from byte to
        // byte.
        for (size_t i = 3; i < pixels.size() && !varied; ++i)
            varied = pixels[i] != pixels[i % 3];
        EXPECT_TRUE(varied) << "the picture is one colour";
    }
}

} // namespace
