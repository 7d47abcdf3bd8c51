/*
 * Tests PNG reading and writing against the ImageMagick and netpbm command-line programs, which
 * must be installed. Files made by the tools are loaded and compared with the tool's own view of
 * them; files written here are decoded by the tools and also loaded back. The failure tests damage
 * a good file byte by byte, fill the disk or stop the work half way, then check the error code and
 * that the earlier picture or file has survived. Each test works in its own TempFolder, and file
 * names are reused from case to case.
 */
#include "image/png_file.h"

#include "image/dib_stream.h"

#include "dib_test_image.h"
#include "image_tools.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Replaces every SRC, then every OUT, searching from the start each time. Neither path may contain
// the marker it replaces, or the loop would find it again without end, and the source path must
// not contain OUT.
std::string ExpandPng(std::string command, const std::string& source, const std::string& out)
{
    for (size_t at; (at = command.find("SRC")) != std::string::npos;)
        command.replace(at, 3, source);
    for (size_t at; (at = command.find("OUT")) != std::string::npos;)
        command.replace(at, 3, out);
    return command;
}

// The CRC of PNG chunks.
uint32_t Crc32(const uint8_t* data, size_t size)
{
    // PNG starts the register at all ones and inverts it at the end.
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied only when the bit shifted out is 1.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

} // namespace

TEST(PngFile, ReadsEveryVariantTheToolsWrite)
{
    struct Case {
        const char* command;  // SRC and OUT stand for the paths
        // Expected bit count after loading. It follows the kind of picture, not the sample size in
        // the file: any transparency gives 32, grey or palette without it gives 8, and other
        // colour gives 24.
        int depth;
    };
    // 16-bit files are made from 8-bit pictures, so that their samples have
    // an exact 8-bit value.
    const Case cases[] = {
        {"/usr/bin/convert SRC PNG24:OUT", 24},
        {"/usr/bin/convert SRC -depth 16 PNG48:OUT", 24},
        {"/usr/bin/convert SRC -alpha set -channel A -fx 'i/w' +channel PNG32:OUT", 32},
        {"/usr/bin/convert SRC -alpha set -channel A -fx 'i/w' +channel PNG32:- | "
         "/usr/bin/convert - -depth 16 PNG64:OUT",
         32},
        {"/usr/bin/convert SRC -colors 200 PNG8:OUT", 8},
        {"/usr/bin/convert SRC -colors 16 -alpha set -channel A -fx 'i<30?0:1' +channel PNG8:OUT", 32},
        {"/usr/bin/convert SRC -fill '#ff0000' -draw 'point 0,0' -transparent '#ff0000' PNG24:OUT", 32},
        {"/usr/bin/convert SRC -colorspace gray OUT", 8},
        {"/usr/bin/convert SRC -colorspace gray pgm:- | /usr/bin/convert - -depth 16 OUT", 8},
        {"/usr/bin/convert SRC -colorspace gray -depth 1 OUT", 8},
        {"/usr/bin/convert SRC -colorspace gray -depth 2 OUT", 8},
        {"/usr/bin/convert SRC -colorspace gray -depth 4 OUT", 8},
        {"/usr/bin/convert SRC -colorspace gray -alpha set -channel A -fx 'i/w' +channel PNG:OUT", 32},
        {"/usr/bin/convert SRC -interlace PNG PNG24:OUT", 24},
        {"pnmtopng SRC > OUT", 24},
        {"pnmtopng -interlace SRC > OUT", 24},
        {"/usr/bin/convert SRC -colors 2 ppm:- | pnmtopng > OUT", 8},
        {"/usr/bin/convert SRC -colors 4 ppm:- | pnmtopng > OUT", 8},
        {"/usr/bin/convert SRC -colors 16 ppm:- | pnmtopng > OUT", 8},
        {"ppmtopgm SRC | pnmtopng -transparent =gray50 > OUT", 32},
    };
    TempFolder folder;
    const std::string source = MakeSourcePicture(folder);
    const std::string file = folder.File("tool.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        RunTool(ExpandPng(c.command, source, file));
        DibStream image;
        ASSERT_TRUE(LoadPngFileW(folder.WideFile("tool.png").c_str(), &image, nullptr, 0)) << image.error;
        EXPECT_EQ(image.error, kDibErrorNone);
        EXPECT_EQ(image.GetBitCount(), c.depth);
        // The depth alone would not reveal wrong pixels, so the contents are compared with the
        // tool's file too.
        EXPECT_EQ(CompareWithImage(folder, file, image), "0");
    }
}

TEST(PngFile, ToolsReadWhatItWrites)
{
    TempFolder folder;
    const std::string source = MakeSourcePicture(folder);
    for (int depth : {1, 4, 8, 16, 24, 32}) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(std::to_string(depth) + (topDown ? " bits top-down" : " bits"));
            std::unique_ptr<DibStream> image(PictureAtDepth(source, depth, topDown));
            ASSERT_TRUE(SavePngFileW(folder.WideFile("out.png").c_str(), image.get(), nullptr, 0));
            // Saving must leave the caller's picture at its own depth, whatever form the file
            // takes.
            EXPECT_EQ(image->GetBitCount(), depth);
            EXPECT_EQ(CompareWithImage(folder, folder.File("out.png"), *image), "0");
            std::string out;
            // The tool has to decode the whole file; its pixels are thrown away and only the exit
            // code counts.
            EXPECT_EQ(RunCommand("pngtopam " + folder.File("out.png") + " > /dev/null", &out), 0) << out;

            DibStream back;
            ASSERT_TRUE(LoadPngFileW(folder.WideFile("out.png").c_str(), &back, nullptr, 0));
            // Compared as RGBA and not as stored bytes, so the loaded picture may have another
            // depth or row order.
            EXPECT_EQ(RgbaPixels(back, true), RgbaPixels(*image, true));
            if (depth == 8) {
                // An 8-bit image keeps its indices and its table.
                EXPECT_EQ(IndexAt(back, 5, 7), IndexAt(*image, 5, 7));
                EXPECT_EQ(PaletteColour(back, 17), PaletteColour(*image, 17));
            }
        }
    }
}

