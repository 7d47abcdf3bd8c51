#include "model/fileio/zro_block_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

#include "foundation/thread_pool.h"
#include "model/document.h"
#include "model/fileio/zro_output.h"
#include "model/object.h"
#include "platform/memory.h"
#include "tests/model/fileio/zro_test_support.h"

namespace {

using zro_test::kHeader;

// The loader reads a stream it cannot seek line by line: through a pipe it
// gives the results the block reader must match.
std::unique_ptr<MDocument> LoadLineByLine(const std::string& bytes, int& code)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return nullptr;
    std::thread writer([&] {
        for (size_t at = 0; at < bytes.size();) {
            const ssize_t n = ::write(fds[1], bytes.data() + at, bytes.size() - at);
            if (n <= 0)
                break;
            at += size_t(n);
        }
        ::close(fds[1]);
    });
    FILE* stream = ::fdopen(fds[0], "rb");
    LoaderZRO loader;
    std::unique_ptr<MDocument> document(loader.LoadStream(stream, kZroAllChunks));
    code = loader.errorCode;
    // A failed load stops early; the writer still has to finish.
    char sink[4096];
    while (std::fread(sink, 1, sizeof sink, stream) > 0) {
    }
    std::fclose(stream);
    writer.join();
    return document;
}

::testing::AssertionResult SameObject(const MObject& a, const MObject& b)
{
    auto fail = [&](const char* what) {
        return ::testing::AssertionFailure() << "object \"" << a.name << "\": " << what;
    };
    if (std::strcmp(a.name, b.name) != 0 || a.depth != b.depth)
        return fail("name or depth");
    if (a.vertexSlots != b.vertexSlots || a.faceSlots != b.faceSlots || a.liveVertexCount != b.liveVertexCount ||
        a.liveFaceCount != b.liveFaceCount)
        return fail("counts");
    if (a.nextVertexUID != b.nextVertexUID || a.nextFaceUID != b.nextFaceUID)
        return fail("next uids");
    if (a.vertexUIDMapDirty != b.vertexUIDMapDirty || a.faceUIDMapDirty != b.faceUIDMapDirty ||
        a.modified != b.modified)
        return fail("flags");
    // Whole records, so every float is compared by its bits.
    if (a.vertexSlots && std::memcmp(a.vertices.GetItems(), b.vertices.GetItems(),
                                     size_t(a.vertexSlots) * sizeof(MVertex)) != 0)
        return fail("vertex records");
    if (a.faceSlots &&
        std::memcmp(a.faces.GetItems(), b.faces.GetItems(), size_t(a.faceSlots) * sizeof(MFace)) != 0)
        return fail("face records");
    for (int i = 0; i < a.vertexSlots; ++i) {
        const MRelateFaceForVertex& x = a.faceLists[i];
        const MRelateFaceForVertex& y = b.faceLists[i];
        if (x.count != y.count || std::memcmp(x.faces(), y.faces(), size_t(x.count) * sizeof(int32_t)) != 0)
            return fail("face lists");
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameDocument(const MDocument* a, const MDocument* b)
{
    if (!a || !b)
        return (!a && !b) ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "one load failed";
    if (a->objectCount != b->objectCount || a->materialCount != b->materialCount)
        return ::testing::AssertionFailure() << "object or material count";
    for (int i = 0; i < a->objectCount; ++i) {
        const MObject* x = a->getObject(i);
        const MObject* y = b->getObject(i);
        if (!x || !y) {
            if (x != y)
                return ::testing::AssertionFailure() << "object slot " << i;
            continue;
        }
        if (auto same = SameObject(*x, *y); !same)
            return same;
    }
    return ::testing::AssertionSuccess();
}

std::string GridDocument(int columns, int rows, int vertexForm)
{
    gIniInfo.ZROFormat = vertexForm;
    ZROWriteStream out;
    WriteDocument(zro_test::GridDocument(columns, rows).get(), kZroDocumentFlags, nullptr, out);
    return std::string(out.Bytes());
}

class ZroBlockReaderTest : public zro_test::ZroFileTest {
protected:
    void TearDown() override
    {
        SetZroChunkLines(8192);
        SetSharedThreadCount(0);
        ZroFileTest::TearDown();
    }

    // Loads bytes in blocks with 1 and 8 threads, both with the usual chunks
    // and with chunks of a line or more, and checks that all agree with the
    // line reader, or, for files with byte blocks (which a pipe cannot skip),
    // with each other. Returns the error code.
    int ExpectSameLoads(const std::string& bytes, const std::string& what)
    {
        int reference = kZroOk;
        std::unique_ptr<MDocument> expected;
        const bool byteBlocks = bytes.find(" [") != std::string::npos;
        if (!byteBlocks)
            expected = LoadLineByLine(bytes, reference);
        bool first = true;
        for (int threads : {1, 8}) {
            for (int chunkLines : {8192, 1}) {
                SetSharedThreadCount(threads);
                SetZroChunkLines(chunkLines);
                std::unique_ptr<MDocument> d = Load(bytes);
                if (byteBlocks && first) {
                    reference = loader.errorCode;
                    expected = std::move(d);
                    first = false;
                    continue;
                }
                EXPECT_EQ(loader.errorCode, reference) << what << ", " << threads << " threads, " << chunkLines;
                EXPECT_TRUE(SameDocument(expected.get(), d.get()))
                    << what << ", " << threads << " threads, chunks of " << chunkLines << " lines";
            }
        }
        return reference;
    }
};

TEST_F(ZroBlockReaderTest, EveryFixtureLoadsAlikeInBlocks)
{
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ZR_FIXTURES) / "zro")) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(ExpectSameLoads(zro_test::ReadBytes(entry.path()), name), kZroOk) << name;
    }
}

