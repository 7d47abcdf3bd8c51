/*
 * Checks the TGA reader and writer from both sides. Files written by command-line tools are loaded
 * and compared with the tools' own reading, and saved pictures are read back by the tools and by
 * the loader. Cases the tools don't produce are assembled byte by byte: a header description
 * becomes a file in a temporary folder, which is then loaded through the ordinary file function.
 * The last tests cover damaged input and failed saves, where the picture in memory or the old file
 * on disk must survive.
 */
#include "image/tga_file.h"

#include "image/dib_stream.h"

#include "dib_test_image.h"
#include "image_tools.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The defaults describe an uncompressed 2 x 1 true-colour picture of 24 bits, stored bottom row
// first, without image id or colour map. A test names only the fields that differ, and has to name
// them in the order declared here.
struct TgaSpec {
    int type = 2;
    int depth = 24;
    int width = 2;
    int height = 1;
    int descriptor = 0;
    int mapType = 0;
    int mapLength = 0;
    int mapBits = 0;
    int idLength = 0;
};

// Lays out the 18-byte header, the image id and then the caller's bytes, which hold the colour
// map, if there is one, followed by the pixels. Two-byte fields are little-endian, and bytes not
// set here, such as the picture's origin, stay 0. Nothing compares the caller's bytes with the
// header, which is what lets the tests build files that are too short.
std::vector<uint8_t> MakeTga(const TgaSpec& s, const std::vector<uint8_t>& rest)
{
    std::vector<uint8_t> file(18);
    file[0] = uint8_t(s.idLength);
    file[1] = uint8_t(s.mapType);
    file[2] = uint8_t(s.type);
    file[5] = uint8_t(s.mapLength);
    file[6] = uint8_t(s.mapLength >> 8);
    file[7] = uint8_t(s.mapBits);
    file[12] = uint8_t(s.width);
    file[13] = uint8_t(s.width >> 8);
    file[14] = uint8_t(s.height);
    file[15] = uint8_t(s.height >> 8);
    file[16] = uint8_t(s.depth);
    file[17] = uint8_t(s.descriptor);
    file.insert(file.end(), size_t(s.idLength), 'i');
    file.insert(file.end(), rest.begin(), rest.end());
    return file;
}

// Each call overwrites the same file, so one folder serves any number of cases.
bool LoadTgaBytes(const TempFolder& folder, const std::vector<uint8_t>& bytes, DibStream& image)
{
    WriteBytes(folder.File("in.tga"), bytes);
    return LoadTgaFileW(folder.WideFile("in.tga").c_str(), &image, 0, 0);
}

// ImageMagick keeps a TGA file's row order as an orientation of the picture
// and applies it only when asked, so the reference is the file auto-oriented.
std::string Oriented(const TempFolder& folder, const std::string& file)
{
    const std::string reference = folder.File("oriented.pam");
    RunTool(kConvert + " " + file + " -auto-orient " + reference);
    return reference;
}

// Returns stored bytes, not colours: indices for an 8-bit picture, blue, green, red and alpha for
// a 32-bit one. Row y counts from the top of the picture even when the rows are stored bottom-up.
std::vector<uint8_t> TgaRow(const DibStream& image, int y, size_t bytes)
{
    return std::vector<uint8_t>(image.GetRowPtr(y), image.GetRowPtr(y) + bytes);
}

} // namespace

