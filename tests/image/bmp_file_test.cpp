/*
 * Checks BMP loading and saving through DibStream from two sides. Real pictures pass between it
 * and the command-line tools in both directions, and their pixels are compared. Hand-built files,
 * described by a BmpSpec and turned into bytes by MakeBmp, cover refused headers, run-length
 * decoding and row order. Each test works in its own TempFolder and writes a file there before
 * loading it, except where a missing file is the point.
 */
#include "image/dib_stream.h"
#include "image/image_file_io.h"

#include "dib_test_image.h"
#include "image_tools.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <sys/stat.h>

namespace {

// The defaults give an uncompressed 2 x 2 picture at 24 bits: a row is 6 bytes padded to 8, so 16
// bytes of bits complete it. Nothing ties the fields together, so a test can make the header
// contradict the data.
struct BmpSpec {
    int width = 2;
    int height = 2;
    int bitCount = 24;
    uint32_t infoSize = 40;
    uint32_t compression = 0;
    uint32_t colors = 0;
    uint32_t sizeImage = 0;
    std::vector<uint8_t> table;
    std::vector<uint8_t> bits;
};

// Lays out a 14-byte file header, a 40-byte info header, the colour table and the pixel data.
// infoSize changes only the stated header size, never this layout, and header fields not set here
// stay 0.
std::vector<uint8_t> MakeBmp(const BmpSpec& s)
{
    std::vector<uint8_t> file(54);
    file[0] = 'B';
    file[1] = 'M';
    PutLE32(&file[10], uint32_t(54 + s.table.size()));
    PutLE32(&file[14], s.infoSize);
    PutLE32(&file[18], uint32_t(s.width));
    // The cast keeps the sign bits: -2 is stored as 0xFFFFFFFE, which a reader taking the field as
    // signed sees as a top-down height.
    PutLE32(&file[22], uint32_t(s.height));
    PutLE16(&file[26], 1);
    PutLE16(&file[28], uint32_t(s.bitCount));
    PutLE32(&file[30], s.compression);
    PutLE32(&file[34], s.sizeImage);
    PutLE32(&file[46], s.colors);
    file.insert(file.end(), s.table.begin(), s.table.end());
    file.insert(file.end(), s.bits.begin(), s.bits.end());
    return file;
}

// An 8-bit 4 x 3 run-length picture: the grey ramp is its table, so index i
// reads as grey i.
BmpSpec Rle8(const std::vector<uint8_t>& data)
{
    BmpSpec s;
    s.width = 4;
    s.height = 3;
    s.bitCount = 8;
    s.compression = 1;
    // Counts the encoded bytes, not the 12 pixels they decode to; the "run-length data past the
    // end" case overrides it afterwards.
    s.sizeImage = uint32_t(data.size());
    for (int i = 0; i < 256; ++i)
        s.table.insert(s.table.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});
    s.bits = data;
    return s;
}

// The indices of the stored rows, first stored row first.
std::vector<std::vector<int>> StoredIndices(const DibStream& image)
{
    std::vector<std::vector<int>> rows;
    for (int r = 0; r < image.GetHeight(); ++r) {
        // Reads one byte per pixel, so the image must be 8 bits deep. Stepping by the stride skips
        // any row padding.
        std::vector<int> row;
        for (int x = 0; x < image.GetWidth(); ++x)
            row.push_back(image.GetBits()[size_t(r) * size_t(image.GetStride()) + size_t(x)]);
        rows.push_back(row);
    }
    return rows;
}

struct ToolCase {
    const char* name;
    const char* command;  // SRC and OUT stand for the paths
    int depth;
};

// Each search restarts at the front of the string, so source must contain neither SRC nor OUT, and
// out must not contain OUT; otherwise a path would be rewritten or the loop would not end.
std::string Expand(std::string command, const std::string& source, const std::string& out)
{
    for (size_t at; (at = command.find("SRC")) != std::string::npos;)
        command.replace(at, 3, source);
    for (size_t at; (at = command.find("OUT")) != std::string::npos;)
        command.replace(at, 3, out);
    return command;
}

} // namespace

