/*
 * Exercises the plug-in host with libraries built from one small test source, each build behaving
 * differently. A test copies the builds it needs into a temporary folder, has a host scan that
 * folder, and then checks the filter lists or loads a generated picture through the host. The
 * block checks at the end need no plug-in: they pass a hand-built header, colour table and rows
 * straight to CopySusieBitmap. Where a load must fail, the picture is captured beforehand and
 * compared afterwards, so a refusal that changes the target is noticed.
 */
#include "image/susie_plugin.h"

#include "image/dib_stream.h"
#include "image/image_files.h"

#include "dib_test_image.h"
#include "image_tools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// Copies the test plug-ins named into a folder of their own under the given
// file names, in that order of names.
void InstallPlugIns(const TempFolder& folder, const std::vector<std::pair<std::string, std::string>>& plugIns)
{
    // copy_file throws when the source is missing or the target exists, so an unbuilt plug-in
    // fails the test at once and an installed name may occur only once per folder.
    for (const auto& [built, installed] : plugIns)
        std::filesystem::copy_file(std::string(ZR_TEST_SPI_DIR) + "/" + built + ".spi", folder.File(installed));
}

// Sample i holds seed + 5 * i, cut to a byte, which makes neighbouring samples differ. The high
// bytes of width and height are written as 0, so both must stay below 256.
std::vector<uint8_t> ZtiFile(int width, int height, uint8_t seed)
{
    std::vector<uint8_t> file = {'Z', 'T', 'I', '1', uint8_t(width), 0, uint8_t(height), 0};
    for (int i = 0; i < width * height * 3; ++i)
        file.push_back(uint8_t(seed + i * 5));
    return file;
}

struct Filters {
    std::vector<std::string> descriptions;
    std::vector<std::string> patterns;
};

// Checks that the returned count and both lists agree in length, so a test may use one index for a
// pattern and its description.
Filters FiltersOf(const SusiePlugIn& host)
{
    Filters f;
    const int pairs = host.GetFilterList(f.descriptions, f.patterns);
    EXPECT_EQ(pairs, int(f.patterns.size()));
    EXPECT_EQ(f.descriptions.size(), f.patterns.size());
    return f;
}

// A decoded picture's header and table block, and its rows.
struct Picture {
    std::vector<uint8_t> info;
    std::vector<uint8_t> bits;
};

// Builds a valid picture whose pixels are all index 1 and whose colours differ only in red: entry
// 25 is red 250. A negative height gives a top-down header, while the size of the rows uses its
// magnitude.
Picture EightBitPicture(int width, int height, uint32_t colors)
{
    Picture p;
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biClrUsed = colors;
    p.info.resize(40 + 4 * size_t(colors));
    std::memcpy(p.info.data(), &h, 40);
    // Table entries are stored blue, green, red, reserved, so offset 2 is the red byte.
    for (uint32_t i = 0; i < colors; ++i)
        p.info[40 + 4 * i + 2] = uint8_t(i * 10);
    // The block is exactly as long as the padded rows: 3 x 2 pixels take two rows of 4 bytes.
    // Removing a single byte therefore makes it too short.
    p.bits.assign(size_t(DibStrideFor(width, 8)) * size_t(height < 0 ? -height : height), 1);
    return p;
}

// The reference points into the info block, so it must not be used after that block is resized.
BITMAPINFOHEADER& HeaderOf(Picture& p)
{
    return *reinterpret_cast<BITMAPINFOHEADER*>(p.info.data());
}

} // namespace

