/*
 * Holds the JPEG reader and writer against outside tools in both directions, then drives their
 * failure paths. A loaded picture must match the tools' own decoding of the same file pixel for
 * pixel, with a 1% margin for CMYK. Writing loses detail, so a saved file is read back for that
 * same comparison, and its likeness to the original is judged by signal-to-noise ratio. The
 * failure tests check the error left in the image and that an earlier picture or file survives.
 */
#include "image/jpeg_file.h"

#include "image/dib_stream.h"

#include "dib_test_image.h"
#include "image_tools.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// ImageMagick's peak signal-to-noise ratio between two pictures, in dB.
double Psnr(const std::string& a, const std::string& b)
{
    std::string out;
    // The exit status is dropped because compare returns non-zero for pictures that merely differ.
    // The figure goes to its error output, which RunCommand joins to out; text that does not start
    // with a number reads as 0 and fails the limits below.
    RunCommand(kCompare + " -metric PSNR " + a + " " + b + " null:", &out);
    return std::atof(out.c_str());
}

} // namespace

TEST(JpegFile, ReadsWhatTheToolsWrite)
{
    struct Case {
        const char* command;  // SRC and OUT stand for the paths
        int depth;
        const char* fuzz;
    };
    const Case cases[] = {
        {"/usr/bin/convert SRC OUT", 24, ""},
        {"/usr/bin/convert SRC -sampling-factor 1x1 -quality 97 OUT", 24, ""},
        {"/usr/bin/convert SRC -interlace JPEG OUT", 24, ""},
        {"/usr/bin/convert SRC -colorspace gray OUT", 8, ""},
        {"/usr/bin/convert SRC -colorspace gray -interlace JPEG OUT", 8, ""},
        {"pnmtojpeg SRC > OUT", 24, ""},
        {"pnmtojpeg -progressive -optimize SRC > OUT", 24, ""},
        {"ppmtopgm SRC | pnmtojpeg > OUT", 8, ""},
        // Inks are compared as the colours the tools make of them, which
        // round in their own way.
        {"/usr/bin/convert SRC -colorspace CMYK OUT", 24, "1%"},
    };
    TempFolder folder;
    const std::string source = MakeSourcePicture(folder);
    const std::string file = folder.File("tool.jpg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        std::string command = c.command;
        // Both words must occur in a command: when find gives npos, replace throws.
        command.replace(command.find("SRC"), 3, source);
        command.replace(command.find("OUT"), 3, file);
        RunTool(command);
        DibStream image;
        ASSERT_TRUE(LoadJpegFileW(folder.WideFile("tool.jpg").c_str(), &image, nullptr, 0)) << image.error;
        EXPECT_EQ(image.error, kDibErrorNone);
        EXPECT_EQ(image.GetBitCount(), c.depth);
        std::string reference = file;
        // The CMYK file is first turned into sRGB, so that colours are compared with colours and
        // not with inks.
        if (*c.fuzz) {
            reference = folder.File("colours.pam");
            RunTool(kConvert + " " + file + " -colorspace sRGB " + reference);
        }
        EXPECT_EQ(CompareWithImage(folder, reference, image, true, c.fuzz), "0");
    }
}

TEST(JpegFile, ToolsReadWhatItWrites)
{
    TempFolder folder;
    const std::string source = MakeSourcePicture(folder);
    const std::string file = folder.File("out.jpg");
    for (int depth : {1, 4, 8, 16, 24, 32}) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(std::to_string(depth) + (topDown ? " bits top-down" : " bits"));
            std::unique_ptr<DibStream> image(PictureAtDepth(source, depth, topDown));
            ASSERT_TRUE(SaveJpegFileW(folder.WideFile("out.jpg").c_str(), image.get(), nullptr, 0));
            // The file reads back at 24 bits whatever the depth, yet saving must not leave the
            // caller's image converted: a 4-bit picture is still 4-bit afterwards.
            EXPECT_EQ(image->GetBitCount(), depth);
            // The tools decode the file as it reads back, and the picture is
            // the image's.
            DibStream back;
            ASSERT_TRUE(LoadJpegFileW(folder.WideFile("out.jpg").c_str(), &back, nullptr, 0));
            EXPECT_EQ(back.GetBitCount(), 24);
            EXPECT_EQ(CompareWithImage(folder, file, back), "0");
            // Alpha is left out, as JPEG cannot store it; otherwise the ramp of the 32-bit picture
            // would count as a loss.
            WriteBytes(folder.File("image.rgba"), RgbaPixels(*image, false));
            const std::string original = "-size " + std::to_string(image->GetWidth()) + "x" +
                                         std::to_string(image->GetHeight()) + " -depth 8 rgba:" +
                                         folder.File("image.rgba");
            // Dithered pictures lose most to the compression; a wrong or
            // misplaced picture would score far lower.
            EXPECT_GT(Psnr(file, original), depth == 1 ? 12.0 : 24.0);
        }
    }
}

