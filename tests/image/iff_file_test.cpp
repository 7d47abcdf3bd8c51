/*
 * Reads and writes IFF ILBM pictures and checks them from two sides: against the Netpbm tools, and
 * against files put together byte by byte. Chunk, Form and Bmhd build such files in memory,
 * LoadIffBytes writes them to a folder and loads them, and IffRow picks out the decoded bytes.
 * Damaged files and stopped loads must leave the picture that was there, with the reason in the
 * image's error field. The tests with the tools need them installed.
 */
#include "image/iff_file.h"

#include "image/dib_stream.h"

#include "dib_test_image.h"
#include "image_tools.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

using Bytes = std::vector<uint8_t>;

// IFF numbers are big-endian: 0x01020304 is stored as 1, 2, 3, 4.
void AppendBe32(Bytes& out, uint32_t v)
{
    out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

Bytes Chunk(const char* id, const Bytes& data)
{
    Bytes out(id, id + 4);
    // The size counts the data alone, without the 8-byte header or the pad byte. Five bytes of
    // data give a size of 5 but a chunk of 14 bytes.
    AppendBe32(out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() & 1)
        out.push_back(0);
    return out;
}

Bytes Form(const char* type, const std::vector<Bytes>& chunks)
{
    // The type belongs to the FORM's data, so it counts in its size: a form with just a BMHD has 4
    // + 28 = 32.
    Bytes contents(type, type + 4);
    for (const Bytes& c : chunks)
        contents.insert(contents.end(), c.begin(), c.end());
    return Chunk("FORM", contents);
}

Bytes Bmhd(int width, int height, int planes, int compression = 0, int masking = 0)
{
    // The header is 20 bytes long, with planes at byte 8, masking at 9 and compression at 10; the
    // parameters come in a different order. Sizes are split into two bytes, so 16000 becomes 0x3E,
    // 0x80.
    return Chunk("BMHD", {uint8_t(width >> 8), uint8_t(width), uint8_t(height >> 8), uint8_t(height), 0, 0, 0, 0,
                          uint8_t(planes), uint8_t(masking), uint8_t(compression), 0, 0, 0, 1, 1, 0, 0, 0, 0});
}

// Each call replaces in.iff, so one folder serves many files. The answer is the loader's own, and
// image.error tells the reason for a failure.
bool LoadIffBytes(const TempFolder& folder, const Bytes& bytes, DibStream& image)
{
    WriteBytes(folder.File("in.iff"), bytes);
    return LoadIffFileW(folder.WideFile("in.iff").c_str(), &image, nullptr, 0);
}

// Takes only the bytes asked for, so the row's padding stays out of the comparison.
Bytes IffRow(const DibStream& image, int y, size_t bytes)
{
    return Bytes(image.GetRowPtr(y), image.GetRowPtr(y) + bytes);
}

} // namespace

TEST(IffFile, ReadsWhatNetpbmWrites)
{
    TempFolder folder;
    const std::string source = MakeSourcePicture(folder);
    const std::string file = folder.File("tool.iff");
    const std::string reference = folder.File("reference.ppm");
    const std::string quantised = folder.File("quantised.ppm");
    for (int planes : {1, 2, 3, 4, 5, 6, 7, 8, 24}) {
        // The colours are cut to what the planes can number, 32 for 5 planes, while 24 planes keep
        // the source's own colours.
        RunTool(kConvert + " " + source + (planes == 24 ? "" : " -colors " + std::to_string(1 << planes)) + " " +
                quantised);
        for (const char* compression : {"-compress", "-nocompress"}) {
            SCOPED_TRACE(std::to_string(planes) + " planes " + compression);
            // The plane count is named outright, so that the file has the count of this round and
            // not one chosen from the colours.
            const std::string options =
                planes == 24 ? "-24force" : "-fixplanes " + std::to_string(planes) + " -maxplanes 8";
            RunTool("ppmtoilbm " + options + " " + compression + " " + quantised + " > " + file);
            RunTool("ilbmtoppm " + file + " > " + reference);
            DibStream image;
            ASSERT_TRUE(LoadIffFileW(folder.WideFile("tool.iff").c_str(), &image, nullptr, 0)) << image.error;
            EXPECT_EQ(image.error, kDibErrorNone);
            // Plane counts without a DIB depth of their own go up to the next one: 3 planes give 4
            // bits, 5 planes give 8.
            EXPECT_EQ(image.GetBitCount(), planes == 1 ? 1 : planes <= 4 ? 4 : planes <= 8 ? 8 : 24);
            EXPECT_EQ(CompareWithImage(folder, reference, image), "0");
        }
    }
}

