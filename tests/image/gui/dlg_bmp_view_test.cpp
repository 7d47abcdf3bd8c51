/*
 * Loads BMP files into a TDlgBmpView and reads back what the dialog then shows: the size captions,
 * the error labels, the title and the two scroll bars. The fixture writes the pictures into a
 * temporary folder, and made-up mouse events sent to the paint panel drive the dragging. One
 * dialog takes several files in turn, so each load also has to clear what the previous one left
 * behind.
 */
#include "image/gui/dlg_bmp_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <cstdio>
#include <filesystem>
#include <string>

#include "image/dib_stream.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_label.h"

namespace fs = std::filesystem;

namespace {

// The process id in the folder name keeps test programs that run at the same time apart, and
// TearDown removes the folder after each test.
class DlgBmpViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("zr_bmpview_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Writes a top-down 24-bit picture and returns its path; a name used again replaces the
    // earlier file. The checks inside are EXPECTs because ASSERT cannot be used in a function that
    // returns a value.
    std::wstring SavePicture(const char* name, int width, int height)
    {
        DibStream picture;
        EXPECT_TRUE(picture.Create(width, -height, 24));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width * 3; ++x)
                picture.GetRowPtr(y)[x] = uint8_t((x / 3 + y) * 7);
        const std::wstring path = (folder / name).wstring();
        EXPECT_TRUE(picture.SaveBmpFileW(path.c_str()));
        return path;
    }

    static void Mouse(QWidget* widget, QEvent::Type type, int x, int y, Qt::MouseButtons buttons)
    {
        // A Qt move event names no button of its own, only those held down, while press and
        // release name the left one. sendEvent delivers at once, so the result can be checked on
        // the next line.
        QMouseEvent event(type, QPointF(x, y), widget->mapToGlobal(QPointF(x, y)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    fs::path folder;
};

TEST_F(DlgBmpViewTest, APictureShowsItsNumbersAndADamagedFileBothErrorLabels)
{
    TDlgBmpView dialog(nullptr);
    const std::wstring good = SavePicture("small.bmp", 30, 20);
    dialog.LoadImageFile(good);
    EXPECT_EQ(dialog.PanelWidth->GetCaption(), L"30");
    EXPECT_EQ(dialog.PanelHeight->GetCaption(), L"20");
    EXPECT_EQ(dialog.PanelBpp->GetCaption(), L"24");
    // The dialog is not shown in this test, so isVisible would be false for any label; isVisibleTo
    // tells whether the label would appear along with the dialog.
    EXPECT_FALSE(dialog.LabelError1->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.windowTitle().toStdWString(), good);

    const std::wstring bad = (folder / "bad.bmp").wstring();
    FILE* f = std::fopen((folder / "bad.bmp").c_str(), "wb");
    // The signature is right, but nine bytes are fewer than the 14 of a BMP file header.
    std::fputs("BM broken", f);
    std::fclose(f);
    dialog.LoadImageFile(bad);
    EXPECT_EQ(dialog.PanelWidth->GetCaption(), L"");
    EXPECT_EQ(dialog.PanelBpp->GetCaption(), L"");
    EXPECT_TRUE(dialog.LabelError1->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.LabelError2->isVisibleTo(&dialog));
    // The title names the file even when it could not be read.
    EXPECT_EQ(dialog.windowTitle().toStdWString(), bad);
}

TEST_F(DlgBmpViewTest, ScrollBarsAndDragging)
{
    TDlgBmpView dialog(nullptr);
    dialog.show();
    TPaintPanel* panel = dialog.PanelBitmap;
    struct Case {
        int width, height;
        bool horz, vert;
    };
    // The three pictures fit the panel, exceed it both ways, and exceed it in width only. The last
    // one follows a scrolled picture, so its bars must have gone back to the start.
    for (const Case& c : {Case{30, 20, false, false}, Case{900, 700, true, true}, Case{900, 10, true, false}}) {
        dialog.LoadImageFile(SavePicture("picture.bmp", c.width, c.height));
        TMaxControlScrollBar* horz = panel->GetHorzScrollBar();
        TMaxControlScrollBar* vert = panel->GetVertScrollBar();
        // A bar in use spans the picture in pixels with the panel's client size as its page; a bar
        // without use has maximum 0 and page 1.
        EXPECT_EQ(horz->GetMax(), c.horz ? c.width : 0) << c.width;
        EXPECT_EQ(horz->GetPage(), c.horz ? unsigned(panel->ClientWidth()) : 1u) << c.width;
        EXPECT_EQ(vert->GetMax(), c.vert ? c.height : 0) << c.height;
        EXPECT_EQ(vert->GetPage(), c.vert ? unsigned(panel->ClientHeight()) : 1u) << c.height;
        EXPECT_EQ(horz->GetPosition(), 0);

        // The picture follows the mouse: dragging left and up scrolls right
        // and down, as far as the bars allow.
        Mouse(panel, QEvent::MouseButtonPress, 100, 100, Qt::LeftButton);
        // From (100, 100) to (90, 95) the mouse goes 10 left and 5 up, so the positions become 10
        // and 5; a bar with nothing to scroll stays at 0.
        Mouse(panel, QEvent::MouseMove, 90, 95, Qt::LeftButton);
        Mouse(panel, QEvent::MouseButtonRelease, 90, 95, Qt::NoButton);
        EXPECT_EQ(horz->GetPosition(), c.horz ? 10 : 0) << c.width;
        EXPECT_EQ(vert->GetPosition(), c.vert ? 5 : 0) << c.height;
        Mouse(panel, QEvent::MouseMove, 50, 50, Qt::NoButton);
        EXPECT_EQ(horz->GetPosition(), c.horz ? 10 : 0) << "no button, no drag";
    }
}

} // namespace