TEST_F(ZroBlockReaderTest, LargeDocumentLoadsToTheSameBitsOnAnyThreadCount)
{
    for (int form : {kZroTextVertices, kZroBinaryVertices}) {
        const std::string bytes = GridDocument(400, 500, form);
        EXPECT_EQ(ExpectSameLoads(bytes, form == kZroTextVertices ? "text" : "binary"), kZroOk);
        SetSharedThreadCount(8);
        std::unique_ptr<MDocument> d = Load(bytes);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->getObject(0)->faceSlots, 200000);
        EXPECT_EQ(d->getObject(0)->vertexSlots, 401 * 501);
    }
}

TEST_F(ZroBlockReaderTest, UnusualLinesReadAsTheLineReaderReadsThem)
{
    // Blank and short lines, tokens glued to brackets, quotes, bytes above
    // 0x7F, numbers atof reads in part, a NUL, lone CRs and a quoted brace
    // that closes the block.
    std::string body = "Object \"o\" {\r\n\tvertex 9 {\r\n";
    body += "\t\t1 2 3\r\n\r\n\t\t4 5\n";
    body += "\t\t0x1p3 -0x10 +7\r\n";
    body += "1.5e3x 2,5 \"3\" extra\r";
    body += "\t\t1e999 -1e-999 nan\n";
    body += std::string("\t\t7 8\0 9\r\n", 11);
    body += "\t\t\x82\xa0 1 2\r\n";
    body += "  9.000000000000001 0.1 -0 { x\r\n";
    body += "\t\t1 2 3 4 5 6\r\n";
    body += " \"}\" ignored\r\n";
    body += "\tface 5 {\r\n";
    body += "\t\t3 V(0 1 2) M(1) UID(70) UV(0 0 1 0 1 1)\r\n";
    body += "\t\t3 v ( 2 1 0 ) m ( 0 ) uv ( 0.5 0.5 0.25 0.25 1 1 ) COL(1 2 3)\r\n\n\n";
    body += "\t\t2 V(3 4) UID(5)\r\n";
    body += "\t\t4 V(0 1 2 3) M(\"1\") UV(1 2)\r";
    body += "\t\t-1 V(0) x\r\n";
    body += "\t\t1 V(4) UID(-3) COL(4294967296)\r\n";
    body += "\t} trailing\r\n}\r\n";
    EXPECT_EQ(ExpectSameLoads(kHeader + "Material {\r\n\tm1 col(1 1 1 1)\r\n\tm2 col(1 1 1 1)\r\n}\r\n" + body,
                              "unusual lines"),
              kZroOk);
}

