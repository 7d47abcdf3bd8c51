// The brush panel: the brush each page builds from its controls, and the
// figure list kept in the default brush file.
#include "paint/gui/form_brush.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <stdlib.h>

#include <QApplication>
#include <QImage>
#include <QTabWidget>

#include "ui/gui/max_button.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/max_track.h"
#include "ui/gui/vcl_panel.h"

namespace {

// A program folder whose Data holds a brush file as its default one: the
// two-figure fixture unless another is named.
struct BrushProgramFolder {
    std::filesystem::path root;

    // Each test has its own folder: ctest runs them side by side.
    explicit BrushProgramFolder(const std::filesystem::path& brushes = std::filesystem::path(ZR_FIXTURES) / "paint" /
                                                                       "two_figures.zrb")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zr_form_brush_XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            root = pattern;
        std::filesystem::create_directories(root / "Data");
        std::filesystem::copy_file(brushes, root / "Data" / "default.zrb",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    ~BrushProgramFolder() { std::filesystem::remove_all(root); }
};

TEST(FormBrushTest, ThePenPageBuildsTheChosenPen)
{
    TFormBrush form(nullptr, L"/nonexistent");
    EXPECT_EQ(form.figures.GetCount(), 0);
    EXPECT_EQ(form.GetMode(), kBrushModeStroke);
    ASSERT_NE(form.GetBrush(), nullptr);
    EXPECT_EQ(form.GetBrush()->width, 1);
    EXPECT_EQ(form.GetBrush()->values, std::vector<uint8_t>{255});
    EXPECT_FLOAT_EQ(form.GetInterval(), 1.0f);
    EXPECT_FLOAT_EQ(form.GetPower(), 1.0f);

    form.EditPenSize->FSetPosition(1.5);
    EXPECT_EQ(form.GetBrush()->width, 3);
    form.EditPower->FSetPosition(50);
    EXPECT_EQ(form.GetBrush()->values[4], 127);
    EXPECT_FALSE(form.GetRegenerateAfterStroke());

    form.BtnCrayon->SetDown(true);
    form.RebuildBrush();
    EXPECT_EQ(form.GetBrush()->kind, kBrushCrayon);
    EXPECT_EQ(form.GetBrush()->extra[size_t(1 * 16 + 1)], 128);
    EXPECT_TRUE(form.GetRegenerateAfterStroke());

    // A log track: position 1 is a radius of 10, and the edit moves it back.
    form.TrackPenSize->FSetPosition(1.0f);
    EXPECT_DOUBLE_EQ(form.EditPenSize->GetPosition(), 10.0);
    form.EditPenInterval->FSetPosition(100);
    EXPECT_FLOAT_EQ(form.TrackPenInterval->GetPosition(), 2.0f);
    EXPECT_FLOAT_EQ(form.GetInterval(), 100.0f);
}

TEST(FormBrushTest, PagesChooseTheModeAndTheBrush)
{
    BrushProgramFolder folder;
    TFormBrush form(nullptr, folder.root.wstring());
    ASSERT_EQ(form.figures.GetCount(), 2);

    form.PageBrush->setCurrentWidget(form.TabFigure);
    EXPECT_EQ(form.GetMode(), kBrushModeStroke);
    ASSERT_NE(form.GetBrush(), nullptr);
    EXPECT_EQ(form.GetBrush()->width, 3);
    EXPECT_EQ(form.GetBrush()->values, form.figures.GetItem(0)->values);
    EXPECT_FLOAT_EQ(form.GetInterval(), 3.0f);  // 100 % of the wider side
    EXPECT_TRUE(form.BtnFigureSave->isEnabled());
    EXPECT_FALSE(form.BtnFigureScrollRight->isEnabled());

    form.PaintFigureMouseDown(mbLeft, 40, 10);  // the second thumbnail
    EXPECT_EQ(form.figures.current, 1);
    EXPECT_EQ(form.GetBrush()->width, 1);
    form.PaintFigureMouseDown(mbLeft, 100, 10);  // no item there
    EXPECT_EQ(form.figures.current, 1);

    form.BtnFigureDeleteClick();
    form.BtnFigureDeleteClick();
    EXPECT_EQ(form.figures.GetCount(), 0);
    EXPECT_EQ(form.GetBrush(), nullptr);
    EXPECT_FLOAT_EQ(form.GetInterval(), 1.0f);
    EXPECT_FALSE(form.BtnFigureDelete->isEnabled());
    EXPECT_FALSE(form.BtnFigureSave->isEnabled());

    form.PageBrush->setCurrentWidget(form.TabPaint);
    EXPECT_EQ(form.GetMode(), kBrushModeFill);
    EXPECT_EQ(form.GetBrush(), nullptr);
    form.EditPaintRange->FSetPosition(37.8);
    EXPECT_EQ(form.GetPaintRange(), 38);  // the edit snaps to whole steps

    form.PageBrush->setCurrentWidget(form.TabTexture);
    EXPECT_TRUE(form.PanelOption->isHidden());
    EXPECT_EQ(form.GetBrush(), nullptr);  // no texture loaded
    EXPECT_FALSE(form.BtnTextureSave->isEnabled());
}

// A fresh install's figure page shows the brushes shipped in data/.
TEST(FormBrushTest, TheShippedBrushesShowAtStart)
{
    BrushProgramFolder folder(std::filesystem::path(ZR_SOURCE_DIR) / "data" / "default.zrb");
    TFormBrush form(nullptr, folder.root.wstring());
    ASSERT_GE(form.figures.GetCount(), 5);
    form.show();
    form.PageBrush->setCurrentWidget(form.TabFigure);
    QApplication::processEvents();
    ASSERT_NE(form.GetBrush(), nullptr);
    EXPECT_EQ(form.GetBrush()->width, form.figures.GetItem(0)->width);

    // Each of the five thumbnails shows its figure dark on white.
    const QImage shown = form.PaintFigure->grab().toImage();
    for (int slot = 0; slot < 5; ++slot) {
        int dark = 0;
        for (int y = 3; y < 30; ++y)
            for (int x = slot * 32 + 3; x < slot * 32 + 30; ++x)
                dark += qGray(shown.pixel(x, y)) < 128;
        EXPECT_GT(dark, 0) << "thumbnail " << slot;
    }
    for (int i = 0; i < form.figures.GetCount(); ++i) {
        const BrushOption* figure = form.figures.GetItem(i);
        EXPECT_EQ(figure->values.size(), size_t(figure->width) * size_t(figure->height)) << i;
        EXPECT_LE(std::max(figure->width, figure->height), 32) << i;
    }
}

TEST(FormBrushTest, TheFigureListSavesAndLoadsThroughTheForm)
{
    BrushProgramFolder folder;
    TFormBrush form(nullptr, folder.root.wstring());
    const std::wstring saved = (folder.root / "saved.zrb").wstring();
    ASSERT_TRUE(form.SaveBrushFile(saved));
    ASSERT_TRUE(form.LoadBrushFile(saved));
    ASSERT_EQ(form.figures.GetCount(), 4);
    EXPECT_EQ(form.figures.GetItem(2)->values, form.figures.GetItem(0)->values);
    EXPECT_FALSE(form.LoadBrushFile((folder.root / "none.zrb").wstring()));
}

}  // namespace
