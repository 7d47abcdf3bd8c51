/*
 * Drives the primitive dialog through its pages and checks the face count, the change callback,
 * the object it builds and the picture it shows. A change made in a control refreshes the count
 * and then calls back, while a change made through the dialog's Set methods stays silent. The
 * picture is looked for under the global gProgramFolder, which the last test redirects.
 */
#include "operations/gui/dlg_primitive.h"

#include <gtest/gtest.h>

#include <memory>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>

#include "model/object.h"
#include "operations/primitive_creators.h"
#include "settings/settings_paths.h"
#include "tests/operations/gui/dialog_layout.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/text_panel.h"

namespace {

TEST(DlgPrimitive, NinePagesWithGlyphsAndTheirFaceCounts)
{
    TDlgPrimitive dialog(nullptr);
    EXPECT_TRUE(dialog.windowFlags() & Qt::Tool);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_EQ(dialog.PageType->count(), 9);
    // The bound is inclusive, so ten glyphs are asked for although there are nine pages.
    for (int i = 0; i <= 9; ++i)
        EXPECT_EQ(dialog.Glyph(i).size(), QSize(24, 24));
    EXPECT_EQ(dialog.GetPrimitiveType(), 0);
    EXPECT_EQ(dialog.PanelFace->GetCaption(), L"1");
    dialog.SetPrimitiveType(7);
    EXPECT_EQ(dialog.PageType->currentIndex(), 7);
    EXPECT_EQ(dialog.PanelFace->GetCaption(), L"182");
    dialog.SetPrimitiveType(2);
    dialog.CheckSphereQuad->click();
    EXPECT_EQ(dialog.PanelFace->GetCaption(), L"384") << "what the all-quads sphere builds";
    ExpectControlsInside(dialog, "dlg_primitive");
    // Controls on a page that is not current are not visible and the layout check skips them, so a
    // page has to be chosen before it is checked.
    for (int type : {1, 7, 8}) {
        dialog.SetPrimitiveType(type);
        ExpectControlsInside(dialog, ("dlg_primitive_" + std::to_string(type)).c_str());
    }
}

TEST(DlgPrimitive, UsersChangesNotifyAfterTheCountAndTheCubeLock)
{
    TDlgPrimitive dialog(nullptr);
    std::vector<std::wstring> seen;
    // The caption is stored at the moment of the call, which is what shows the order of count and
    // callback.
    dialog.SetChangeCallback([&seen](TDlgPrimitive* d) { seen.push_back(d->PanelFace->GetCaption()); }, nullptr);
    dialog.SetPrimitiveType(1);
    EXPECT_TRUE(seen.empty()) << "a page chosen by program";
    dialog.Edit(BoxSegX)->FSetPosition(3);
    ASSERT_EQ(seen.size(), 1u);
    // Three segments along X and one along the others: 2 * (3 + 3 + 1) = 14 faces.
    EXPECT_EQ(seen.back(), L"14") << "the count is shown before the tool hears of it";

    dialog.CheckBoxCube->click();
    EXPECT_EQ(seen.size(), 1u) << "ticking the lock changes nothing";
    // The lock copies 50 to the other two sizes, yet the three changed edits cause a single
    // notification.
    dialog.Edit(BoxSizeY)->FSetPosition(50);
    EXPECT_EQ(dialog.Edit(BoxSizeX)->GetPosition(), 50);
    EXPECT_EQ(dialog.Edit(BoxSizeZ)->GetPosition(), 50);
    EXPECT_EQ(seen.size(), 2u);

    dialog.PageType->setCurrentIndex(4);  // as a click on the tab does
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(dialog.GetPrimitiveType(), 4);
    dialog.SetPrimitiveSize({50, 50, 50});
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_NEAR(dialog.Edit(TorusRangeOut)->GetPosition(), 50, 0.05);
}

TEST(DlgPrimitive, CreatesTheActivePagesShapeOrNothingForRefusedParameters)
{
    TDlgPrimitive dialog(nullptr);
    dialog.SetPrimitiveType(1);
    std::unique_ptr<MObject> box(dialog.CreatePrimitive({10, 0, 0}, -1));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->liveFaceCount, 6);
    dialog.SetPrimitiveType(4);
    // An inner range this large is refused: the count drops to 0 and CreatePrimitive returns null,
    // which callers have to expect.
    dialog.Edit(TorusRangeIn)->FSetPosition(100);
    EXPECT_EQ(dialog.PanelFace->GetCaption(), L"0");
    EXPECT_EQ(dialog.CreatePrimitive({0, 0, 0}, 4), nullptr);

    // The creator is changed directly, so the edits of its page are stale until
    // SetControlsFromCreator copies the values over.
    GetPrimitiveCreator(3)->SegX = 12;
    dialog.SetControlsFromCreator(3);
    EXPECT_EQ(dialog.Edit(CylinderSegU)->GetPosition(), 12);
}

// The share of pixels of the picture panel's inside that are not the
// window's background.
double DrawnShare(TDlgPrimitive& dialog)
{
    const QImage image = dialog.PanelImage->grab().toImage();
    // The background is sampled near the top edge, and the loops leave out 4 pixels on each side
    // so that a border is not counted as drawing. The panel must be larger than 8 pixels both
    // ways, or there is nothing to divide by.
    const QRgb background = image.pixel(image.width() / 2, 1);
    int drawn = 0, all = 0;
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = 4; x < image.width() - 4; ++x, ++all)
            drawn += image.pixel(x, y) != background;
    return double(drawn) / all;
}

TEST(DlgPrimitive, PictureComesFromTheStripAndIsMissedQuietly)
{
    const std::wstring folder = gProgramFolder;
    QTemporaryDir program;
    gProgramFolder = program.path().toStdWString();
    {
        // The program folder is an empty temporary one here, so no strip can be found and the
        // panel has to stay plain.
        TDlgPrimitive missing(nullptr);
        missing.show();
        EXPECT_EQ(DrawnShare(missing), 0.0);
    }
    // QFile::copy does not create folders, so this one must exist first.
    ASSERT_TRUE(QDir(program.path()).mkdir("Data"));
    ASSERT_TRUE(QFile::copy(ZR_SOURCE_DIR "/data/primitive.png", program.filePath("Data/primitive.png")));
    TDlgPrimitive dialog(nullptr);
    dialog.show();
    for (int type = 0; type < 9; ++type) {
        dialog.SetPrimitiveType(type);
        EXPECT_GT(DrawnShare(dialog), 0.1) << type;
    }
    ExpectControlsInside(dialog, "dlg_primitive_picture");
    gProgramFolder = folder;
}

} // namespace