TEST_F(ZroBlockReaderTest, LinesCloseToTheWrittenFormReadAsTheLineReaderReadsThem)
{
    // Each line between two lines of the form the writer gives, with each
    // line end: the lines of the written form are read in one pass, and
    // anything that differs in a byte must read as the full split reads it.
    const std::string vertexLines[] = {
        "1.5 2.5 3.5", "1.5 2.5 3.5 ", "1.5 2.5 3.5 9 x", "1.5 2.5 3.5 \"q", "1.5 2.5 3.5\"q\"", "1.5 2.5 3.5(",
        "1.5 2.5 3.5x", "1.5 2.5", "1.5 2.5 ", "1.5", "-1.5 -.5 -0", "1. .5 5.", "- 1 2", "1.2.3 4 5",
        "123456789012345 1234567890123456 0.000000000000001", "0.1234567890123456 1 2", "1.5 2.5 3.5e1",
        "+1 2 3", "1 2 3\x82\xa0", "1\t2\t3", std::string("1 2 3\0 4", 8), std::string("1 2\0 3", 6), "1,2 3 4",
        "1 (2) 3", "\v1 2 3", "1 2 -", "0x10 2 3",
    };
    const std::string faceLines[] = {
        "4 V(0 1 2 3)", "4 V(0 1 2 3) ", "4 V(0 1 2 3)x", "4V(0 1 2 3)", "4 V (0 1 2 3)", "4 V( 0 1 2 3 )",
        "4 v(0 1 2 3)", "4 Vx(0 1 2 3)", "4 V(0 1 2)", "3 V(0 1 2 3)", "4 V(0 1 2 3", "4 V(0 1 2 3)(",
        "5 V(0 1 2 3 4)", "0 V()", "+4 V(0 1 2 3)", "04 V(0 1 2 3)", "4 V(0 1 2 000000003)",
        "4 V(0 1 2 0000000003)", "4 V(0 1 2 9999999999)", "4 V(0 1 2 3x)", "4 V(0 1 2 -3)", "4 V(0 1 2 +3)",
        std::string("4 V(0 1 2 3)\0 x", 15), std::string("4 V(0 1\0 2 3)", 13), "4\tV(0\t1\t2\t3)", "1 V(2)",
        "2 V(1 2) M(0)", "4 V(0 1 2 3)\"", "4 V(0 1 2 \x82\xa0)", "4 V(0 1 2 11)", "3 V(0 1 2 3) UID(9)",
        "4 V(0,1 2 3)", "4 \"V\"(0 1 2 3)",
    };
    std::string plainVertices;
    for (int k = 0; k < 12; ++k)
        plainVertices += "\t\t" + std::to_string(k) + ".25 1 -" + std::to_string(k) + "\r\n";
    for (const char* end : {"\r\n", "\n", "\r"}) {
        for (const std::string& line : vertexLines) {
            const std::string bytes = kHeader + "Object \"o\" {\r\n\tvertex 14 {\r\n\t\t1 2 3\r\n\t\t" + line + end +
                                      plainVertices + "\t}\r\n\tface 1 {\r\n\t\t3 V(0 1 2)\r\n\t}\r\n}\r\n";
            ExpectSameLoads(bytes, "vertex line \"" + line + "\"");
        }
        for (const std::string& line : faceLines) {
            const std::string bytes = kHeader + "Object \"o\" {\r\n\tvertex 12 {\r\n" + plainVertices +
                                      "\t}\r\n\tface 3 {\r\n\t\t4 V(4 5 6 7)\r\n\t\t" + line + end +
                                      "\t\t3 V(8 9 10)\r\n\t}\r\n}\r\n";
            ExpectSameLoads(bytes, "face line \"" + line + "\"");
        }
    }
}