TEST(BmpFile, ReadsWhatTheToolsWrite)
{
    const ToolCase cases[] = {
        {"convert 1 bit", "/usr/bin/convert SRC -monochrome BMP3:OUT", 1},
        {"convert 4 bits", "/usr/bin/convert SRC -colors 16 BMP3:OUT", 4},
        {"convert 8 bits run-length", "/usr/bin/convert SRC -colors 200 BMP3:OUT", 8},
        {"convert 8 bits", "/usr/bin/convert SRC -colors 200 -compress None BMP3:OUT", 8},
        {"convert 24 bits", "/usr/bin/convert SRC BMP3:OUT", 24},
        {"ppmtobmp 1 bit", "/usr/bin/convert SRC -monochrome ppm:- | ppmtobmp -bpp 1 > OUT", 1},
        {"ppmtobmp 4 bits", "/usr/bin/convert SRC -colors 16 ppm:- | ppmtobmp -bpp 4 > OUT", 4},
        {"ppmtobmp 8 bits", "/usr/bin/convert SRC -colors 256 ppm:- | ppmtobmp -bpp 8 > OUT", 8},
        {"ppmtobmp 24 bits", "ppmtobmp -bpp 24 SRC > OUT", 24},
    };
    TempFolder folder;
    const std::string source = MakeSourcePicture(folder);
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.File("tool.bmp");
        RunTool(Expand(c.command, source, file));
        DibStream image;
        ASSERT_TRUE(image.LoadBmpFileW(folder.WideFile("tool.bmp").c_str(), 0x3F)) << image.error;
        EXPECT_EQ(image.error, kDibErrorNone);
        EXPECT_EQ(image.GetBitCount(), c.depth);
        // Run-length input must be expanded on loading, so the held picture is uncompressed
        // whatever the file used.
        EXPECT_EQ(image.GetInfo()->biCompression, 0u);
        EXPECT_EQ(CompareWithImage(folder, file, image), "0");
    }
}

TEST(BmpFile, ToolsReadWhatItWrites)
{
    TempFolder folder;
    const std::string source = MakeSourcePicture(folder);
    for (int depth : {1, 4, 8, 16, 24, 32}) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(std::to_string(depth) + (topDown ? " bits top-down" : " bits"));
            std::unique_ptr<DibStream> image(PictureAtDepth(source, depth, topDown));
            ASSERT_TRUE(image->SaveBmpFileW(folder.WideFile("out.bmp").c_str()));
            EXPECT_EQ(image->error, kDibErrorNone);
            EXPECT_EQ(image->GetBitCount(), depth);
            // 5-bit samples are widened by the tools in their own way.
            EXPECT_EQ(CompareWithImage(folder, folder.File("out.bmp"), *image, true, depth == 16 ? "4%" : ""), "0");

            DibStream back;
            ASSERT_TRUE(back.LoadBmpFileW(folder.WideFile("out.bmp").c_str(), 0x3F));
            // Holds for the top-down pictures too, because saving always writes the rows
            // bottom-up.
            EXPECT_TRUE(back.IsBottomUp());
            // Stored rows may come back in the opposite order, so only the sizes of the snapshots
            // are compared; the next check compares the pixels.
            EXPECT_EQ(Snapshot(back).size(), Snapshot(*image).size());
            EXPECT_EQ(RgbaPixels(back, true), RgbaPixels(*image, true));
        }
    }
}

