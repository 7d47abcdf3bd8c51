/*
 * Writes small documents with WriteCOBFile and checks the bytes, the chunk structure and what
 * assimp reads back. The fixture supplies a settings folder and a test document; tests change the
 * document or the option values, call Write, and split the result with Chunks. A fixed seed makes
 * the chunk ids, and so the whole file, repeatable.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "assimp_peer.h"
#include "export_test_support.h"
#include "formats/export/export_entries.h"

namespace {

// The golden file's seed: minstd_rand(1) draws 48271, so the ids start at
// 48271 % 32768 + 2 = 15505.
constexpr uint32_t kSeed = 1;

int32_t Int32At(const std::string& bytes, size_t at)
{
    // Copied with memcpy because the offset need not be aligned. The caller must make sure that
    // four bytes are there.
    int32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// The chunks of a file: type, id, parent and where the data starts.
struct Chunk {
    std::string type;
    int32_t id, parent;
    size_t data, size;
};
std::vector<Chunk> Chunks(const std::string& bytes)
{
    std::vector<Chunk> out;
    // Skips the 32-byte file header. A chunk has 20 bytes before its data: type at 0, id at 8,
    // parent at 12 and data size at 16. A tail shorter than that ends the loop.
    for (size_t at = 32; at + 20 <= bytes.size();) {
        Chunk c{bytes.substr(at, 4), Int32At(bytes, at + 8), Int32At(bytes, at + 12), at + 20,
                size_t(Int32At(bytes, at + 16))};
        out.push_back(c);
        at = c.data + c.size;
    }
    return out;
}

class CobWriterTest : public testing::Test {
protected:
    std::string Write(const MExportOptionValues& values)
    {
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(WriteCOBFile(settings.folder.WideFile("out.cob").c_str(), document.get(), values, kSeed));
        return ReadFileBytes(settings.folder.File("out.cob"));
    }

    // Declared before the document, so it exists first and is destroyed last.
    ExportSettingsFolder settings;
    std::unique_ptr<MDocument> document = MakeExportTestDocument();
};

TEST_F(CobWriterTest, MatchesTheGoldenFileWithAFixedSeed)
{
    const std::string golden = ReadFileBytes(ZR_FIXTURES "/export/two_objects.cob");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(Write(ExportValues(MExportDialogKind::Cob)), golden);
    const std::vector<Chunk> chunks = Chunks(golden);
    // One group, four chunks for each of the two objects, and the end chunk. The objects therefore
    // start at 1 and 5.
    ASSERT_EQ(chunks.size(), 10u);
    EXPECT_EQ(chunks[0].type, "Grou");
    EXPECT_EQ(chunks[0].id, 15505);
    EXPECT_EQ(chunks[1].parent, 15505);
    EXPECT_EQ(chunks[5].parent, 15505);
    EXPECT_EQ(chunks[9].type, "END ");

    CommaLocale comma;
    // Without the locale the comparison below would pass without testing the decimal comma.
    if (!comma.Active())
        FAIL() << "no de_DE.UTF-8 locale; scripts/install-deps generates it";
    EXPECT_EQ(Write(ExportValues(MExportDialogKind::Cob)), golden);
}

TEST_F(CobWriterTest, OneObjectHasNoGroupAndOptionsReachTheChunks)
{
    document->objects[1]->visible = 0;
    document->objects[0]->SetSmoothAngle(200.0f);
    MExportOptionValues v = ExportValues(MExportDialogKind::Cob);
    v.checkVisible = true;
    v.unit = 4;
    v.texturePath = L"C:\\maps\\";
    const std::string file = Write(v);
    const std::vector<Chunk> chunks = Chunks(file);
    // Hiding one of two objects leaves a single one, which needs no group: its four chunks and the
    // end, with parent 0.
    ASSERT_EQ(chunks.size(), 5u);
    EXPECT_EQ(chunks[0].type, "PolH");
    EXPECT_EQ(chunks[0].parent, 0);
    EXPECT_EQ(chunks[1].type, "Unit");
    EXPECT_EQ(chunks[1].parent, chunks[0].id);
    EXPECT_EQ(file.substr(chunks[1].data, 2), std::string("\x04\x00", 2));
    const std::string mat = file.substr(chunks[2].data, chunks[2].size);
    EXPECT_EQ(uint8_t(mat[4]), 179u) << "the smoothing angle is limited to 179";
    // The length 0x0011 is the 17 characters of the joined path. The literal is split after \x00
    // because the C would otherwise be read as another hex digit.
    EXPECT_NE(mat.find(std::string("t:\x02\x11\x00" "C:\\maps\\tex\\a.bmp", 22)), std::string::npos);
}

TEST_F(CobWriterTest, NothingVisibleWritesTheHeaderAndTheEndChunk)
{
    for (int i = 0; i < document->objectCount; ++i)
        document->objects[i]->visible = 0;
    MExportOptionValues v = ExportValues(MExportDialogKind::Cob);
    v.checkVisible = true;
    const std::string file = Write(v);
    // After the type and four more bytes come id, parent and size, all zero: 32 + 20 bytes in
    // total. The explicit lengths keep the zero bytes in the strings.
    EXPECT_EQ(file, std::string("Caligari V00.01BLH             \n", 32) +
                        std::string("END \x01\x00\x00\x00\0\0\0\0\0\0\0\0\0\0\0\0", 20));
}

TEST_F(CobWriterTest, LongMapNamesAreJoinedWhole)
{
    MExportOptionValues v = ExportValues(MExportDialogKind::Cob);
    v.texturePath = std::wstring(300, L'd') + L"/";
    const std::string file = Write(v);
    // 300 + 10 = 310 characters, or 0x136, so both bytes of the length are in use: 0x36, then
    // 0x01.
    const std::string joined = std::string(300, 'd') + "/tex\\a.bmp";
    EXPECT_NE(file.find(std::string("t:\x02", 3) + char(joined.size() & 0xff) + char(joined.size() >> 8) + joined),
              std::string::npos);
    // A name past the length field is refused.
    v.texturePath = std::wstring(40000, L'd');
    EXPECT_FALSE(WriteCOBFile(settings.folder.WideFile("long.cob").c_str(), document.get(), v, kSeed));
    EXPECT_FALSE(std::filesystem::exists(settings.folder.File("long.cob")));
}

TEST_F(CobWriterTest, AnObjectThatCannotFreezeIsLeftOutUnderItsGroup)
{
    MakeFreezeFail(*document->objects[0]);
    const std::vector<Chunk> chunks = Chunks(Write(ExportValues(MExportDialogKind::Cob)));
    // The write still succeeds: the group, four chunks of the other object and the end.
    ASSERT_EQ(chunks.size(), 6u);
    EXPECT_EQ(chunks[0].type, "Grou");
    EXPECT_EQ(chunks[1].type, "PolH");
    EXPECT_EQ(chunks[1].parent, chunks[0].id);
}

TEST_F(CobWriterTest, AFailedWriteKeepsTheOldFile)
{
    settings.folder.Write("out.cob", "old");
    {
        // Too small for the whole file, so the write fails partway; the old content must survive
        // that.
        FileSizeLimit limit(300);
        EXPECT_FALSE(WriteCOBFile(settings.folder.WideFile("out.cob").c_str(), document.get(),
                                  ExportValues(MExportDialogKind::Cob), kSeed));
    }
    EXPECT_EQ(ReadFileBytes(settings.folder.File("out.cob")), "old");
}

TEST_F(CobWriterTest, AssimpReadsTheSameFacesAndPositions)
{
    // The same values go to the writer and to ExpectedPositions, so both apply the 0.25.
    const MExportOptionValues v = ExportValues(MExportDialogKind::Cob, 0.25f);
    Write(v);
    const AssimpSummary peer = ReadWithAssimp(settings.folder.File("out.cob"));
    ASSERT_TRUE(peer.loaded) << peer.error;
    EXPECT_EQ(peer.faces, 4u);
    EXPECT_EQ(peer.positions, ExpectedPositions(*document, v));
}

} // namespace
