/*
 * Tests the palette window by clicking its cells and reading pixels back from its paint box. What
 * a click does depends on the mode button that is down: Select copies an entry to the paint
 * window's colour form, Replace writes that form's colour and levels into the palette, Delete
 * removes an entry. A fake paint window supplies the colour form and the channel to show. Loading
 * and saving go through a modal file dialog, so the file is queued with ChooseFile before the
 * button is clicked.
 */
#include "ui/gui/form_color_palette.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include "tests/platform/fake_ui_services.h"
#include "tests/ui/gui/color_form_support.h"
#include "tests/ui/gui/widget_test_support.h"
#include "ui/gui/max_color_panel.h"
#include "ui/gui/vcl_paint_box.h"
#include "ui/gui/vcl_speed_button.h"

namespace fs = std::filesystem;

namespace {

// An entry is red, green, blue, alpha, bump; different values in each entry show a mixed-up
// channel or index.
const std::vector<PaletteEntry> kThree = {{255, 0, 0, 10, 20}, {0, 255, 0, 30, 40}, {0, 0, 255, 50, 60}};

struct FormColorPaletteTest : testing::Test {
    // No default palette in the fixture folder: the palette starts empty.
    ProgramFolderScope folder{L"" ZR_FIXTURES "/palette"};
    FakePaintWindow paint;
    // Comes last because its constructor reads the program folder and takes the paint window, so
    // both must exist first and outlive it.
    TFormColorPalette form{nullptr, paint};

    void ClickCell(int index)
    {
        // Sixteen cells to a row, 12 pixels apart, and 6 more to reach the middle: index 10 is
        // clicked at (126, 6), index 17 at (18, 18).
        QTest::mouseClick(form.PaintBoxPalette, Qt::LeftButton, {}, QPoint(index % 16 * 12 + 6, index / 16 * 12 + 6));
    }
    TColor CellColor(int index)
    {
        const QImage image = Grab(*form.PaintBoxPalette);
        return PixelAt(image, index % 16 * 12 + 6, index / 16 * 12 + 6);
    }
    // Chooses path in the file dialog that the next call opens.
    static void ChooseFile(const std::string& path)
    {
        // The path is copied, since the caller's string may be gone when the timer fires.
        QTimer::singleShot(0, [path] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->selectFile(QString::fromStdString(path));
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        });
    }
};

} // namespace

TEST_F(FormColorPaletteTest, StartsFromTheDefaultPaletteAndKeepsItsWidth)
{
    EXPECT_EQ(form.EntryCount(), 0);
    {
        // Set before the form is built, because the default palette is loaded during construction.
        ProgramFolderScope withDefault(L"" ZR_FIXTURES "/palette/program");
        FakePaintWindow otherPaint;
        TFormColorPalette withPalette(nullptr, otherPaint);
        EXPECT_EQ(withPalette.Entries, (std::vector<PaletteEntry>{{1, 2, 3, 4, 5}, {250, 251, 252, 253, 254}}));
    }
    // Equal limits fix the width, while the height may vary between its two.
    EXPECT_EQ(form.minimumWidth(), 208);
    EXPECT_EQ(form.maximumWidth(), 208);
    EXPECT_EQ(form.minimumHeight(), 53);
    EXPECT_EQ(form.maximumHeight(), 209);
    EXPECT_TRUE(form.BtnSelect->GetDown());
}

TEST_F(FormColorPaletteTest, CellsShowTheChannelOfThePaintWindow)
{
    form.Entries = kThree;
    const struct {
        MPalettePaintWindow::Channel channel;
        TColor first, third;
    } cases[] = {
        {MPalettePaintWindow::ChannelTexture, RGB(255, 0, 0), RGB(0, 0, 255)},
        {MPalettePaintWindow::ChannelAlpha, RGB(10, 10, 10), RGB(50, 50, 50)},
        {MPalettePaintWindow::ChannelBump, RGB(20, 20, 20), RGB(60, 60, 60)},
    };
    for (const auto& c : cases) {
        // The next Grab paints the box anew, so changing the channel needs no further call.
        paint.channel = c.channel;
        EXPECT_EQ(CellColor(0), c.first);
        EXPECT_EQ(CellColor(2), c.third);
        // Cells are 13 pixels wide and share their black border.
        const QImage image = Grab(*form.PaintBoxPalette);
        // With a step of 12, borders fall at x = 0, 12, 24 and 36; the right border of one cell is
        // the left border of the next.
        EXPECT_EQ(PixelAt(image, 12, 5), clBlack);
        EXPECT_EQ(PixelAt(image, 36, 5), clBlack);
    }
}