TEST(JpegFile, FailedReadsKeepThePicture)
{
    TempFolder folder;
    const std::string source = MakeSourcePicture(folder);
    RunTool(kConvert + " " + source + " " + folder.File("good.jpg"));
    RunTool(kConvert + " " + source + " -interlace JPEG " + folder.File("progressive.jpg"));
    const std::vector<uint8_t> good = ReadBytes(folder.File("good.jpg"));
    const std::vector<uint8_t> progressive = ReadBytes(folder.File("progressive.jpg"));
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        int error;
    };
    // An empty file and one cut in half run out of bytes, which is a read error; wrong bytes at
    // the very start make an invalid image instead.
    const Case cases[] = {
        {"not a JPEG", {'P', '6', '\n', '1'}, kDibErrorInvalidImage},
        {"empty", {}, kDibErrorRead},
        {"cut inside the pixels", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), kDibErrorRead},
        {"progressive cut short",
         std::vector<uint8_t>(progressive.begin(), progressive.begin() + progressive.size() / 2), kDibErrorRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibStream image;
        // A pixel put in beforehand lets the snapshot show up a reader that clears or resizes the
        // image before it has decoded the file.
        MakePicture(image, {{Rgb(1, 2, 3)}});
        const std::vector<uint8_t> before = Snapshot(image);
        WriteBytes(folder.File("bad.jpg"), c.file);
        EXPECT_FALSE(LoadJpegFileW(folder.WideFile("bad.jpg").c_str(), &image, nullptr, 0));
        EXPECT_EQ(image.error, c.error);
        EXPECT_EQ(Snapshot(image), before);
    }

    DibStream image;
    auto stop = [](float, int) { return false; };
    // The callback refuses at its first call. The image began empty and must stay so, and the same
    // object must then load the file normally by its narrow path.
    EXPECT_FALSE(LoadJpegFileW(folder.WideFile("good.jpg").c_str(), &image, stop, 0));
    EXPECT_EQ(image.error, kDibErrorInterrupted);
    EXPECT_FALSE(image.HasBits());
    const std::string ansiPath = folder.File("good.jpg");
    ASSERT_TRUE(LoadJpegFile(ansiPath.c_str(), &image, nullptr, 0));
    EXPECT_EQ(image.GetWidth(), 67);
}

TEST(JpegFile, FailedWritesReportFailure)
{
    TempFolder folder;
    DibStream image;
    ASSERT_TRUE(image.Create(300, 300, 32));
    // 1200 is 300 pixels of 4 bytes, so alpha is filled too. Values wrap at 256: x = 100, y = 10
    // gives 830, stored as 62.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 1200; ++x)
            image.GetRowPtr(y)[x] = uint8_t(x * 7 + y * 13);
    FILE* full = OpenFullDisk();
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(WriteJpegImage(full, &image, nullptr, 0));
    EXPECT_EQ(image.error, kDibErrorWrite);
    std::fclose(full);

    WriteBytes(folder.File("old.jpg"), {'o', 'l', 'd'});
    // Lets the writer run until it reports half or more, so it stops with work under way; the old
    // file must still hold its three bytes.
    auto stop = [](float fraction, int) { return fraction < 0.5f; };
    EXPECT_FALSE(SaveJpegFileW(folder.WideFile("old.jpg").c_str(), &image, stop, 0));
    EXPECT_EQ(image.error, kDibErrorInterrupted);
    EXPECT_EQ(ReadBytes(folder.File("old.jpg")), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(image.GetBitCount(), 32);
}
