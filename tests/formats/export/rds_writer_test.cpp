/*
 * Exercises WriteRDSFile by exporting small documents into the settings folder and inspecting the
 * text that comes back, byte for byte against a golden file for a cube and by counted tokens and
 * patterns for other shapes. The cube and fan builders fill the fixture's document, Write exports
 * it and returns the bytes, and Count or CheckStructure examines them. Warnings are seen through
 * the fake UI services, whose boxes pile up over a test until they are cleared. A test that uses
 * the fixture's document clears it before building its own shapes.
 */
#include <regex>

#include <gtest/gtest.h>

#include "../../platform/fake_ui_services.h"
#include "export_test_support.h"
#include "formats/export/export_entries.h"

namespace {

MExportOptionValues IdentityValues(MExportDialogKind kind)
{
    MExportOptionValues v = MakeExportOptionValues(kind);
    v.scale = 1.0f;
    v.axisX = 0;
    v.axisY = 2;
    v.axisZ = 4;
    v.checkFlipX = false;
    v.checkUV = false;
    // The conversion is a field of its own, so it is computed from the same axes and flags;
    // setting the fields above alone would leave the one that came with the defaults.
    v.conversion = UpdateConversion(0, 2, 4, false, false);
    return v;
}

MObject* AddCube(MDocument& document, const char* name)
{
    MObject* o = AddTestObject(document, name);
    for (MPoint p : {MPoint{0, 0, 0}, MPoint{1, 0, 0}, MPoint{1, 1, 0}, MPoint{0, 1, 0}, MPoint{0, 0, 1},
                     MPoint{1, 0, 1}, MPoint{1, 1, 1}, MPoint{0, 1, 1}})
        o->AddVertex(p);
    // The quads wind so that each of the 12 edges is run once in either direction: the first quad
    // goes from 1 to 0, the third from 0 to 1. Two faces on every edge make the cube closed, which
    // the test without a warning depends on.
    for (const auto& q : {std::array{0, 3, 2, 1}, std::array{4, 5, 6, 7}, std::array{0, 1, 5, 4},
                          std::array{1, 2, 6, 5}, std::array{2, 3, 7, 6}, std::array{3, 0, 4, 7}})
        o->AddFace4(4, q[0], q[1], q[2], q[3]);
    return o;
}

// Three quads hinged on the edge (0,0,0)-(1,0,0).
MObject* AddFan(MDocument& document, const char* name)
{
    MObject* o = AddTestObject(document, name);
    for (MPoint p : {MPoint{0, 0, 0}, MPoint{1, 0, 0}, MPoint{1, 1, 0}, MPoint{0, 1, 0}, MPoint{1, 0, 1},
                     MPoint{0, 0, 1}, MPoint{1, -1, 0}, MPoint{0, -1, 0}})
        o->AddVertex(p);
    o->AddFace4(4, 0, 1, 2, 3);
    // This quad runs the shared edge from 1 to 0, the other two from 0 to 1, so three users are
    // found only if the direction is ignored.
    o->AddFace4(4, 1, 0, 5, 4);
    o->AddFace4(4, 0, 1, 6, 7);
    return o;
}

class RdsWriterTest : public testing::Test {
protected:
    std::string Write(const MExportOptionValues& values)
    {
        // A failed export is recorded and the file is read all the same. Each call writes to the
        // same name, so a test that needs an earlier result must keep the returned string.
        EXPECT_TRUE(WriteRDSFile(settings.folder.WideFile("a.rds").c_str(), &document, values));
        return ReadFileBytes(settings.folder.File("a.rds"));
    }
    static int Count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    ExportSettingsFolder settings;
    FakeUiServices ui;
    MDocument document;
};

TEST_F(RdsWriterTest, ClosedCubeMatchesTheGoldenFileWithoutWarning)
{
    document.clearObject();
    AddCube(document, "cube");
    const std::string golden = ReadFileBytes(ZR_FIXTURES "/export/cube.rds");
    ASSERT_FALSE(golden.empty());
    const std::string file = Write(IdentityValues(MExportDialogKind::Rds));
    EXPECT_EQ(file, golden);
    // Six quads of four corners give 24 records: an edge is listed for both of its faces, not once
    // as the cube's 12 edges would suggest.
    EXPECT_EQ(Count(file, "EdgA "), 24);
    EXPECT_TRUE(ui.boxes.empty());

    CommaLocale comma;
    if (!comma.Active())
        FAIL() << "no de_DE.UTF-8 locale; scripts/install-deps generates it";
    EXPECT_EQ(Write(IdentityValues(MExportDialogKind::Rds)), golden);
}

TEST_F(RdsWriterTest, AnEdgeOfThreeFacesWarnsOncePerExport)
{
    document.clearObject();
    AddFan(document, "one");
    Write(IdentityValues(MExportDialogKind::Rds));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, L"RDS Export Error");
    EXPECT_EQ(ui.boxes[0].icon, MBoxIcon::Warning);
    EXPECT_NE(ui.boxes[0].text.find(L"Ray Dream Studio 5"), std::wstring::npos);