TEST(TgaFile, ReadsWhatTheToolsWrite)
{
    struct Case {
        const char* command;  // SRC and OUT stand for the paths
        int type;
        int depth;
    };
    // Types 1, 2 and 3 are mapped, true-colour and grey; adding 8 gives the run-length form. The
    // depth is the one expected of the loaded image, so mapped and grey files must stay at 8 bits
    // instead of being widened.
    const Case cases[] = {
        {"/usr/bin/convert SRC OUT", 2, 24},
        {"/usr/bin/convert SRC -compress RLE OUT", 10, 24},
        {"/usr/bin/convert SRC -alpha set -channel A -fx 'i/w' +channel OUT", 2, 32},
        {"/usr/bin/convert SRC -alpha set -channel A -fx 'i/w' +channel -compress RLE OUT", 10, 32},
        {"/usr/bin/convert SRC -colors 200 OUT", 1, 8},
        {"/usr/bin/convert SRC -colors 200 -compress RLE OUT", 9, 8},
        {"/usr/bin/convert SRC -colorspace gray OUT", 3, 8},
        {"/usr/bin/convert SRC -colorspace gray -compress RLE OUT", 11, 8},
        {"/usr/bin/convert SRC -orient TopLeft OUT", 2, 24},
        {"/usr/bin/convert SRC -colors 200 ppm:- | ppmtotga -cmap -norle > OUT", 1, 8},
        {"/usr/bin/convert SRC -colors 200 ppm:- | ppmtotga -cmap > OUT", 9, 8},
        {"ppmtotga -rgb -norle SRC > OUT", 2, 24},
        {"ppmtotga -rgb SRC > OUT", 10, 24},
        {"ppmtopgm SRC | ppmtotga -mono -norle > OUT", 3, 8},
        {"ppmtopgm SRC | ppmtotga -mono > OUT", 11, 8},
    };
    TempFolder folder;
    const std::string source = MakeSourcePicture(folder);
    const std::string file = folder.File("tool.tga");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        std::string command = c.command;
        // Only the first match is replaced, and the search for OUT runs after the source path has
        // been put in, so that path must not contain OUT itself.
        command.replace(command.find("SRC"), 3, source);
        command.replace(command.find("OUT"), 3, file);
        RunTool(command);
        // Makes sure the tool wrote the kind of file this row stands for. Otherwise a tool that
        // chose another type would leave the intended reading path untested.
        ASSERT_EQ(int(ReadBytes(file).at(2)), c.type);
        DibStream image;
        ASSERT_TRUE(LoadTgaFileW(folder.WideFile("tool.tga").c_str(), &image, 0, 0)) << image.error;
        EXPECT_EQ(image.error, kDibErrorNone);
        EXPECT_EQ(image.GetBitCount(), c.depth);
        EXPECT_EQ(CompareWithImage(folder, Oriented(folder, file), image), "0");
    }
}

TEST(TgaFile, ToolsReadWhatItWrites)
{
    TempFolder folder;
    const std::string source = MakeSourcePicture(folder);
    for (int depth : {1, 4, 8, 16, 24, 32}) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(std::to_string(depth) + (topDown ? " bits top-down" : " bits"));
            std::unique_ptr<DibStream> image(PictureAtDepth(source, depth, topDown));
            ASSERT_TRUE(SaveTgaFileW(folder.WideFile("out.tga").c_str(), image.get(), nullptr, 0));
            // Saving must leave the picture as it was, also at 1 and 4 bits, where the file gets
            // 24-bit pixels.
            EXPECT_EQ(image->GetBitCount(), depth);
            const std::vector<uint8_t> file = ReadBytes(folder.File("out.tga"));
            // Only 8-bit pictures are written with a colour map. Depths 1 and 4 become 24-bit true
            // colour, and 16, 24 and 32 keep their depth.
            EXPECT_EQ(int(file[2]), depth == 8 ? 1 : 2);
            EXPECT_EQ(int(file[16]), depth < 8 ? 24 : depth);
            // 5-bit samples are widened by the tools in their own way.
            EXPECT_EQ(CompareWithImage(folder, Oriented(folder, folder.File("out.tga")), *image, true,
                                       depth == 16 ? "4%" : ""),
                      "0");

            DibStream back;
            ASSERT_TRUE(LoadTgaFileW(folder.WideFile("out.tga").c_str(), &back, 0, 0));
            // Compares colours instead of stored bytes, since a 1-bit or 4-bit picture comes back
            // with 24 bits.
            EXPECT_EQ(RgbaPixels(back, true), RgbaPixels(*image, true));
        }
    }
}

