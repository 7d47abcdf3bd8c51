/*
 * Tests reading and writing of portable pixmaps and greymaps, both binary and text. ImageMagick
 * and netpbm supply files for the reader and judge those of the writer, so these programs must be
 * installed. Headers and samples written by hand then pin down scaling, separators and the error
 * code for each kind of damage. LoadBytes carries most of the hand-made cases: it puts the bytes
 * in a file, loads it over an existing picture and reports whether that picture changed.
 */
#include "image/pnm_file.h"

#include "image/dib_stream.h"

#include "dib_test_image.h"
#include "image_tools.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace std::string_literals;

namespace {

// Copies by the string's length, so zero bytes survive. A literal that contains them needs the s
// suffix, since a plain one would end at the first zero.
std::vector<uint8_t> PnmBytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Loads the bytes as a file; the picture beforehand is one red pixel.
struct LoadResult {
    bool ok;
    int error;
    bool unchanged;
};

// Makes the red pixel only when image is empty, so a caller can also load over a picture of its
// own. The file stays in the folder as in.pnm and can be read again.
LoadResult LoadBytes(const TempFolder& folder, const std::vector<uint8_t>& bytes, DibStream& image)
{
    if (!image.HasBits())
        MakePicture(image, {{Rgb(255, 0, 0)}});
    const std::vector<uint8_t> before = Snapshot(image);
    WriteBytes(folder.File("in.pnm"), bytes);
    const bool ok = LoadPnmFileW(folder.WideFile("in.pnm").c_str(), &image, nullptr, 0);
    return {ok, image.error, Snapshot(image) == before};
}

} // namespace

TEST(PnmFile, ReadsWhatTheToolsWriteAtEveryDepth)
{
    struct Case {
        const char* command;  // SRC and OUT stand for the paths
        // Pixmaps load at 24 bits and greymaps at 8, whatever sample size or text form the file
        // has.
        int depth;
    };
    const Case cases[] = {
        {"/usr/bin/convert SRC OUT.ppm", 24},
        {"/usr/bin/convert SRC -depth 16 OUT.ppm", 24},
        {"/usr/bin/convert SRC -depth 4 OUT.ppm", 24},
        {"/usr/bin/convert SRC -depth 1 OUT.ppm", 24},
        {"/usr/bin/convert SRC -compress none OUT.ppm", 24},
        {"/usr/bin/convert SRC -depth 16 -compress none OUT.ppm", 24},
        {"/usr/bin/convert SRC -colorspace gray OUT.pgm", 8},
        {"/usr/bin/convert SRC -colorspace gray -depth 16 OUT.pgm", 8},
        {"/usr/bin/convert SRC -colorspace gray -depth 2 OUT.pgm", 8},
        {"/usr/bin/convert SRC -colorspace gray -compress none OUT.pgm", 8},
        {"pamdepth 65535 SRC > OUT.ppm", 24},
        {"pamdepth 15 SRC > OUT.ppm", 24},
        {"pnmtoplainpnm SRC > OUT.ppm", 24},
        {"ppmtopgm SRC > OUT.pgm", 8},
        {"ppmtopgm SRC | pamdepth 65535 > OUT.pgm", 8},
        {"ppmtopgm SRC | pnmtoplainpnm > OUT.pgm", 8},
    };
    TempFolder folder;
    const std::string source = MakeSourcePicture(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        std::string command = c.command;
        command.replace(command.find("SRC"), 3, source);
        // The extension in the command decides the file name. SRC has been replaced by now, so the
        // source path must contain neither .pgm nor OUT.
        const std::string file = folder.File(command.find(".pgm") != std::string::npos ? "tool.pgm" : "tool.ppm");
        // Replaces seven characters, the marker and its four-character extension, because file
        // already ends in one.
        command.replace(command.find("OUT"), 3 + 4, file);
        RunTool(command);
        DibStream image;
        // Widens character by character, which is right only for ASCII paths.
        const std::wstring wide(file.begin(), file.end());
        ASSERT_TRUE(LoadPnmFileW(wide.c_str(), &image, nullptr, 0)) << image.error;
        EXPECT_EQ(image.error, kDibErrorNone);
        EXPECT_EQ(image.GetBitCount(), c.depth);
        // Samples of other maxima are held to netpbm's own scaling to 8 bits.
        const std::string reference = folder.File("reference.pnm");
        RunTool("pamdepth 255 " + file + " > " + reference);
        EXPECT_EQ(CompareWithImage(folder, reference, image), "0");
    }
}