TEST(SusiePlugIn, ScansImportFiltersOfAFolder)
{
    TempFolder folder;
    // Three files count: the first gives two pairs, the second one without a description, the
    // third one complete pair. The others fail by version, missing information function, file
    // extension or content. The upper-case extension must still match, and the leading letters fix
    // the order of the expected lists.
    InstallPlugIns(folder, {{"zti_twopairs", "a_two.spi"},
                            {"zti_nodesc", "b_nodesc.SPI"},
                            {"zti_good", "c_good.spi"},
                            {"zti_wrongversion", "d_version.spi"},
                            {"zti_noinfo", "e_noinfo.spi"},
                            {"zti_good", "f_good.so"}});
    WriteBytes(folder.File("g_text.spi"), {'n', 'o', 't', ' ', 'a', ' ', 'l', 'i', 'b'});

    const std::string path = folder.File("");
    // Drops the closing separator, so that the loop can try the folder with none, with a slash and
    // with a backslash.
    const std::wstring wide(path.begin(), path.end() - 1);
    for (const std::wstring& given : {wide, wide + L"/", wide + L"\\"}) {
        SusiePlugIn host;
        EXPECT_EQ(host.ScanFolder(given.c_str()), 3);
        const Filters f = FiltersOf(host);
        EXPECT_EQ(f.patterns, (std::vector<std::string>{"*.zti", "*.zt2", "*.zti", "*.zti"}));
        EXPECT_EQ(f.descriptions,
                  (std::vector<std::string>{"Zorvane test image", "Second test type", "*.zti", "Zorvane test image"}));
    }

    SusiePlugIn host;
    EXPECT_EQ(host.ScanFolder(wide.c_str()), 3);
    // A second scan adds to the list instead of replacing it: four pairs twice make the eight
    // below.
    EXPECT_EQ(host.ScanFolder(wide.c_str()), 3);
    EXPECT_EQ(FiltersOf(host).patterns.size(), 8u);
    const std::vector<std::wstring> open = GetImageOpenFilters(host);
    // The seven built-in filters come first, so index 7 is the first plug-in pair and index 9 the
    // third, whose pattern also serves as its description.
    ASSERT_EQ(open.size(), 7u + 8u);
    EXPECT_EQ(open[7], L"Zorvane test image|*.zti");
    EXPECT_EQ(open[9], L"*.zti|*.zti");
    host.Clear();
    EXPECT_TRUE(FiltersOf(host).patterns.empty());
    EXPECT_EQ(GetImageOpenFilters(host).size(), 7u);
    EXPECT_EQ(host.ScanFolder(folder.WideFile("nowhere").c_str()), 0);
}

TEST(SusiePlugIn, LoadsThroughTheFirstPlugInThatDecodes)
{
    TempFolder folder;
    // The working plug-in is last in name order, so the load succeeds only if the host goes on
    // after a plug-in that fails and one that returns too few bytes.
    InstallPlugIns(folder,
                   {{"zti_failpicture", "a_fail.spi"}, {"zti_shortbits", "b_short.spi"}, {"zti_good", "c_good.spi"}});
    WriteBytes(folder.File("picture.zti"), ZtiFile(3, 2, 40));
    const std::string path = folder.File("");
    const std::wstring wide(path.begin(), path.end());

    SusiePlugIn host;
    ASSERT_EQ(host.ScanFolder(wide.c_str()), 3);
    DibStream image;
    ASSERT_TRUE(host.LoadImage(folder.WideFile("picture.zti").c_str(), &image));
    EXPECT_EQ(image.GetBitCount(), 24);
    EXPECT_TRUE(image.IsTopDown());
    EXPECT_EQ(GetBgr(image, 0, 0), Rgb(40, 45, 50));
    // Pixel (2, 1) is number 1 * 3 + 2 = 5, so its samples are 15, 16 and 17.
    EXPECT_EQ(GetBgr(image, 2, 1), Rgb(40 + 15 * 5, 40 + 16 * 5, 40 + 17 * 5));

    // Without the good plug-in, the short bits block is refused and the
    // picture stays.
    std::filesystem::remove(folder.File("c_good.spi"));
    // The folder is not scanned again, so this also shows that a plug-in is opened for the load
    // and not kept open since the scan.
    const std::vector<uint8_t> before = Snapshot(image);
    EXPECT_FALSE(host.LoadImage(folder.WideFile("picture.zti").c_str(), &image));
    EXPECT_EQ(image.error, kDibErrorInvalidImage);
    EXPECT_EQ(Snapshot(image), before);

    // No plug-in takes a file of another kind, and a missing file asks none.
    WriteBytes(folder.File("other.zti"), {'Z', 'T', 'I', '2'});
    // Clears the code left by the refused load; otherwise the last check could not show that these
    // two failures set none.
    image.error = kDibErrorNone;
    EXPECT_FALSE(host.LoadImage(folder.WideFile("other.zti").c_str(), &image));
    EXPECT_FALSE(host.LoadImage(folder.WideFile("missing.zti").c_str(), &image));
    EXPECT_EQ(image.error, kDibErrorNone);
}