TEST(IffFile, NetpbmReadsWhatItWrites)
{
    TempFolder folder;
    const std::string source = MakeSourcePicture(folder);
    const std::string reference = folder.File("back.ppm");
    for (int depth : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(std::to_string(depth) + " bits");
        std::unique_ptr<DibStream> image(PictureAtDepth(source, depth, depth == 8));
        ASSERT_TRUE(SaveIffFileW(folder.WideFile("out.iff").c_str(), image.get(), 0, 0));
        // The FORM header and type take 12 bytes and the BMHD header 8, so the plane count is byte
        // 28 of the file. Images of 16 and 32 bits are written with 24 planes.
        const Bytes file = ReadBytes(folder.File("out.iff"));
        // FORM, ILBM, then the BMHD: planes at byte 8 of its data.
        EXPECT_EQ(int(file.at(12 + 8 + 8)), depth == 16 || depth == 32 ? 24 : depth);
        RunTool("ilbmtoppm " + folder.File("out.iff") + " > " + reference);
        EXPECT_EQ(CompareWithImage(folder, reference, *image, false), "0");

        DibStream back;
        ASSERT_TRUE(LoadIffFileW(folder.WideFile("out.iff").c_str(), &back, nullptr, 0));
        EXPECT_EQ(RgbaPixels(back, false), RgbaPixels(*image, false));
        // Colour-mapped images keep their indices and table.
        for (int x = 0; depth <= 8 && x < image->GetWidth(); ++x) {
            ASSERT_EQ(IndexAt(back, x, 0), IndexAt(*image, x, 0)) << x;
        }
        if (depth <= 8) {
            EXPECT_EQ(PaletteColour(back, 1), PaletteColour(*image, 1));
        }
    }
}

