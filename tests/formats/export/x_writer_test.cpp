/*
 * Writes a small document as an X text file through WriteXFile and checks the bytes that land on
 * disk. The fixture owns a temporary settings folder and the document, and its Write helper
 * exports into that folder and returns the file's content. The golden test covers a whole file,
 * while the option tests cut off the fixed head with Body and search the rest for fragments. The
 * later tests cover a failing freeze, a write that runs out of room, and a reading of the result
 * by assimp.
 */
#include <gtest/gtest.h>

#include "assimp_peer.h"
#include "export_test_support.h"
#include "formats/export/export_entries.h"

namespace {

const std::string kGoldenX = ZR_FIXTURES "/export/two_objects.x";

// What follows the fixed head.
std::string Body(const std::string& file)
{
    // The match starts at the CR LF that ends the head, so adding 2 makes the result begin with
    // "Mesh {". Without a match the result is empty, and a search for wanted text then fails.
    const size_t at = file.find("\r\nMesh {\r\n");
    return at == std::string::npos ? std::string() : file.substr(at + 2);
}

class XWriterTest : public testing::Test {
protected:
    std::string Write(const MExportOptionValues& values, const char* name = "out.x")
    {
        // A gtest ASSERT needs a function that returns void, so this one uses EXPECT and still
        // reads the file after a failed write.
        EXPECT_TRUE(WriteXFile(settings.folder.WideFile(name).c_str(), document.get(), values));
        return ReadFileBytes(settings.folder.File(name));
    }