TEST(TgaFile, OrientationAndRunLengthPackets)
{
    TempFolder folder;
    const Bgr red = Rgb(255, 0, 0), blue = Rgb(0, 0, 255), white = Rgb(255, 255, 255);
    // A 1 x 2 picture, red over blue, stored top row first and bottom row first.
    DibStream top, bottom;
    // Pixels are stored blue, green, red, so {0, 0, 255} is red. Descriptor bit 0x20 marks the top
    // row as first; without it the second file has to begin with the blue bottom row to show the
    // same picture.
    ASSERT_TRUE(
        LoadTgaBytes(folder, MakeTga({.width = 1, .height = 2, .descriptor = 0x20}, {0, 0, 255, 255, 0, 0}), top));
    ASSERT_TRUE(LoadTgaBytes(folder, MakeTga({.width = 1, .height = 2}, {255, 0, 0, 0, 0, 255}), bottom));
    EXPECT_TRUE(top.IsTopDown());
    EXPECT_TRUE(bottom.IsBottomUp());
    for (DibStream* image : {&top, &bottom}) {
        EXPECT_EQ(GetBgr(*image, 0, 0), red);
        EXPECT_EQ(GetBgr(*image, 0, 1), blue);
    }

    // 3 x 2, top row first: a run of four crosses the row end; the packet
    // after the last row is never read (the file ends inside it).
    DibStream packed;
    // The high bit of a packet byte marks a run, and the low seven bits hold the count less one.
    // 0x83 repeats red 3 + 1 = 4 times, filling the first row and one pixel of the second; 0x01
    // brings two separate pixels, blue and white. That makes all six, so the run begun by 0x85 is
    // not needed.
    const std::vector<uint8_t> data = {0x83, 0, 0, 255, 0x01, 255, 0, 0, 255, 255, 255, 0x85};
    ASSERT_TRUE(LoadTgaBytes(folder, MakeTga({.type = 10, .width = 3, .height = 2, .descriptor = 0x20}, data), packed));
    EXPECT_EQ(GetBgr(packed, 0, 0), red);
    EXPECT_EQ(GetBgr(packed, 2, 0), red);
    EXPECT_EQ(GetBgr(packed, 0, 1), red);
    EXPECT_EQ(GetBgr(packed, 1, 1), blue);
    EXPECT_EQ(GetBgr(packed, 2, 1), white);

    // Bottom row first, run-length grey.
    DibStream grey;
    const TgaSpec greyRuns{.type = 11, .depth = 8, .width = 2, .height = 2};
    ASSERT_TRUE(LoadTgaBytes(folder, MakeTga(greyRuns, {0x81, 9, 0x01, 7, 8}), grey));
    // The run of two 9s comes first in the file and so belongs to the bottom row, which is y = 1.
    EXPECT_EQ(TgaRow(grey, 1, 2), (std::vector<uint8_t>{9, 9}));
    EXPECT_EQ(TgaRow(grey, 0, 2), (std::vector<uint8_t>{7, 8}));
    // A grey file has no map of its own, so the loader must supply a table in which entry 8 is the
    // grey (8, 8, 8).
    EXPECT_EQ(PaletteColour(grey, 8), Rgb(8, 8, 8));
}