TEST(IffFile, DecodesPlanesAndRuns)
{
    TempFolder folder;
    // One plane whose row starts 0x80: pixel 0 set, 1 to 7 clear.
    DibStream mono;
    // A plane row is filled up to a 16-bit word, so eight pixels take two bytes and the second is
    // padding.
    ASSERT_TRUE(LoadIffBytes(folder, Form("ILBM", {Bmhd(8, 1, 1), Chunk("BODY", {0x80, 0})}), mono));
    EXPECT_EQ(mono.GetBitCount(), 1);
    EXPECT_EQ(IffRow(mono, 0, 1), Bytes{0x80});

    // Four planes, value 9 (planes 0 and 3) at x = 0 and at x = 1; a CMAP
    // names the colours.
    DibStream nine;
    // Each pair of bytes is one plane row. 0xC0 sets x = 0 and x = 1 in planes 0 and 3, which
    // gives 1 + 8 = 9 for both pixels, packed as 0x99.
    const Bytes planes = {0xC0, 0, 0, 0, 0, 0, 0xC0, 0};
    // 27 bytes are nine colours, entries 0 to 8. Entry 9, which the pixels use, has none and has
    // to be black.
    const Bytes cmap(27, 0x11);
    ASSERT_TRUE(LoadIffBytes(folder, Form("ILBM", {Bmhd(2, 1, 4), Chunk("CMAP", cmap), Chunk("BODY", planes)}), nine));
    EXPECT_EQ(nine.GetBitCount(), 4);
    EXPECT_EQ(IffRow(nine, 0, 1), Bytes{0x99});
    EXPECT_EQ(PaletteColour(nine, 8), Rgb(0x11, 0x11, 0x11));
    EXPECT_EQ(PaletteColour(nine, 9), Rgb(0, 0, 0));

    // ByteRun1: 0xFE 0xAA repeats three times, 0x80 is skipped, 0x00 0x55 is
    // one literal; runs go on across plane rows. Planes 0 and 1 start AA,
    // planes 2 to 5 hold 77, planes 6 and 7 nothing.
    DibStream runs;
    // The counts come to 3 + 1 + 8 + 4 = 16 bytes, two for each of the 8 planes. Pixel 0 has its
    // bit in AA but not in 77, so it is 1 + 2 = 3; pixel 1 has it only in 77, so 4 + 8 + 16 + 32 =
    // 60; pixel 2 has both, 63.
    const Bytes packed = {0xFE, 0xAA, 0x80, 0x00, 0x55, 0xF9, 0x77, 0xFD, 0x00};
    ASSERT_TRUE(LoadIffBytes(folder, Form("ILBM", {Bmhd(8, 1, 8, 1), Chunk("BODY", packed)}), runs));
    EXPECT_EQ(IffRow(runs, 0, 8), (Bytes{3, 60, 63, 60, 3, 60, 63, 60}));
    // A run that crosses the end of the last plane row goes on in the next
    // picture row.
    DibStream crossing;
    // 0xFD repeats its byte 257 - 253 = 4 times, and a row of 16 pixels takes two of them.
    ASSERT_TRUE(LoadIffBytes(folder, Form("ILBM", {Bmhd(16, 2, 1, 1), Chunk("BODY", {0xFD, 0x33})}), crossing));
    EXPECT_EQ(IffRow(crossing, 0, 2), (Bytes{0x33, 0x33}));
    EXPECT_EQ(IffRow(crossing, 1, 2), (Bytes{0x33, 0x33}));

    // An odd-sized chunk of another kind before the BMHD is skipped with its
    // pad byte, and a BODY before the BMHD is skipped.
    DibStream skipped;
    // 17 pixels need two words, so the row has four bytes and pixel 16 is the top bit of the
    // third. Taking the early BODY would give 0xFF instead.
    const Bytes annotated = Form("ILBM", {Chunk("ANNO", {1, 2, 3, 4, 5}), Chunk("BODY", {0xFF, 0xFF}), Bmhd(17, 1, 1),
                                          Chunk("BODY", {0, 0, 0x80, 0})});
    ASSERT_TRUE(LoadIffBytes(folder, annotated, skipped));
    EXPECT_EQ(skipped.GetWidth(), 17);
    EXPECT_EQ(IffRow(skipped, 0, 3), (Bytes{0, 0, 0x80}));

    // A mask plane after the image planes of each row is read past.
    DibStream masked;
    // Each picture row is an image word followed by a mask word. A reader that did not step over
    // the mask would find 0xFF in the second row.
    const Bytes rowsWithMask = {0x0F, 0, 0xFF, 0, 0xF0, 0, 0xFF, 0};
    ASSERT_TRUE(LoadIffBytes(folder, Form("ILBM", {Bmhd(8, 2, 1, 0, 1), Chunk("BODY", rowsWithMask)}), masked));
    EXPECT_EQ(IffRow(masked, 0, 1), Bytes{0x0F});
    EXPECT_EQ(IffRow(masked, 1, 1), Bytes{0xF0});

    // 24 planes: red in planes 0-7, green 8-15, blue 16-23.
    Bytes deep;
    // Within a colour the lowest plane is the lowest bit: plane 0 gives red 1, while planes 15 and
    // 23 are the top bits of green and blue, 128 each.
    for (int p = 0; p < 24; ++p)
        deep.insert(deep.end(), {uint8_t((p == 0 || p == 15 || p == 23) ? 0x80 : 0), 0});
    DibStream rgb;
    ASSERT_TRUE(LoadIffBytes(folder, Form("ILBM", {Bmhd(1, 1, 24), Chunk("BODY", deep)}), rgb));
    EXPECT_EQ(GetBgr(rgb, 0, 0), Rgb(1, 128, 128));
}