TEST(SusiePlugIn, LoadImageFileFallsBackToTheProgramsPlugIns)
{
    TempFolder folder;
    InstallPlugIns(folder, {{"zti_good", "good.spi"}});
    WriteBytes(folder.File("picture.zti"), ZtiFile(2, 2, 1));
    DibStream image;
    EXPECT_FALSE(LoadImageFile(folder.WideFile("picture.zti").c_str(), &image));
    const std::string path = folder.File("");
    const std::wstring wide(path.begin(), path.end());
    // This host is shared by the whole process, so it has to be cleared below or later tests would
    // find the plug-in too.
    ASSERT_EQ(GetSusiePlugIn().ScanFolder(wide.c_str()), 1);
    EXPECT_TRUE(LoadImageFile(folder.WideFile("picture.zti").c_str(), &image));
    // Plug-ins serve for reading only: the extension that just loaded is refused for saving, and
    // no file is left behind.
    EXPECT_FALSE(SaveImageFile(folder.WideFile("copy.zti").c_str(), &image));
    EXPECT_FALSE(std::filesystem::exists(folder.File("copy.zti")));
    GetSusiePlugIn().Clear();
    EXPECT_FALSE(LoadImageFile(folder.WideFile("picture.zti").c_str(), &image));
}

TEST(SusiePlugIn, CopySusieBitmapChecksTheBlocks)
{
    {
        // A table longer than the depth holds is cut to it; a top-down
        // picture stays top-down.
        Picture p = EightBitPicture(3, -2, 300);
        DibStream image;
        ASSERT_TRUE(CopySusieBitmap(&image, p.info.data(), p.info.size(), p.bits.data(), p.bits.size()));
        EXPECT_TRUE(image.IsTopDown());
        EXPECT_EQ(PaletteColour(image, 1), Rgb(10, 0, 0));
        EXPECT_EQ(PaletteColour(image, 25), Rgb(250, 0, 0));
        EXPECT_EQ(IndexAt(image, 2, 1), 1);
    }
    struct Case {
        const char* name;
        void (*change)(Picture&);
        int error;
    };
    // Each change spoils one thing in a valid 3 x 2 picture with 16 colours. INT32_MIN has no
    // positive counterpart to use as a row count, 2^20 x 2^20 pixels would need 2^40 bytes, and
    // the table case leaves room for 15 entries while the header still declares 16.
    const Case cases[] = {
        {"header of 108 bytes", [](Picture& p) { HeaderOf(p).biSize = 108; }, kDibErrorInvalidImage},
        {"run-length rows", [](Picture& p) { HeaderOf(p).biCompression = 1; }, kDibErrorInvalidImage},
        {"width 0", [](Picture& p) { HeaderOf(p).biWidth = 0; }, kDibErrorInvalidImage},
        {"height INT_MIN", [](Picture& p) { HeaderOf(p).biHeight = INT32_MIN; }, kDibErrorInvalidImage},
        {"2 bits", [](Picture& p) { HeaderOf(p).biBitCount = 2; }, kDibErrorUnsupported},
        {"huge", [](Picture& p) { HeaderOf(p).biWidth = HeaderOf(p).biHeight = 1 << 20; }, kDibErrorUnsupported},
        {"bits block short", [](Picture& p) { p.bits.pop_back(); }, kDibErrorInvalidImage},
        {"table past the info block", [](Picture& p) { p.info.resize(40 + 4 * 15); }, kDibErrorInvalidImage},
        {"declared image size short", [](Picture& p) { HeaderOf(p).biSizeImage = 3; }, kDibErrorInvalidImage},
        {"info block short", [](Picture& p) { p.info.resize(20); }, kDibErrorInvalidImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p = EightBitPicture(3, 2, 16);
        c.change(p);
        DibStream image;
        MakePicture(image, {{Rgb(1, 2, 3)}});
        const std::vector<uint8_t> before = Snapshot(image);
        EXPECT_FALSE(CopySusieBitmap(&image, p.info.data(), p.info.size(), p.bits.data(), p.bits.size()));
        EXPECT_EQ(image.error, c.error);
        EXPECT_EQ(Snapshot(image), before);
    }
}