TEST(PnmFile, ToolsReadWhatItWrites)
{
    TempFolder folder;
    const std::string source = MakeSourcePicture(folder);
    for (int depth : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(std::to_string(depth) + " bits");
        // Only the 24-bit picture is stored top-down, so both row orders pass through the writer.
        std::unique_ptr<DibStream> image(PictureAtDepth(source, depth, depth == 24));
        ASSERT_TRUE(SavePpmFileW(folder.WideFile("out.ppm").c_str(), image.get(), nullptr, 0));
        EXPECT_EQ(image->GetBitCount(), depth);
        EXPECT_EQ(CompareWithImage(folder, folder.File("out.ppm"), *image, false), "0");
        std::string out;
        EXPECT_EQ(RunCommand("pamfile " + folder.File("out.ppm"), &out), 0) << out;

        // The greymap holds the grey level of every pixel.
        ASSERT_TRUE(SavePgmFileW(folder.WideFile("out.pgm").c_str(), image.get(), nullptr, 0));
        DibStream grey;
        // The expected grey levels come from the library's own conversion. It works in place, so
        // it runs on a copy.
        grey.CopyFrom(image->GetInfo(), image->GetBits());
        ASSERT_TRUE(grey.ConvertBitCount(8, 0));
        EXPECT_EQ(CompareWithImage(folder, folder.File("out.pgm"), grey, false), "0");
    }
}