TEST_F(ZroBlockReaderTest, TheFirstDamagedLineInFileOrderDecides)
{
    const std::string bytes = GridDocument(200, 100, kZroTextVertices);
    const size_t faces = bytes.find("\tface ");
    ASSERT_NE(faces, std::string::npos);
    // The start of face line k.
    auto faceLine = [&](int k) {
        size_t at = bytes.find('\n', faces) + 1;
        for (int i = 0; i < k; ++i)
            at = bytes.find('\n', at) + 1;
        return at;
    };
    auto damage = [&](std::string text, size_t at, const char* with) {
        const size_t end = text.find('\n', at);
        return text.replace(at, end - at, with);
    };
    const char* badStructure = "\t\t3 W(0 1 2)\r";
    const char* badVertex = "\t\t3 V(0 1 9999999)\r";
    // First, a middle and the last chunk of 32 for 8 threads.
    for (int line : {0, 9999, 19999}) {
        for (const char* bad : {badStructure, badVertex}) {
            const int code = ExpectSameLoads(damage(bytes, faceLine(line), bad), "line " + std::to_string(line));
            EXPECT_EQ(code, bad == badStructure ? kZroBadStructure : kZroCannotAdd);
        }
    }
    // Two damaged lines in different chunks: the earlier one gives the code.
    const std::string both = damage(damage(bytes, faceLine(15000), badStructure), faceLine(2000), badVertex);
    EXPECT_EQ(ExpectSameLoads(both, "two damaged lines"), kZroCannotAdd);
    const std::string swapped = damage(damage(bytes, faceLine(15000), badVertex), faceLine(2000), badStructure);
    EXPECT_EQ(ExpectSameLoads(swapped, "two damaged lines, swapped"), kZroBadStructure);
}

TEST_F(ZroBlockReaderTest, AShortageOfMemoryFailsTheLoadWithItsCode)
{
    // Blocks bigger than the room of the first piece move to room of their
    // own on the way: either allocation may fail.
    const std::string bytes = GridDocument(120, 100, kZroTextVertices);
    SetSharedThreadCount(4);
    const std::unique_ptr<MDocument> expected = Load(bytes);
    ASSERT_TRUE(expected);
    int failures = 0;
    // Once a run of loads succeeds, the failure lies past the last
    // allocation of a load.
    for (long after = 0, successes = 0; successes < 10; ++after) {
        FailAllocationsAfter(after, 1);
        std::unique_ptr<MDocument> d(loader.LoadDocument(PathOf("in.zro"), kZroAllChunks));
        StopFailingAllocations();
        if (!d) {
            EXPECT_EQ(loader.errorCode, kZroCannotAdd) << after;
            ++failures;
            successes = 0;
            continue;
        }
        ++successes;
        EXPECT_TRUE(SameDocument(expected.get(), d.get())) << "failure after " << after;
    }
    EXPECT_GT(failures, 0);
}

TEST_F(ZroBlockReaderTest, BlocksThatNeverCloseEndUnexpectedly)
{
    const std::string bytes = GridDocument(30, 30, kZroTextVertices);
    EXPECT_EQ(ExpectSameLoads(bytes.substr(0, bytes.find("\tface ") - 5), "cut in the vertices"),
              kZroUnexpectedEnd);
    EXPECT_EQ(ExpectSameLoads(bytes.substr(0, bytes.size() - 20), "cut in the faces"), kZroUnexpectedEnd);
    const std::string binary = GridDocument(30, 30, kZroBinaryVertices);
    EXPECT_EQ(ExpectSameLoads(binary.substr(0, binary.find("]\r\n") + 100), "cut in the records"),
              kZroUnexpectedEnd);
}

TEST_F(ZroBlockReaderTest, ABlockReadsNoBytesLeftInItsRoomByTheBlockBefore)
{
    // The face block reads into the room of the vertex block, which read the
    // file from its own start: past the face bytes the room still holds
    // vertex lines and the vertex block's closing line, which must neither
    // close the face block nor be read as its lines.
    const std::string vertices =
        "Object \"o\" {\r\n\tvertex 4 {\r\n\t\t0 0 0\r\n\t\t1 0 0\r\n\t\t0 1 0\r\n\t\t1 1 0\r\n\t}\r\n";
    const std::string faces = "\tface 2 {\r\n\t\t3 V(0 1 2)\r\n";
    EXPECT_EQ(ExpectSameLoads(kHeader + vertices + faces, "faces cut at the end of the file"), kZroUnexpectedEnd);
    EXPECT_EQ(ExpectSameLoads(kHeader + vertices + faces + "\t\t3 V(1 3 2)\r\n\t}\r\n}\r\n" + vertices +
                                  "\tface 1 {\r\n\t\t3 V(0 1 2)\r\n\t}\r\n}\r\n",
                              "two objects"),
              kZroOk);
}

} // namespace