    // A second such edge in the object, and a second object: still one box.
    MObject* fan = document.objects[0];
    // These two meet the first quad on the edge between vertices 2 and 3, which gives that edge
    // its three faces.
    fan->AddFace4(4, 3, 2, 4, 5);
    fan->AddFace4(4, 2, 3, 6, 7);
    AddFan(document, "two");
    ui.boxes.clear();
    const std::string file = Write(IdentityValues(MExportDialogKind::Rds));
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(Count(file, "vmda {"), 2);
}

// The braces balance, every VerS has its Posn, the tree has an instance per
// mesh and every polygon's size matches its index list.
void CheckStructure(const std::string& file, int meshes, int vertices, bool uvs)
{
    int depth = 0;
    for (char c : file) {
        depth += c == '{' ? 1 : c == '}' ? -1 : 0;
        // Catches a closing brace ahead of its opening one, which the final sum would miss, as
        // "}{" also adds up to 0. A failure here leaves this function only; the calling test goes
        // on.
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
    auto count = [&](const char* what) {
        const std::regex pattern(what);
        return int(std::distance(std::sregex_iterator(file.begin(), file.end(), pattern), std::sregex_iterator()));
    };
    EXPECT_EQ(count("vmda \\{"), meshes);
    EXPECT_EQ(count("    so \\{"), meshes);
    EXPECT_EQ(count("VerS \\{\r\n      Posn [-0-9.]+,[-0-9.]+,[-0-9.]+\r\n      Flag 25\r\n"), vertices);
    EXPECT_EQ(count("      UV [-0-9.]+,[-0-9.]+\r\n"), uvs ? vertices : 0);
    const std::regex polygon("PgSz (\\d+)\r\n    Pgon ([0-9,]+)\r\n");
    for (auto it = std::sregex_iterator(file.begin(), file.end(), polygon); it != std::sregex_iterator(); ++it) {
        const std::string list = (*it)[2];
        // A list of n indices has n - 1 commas: "0,4" has one, which must go with a PgSz of 2.
        EXPECT_EQ(std::stoi((*it)[1]), int(std::count(list.begin(), list.end(), ',')) + 1);
    }
}

TEST_F(RdsWriterTest, UVsSplitVerticesAndHiddenObjectsAreWritten)
{
    auto test = MakeExportTestDocument();
    test->objects[1]->visible = 0;
    MExportOptionValues v = IdentityValues(MExportDialogKind::Rds);
    EXPECT_TRUE(WriteRDSFile(settings.folder.WideFile("b.rds").c_str(), test.get(), v));
    std::string file = ReadFileBytes(settings.folder.File("b.rds"));
    // The quad object uses 5 vertices, the smooth one 4.
    CheckStructure(file, 2, 9, false);
    // The line of two corners is a polygon without edges: 4 + 3 + 3 + 3.
    EXPECT_EQ(Count(file, "EdgA "), 13);
    EXPECT_NE(file.find("    PgSz 2\r\n    Pgon 0,4\r\n"), std::string::npos);
    EXPECT_NE(file.find("  nm \"\"\r\n"), std::string::npos);

    // Without UVs a vertex is written once per mesh however many faces use it; with them, once per
    // distinct UV, so the count rises from 9 to 11.
    v.checkUV = true;
    EXPECT_TRUE(WriteRDSFile(settings.folder.WideFile("b.rds").c_str(), test.get(), v));
    file = ReadFileBytes(settings.folder.File("b.rds"));
    // Vertex 1 of the quad has two UVs; the line's corners add (0, 0) uses.
    CheckStructure(file, 2, 11, true);
    EXPECT_NE(file.find("      UV 0.50000,0.00000\r\n"), std::string::npos);
}

TEST_F(RdsWriterTest, QuotesInNamesBecomeSingleQuotes)
{
    document.clearObject();
    AddCube(document, "say \"hi\"");
    const std::string file = Write(IdentityValues(MExportDialogKind::Rds));
    // The name stands in the mesh and in the tree entry, so both places must get the same
    // replacement.
    EXPECT_NE(file.find("  nm \"say 'hi'\"\r\n"), std::string::npos);
    EXPECT_NE(file.find("        ob \"say 'hi'\"\r\n"), std::string::npos);
}

TEST_F(RdsWriterTest, AFailedWriteKeepsTheOldFile)
{
    document.clearObject();
    AddCube(document, "cube");
    const std::string path = settings.folder.File("a.rds");
    { std::ofstream(path) << "old"; }
    {
        // The limit is smaller than the cube's file, so the export cannot finish. It ends with the
        // block, before the old content is checked.
        FileSizeLimit limit(512);
        EXPECT_FALSE(WriteRDSFile(settings.folder.WideFile("a.rds").c_str(), &document,
                                  IdentityValues(MExportDialogKind::Rds)));
    }
    EXPECT_EQ(ReadFileBytes(path), "old");
}

} // namespace