TEST(TgaFile, ColourMaps)
{
    TempFolder folder;
    // A 32-bit map gives a 32-bit image; an index past the map gives zero.
    DibStream mapped32;
    const TgaSpec map32{.type = 1, .depth = 8, .width = 2, .height = 1, .mapType = 1, .mapLength = 1, .mapBits = 32};
    // The first four bytes are the single map entry, the last two the pixels: index 0 finds the
    // entry, index 1 lies just past it.
    ASSERT_TRUE(LoadTgaBytes(folder, MakeTga(map32, {1, 2, 3, 4, 0, 1}), mapped32));
    EXPECT_EQ(mapped32.GetBitCount(), 32);
    EXPECT_EQ(TgaRow(mapped32, 0, 8), (std::vector<uint8_t>{1, 2, 3, 4, 0, 0, 0, 0}));

    // A map of 300 entries keeps the first 256, and the pixels after the map
    // are found.
    std::vector<uint8_t> bigMap;
    // Entry i is blue i, green i / 2 and red 7, cut to bytes, so entry 255 is Rgb(7, 127, 255).
    // Skipping only 256 entries would leave the reader at entry 256, whose bytes 0 and 128 would
    // then pass for the pixels.
    for (int i = 0; i < 300; ++i)
        bigMap.insert(bigMap.end(), {uint8_t(i), uint8_t(i / 2), 7});
    bigMap.insert(bigMap.end(), {255, 3});
    DibStream mapped;
    const TgaSpec map300{.type = 1, .depth = 8, .width = 2, .height = 1, .mapType = 1, .mapLength = 300, .mapBits = 24};
    ASSERT_TRUE(LoadTgaBytes(folder, MakeTga(map300, bigMap), mapped));
    EXPECT_EQ(mapped.GetColorCount(), 256);
    EXPECT_EQ(TgaRow(mapped, 0, 2), (std::vector<uint8_t>{255, 3}));
    EXPECT_EQ(PaletteColour(mapped, 255), Rgb(7, 127, 255));

    // A map in a true-colour file is skipped, 15-bit entries as two bytes.
    DibStream skipped;
    // Two entries of 15 bits take 2 * 2 = 4 bytes. The pixel 10, 20, 30 follows them, and any
    // other entry size would shift its colour.
    const TgaSpec skip{.width = 1, .height = 1, .mapType = 1, .mapLength = 2, .mapBits = 15};
    ASSERT_TRUE(LoadTgaBytes(folder, MakeTga(skip, {9, 9, 9, 9, 10, 20, 30}), skipped));
    EXPECT_EQ(GetBgr(skipped, 0, 0), Rgb(30, 20, 10));

    // An 8-bit image with a 16-entry table is written with a 16-entry map.
    DibStream sixteen;
    ASSERT_TRUE(sixteen.Create(2, 1, 8));
    // Without this the table of an 8-bit image would count as full; both pixels, 5 and 15, stay
    // inside the shorter one.
    sixteen.GetInfo()->biClrUsed = 16;
    sixteen.GetRowPtr(0)[0] = 5;
    sixteen.GetRowPtr(0)[1] = 15;
    ASSERT_TRUE(SaveTgaFileW(folder.WideFile("sixteen.tga").c_str(), &sixteen, nullptr, 0));
    const std::vector<uint8_t> file = ReadBytes(folder.File("sixteen.tga"));
    // Header, 16 entries of three bytes and two index bytes make 68, so nothing may follow the
    // pixels.
    EXPECT_EQ(file.size(), 18u + 16 * 3 + 2);
    EXPECT_EQ(GetLE16(&file[5]), 16);
}

