/*
 * Exercises loading and saving of palette files against fixture files and a temporary folder. The
 * fixture loads start from a palette found in no expected result, which shows that a good file
 * replaces the old entries and a bad one leaves them alone. The save test checks the written
 * bytes, loads the file back, then makes saving fail and checks that the earlier file survived.
 */
#include "ui/palette_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::wstring Fixture(const char* name)
{
    return (fs::path(ZR_FIXTURES) / "palette" / name).wstring();
}

const std::vector<PaletteEntry> kOld = {{9, 9, 9, 9, 9}};

std::string ReadBytes(const fs::path& path)
{
    // Binary mode keeps the CR bytes on platforms that would translate line ends.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

TEST(PaletteFile, ReadsWhatTheReaderAccepts)
{
    const struct {
        const char* file;
        std::vector<PaletteEntry> entries;
    } cases[] = {
        {"version_100.zrp", {{1, 2, 3, 4, 5}}},
        // Blank and short lines skipped, extra tokens ignored, an unknown
        // line between, and a second block in any case appended.
        {"two_blocks.zrp", {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}}},
        {"nested_unknown.zrp", {{21, 22, 23, 24, 25}}},
        // The 12 bytes after "[ 12 ]" would be a Palette line without "{".
        {"binary_skip.zrp", {{31, 32, 33, 34, 35}}},
        {"wrapped_values.zrp", {{44, 255, 0, 0, 255}}},
        // The end of the file inside an unknown block ends the load well.
        {"end_inside_unknown.zrp", {{41, 42, 43, 44, 45}}},
    };
    for (const auto& c : cases) {
        std::vector<PaletteEntry> entries = kOld;
        EXPECT_TRUE(LoadPaletteFile(Fixture(c.file), entries)) << c.file;
        EXPECT_EQ(entries, c.entries) << c.file;
    }
}

TEST(PaletteFile, AFailedLoadKeepsThePalette)
{
    for (const char* file : {"version_101.zrp", "bad_header.zrp", "negative_skip.zrp", "huge_skip.zrp",
                             "end_inside_block.zrp", "block_without_brace.zrp", "missing.zrp"}) {
        std::vector<PaletteEntry> entries = kOld;
        EXPECT_FALSE(LoadPaletteFile(Fixture(file), entries)) << file;
        EXPECT_EQ(entries, kOld) << file;
    }
}

TEST(PaletteFile, SavedPalettesLoadBackWithCrLfLines)
{
    // The process id keeps test runs side by side out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("zr_palette_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "saved.zrp";

    // Three hundred entries go past the byte range: entry 256 starts with 0 again, and its second
    // byte is 255 - 0 = 255.
    std::vector<PaletteEntry> entries;
    for (int i = 0; i < 300; ++i)
        entries.push_back({uint8_t(i), uint8_t(255 - i % 256), uint8_t(i * 7), uint8_t(i / 2), uint8_t(i % 3)});
    ASSERT_TRUE(SavePaletteFile(file.wstring(), entries));
    const std::string bytes = ReadBytes(file);
    // Signature, format line, blank line and the opening line with the entry count; the tab after
    // them starts the first entry.
    EXPECT_EQ(bytes.substr(0, 56), "Zorvane Palette\r\nFormat Text Ver 1.0\r\n\r\nPalette 300 {\r\n\t");
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "}\r\n");
    size_t lines = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n') {
            ++lines;
            EXPECT_EQ(bytes[i - 1], '\r');
        }
    // Four lines up to the opening brace, 300 entries and the closing brace.
    EXPECT_EQ(lines, 305u);

    std::vector<PaletteEntry> loaded;
    ASSERT_TRUE(LoadPaletteFile(file.wstring(), loaded));
    EXPECT_EQ(loaded, entries);

    // A save that cannot be made leaves the old file.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(SavePaletteFile(file.wstring(), kOld));
    // Write access has to return before remove_all, which could not delete the file from the
    // read-only folder.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(ReadBytes(file), bytes);
    EXPECT_FALSE(SavePaletteFile((folder / "no_folder" / "x.zrp").wstring(), kOld));
    fs::remove_all(folder);
}