TEST(IffFile, RefusesDamagedFilesAndKeepsThePicture)
{
    struct Case {
        const char* name;
        Bytes file;
        int error;
    };
    // Where data runs out, the rows tell how much is needed: 8 by 2 pixels in one plane take 4
    // bytes, and the raw body has 2. The 4000 by 4000 picture in 8 planes takes 16,000,000 bytes,
    // while its packed body unpacks to only 128.
    const Case cases[] = {
        {"empty", {}, kDibErrorInvalidImage},
        {"form of another type", Form("8SVX", {Bmhd(8, 1, 1), Chunk("BODY", {0, 0})}), kDibErrorInvalidImage},
        {"no BODY", Form("ILBM", {Bmhd(8, 1, 1)}), kDibErrorInvalidImage},
        {"32 planes", Form("ILBM", {Bmhd(8, 1, 32), Chunk("BODY", Bytes(64, 0))}), kDibErrorUnsupported},
        {"width 0", Form("ILBM", {Bmhd(0, 1, 1), Chunk("BODY", {0, 0})}), kDibErrorInvalidImage},
        {"no planes", Form("ILBM", {Bmhd(16000, 16000, 0), Chunk("BODY", {0, 0})}), kDibErrorInvalidImage},
        {"short BMHD", Form("ILBM", {Chunk("BMHD", {0, 8, 0, 1}), Chunk("BODY", {0, 0})}), kDibErrorInvalidImage},
        {"hold and modify", Form("ILBM", {Bmhd(8, 1, 6), Chunk("CAMG", {0, 0, 0x08, 0}), Chunk("BODY", Bytes(12, 0))}),
         kDibErrorUnsupported},
        {"direct colour", Form("ILBM", {Bmhd(8, 1, 16), Chunk("DCOL", {5, 6, 5, 0}), Chunk("BODY", Bytes(32, 0))}),
         kDibErrorUnsupported},
        {"raw body cut short", Form("ILBM", {Bmhd(8, 2, 1), Chunk("BODY", {0xFF, 0})}), kDibErrorRead},
        {"packed body cut short", Form("ILBM", {Bmhd(8, 2, 1, 1), Chunk("BODY", {0x00, 0xFF, 0x00})}), kDibErrorRead},
        {"packed body far too short", Form("ILBM", {Bmhd(4000, 4000, 8, 1), Chunk("BODY", {0x81, 0})}), kDibErrorRead},
        {"file cut inside the body", [] {
             // Here the chunk still announces four bytes and the file ends after two, whereas in
             // the raw case above the chunk's size agrees with its short data.
             Bytes f = Form("ILBM", {Bmhd(8, 2, 1), Chunk("BODY", {0xFF, 0, 0xFF, 0})});
             f.erase(f.end() - 2, f.end());
             return f;
         }(),
         kDibErrorRead},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibStream image;
        // The image starts with a picture of its own, so that the snapshots can show whether a
        // failed load touched it.
        MakePicture(image, {{Rgb(1, 2, 3)}});
        const Bytes before = Snapshot(image);
        EXPECT_FALSE(LoadIffBytes(folder, c.file, image));
        EXPECT_EQ(image.error, c.error);
        EXPECT_EQ(Snapshot(image), before);
    }
}

TEST(IffFile, StopRequestsAndFailedSaves)
{
    TempFolder folder;
    WriteBytes(folder.File("two.iff"), Form("ILBM", {Bmhd(8, 2, 1), Chunk("BODY", {0xFF, 0, 0x0F, 0})}));
    DibStream image;
    MakePicture(image, {{Rgb(1, 2, 3)}});
    const Bytes before = Snapshot(image);
    // True lets the load go on; from half way the answer is false, and the load must end as
    // interrupted.
    auto stop = [](float fraction, int) { return fraction < 0.5f; };
    EXPECT_FALSE(LoadIffFileW(folder.WideFile("two.iff").c_str(), &image, stop, 0));
    EXPECT_EQ(image.error, kDibErrorInterrupted);
    EXPECT_EQ(Snapshot(image), before);
    const std::string ansiPath = folder.File("two.iff");
    ASSERT_TRUE(LoadIffFile(ansiPath.c_str(), &image, nullptr, 0));
    EXPECT_EQ(image.GetHeight(), 2);

    WriteBytes(folder.File("old.iff"), {'o', 'l', 'd'});
    ::chmod(folder.File("old.iff").c_str(), 0444);
    // The file is read-only, so the save fails on opening and the old bytes stay. This needs a
    // user bound by the permission bits; root could open the file all the same.
    EXPECT_FALSE(SaveIffFileW(folder.WideFile("old.iff").c_str(), &image, 0, 0));
    EXPECT_EQ(image.error, kDibErrorOpen);
    EXPECT_EQ(ReadBytes(folder.File("old.iff")), (Bytes{'o', 'l', 'd'}));

    iff_outstream out;
    // The calls are joined by &&, so they write from left to right and stop at the first failure.
    // Long and word come out big-endian, 4 + 4 + 2 + 1 = 11 bytes in all.
    EXPECT_TRUE(out.WriteId("ABCD") && out.WriteLong(0x01020304) && out.WriteWord(0x0506) && out.WriteByte(7));
    EXPECT_EQ(Bytes(out.GetBuffer(), out.GetBuffer() + out.GetLength()),
              (Bytes{'A', 'B', 'C', 'D', 1, 2, 3, 4, 5, 6, 7}));
}