TEST(TgaFile, RefusesDamagedFilesAndKeepsThePicture)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        int error;
    };
    const std::vector<uint8_t> twoPixels = {1, 2, 3, 4, 5, 6};
    // The error code is part of what is tested: 8-bit true colour is kDibErrorUnsupported when
    // uncompressed but kDibErrorSome as run-length. Among the short files, 2 x 2 pixels need 12
    // bytes and get 6, nine map entries need 27, and two packets of 0x80 give two pixels out of
    // 200.
    const Case cases[] = {
        {"short header", {0, 0, 2, 0}, kDibErrorRead},
        {"mapped with 16-bit pixels",
         MakeTga({.type = 1, .depth = 16, .mapType = 1, .mapLength = 1, .mapBits = 24}, twoPixels),
         kDibErrorUnsupported},
        {"mapped without a map", MakeTga({.type = 1, .depth = 8}, twoPixels), kDibErrorUnsupported},
        {"mapped with 16-bit entries",
         MakeTga({.type = 1, .depth = 8, .mapType = 1, .mapLength = 1, .mapBits = 16}, twoPixels),
         kDibErrorUnsupported},
        {"true colour of 8 bits", MakeTga({.depth = 8}, twoPixels), kDibErrorUnsupported},
        {"grey of 16 bits", MakeTga({.type = 3, .depth = 16}, twoPixels), kDibErrorUnsupported},
        {"run-length mapped with a 32-bit map",
         MakeTga({.type = 9, .depth = 8, .mapType = 1, .mapLength = 1, .mapBits = 32}, twoPixels), kDibErrorSome},
        {"run-length of 8 bits true colour", MakeTga({.type = 10, .depth = 8}, twoPixels), kDibErrorSome},
        {"unknown type", MakeTga({.type = 32}, twoPixels), kDibErrorSome},
        {"width 0", MakeTga({.width = 0}, twoPixels), kDibErrorInvalidImage},
        {"huge picture", MakeTga({.depth = 32, .width = 65535, .height = 65535}, twoPixels), kDibErrorUnsupported},
        {"rows cut short", MakeTga({.height = 2}, twoPixels), kDibErrorRead},
        {"image id past the end", MakeTga({.idLength = 200}, {}), kDibErrorRead},
        {"map past the end", MakeTga({.type = 1, .depth = 8, .mapType = 1, .mapLength = 9, .mapBits = 24}, twoPixels),
         kDibErrorRead},
        {"packets cut short", MakeTga({.type = 10, .width = 200, .height = 1}, {0x80, 1, 2, 3, 0x80, 1, 2, 3}),
         kDibErrorRead},
        {"run packet without its pixel",
         MakeTga({.type = 10, .depth = 24, .width = 1, .height = 1}, {0x80, 1, 2}), kDibErrorRead},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibStream image;
        // The target already holds a picture, so a loader that clears or resizes it before finding
        // the damage is caught.
        MakePicture(image, {{Rgb(1, 2, 3)}});
        const std::vector<uint8_t> before = Snapshot(image);
        EXPECT_FALSE(LoadTgaBytes(folder, c.file, image));
        EXPECT_EQ(image.error, c.error);
        EXPECT_EQ(Snapshot(image), before);
    }
}

TEST(TgaFile, FailedWritesReportFailure)
{
    TempFolder folder;
    DibStream image;
    MakePicture(image, {{Rgb(1, 2, 3), Rgb(4, 5, 6)}, {Rgb(7, 8, 9), Rgb(1, 1, 1)}});
    FILE* full = OpenFullDisk();
    ASSERT_NE(full, nullptr);
    // So small a picture can fit into the stream's buffer. With a buffered stream the error shows
    // only on flushing, so the writer has to flush before it reports its result. The stream stays
    // open for the caller to close.
    EXPECT_FALSE(WriteTgaImage(full, &image, nullptr, 0));
    EXPECT_EQ(image.error, kDibErrorWrite);
    std::fclose(full);

    WriteBytes(folder.File("old.tga"), {'o', 'l', 'd'});
    // Returning false stops the save, here once half of the work is reported. The old file must
    // then still have its contents, so it may not be truncated when the save begins.
    auto stop = [](float fraction, int) { return fraction < 0.5f; };
    EXPECT_FALSE(SaveTgaFileW(folder.WideFile("old.tga").c_str(), &image, stop, 0));
    EXPECT_EQ(image.error, kDibErrorInterrupted);
    EXPECT_EQ(ReadBytes(folder.File("old.tga")), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(TgaBytesPerPixel(24), 3);
    // 15 bits is refused as a pixel depth, although map entries of 15 bits can be skipped as two
    // bytes.
    EXPECT_EQ(TgaBytesPerPixel(15), 0);
}