    ExportSettingsFolder settings;
    std::unique_ptr<MDocument> document = MakeExportTestDocument();
};

TEST_F(XWriterTest, MatchesTheGoldenFileByteForByte)
{
    const std::string golden = ReadFileBytes(kGoldenX);
    // An empty golden file would compare equal to an empty export.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(Write(ExportValues(MExportDialogKind::X)), golden);
    // The fixed head: 2279 characters before each line feed became CR LF.
    const size_t head = golden.find("\r\nMesh {\r\n") + 2;
    size_t lines = 0;
    for (size_t i = 0; i < head; ++i)
        lines += golden[i] == '\n';
    // Taking off one per line feed gives the length with bare line feeds: "ab\r\n" is 4 bytes with
    // 1 line feed, which counts as 3.
    EXPECT_EQ(head - lines, 2279u);

    // The same bytes under a comma locale, and through the entry.
    CommaLocale comma;
    if (!comma.Active())
        FAIL() << "no de_DE.UTF-8 locale; scripts/install-deps generates it";
    // ExportXFile takes no option values, so the scale comes in through the dialog. The X form
    // itself opens with 0.01, which would not match the golden file.
    FakeExportDialog dialog([](MExportOptionValues& v) { v.scale = 1.0f; });
    ASSERT_TRUE(ExportXFile(settings.folder.WideFile("entry.x").c_str(), document.get()));
    EXPECT_EQ(ReadFileBytes(settings.folder.File("entry.x")), golden);
}

TEST_F(XWriterTest, OptionsAddTheirLists)
{
    // Each row is a separate export whose body must hold the first text and lack the second. The
    // colour row is bytes over 255: 32, 64 and 128 give 0.125490, 0.250980 and 0.501961. The value
    // 0.707107 is 1/sqrt(2), from the mean of two unit normals at right angles brought back to
    // length 1.
    const struct {
        bool normal, uv, colour;
        const char* present;
        const char* absent;
    } rows[] = {
        // With UVs vertex 1 of the quad splits: 10 vertices, and the
        // triangle takes the new one.
        {false, true, false, " MeshTextureCoords {\r\n  10;\r\n  0.000000;0.000000;,\r\n", " MeshNormals"},
        {false, true, false, " 3;4,5,2;,\r\n", " MeshVertexColors"},
        {false, false, true, "  8;0.125490;0.250980;1.000000;0.501961;;\r\n }\r\n}\r\n", " MeshTextureCoords"},
        // The flat object's faces lie in one plane: one normal. The smooth
        // object's two faces meet at 90 degrees, within 120: vertices 0 and
        // 2 share the mean, 1 and 3 keep their face's.
        {true, false, false, " MeshNormals {\r\n  4;\r\n  0.000000;0.000000;1.000000;,\r\n", " MeshVertexColors"},
        {true, false, false, "  4;\r\n  4;0,0,0,0;,\r\n  3;0,0,0;,\r\n  3;1,2,1;,\r\n  3;1,1,3;;\r\n }\r\n",
         " MeshTextureCoords"},
        {true, false, false, "  -0.707107;0.000000;0.707107;,\r\n", " MeshTextureCoords"},
    };
    for (const auto& row : rows) {
        MExportOptionValues v = ExportValues(MExportDialogKind::X);
        v.checkNormal = row.normal;
        v.checkUV = row.uv;
        v.checkVertCol = row.colour;
        const std::string body = Body(Write(v));
        EXPECT_NE(body.find(row.present), std::string::npos) << row.present << "\n" << body;
        EXPECT_EQ(body.find(row.absent), std::string::npos) << row.absent;
    }
}

TEST_F(XWriterTest, FaceFlipReversesCornersAndScaleMovesVertices)
{
    MExportOptionValues v = ExportValues(MExportDialogKind::X, 0.01f);
    v.checkInvertFace = true;
    // The face flip is part of the conversion, so ticking the invert check alone is not enough;
    // the conversion is worked out again with the same axes.
    v.conversion = UpdateConversion(v.axisX, v.axisY, v.axisZ, v.checkFlipX, true);
    const std::string file = Body(Write(v));
    EXPECT_NE(file.find(" 4;3,2,1,0;,\r\n 3;2,4,1;,\r\n 3;7,6,5;,\r\n 3;8,7,5;;\r\n"), std::string::npos);
    // A coordinate of 2 times the scale 0.01 gives 0.02000.
    EXPECT_NE(file.find(" 0.02000;0.00000;0.00000;,\r\n"), std::string::npos);
}

TEST_F(XWriterTest, NothingVisibleWritesEmptyListsAndAllMaterials)
{
    for (int i = 0; i < document->objectCount; ++i)
        document->objects[i]->visible = 0;
    MExportOptionValues v = ExportValues(MExportDialogKind::X);
    v.checkVisible = true;
    const std::string file = Body(Write(v));
    // The zeros are the vertex, face and per-face material counts; the 4 materials are still
    // written.
    EXPECT_NE(file.find("Mesh {\r\n 0;\r\n \r\n 0;\r\n \r\n MeshMaterialList {\r\n  4;\r\n  0;\r\n  Material {"),
              std::string::npos);
}

TEST_F(XWriterTest, AFailedFreezeIsWrittenAsFarAsItGot)
{
    MakeFreezeFail(*document->objects[0]);
    const std::string file = Body(Write(ExportValues(MExportDialogKind::X)));
    // The mirror doubled the quad object's two faces before the patch failed.
    EXPECT_NE(file.find(" \r\n 6;\r\n"), std::string::npos) << file.substr(0, 600);
    // The four faces after mirroring and the other object's two make the 6 above, but the slot
    // count here stays as it was.
    EXPECT_EQ(document->objects[0]->faceSlots, 3) << "the document is not changed";
}

TEST_F(XWriterTest, AFailedWriteKeepsTheOldFile)
{
    const std::string old = settings.folder.File("out.x");
    settings.folder.Write("out.x", "old contents");
    {
        // The head alone is longer than 1000 bytes, so the write breaks off inside it. The inner
        // block lifts the limit before the folder is examined.
        FileSizeLimit limit(1000);
        EXPECT_FALSE(WriteXFile(settings.folder.WideFile("out.x").c_str(), document.get(),
                                ExportValues(MExportDialogKind::X)));
    }
    EXPECT_EQ(ReadFileBytes(old), "old contents");
    // One entry means the failed write left no partial file beside the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(settings.folder.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(XWriterTest, AssimpReadsTheSameFacesAndPositions)
{
    for (bool uv : {false, true}) {
        MExportOptionValues v = ExportValues(MExportDialogKind::X, 0.5f);
        v.checkUV = uv;
        v.checkNormal = true;
        Write(v);
        const AssimpSummary peer = ReadWithAssimp(settings.folder.File("out.x"));
        ASSERT_TRUE(peer.loaded) << peer.error;
        EXPECT_EQ(peer.faces, 4u);
        // assimp turns the left-handed X frame into its right-handed one by
        // negating z.
        std::set<std::array<long, 3>> positions;
        // A set drops repeats, so vertices split for UVs or normals do not disturb the comparison,
        // and neither does their order.
        for (auto p : peer.positions)
            positions.insert({p[0], p[1], -p[2]});
        EXPECT_EQ(positions, ExpectedPositions(*document, v));
    }
}

} // namespace
