/*
 * Exercises the landscape dialog with both sources of its map, the generated fractal and a loaded
 * picture. Each test reads the size captions and the map, then lets CreateLandscapeObject turn the
 * map and the edits into an object that the test owns.
 */
#include "operations/gui/dlg_landscape.h"

#include <gtest/gtest.h>

#include <memory>

#include <QImage>
#include <QTemporaryDir>

#include "model/object.h"
#include "tests/operations/gui/dialog_layout.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/text_panel.h"

namespace {

TEST(DlgLandscape, OpensWithAFractalAndBuildsFromTheEdits)
{
    TDlgLandscape dialog(nullptr);
    EXPECT_EQ(dialog.PanelBmpW->GetCaption(), L"256");
    EXPECT_EQ(dialog.PanelBmpH->GetCaption(), L"256");
    ASSERT_TRUE(dialog.GetMap().HasBits());
    // The row is copied out before the button is pressed, so the comparison does not depend on a
    // pointer into a map that is being replaced.
    std::vector<uint8_t> first(dialog.GetMap().GetRowPtr(100), dialog.GetMap().GetRowPtr(100) + 256);
    dialog.BtnFractalClick();
    std::vector<uint8_t> second(dialog.GetMap().GetRowPtr(100), dialog.GetMap().GetRowPtr(100) + 256);
    EXPECT_NE(first, second) << "each press continues the random sequence";

    // 3.5 becomes 4 segments, which with 2 the other way gives 5 * 3 = 15 vertices.
    dialog.EditSegU->SetPosition(3.5);  // rounds half away from zero
    dialog.EditSegV->SetPosition(2);
    // Height 0 flattens the random map, so the last vertex has a known y.
    dialog.EditHeight->SetPosition(0);
    std::unique_ptr<MObject> object(dialog.CreateLandscapeObject());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->CountVertex(), 5 * 3);
    EXPECT_EQ(object->liveFaceCount, 4 * 2);
    EXPECT_EQ(object->vertices[14].pos, (MPoint{200, 0, 200}));
    ExpectControlsInside(dialog, "dlg_landscape");
}

TEST(DlgLandscape, LoadedPictureBecomesGreyLevelsAndAFailedLoadBuildsNothing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("map.png");
    QImage picture(300, 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(path));

    TDlgLandscape dialog(nullptr);
    ASSERT_TRUE(dialog.LoadMap(path.toStdWString()));
    EXPECT_EQ(dialog.PanelBmpW->GetCaption(), L"300");
    EXPECT_EQ(dialog.PanelBmpH->GetCaption(), L"20");
    EXPECT_EQ(dialog.GetMap().GetBitCount(), 8);
    std::unique_ptr<MObject> object(dialog.CreateLandscapeObject());
    ASSERT_NE(object, nullptr);
    EXPECT_FLOAT_EQ(object->vertices[0].pos.y, 100.0f);

    EXPECT_FALSE(dialog.LoadMap(folder.filePath("missing.png").toStdWString()));
    // A failed load also drops the picture loaded before it.
    EXPECT_EQ(dialog.PanelBmpW->GetCaption(), L"");
    EXPECT_EQ(dialog.CreateLandscapeObject(), nullptr);
}

} // namespace
