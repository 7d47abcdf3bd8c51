/*
 * Saves and loads pictures through SaveImageFile and LoadImageFile, which pick the format from the
 * file name's extension, and checks the filter lists offered in the file dialogs. What was really
 * written is judged by FormatOfFile from the bytes, not from the name. Names without a built-in
 * format must fail without leaving a file or a picture.
 */
#include "image/image_files.h"

#include "image/dib_stream.h"
#include "image/susie_plugin.h"

#include "dib_test_image.h"
#include "image_tools.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The format a file starts as, from its first bytes.
std::string FormatOfFile(const std::string& path)
{
    const std::vector<uint8_t> b = ReadBytes(path);
    // This also covers a file that was not written, which the cases below expect as "none"; it
    // keeps the indexing that follows in range too.
    if (b.size() < 4)
        return "none";
    if (b[0] == 'B' && b[1] == 'M')
        return "bmp";
    if (b[0] == 'P' && b[1] == '6')
        return "ppm";
    if (b[0] == 0x89 && b[1] == 'P')
        return "png";
    if (b[0] == 0xFF && b[1] == 0xD8)
        return "jpeg";
    if (b[0] == 'F' && b[1] == 'O' && b[2] == 'R' && b[3] == 'M')
        return "iff";
    // TGA has no signature at its start, so it comes last and is known by its image type in byte
    // 2, where 2 means uncompressed true colour.
    return b[2] == 2 ? "tga" : "other";
}

} // namespace

TEST(ImageFiles, ChoosesTheFormatByExtension)
{
    struct Case {
        const char* name;
        const char* format;  // "none" when nothing is written
    };
    // Upper and lower case count the same, while the rarer spelling .jpe is not taken as JPEG. A
    // name ending in a dot and one without a dot have no extension at all.
    const Case cases[] = {
        {"a.bmp", "bmp"},    {"b.PPM", "ppm"},     {"c.tga", "tga"},        {"d.Png", "png"},
        {"e.jpg", "jpeg"},   {"f.JPEG", "jpeg"},   {"g.Jpg", "jpeg"},       {"h.iff", "iff"},
        {"i.jpe", "none"},   {"j.gif", "none"},    {"k.pgm", "none"},       {"l.", "none"},
        {"m", "none"},
    };
    TempFolder folder;
    DibStream image;
    // Near colours, which JPEG keeps within a few steps.
    MakePicture(image, {{Rgb(200, 100, 50), Rgb(200, 100, 60)}, {Rgb(190, 100, 50), Rgb(200, 110, 50)}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool written = SaveImageFile(folder.WideFile(c.name).c_str(), &image);
        EXPECT_EQ(written, std::string(c.format) != "none");
        EXPECT_EQ(FormatOfFile(folder.File(c.name)), c.format);
        if (!written)
            continue;
        DibStream back;
        ASSERT_TRUE(LoadImageFile(folder.WideFile(c.name).c_str(), &back)) << back.error;
        const std::vector<uint8_t> expected = RgbaPixels(image, false), got = RgbaPixels(back, false);
        ASSERT_EQ(got.size(), expected.size());
        // JPEG loses detail, so each channel may be off by up to 8; the other formats must give
        // back the exact values.
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], expected[i], std::string(c.format) == "jpeg" ? 8 : 0) << i;
    }
}

TEST(ImageFiles, UnknownExtensionsGoToThePlugIns)
{
    TempFolder folder;
    DibStream image;
    MakePicture(image, {{Rgb(1, 2, 3)}});
    ASSERT_TRUE(SaveImageFile(folder.WideFile("picture.ppm").c_str(), &image));
    const std::string path = folder.File("picture.ppm");
    // The same bytes under names the built-in readers do not take.
    for (const char* name : {"picture.pgm", "picture.jpe", "picture.", "picture"}) {
        SCOPED_TRACE(name);
        std::filesystem::copy_file(path, folder.File(name));
        DibStream loaded;
        EXPECT_FALSE(LoadImageFile(folder.WideFile(name).c_str(), &loaded));
        EXPECT_FALSE(loaded.HasBits());
    }
    // A dot in a folder name is no extension.
    std::filesystem::create_directory(folder.File("maps.old"));
    // The file does exist, so the load below fails because of its name and not because nothing is
    // there.
    std::filesystem::copy_file(path, folder.File("maps.old/picture"));
    DibStream loaded;
    // The backslash counts as a folder separator, too. Searching the whole path for the last dot
    // would find "old\picture" as an extension.
    EXPECT_FALSE(LoadImageFile(folder.WideFile("maps.old\\picture").c_str(), &loaded));
    EXPECT_FALSE(SaveImageFile(folder.WideFile("maps.old\\other").c_str(), &image));
    EXPECT_FALSE(std::filesystem::exists(folder.File("maps.old/other")));
}

TEST(ImageFiles, FilterListsOfTheDialogs)
{
    SusiePlugIn none;
    // With no plug-ins loaded the list has the combined entry and six single formats; each entry
    // is a description and its patterns, parted by a bar.
    const std::vector<std::wstring> open = GetImageOpenFilters(none);
    ASSERT_EQ(open.size(), 7u);
    EXPECT_EQ(open[0], L"読込可能なすべてのファイル|*.bmp;*.ppm;*.tga;*.png;*.jpg;*.jpeg;*.psd;*.tim");
    EXPECT_EQ(open[1], L"Windowsビットマップ (*.bmp)|*.bmp");
    EXPECT_EQ(open[6], L"Amiga IFF (*.iff)|*.iff");
    const std::vector<std::wstring> save = GetImageSaveFilters();
    // Saving needs one definite format, so its list is the open list without the combined first
    // entry.
    EXPECT_EQ(save, std::vector<std::wstring>(open.begin() + 1, open.end()));

    // The index counts from 1. One past the end of the list goes back to the first entry, so 9 of
    // 7 gives 1, while 7 of 7 is still valid.
    EXPECT_EQ(CorrectFilterIndex(9, 7), 1);
    EXPECT_EQ(CorrectFilterIndex(7, 7), 7);
    EXPECT_EQ(CorrectFilterIndex(3, 9), 3);
}