TEST(BmpFile, RefusesWhatItCannotHoldAndKeepsThePicture)
{
    struct Case {
        const char* name;
        BmpSpec spec;
        int depthMask;
        int error;
    };
    const std::vector<uint8_t> pixels(16, 0x40);
    // Starts every case from the complete default picture and applies one change to it, so the
    // expected error can be traced to that change.
    auto spec = [&](auto change) {
        BmpSpec s;
        s.bits = pixels;
        change(s);
        return s;
    };
    // Some limits in numbers: 17 colours exceed the 16 a 4-bit index can reach; an 8-bit picture
    // with colors 0 needs a 1024-byte table, but only 16 bytes follow the headers; three rows of 8
    // bytes need 24 of those 16. The huge picture would take 3 x 2^40 bytes, and INT_MIN has no
    // positive int counterpart. The run-length case states 100 bytes and holds 2.
    const Case cases[] = {
        {"V4 header", spec([](BmpSpec& s) { s.infoSize = 108; }), 0x3F, kDibErrorUnsupported},
        {"4-bit run-length", spec([](BmpSpec& s) { s.compression = 2; }), 0x3F, kDibErrorUnsupported},
        {"run-length 24 bits", spec([](BmpSpec& s) { s.compression = 1; }), 0x3F, kDibErrorUnsupported},
        {"2 bits", spec([](BmpSpec& s) { s.bitCount = 2; }), 0x3F, kDibErrorUnsupported},
        {"depth not accepted", spec([](BmpSpec&) {}), 0x04, kDibErrorNotMatchType},
        {"width 0", spec([](BmpSpec& s) { s.width = 0; }), 0x3F, kDibErrorInvalidImage},
        {"negative width", spec([](BmpSpec& s) { s.width = -2; }), 0x3F, kDibErrorInvalidImage},
        {"height 0", spec([](BmpSpec& s) { s.height = 0; }), 0x3F, kDibErrorInvalidImage},
        {"height INT_MIN", spec([](BmpSpec& s) { s.height = INT_MIN; }), 0x3F, kDibErrorInvalidImage},
        {"more colours than indices", spec([](BmpSpec& s) { s.bitCount = 4; s.colors = 17; }), 0x3F,
         kDibErrorInvalidImage},
        {"colour table past the end", spec([](BmpSpec& s) { s.bitCount = 8; }), 0x3F, kDibErrorRead},
        {"rows past the end", spec([](BmpSpec& s) { s.height = 3; }), 0x3F, kDibErrorRead},
        {"huge picture", spec([](BmpSpec& s) { s.width = 1 << 20; s.height = 1 << 20; }), 0x3F,
         kDibErrorUnsupported},
        {"run-length data past the end", spec([](BmpSpec& s) { s = Rle8({0, 1}); s.sizeImage = 100; }), 0x3F,
         kDibErrorRead},
    };
    TempFolder folder;
    const std::string path = folder.File("bad.bmp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibStream image;
        // The image holds a picture before the load, so the snapshots can show that a refused file
        // changes neither its header nor its pixels.
        MakePicture(image, {{Rgb(1, 2, 3), Rgb(4, 5, 6)}});
        const std::vector<uint8_t> before = Snapshot(image);
        WriteBytes(path, MakeBmp(c.spec));
        EXPECT_FALSE(image.LoadBmpFileW(folder.WideFile("bad.bmp").c_str(), c.depthMask));
        EXPECT_EQ(image.error, c.error);
        EXPECT_EQ(Snapshot(image), before);
    }

    DibStream image;
    // Four bytes are too few for the headers, so this is a read error although the signature is
    // wrong as well. The full-length file below, with only its second byte changed, gives the
    // invalid image error instead.
    WriteBytes(path, {'B', 'A', 0, 0});
    EXPECT_FALSE(image.LoadBmpFileW(folder.WideFile("bad.bmp").c_str(), 0x3F));
    EXPECT_EQ(image.error, kDibErrorRead);
    std::vector<uint8_t> notBm = MakeBmp(BmpSpec{});
    notBm[1] = 'A';
    WriteBytes(path, notBm);
    EXPECT_FALSE(image.LoadBmpFileW(folder.WideFile("bad.bmp").c_str(), 0x3F));
    EXPECT_EQ(image.error, kDibErrorInvalidImage);
    EXPECT_FALSE(image.LoadBmpFileW(folder.WideFile("missing.bmp").c_str(), 0x3F));
    EXPECT_EQ(image.error, kDibErrorOpen);
}