TEST(PngFile, FailedReadsKeepThePicture)
{
    TempFolder folder;
    DibStream picture;
    MakePicture(picture, {{Rgb(1, 2, 3), Rgb(4, 5, 6)}, {Rgb(7, 8, 9), Rgb(10, 11, 12)}});
    ASSERT_TRUE(SavePngFileW(folder.WideFile("good.png").c_str(), &picture, nullptr, 0));
    // The base of the damaged files below. Its layout is 8 bytes of signature, the header's length
    // at 8, type at 12, data at 16 to 28 and CRC at 29 to 32.
    const std::vector<uint8_t> good = ReadBytes(folder.File("good.png"));

    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        int error;
    };
    std::vector<uint8_t> badCrc = good;
    // Byte 30 lies in the stored CRC, so the header's own fields stay valid and only the check can
    // fail.
    badCrc[30] ^= 0xFF;
    // Width and height 30000, the header's CRC made to match.
    std::vector<uint8_t> huge = good;
    // Width occupies bytes 16 to 19 and height 20 to 23, high byte first; 0x7530 in the lower two
    // is 30000.
    for (int at : {18, 22}) {
        huge[size_t(at)] = 0x75;
        huge[size_t(at) + 1] = 0x30;
    }
    // The CRC covers the 4 type bytes and 13 data bytes but not the length. Without a matching
    // value the file would be refused as damaged before its size mattered.
    const uint32_t crc = Crc32(&huge[12], 17);
    for (int i = 0; i < 4; ++i)
        huge[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    // A text chunk after the header that claims 1.5 GB: skipped unread, the
    // file ends inside it.
    std::vector<uint8_t> longText(good.begin(), good.begin() + 33);
    // The length 0x60000000 is 1610612736; the type, a one-letter keyword and its closing zero
    // follow.
    const uint8_t textHeader[] = {0x60, 0x00, 0x00, 0x00, 't', 'E', 'X', 't', 'a', 0};
    longText.insert(longText.end(), std::begin(textHeader), std::end(textHeader));
    longText.insert(longText.end(), good.begin() + 33, good.end());
    const Case cases[] = {
        {"text chunk longer than the file", longText, kDibErrorRead},
        {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, kDibErrorInvalidImage},
        {"cut after the header", std::vector<uint8_t>(good.begin(), good.begin() + 40), kDibErrorRead},
        {"cut inside the pixels", std::vector<uint8_t>(good.begin(), good.end() - 20), kDibErrorRead},
        {"damaged header", badCrc, kDibErrorInvalidImage},
        {"huge picture", huge, kDibErrorUnsupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibStream image;
        // Gives the failing load a picture to preserve.
        MakePicture(image, {{Rgb(1, 2, 3)}});
        const std::vector<uint8_t> before = Snapshot(image);
        WriteBytes(folder.File("bad.png"), c.file);
        EXPECT_FALSE(LoadPngFileW(folder.WideFile("bad.png").c_str(), &image, nullptr, 0));
        EXPECT_EQ(image.error, c.error);
        EXPECT_EQ(Snapshot(image), before);
    }

    // A stop request after the first row.
    auto stop = [](float, int) { return false; };
    EXPECT_FALSE(LoadPngFileW(folder.WideFile("good.png").c_str(), &picture, stop, 0));
    EXPECT_EQ(picture.error, kDibErrorInterrupted);
    const std::string ansiPath = folder.File("good.png");
    DibStream loaded;
    // Loading the base file shows that the failures above come from the damage and not from the
    // file itself.
    ASSERT_TRUE(LoadPngFile(ansiPath.c_str(), &loaded, nullptr, 0));
    EXPECT_EQ(GetBgr(loaded, 1, 1), Rgb(10, 11, 12));
}

TEST(PngFile, FailedWritesReportFailure)
{
    TempFolder folder;
    DibStream image;
    ASSERT_TRUE(image.Create(300, 300, 24));
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 900; ++x)
            image.GetRowPtr(y)[x] = uint8_t(x * 7 + y * 13);
    FILE* full = OpenFullDisk();
    ASSERT_NE(full, nullptr);
    // The writer must leave the stream open even when it fails, because the test closes it.
    EXPECT_FALSE(WritePngImage(full, &image, nullptr, 0));
    EXPECT_EQ(image.error, kDibErrorWrite);
    std::fclose(full);

    WriteBytes(folder.File("old.png"), {'o', 'l', 'd'});
    // Lets the work run to the half-way mark, so the stop comes when output has already been
    // produced.
    auto stop = [](float fraction, int) { return fraction < 0.5f; };
    EXPECT_FALSE(SavePngFileW(folder.WideFile("old.png").c_str(), &image, stop, 0));
    EXPECT_EQ(image.error, kDibErrorInterrupted);
    EXPECT_EQ(ReadBytes(folder.File("old.png")), (std::vector<uint8_t>{'o', 'l', 'd'}));
}