TEST(PnmFile, ReadsTheHeaderAndSamplesAsWritten)
{
    TempFolder folder;
    {
        DibStream image;
        const std::string file = "P6\n# made by hand\n2 1\n255\n\xFF\x00\x00\x00\x00\xFF"s;
        ASSERT_TRUE(LoadBytes(folder, PnmBytes(file), image).ok);
        EXPECT_EQ(image.GetBitCount(), 24);
        EXPECT_TRUE(image.IsBottomUp());
        // The file holds red then blue as red, green, blue; the stored row has each pixel as blue,
        // green, red.
        EXPECT_EQ(std::vector<uint8_t>(image.GetRowPtr(0), image.GetRowPtr(0) + 6),
                  (std::vector<uint8_t>{0, 0, 255, 255, 0, 0}));
    }
    struct Case {
        const char* name;
        std::string file;
        std::vector<uint8_t> samples;  // of row 0, as stored
    };
    // Scaling to 8 bits rounds to the nearest level. With maximum 15, sample 1 becomes 255 / 15 =
    // 17. Two-byte samples have the high byte first: 0x8000 of 65535 is just over 127.5 and gives
    // 128, and 0x01F4 is 500 of 1000, exactly 127.5, which also gives 128. In text, 50 of 100 does
    // the same.
    const Case cases[] = {
        {"comment before the maximum", "P5\n3 1\n# maximum follows\n255\n\x01\x02\x03", {1, 2, 3}},
        {"maximum 15 is scaled", "P5\n3 1\n15\n\x00\x01\x0F"s, {0, 17, 255}},
        {"16-bit samples are scaled", "P5\n3 1\n65535\n\x00\x00\x80\x00\xFF\xFF"s, {0, 128, 255}},
        {"maximum 1000", "P5\n2 1\n1000\n\x01\xF4\x03\xE8"s, {128, 255}},
        {"text samples", "P2\n3 1\n255\n0 12\n\n255", {0, 12, 255}},
        {"text with other separators", "P2\n3 1\n100\n50,100;0", {128, 255, 0}},
        {"text colour", "P3\n1 1\n255\n1 2 3", {3, 2, 1}},
        {"carriage return on the size line", "P5\n2 1\r\n255\n\x07\x08", {7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibStream image;
        ASSERT_TRUE(LoadBytes(folder, PnmBytes(c.file), image).ok) << image.error;
        const uint8_t* row = image.GetRowPtr(0);
        EXPECT_EQ(std::vector<uint8_t>(row, row + c.samples.size()), c.samples);
        if (image.GetBitCount() == 8) {
            // The table of a greymap is a grey ramp, so the index of a pixel is its level.
            EXPECT_EQ(PaletteColour(image, 200), Rgb(200, 200, 200));
        }
    }
}

TEST(PnmFile, RefusesDamagedFilesAndKeepsThePicture)
{
    struct Case {
        const char* name;
        std::string file;
        int error;
    };
    // The bytes abc make one whole pixel, so a refused 1 x 1 pixmap is refused for its header and
    // not for missing data. Of the files cut short, the 2 x 2 pixmap has 9 of its 12 bytes, the
    // 16-bit greymap 3 of 4 and the text greymap 3 of 4 numbers. A bad value is reported as an
    // invalid image, data that ends early as a read error.
    const Case cases[] = {
        {"empty", "", kDibErrorInvalidImage},
        {"comment before the magic", "# x\nP6\n1 1\n255\nabc", kDibErrorUnsupported},
        {"bitmap P1", "P1\n1 1\n1", kDibErrorUnsupported},
        {"bitmap P4", "P4\n8 1\n\x01", kDibErrorUnsupported},
        {"arbitrary map P7", "P7\nWIDTH 1\n", kDibErrorUnsupported},
        {"header on one line", "P6 1 1 255\nabc", kDibErrorUnsupported},
        {"carriage return after the magic", "P6\r\n1 1\n255\nabc", kDibErrorUnsupported},
        {"size missing", "P6\n1\n255\nabc", kDibErrorInvalidImage},
        {"negative width", "P6\n-1 1\n255\nabc", kDibErrorInvalidImage},
        {"width 0", "P6\n0 1\n255\n", kDibErrorInvalidImage},
        {"width past an int", "P6\n99999999999 1\n255\nabc", kDibErrorInvalidImage},
        {"huge picture", "P6\n60000 60000\n255\nabc", kDibErrorUnsupported},
        {"text after the size", "P6\n1 1 x\n255\nabc", kDibErrorInvalidImage},
        {"maximum 0", "P5\n1 1\n0\na", kDibErrorInvalidImage},
        {"maximum above 16 bits", "P5\n1 1\n65536\naa", kDibErrorInvalidImage},
        {"maximum missing", "P5\n1 1\n", kDibErrorRead},
        {"binary sample above the maximum", "P5\n2 1\n15\n\x01\x10", kDibErrorInvalidImage},
        {"text sample above the maximum", "P2\n1 1\n255\n300", kDibErrorInvalidImage},
        {"negative text sample", "P2\n1 1\n255\n12-3", kDibErrorInvalidImage},
        {"text sample past 16 bits", "P2\n1 1\n65535\n99999999999999999999", kDibErrorInvalidImage},
        {"binary rows cut short", "P6\n2 2\n255\nabcdefghi", kDibErrorRead},
        {"16-bit rows cut short", "P5\n2 1\n65535\nabc", kDibErrorRead},
        {"text rows cut short", "P2\n2 2\n255\n1 2 3 ", kDibErrorRead},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new picture for each case, so LoadBytes sets up the red pixel again and no earlier
        // error code remains.
        DibStream image;
        const LoadResult result = LoadBytes(folder, PnmBytes(c.file), image);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
        EXPECT_TRUE(result.unchanged);
    }
    DibStream image;
    // A file that does not exist has its own error, distinct from one that opens but is empty.
    EXPECT_FALSE(LoadPnmFileW(folder.WideFile("missing.ppm").c_str(), &image, nullptr, 0));
    EXPECT_EQ(image.error, kDibErrorOpen);
}

TEST(PnmFile, StopRequestsEndReadsAndWrites)
{
    TempFolder folder;
    // Asks for the stop once the fraction reaches 0.4, or at once if user is not the 7 passed
    // along with the callback.
    auto stopAtTheLastRow = [](float fraction, int user) { return fraction < 0.4f && user == 7; };
    DibStream image;
    const LoadResult loaded = LoadBytes(folder, PnmBytes("P5\n1 3\n255\nabc"), image);
    // The rest of the test depends on this load for both the picture and the in.pnm file.
    ASSERT_TRUE(loaded.ok);
    const std::vector<uint8_t> before = Snapshot(image);
    EXPECT_FALSE(LoadPnmFileW(folder.WideFile("in.pnm").c_str(), &image, stopAtTheLastRow, 7));
    EXPECT_EQ(image.error, kDibErrorInterrupted);
    EXPECT_EQ(Snapshot(image), before);

    // Saving over this file must leave its three bytes alone when the write is stopped.
    WriteBytes(folder.File("old.ppm"), PnmBytes("old"));
    EXPECT_FALSE(SavePpmFileW(folder.WideFile("old.ppm").c_str(), &image, stopAtTheLastRow, 7));
    EXPECT_EQ(image.error, kDibErrorInterrupted);
    EXPECT_EQ(ReadBytes(folder.File("old.ppm")), PnmBytes("old"));
}

TEST(PnmFile, WritesTheLevelsOfEveryDepth)
{
    TempFolder folder;
    DibStream mono;
    ASSERT_TRUE(mono.Create(2, 1, 1));
    // The leftmost pixel is the highest bit: 0x40 is binary 01000000, so pixel 0 uses entry 0 and
    // pixel 1 entry 1. The expected bytes show them as black and white.
    mono.GetRowPtr(0)[0] = 0x40;
    ASSERT_TRUE(SavePpmFileW(folder.WideFile("mono.ppm").c_str(), &mono, nullptr, 0));
    EXPECT_EQ(ReadBytes(folder.File("mono.ppm")), PnmBytes("P6\n2 1\n255\n\0\0\0\xFF\xFF\xFF"s));

    DibStream colour;
    ASSERT_TRUE(colour.Create(1, 1, 8));
    // RGBQUAD runs blue, green, red, reserved, so this is pure red.
    colour.GetColorTable()[3] = RGBQUAD{0, 0, 255, 0};
    colour.GetRowPtr(0)[0] = 3;
    ASSERT_TRUE(SavePgmFileW(folder.WideFile("red.pgm").c_str(), &colour, nullptr, 0));
    const std::vector<uint8_t> grey = ReadBytes(folder.File("red.pgm"));
    // Everything but the last byte is the header; the single pixel is that last byte.
    EXPECT_EQ(std::string(grey.begin(), grey.end() - 1), "P5\n1 1\n255\n");
    // Red weighs 73 of 256: 255 * 73 = 18615, and the shift drops the remainder to give 72.
    EXPECT_EQ(grey.back(), (255 * 73) >> 8);

    const std::string ansiPath = folder.File("ansi.pgm");
    ASSERT_TRUE(SavePgmFile(ansiPath.c_str(), &colour, nullptr, 0));
    DibStream back;
    ASSERT_TRUE(LoadPnmFile(ansiPath.c_str(), &back, nullptr, 0));
    // The level survives a round trip, as a maximum of 255 needs no scaling.
    EXPECT_EQ(*back.GetRowPtr(0), grey.back());

    FILE* full = OpenFullDisk();
    ASSERT_NE(full, nullptr);
    // So small a file may sit in the stream's buffer until it is flushed, so the writer cannot
    // report success before the flush has worked.
    EXPECT_FALSE(WritePpmImage(full, &colour, nullptr, 0));
    EXPECT_EQ(colour.error, kDibErrorWrite);
    std::fclose(full);
}
