// Brush files: hand-written fixtures of the grammar and its faults, and a
// save that reads back byte for byte.
#include "paint/brush_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "image/dib_stream.h"

namespace {

std::wstring BrushFixture(const char* name)
{
    return (std::filesystem::path(ZR_FIXTURES) / "paint" / name).wstring();
}

// Opened as binary so that CR LF pairs reach the comparison untranslated on Windows, where text
// mode would turn each pair into a single LF.
std::string BrushFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(BrushFileTest, ReadsTheFixturesAsTheGrammarSays)
{
    struct Case {
        const char* file;
        bool ok;
        // A load that fails keeps the figures read before the fault, so the count is checked for
        // the failing rows too: broken_line.zrb returns false yet leaves one figure in the list.
        int figures;  // read before the end or the fault
    };
    const Case cases[] = {
        {"two_figures.zrb", true, 2},       {"lower_case_header.zrb", true, 1},
        {"version_15.zrb", false, 0},       {"nested_block.zrb", true, 1},
        {"binary_skip.zrb", true, 1},       {"broken_line.zrb", false, 1},
        {"short_data.zrb", false, 1},       {"huge_size.zrb", false, 1},
        {"side_past_limit.zrb", false, 0},  {"zero_side.zrb", false, 0},
        {"negative_skip.zrb", false, 1},    {"skip_past_end.zrb", false, 0},
        {"missing.zrb", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        FigureOptions figures;
        EXPECT_EQ(LoadBrushFile(BrushFixture(c.file), figures), c.ok);
        EXPECT_EQ(figures.GetCount(), c.figures);
        for (int i = 0; i < figures.GetCount(); ++i) {
            const FigureOption& f = *figures.GetFigure(i);
            EXPECT_EQ(f.kind, kBrushPlain);
            // One byte for each pixel, whatever count the fixture declares.
            EXPECT_EQ(f.values.size(), size_t(f.width) * size_t(f.height));
            // ASSERT rather than EXPECT, because the next lines dereference the thumbnail.
            ASSERT_TRUE(f.thumbnail);
            EXPECT_EQ(f.thumbnail->GetWidth(), 32);
            EXPECT_EQ(f.thumbnail->GetHeight(), 32);
        }
    }
}

TEST(BrushFileTest, AFigureTakesItsBytesAndAThumbnailOfThem)
{
    FigureOptions figures;
    ASSERT_TRUE(LoadBrushFile(BrushFixture("two_figures.zrb"), figures));
    const FigureOption& first = *figures.GetFigure(0);
    EXPECT_EQ(first.width, 3);
    EXPECT_EQ(first.height, 2);
    EXPECT_EQ(first.offsetX, -1);
    EXPECT_EQ(first.offsetY, 0);
    EXPECT_EQ(first.values, (std::vector<uint8_t>{0, 128, 255, 10, 20, 30}));
    // Dark where the figure paints, centred on white: (32 - 3) / 2, (32 - 2) / 2.
    const DibStream& thumb = *first.thumbnail;
    // The 3 x 2 figure starts at column 14 (29 / 2 truncated) and row 15 of the 32 x 32 thumbnail.
    // Pixel (15, 15) is therefore its column 1, row 0, with value 128, and (16, 16) its column 2,
    // row 1, with value 30. Each is stored inverted.
    EXPECT_EQ(thumb.GetRowPtr(15)[15], 255 - 128);
    EXPECT_EQ(thumb.GetRowPtr(16)[16], 255 - 30);
    EXPECT_EQ(thumb.GetRowPtr(0)[0], 255);
    // The second's count says 99; its one byte follows all the same.
    EXPECT_EQ(figures.GetFigure(1)->values, std::vector<uint8_t>{77});
}

TEST(BrushFileTest, ReadingAppendsToTheList)
{
    FigureOptions figures;
    ASSERT_TRUE(LoadBrushFile(BrushFixture("lower_case_header.zrb"), figures));
    ASSERT_TRUE(LoadBrushFile(BrushFixture("two_figures.zrb"), figures));
    // One figure from the first load and two from the second. Index 1 is then the 3 pixel wide
    // figure, which shows that new figures go behind the old ones.
    EXPECT_EQ(figures.GetCount(), 3);
    EXPECT_EQ(figures.GetFigure(1)->width, 3);
}

TEST(BrushFileTest, SaveThenLoadIsByteIdentical)
{
    FigureOptions figures;
    ASSERT_TRUE(LoadBrushFile(BrushFixture("two_figures.zrb"), figures));
    BrushOption* wide = figures.AddNew();
    wide->kind = kBrushPlain;
    wide->width = 40;
    wide->height = 7;
    wide->offsetX = -19;
    wide->offsetY = -3;
    // 40 x 7 = 280 bytes. As 13 is odd, i * 13 modulo 256 passes through every byte value within
    // the first 256 steps, so the data holds whatever a text reader might mistake for a line end
    // or a terminator.
    for (int i = 0; i < 280; ++i)
        wide->values.push_back(uint8_t(i * 13));  // CR, LF and NUL among them
    const auto dir = std::filesystem::temp_directory_path() / "zr_brush_file_test";
    // Succeeds as well when the folder is left over from a run that stopped at an ASSERT before
    // remove_all.
    std::filesystem::create_directories(dir);
    const auto first = dir / "first.zrb", second = dir / "second.zrb";
    ASSERT_TRUE(SaveBrushFile(first.wstring(), figures));
    FigureOptions reread;
    ASSERT_TRUE(LoadBrushFile(first.wstring(), reread));
    ASSERT_EQ(reread.GetCount(), 3);
    EXPECT_EQ(reread.GetFigure(2)->values, wide->values);
    EXPECT_EQ(reread.GetFigure(2)->offsetX, -19);
    ASSERT_TRUE(SaveBrushFile(second.wstring(), reread));
    // The second save comes from the reread list, so anything the load dropped or changed would
    // show up as a difference here.
    EXPECT_EQ(BrushFileBytes(first), BrushFileBytes(second));
    // 59 is the length of the expected text: 15 + 21 + 2 bytes of header and 21 for the figure
    // line, counting each CR LF as two. The [6] is the byte count of the 3 x 2 figure.
    EXPECT_EQ(BrushFileBytes(first).substr(0, 59),
              "Zorvane Brush\r\nFormat Text Ver 1.0\r\n\r\nFigure 3 2 -1 0 [6]\r\n");
    // A folder that does not exist cannot take the file.
    EXPECT_FALSE(SaveBrushFile((dir / "none" / "x.zrb").wstring(), figures));
    std::filesystem::remove_all(dir);
}

}  // namespace