TEST(BmpFile, DecodesRunLengthDataWithinTheRows)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        std::vector<std::vector<int>> stored;
    };
    // Width is 4 and the first row listed is the first stored. In the delta case, 1 9 writes one
    // pixel, 0 2 2 1 moves from column 1 to column 3 of the next row, and 1 3 writes there;
    // skipped pixels stay 0. An odd literal count carries a pad byte, so 0 3 1 2 3 0 is one unit.
    // A run of 9 keeps 4 pixels and never spills into the next row; likewise the 8 after the
    // overlong literal is dropped.
    const Case cases[] = {
        {"runs and end of line", {2, 7, 2, 8, 0, 0, 1, 9, 0, 0, 4, 5, 0, 1},
         {{7, 7, 8, 8}, {9, 0, 0, 0}, {5, 5, 5, 5}}},
        {"literal with its pad byte", {0, 3, 1, 2, 3, 0, 0, 0, 0, 0, 0, 4, 4, 5, 6, 7},
         {{1, 2, 3, 0}, {0, 0, 0, 0}, {4, 5, 6, 7}}},
        {"delta leaves index 0", {1, 9, 0, 2, 2, 1, 1, 3, 0, 1}, {{9, 0, 0, 0}, {0, 0, 0, 3}, {0, 0, 0, 0}}},
        {"run past the row end is cut", {9, 6, 0, 0, 1, 1, 0, 1}, {{6, 6, 6, 6}, {1, 0, 0, 0}, {0, 0, 0, 0}}},
        {"literal past the row end is cut", {0, 6, 1, 2, 3, 4, 5, 6, 1, 8}, {{1, 2, 3, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"delta past the last row ends it", {1, 4, 0, 2, 0, 200, 1, 5}, {{4, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"data cut inside a literal", {0, 5, 1, 2}, {{1, 2, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder.File("rle.bmp"), MakeBmp(Rle8(c.data)));
        DibStream image;
        // Data that stops without an end marker still loads, keeping what was decoded, because
        // sizeImage matches the bytes present. Only a stated size beyond the end of the file is a
        // read error.
        ASSERT_TRUE(image.LoadBmpFileW(folder.WideFile("rle.bmp").c_str(), 0x3F));
        EXPECT_EQ(image.GetInfo()->biCompression, 0u);
        EXPECT_EQ(StoredIndices(image), c.stored);
    }
}

TEST(BmpFile, TopDownFileLoadsTopDownAndSavesBottomUp)
{
    BmpSpec s;
    s.width = 1;
    s.height = -2;
    // Stored rows top first: red, then blue; rows of 4 bytes.
    s.bits = {0, 0, 255, 0, 255, 0, 0, 0};
    TempFolder folder;
    WriteBytes(folder.File("top.bmp"), MakeBmp(s));
    DibStream image;
    ASSERT_TRUE(image.LoadBmpFileW(folder.WideFile("top.bmp").c_str(), 0x3F));
    EXPECT_TRUE(image.IsTopDown());
    EXPECT_EQ(GetBgr(image, 0, 0), Rgb(255, 0, 0));
    ASSERT_TRUE(image.SaveBmpFileW(folder.WideFile("saved.bmp").c_str()));
    const std::vector<uint8_t> saved = ReadBytes(folder.File("saved.bmp"));
    // 54 header bytes plus two rows of 4, each a 3-byte pixel and one pad byte.
    ASSERT_EQ(saved.size(), 62u);
    // The height was -2 in the source file; its positive sign now marks the rows as bottom-up, so
    // blue, the lower row, must come first in the bytes below.
    EXPECT_EQ(int32_t(GetLE32(&saved[22])), 2);
    EXPECT_EQ(std::vector<uint8_t>(saved.begin() + 54, saved.end()),
              (std::vector<uint8_t>{255, 0, 0, 0, 0, 0, 255, 0}));
    DibStream back;
    ASSERT_TRUE(back.LoadBmpFileW(folder.WideFile("saved.bmp").c_str(), 0x3F));
    EXPECT_TRUE(back.IsBottomUp());
    // Row 0 is still the red one after the reload: the stored order was reversed, the picture was
    // not.
    EXPECT_EQ(GetBgr(back, 0, 0), Rgb(255, 0, 0));
    EXPECT_EQ(GetBgr(back, 0, 1), Rgb(0, 0, 255));
}

TEST(BmpFile, FailedSavesReportFailureAndKeepTheOldFile)
{
    TempFolder folder;
    DibStream image;
    MakePicture(image, {{Rgb(1, 2, 3)}});

    FILE* full = OpenFullDisk();
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(image.WriteBmp(full));
    EXPECT_EQ(image.error, kDibErrorWrite);
    // A failed WriteBmp leaves the stream open; closing it stays with the caller.
    std::fclose(full);

    const std::string old = folder.File("old.bmp");
    WriteBytes(old, {'o', 'l', 'd'});
    ::chmod(old.c_str(), 0444);
    // Mode 0444 stops an ordinary user from opening the file for writing, but root is not bound by
    // permission bits, so this check depends on who runs the test. The failure must come at
    // opening, before the old bytes are truncated.
    EXPECT_FALSE(image.SaveBmpFileW(folder.WideFile("old.bmp").c_str()));
    EXPECT_EQ(image.error, kDibErrorOpen);
    EXPECT_EQ(ReadBytes(old), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_FALSE(image.SaveBmpFileW(folder.WideFile("no/such/folder.bmp").c_str()));
    EXPECT_EQ(image.error, kDibErrorOpen);
}
