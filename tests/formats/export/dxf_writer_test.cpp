/*
 * Tests the DXF export by writing a small document of two objects into a temporary folder and
 * reading the text back. The fixture owns the folder and the document, and its Write helper calls
 * the writer directly with option values a test has prepared. One check goes through the dialog
 * entry instead, with a fake host that presses OK. Results are held against a golden file, short
 * runs of DXF lines, or what Assimp reads.
 */
#include <gtest/gtest.h>

#include "assimp_peer.h"
#include "export_test_support.h"
#include "formats/export/export_entries.h"

namespace {

// Written with LF; the other line ends are the same lines.
std::string GoldenDxf(const char* lineEnd)
{
    std::string lines = ReadFileBytes(ZR_FIXTURES "/export/two_objects.dxf"), out;
    for (char c : lines) {
        if (c == '\n')
            out += lineEnd;
        else
            out += c;
    }
    return out;
}

class DxfWriterTest : public testing::Test {
protected:
    std::string Write(const MExportOptionValues& values)
    {
        EXPECT_TRUE(WriteDXFFile(settings.folder.WideFile("out.dxf").c_str(), document.get(), values));
        return ReadFileBytes(settings.folder.File("out.dxf"));
    }

    ExportSettingsFolder settings;
    std::unique_ptr<MDocument> document = MakeExportTestDocument();
};

TEST_F(DxfWriterTest, MatchesTheGoldenFileWithEachLineEnd)
{
    const char* ends[] = {"\n", "\r\n", "\r"};
    // The return code is also the index into ends: 0 gives LF, 1 CR LF, 2 CR.
    for (int code = 0; code < 3; ++code) {
        MExportOptionValues v = ExportValues(MExportDialogKind::Dxf);
        v.returnCode = code;
        EXPECT_EQ(Write(v), GoldenDxf(ends[code])) << code;
    }
    // Formatting that follows the locale would now print zero as 0,00000, yet the entry must still
    // match the golden file. It uses the return code the dialog opens with, 1, hence CR LF.
    CommaLocale comma;
    if (!comma.Active())
        FAIL() << "no de_DE.UTF-8 locale; scripts/install-deps generates it";
    FakeExportDialog dialog;
    ASSERT_TRUE(ExportDXFFile(settings.folder.WideFile("entry.dxf").c_str(), document.get()));
    EXPECT_EQ(ReadFileBytes(settings.folder.File("entry.dxf")), GoldenDxf("\r\n"));
}

TEST_F(DxfWriterTest, LayerNamesFourPointTrianglesAndFaceOrder)
{
    const struct {
        bool layerName, quad, invert;
        const char* present;
        const char* absent;
    } rows[] = {
        // The unnamed object falls back to layer1.
        {true, false, false, "8\nquad\n62\n1\n10\n0.00000\n", "8\n\n"},
        {true, false, false, "0\n3DFACE\n8\nlayer1\n62\n1\n10\n0.00000\n20\n0.00000\n30\n0.00000\n11\n-1.00000",
         "13\n-2.00000"},
        // The fourth point repeats the last one written.
        {false, true, false, "12\n-1.00000\n22\n1.00000\n32\n0.00000\n13\n-1.00000\n23\n1.00000\n33\n0.00000\n0\n",
         "8\nquad\n"},
        {false, false, true, "10\n-1.00000\n20\n1.00000\n30\n0.00000\n11\n-2.00000\n", "8\nquad\n"},
    };
    for (const auto& row : rows) {
        MExportOptionValues v = ExportValues(MExportDialogKind::Dxf);
        v.returnCode = 0;
        v.checkLayerName = row.layerName;
        v.checkQuad = row.quad;
        // Write does not recompute the conversion, so the inverted order has to be put in here. In
        // the last row the triangle 1 4 2 then starts at corner 2, (1, 1, 0) with x negated, and
        // goes on to corner 4.
        v.conversion = UpdateConversion(v.axisX, v.axisY, v.axisZ, v.checkFlipX, row.invert);
        const std::string file = Write(v);
        EXPECT_NE(file.find(row.present), std::string::npos) << row.present;
        EXPECT_EQ(file.find(row.absent), std::string::npos) << row.absent;
    }
}

TEST_F(DxfWriterTest, HiddenAndUnfreezableObjectsAreLeftOut)
{
    MExportOptionValues v = ExportValues(MExportDialogKind::Dxf);
    v.returnCode = 0;
    v.checkVisible = true;
    for (int i = 0; i < document->objectCount; ++i)
        document->objects[i]->visible = 0;
    EXPECT_EQ(Write(v), "0\nSECTION\n2\nENTITIES\n999\nCreated by Zorvane\n0\nENDSEC\n0\nEOF\n");

    // With the option off the hidden flags no longer count. Object 0 drops out because it cannot
    // be frozen, which leaves the two triangles of object 1.
    v.checkVisible = false;
    MakeFreezeFail(*document->objects[0]);
    const std::string file = Write(v);
    size_t faces = 0;
    for (size_t at = file.find("3DFACE"); at != std::string::npos; at = file.find("3DFACE", at + 1))
        ++faces;
    EXPECT_EQ(faces, 2u);
}

TEST_F(DxfWriterTest, AFailedWriteKeepsTheOldFile)
{
    settings.folder.Write("out.dxf", "old");
    {
        FileSizeLimit limit(200);
        EXPECT_FALSE(WriteDXFFile(settings.folder.WideFile("out.dxf").c_str(), document.get(),
                                  ExportValues(MExportDialogKind::Dxf)));
    }
    EXPECT_EQ(ReadFileBytes(settings.folder.File("out.dxf")), "old");
}

TEST_F(DxfWriterTest, AssimpReadsTheSameFacesAndPositions)
{
    MExportOptionValues v = ExportValues(MExportDialogKind::Dxf, 2.0f);
    v.checkQuad = true;
    Write(v);
    const AssimpSummary peer = ReadWithAssimp(settings.folder.File("out.dxf"));
    ASSERT_TRUE(peer.loaded) << peer.error;
    EXPECT_EQ(peer.faces, 4u);
    EXPECT_EQ(peer.positions, ExpectedPositions(*document, v));
}

} // namespace