TEST_F(FormColorPaletteTest, SelectReplaceAndDeleteByCell)
{
    TFormColor& color = paint.formColor;
    form.Entries = kThree;

    // Select past the last entry, Delete past it: nothing changes.
    color.SetColorRGB(0x123456);
    ClickCell(7);
    EXPECT_EQ(color.GetColorRGB(), 0x123456u);
    QTest::mouseClick(form.BtnDelete, Qt::LeftButton);
    // The mode buttons exclude each other: pressing Delete releases Select.
    EXPECT_FALSE(form.BtnSelect->GetDown());
    // Cell 3 is the first one past the three entries, the edge of the range.
    ClickCell(3);
    EXPECT_EQ(form.Entries, kThree);

    // Select takes colour and levels.
    QTest::mouseClick(form.BtnSelect, Qt::LeftButton);
    ClickCell(1);
    EXPECT_EQ(color.GetColorRGB(), 0x00FF00u);
    EXPECT_EQ(color.ColorPanel->GetColor(), RGB(0, 255, 0));
    // Levels pass through an edit with two decimals: 30 / 255 is shown as 0.12, and 0.12 * 255 =
    // 30.6 rounds to 31.
    EXPECT_EQ(color.GetAlphaLevel(), 31);  // 30 shown as 0.12
    EXPECT_EQ(color.GetBumpLevel(), 41);   // 40 shown as 0.16

    // Replace on cell 10 of 3 entries: 11, the new ones before it white.
    QTest::mouseClick(form.BtnReplace, Qt::LeftButton);
    color.SetColorRGB(0x0000FF);
    // 128 survives the rounding: it is shown as 0.50, and 127.5 rounds up to 128 again.
    color.SetAlphaLevel(128);
    color.SetBumpLevel(0);
    ClickCell(10);
    ASSERT_EQ(form.EntryCount(), 11);
    for (int i = 3; i < 10; ++i)
        EXPECT_EQ(form.Entries[size_t(i)], (PaletteEntry{255, 255, 255, 255, 255})) << i;
    EXPECT_EQ(form.Entries[10], (PaletteEntry{0, 0, 255, 128, 0}));
    EXPECT_EQ(CellColor(10), RGB(0, 0, 255));

    QTest::mouseClick(form.BtnDelete, Qt::LeftButton);
    ClickCell(0);
    ASSERT_EQ(form.EntryCount(), 10);
    // The later entries move down by one, so the former second entry is now first.
    EXPECT_EQ(form.Entries[0], kThree[1]);
}

TEST_F(FormColorPaletteTest, ShowsTheFirst256EntriesAndSavesAll)
{
    for (int i = 0; i < 300; ++i)
        form.Entries.push_back({uint8_t(i), 0, 0, 255, 255});
    // The red value wraps at 256, but cell 255, the last one shown, still has 255.
    EXPECT_EQ(CellColor(255), RGB(255, 0, 0));
    // The process id keeps test runs at the same time from writing to one file.
    const fs::path file = fs::temp_directory_path() / ("zr_palette300_" + std::to_string(::getpid()) + ".zrp");
    ASSERT_TRUE(form.SavePalette(file.wstring()));
    std::vector<PaletteEntry> loaded;
    ASSERT_TRUE(LoadPaletteFile(file.wstring(), loaded));
    EXPECT_EQ(loaded.size(), 300u);
    fs::remove(file);
}

TEST_F(FormColorPaletteTest, LoadAndSaveFailuresShowTheirBoxes)
{
    FakeUiServices ui;
    form.Entries = kThree;
    ChooseFile(ZR_FIXTURES "/palette/bad_header.zrp");
    form.BtnLoad->click();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, L"パレットの読み込みに失敗しました");
    EXPECT_EQ(ui.boxes[0].caption, L"ファイルエラー");
    EXPECT_EQ(ui.boxes[0].icon, MBoxIcon::Warning);
    // A failed load leaves the old entries in place.
    EXPECT_EQ(form.Entries, kThree);

    ChooseFile(ZR_FIXTURES "/palette/two_blocks.zrp");
    form.BtnLoad->click();
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(form.EntryCount(), 3);
    // The old palette also had three entries, so the count alone would not prove that the file was
    // loaded.
    EXPECT_EQ(form.Entries[2], (PaletteEntry{11, 12, 13, 14, 15}));

    // The folder does not exist, which makes the write fail.
    const fs::path missing = fs::temp_directory_path() / "zr_no_such_folder" / "saved.zrp";
    ChooseFile(missing.string());
    form.BtnSave->click();
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[1].text, L"パレットの書き込みに失敗しました");
    EXPECT_EQ(ui.boxes[1].caption, L"ファイルエラー");
}
