// Background pictures in the real main window: the background-image tool's
// "Load" box and a corner drag in a pane, and the background-image dialog
// from the view menu and from a right press on a pane's image button.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/gui/form_main.h"
#include "image/image_library_adapter.h"
#include "model/back_image.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "paint/command_back_image_process.h"
#include "paint/gui/dlg_set_bk_image.h"
#include "tests/app/gui/menu_choice.h"
#include "tests/app/gui/program_folder.h"
#include "tests/platform/fake_ui_services.h"
#include "ui/gui/max_button.h"

namespace fs = std::filesystem;

namespace {

// ZR_FIXTURES has to expand to a string literal, since the compiler joins it with the path that
// follows.
const std::wstring kBackImageFixture = ZR_FIXTURES L"/paint/back_image_8x4.ppm";

class FormMainBackImage : public ::testing::Test {
protected:
    // The image library and the program folder are set up before the window is built. The window
    // then gets a fixed size, is shown and made active, and the pending events are run so that the
    // tests meet a laid-out window.
    void SetUp() override
    {
        InstallImageLibrary();
        folder = MakeProgramFolder("back_image");
        window = std::make_unique<TFormMain>(nullptr);
        window->resize(900, 700);
        window->SetBasicMode(false);
        window->show();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The tool comes from a free function and does not belong to the fixture, so the file
        // chooser that a test installed is taken out here.
        GetCommandBackImageProcess()->openDialog.Install({});
        // The window goes before the folder it was started with is deleted.
        window.reset();
        fs::remove_all(folder);
    }
    MDocument* Document() const { return window->GetCurrentDocument(); }
    QWidget* Pane() const { return window->panes[0].clientPanel; }
    // Projects a point of the first scene's plane to whole pixels. The tests use the result as a
    // mouse position in Pane(), so scene 0 and pane 0 must belong together.
    QPoint PixelOf(float x, float y) const
    {
        const float plane[2] = {x, y};
        int pixel[2];
        Document()->scenes[0]->Plane2DToScreen(plane, nullptr, pixel);
        return QPoint(pixel[0], pixel[1]);
    }
    // Runs at the next turn of the event loop on the modal background-image
    // dialog, then presses its button.
    void OnDialog(std::function<void(TDlgSetBkImage&)> edit, bool ok)
    {
        QTimer::singleShot(0, [edit, ok, this] {
            auto* dialog = qobject_cast<TDlgSetBkImage*>(QApplication::activeModalWidget());
            // Stored before the early return, so a test can tell a missing dialog from one that
            // was answered.
            dialogSeen = dialog != nullptr;
            if (!dialog)
                return;
            edit(*dialog);
            QTest::mouseClick(ok ? dialog->OkBtn : dialog->BtnCancel, Qt::LeftButton);
        });
    }

    fs::path folder;
    FakeUiServices ui;
    std::unique_ptr<TFormMain> window;
    bool dialogSeen = false;
};

TEST_F(FormMainBackImage, LoadPutsThePictureIntoThePanesViewAndACornerDragResizesIt)
{
    QAbstractButton* button = window->FindButton("BtnComBackImage");
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    CommandBackImageProcess* tool = GetCommandBackImageProcess();
    ASSERT_EQ(window->GetCurrentTool(), tool);
    ASSERT_NE(Document()->findTemp("TempBkImgWindow"), nullptr);
    // Answers the tool's request for a file with the fixture path, so no file dialog waits for a
    // user.
    tool->openDialog.Install([](const std::wstring&) { return std::optional<std::wstring>(kBackImageFixture); });

    QTest::mouseClick(Pane(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 15));
    MScene* scene = Document()->scenes[0];
    ASSERT_EQ(scene->backImages.GetCount(), 1);
    MBackImage* image = scene->backImages[0];
    EXPECT_EQ(image->imageFile, kBackImageFixture);
    EXPECT_EQ(image->imageWidth, 8);
    EXPECT_EQ(image->imageHeight, 4);
    // The document has changed: closing asks to save the picture.
    EXPECT_TRUE(window->IsDocumentModified());
    // Only the view of the clicked pane gets the picture; views 1 to 3 must stay empty.
    for (int view = 1; view < 4; ++view)
        EXPECT_EQ(Document()->scenes[view]->backImages.GetCount(), 0) << view;

    // The (x1, y1) corner, 40 pixels right and 30 up; the opposite corner
    // stays. The picture must be larger than the pick distance on screen.
    const MBoundingBox2 start = image->placement;
    const QPoint corner = PixelOf(start.max.x, start.max.y);
    ASSERT_GT(corner.x() - PixelOf(start.min.x, start.min.y).x(), 10);
    // A move without a button is enough for the tool to find the corner and mark it with the
    // Highlight object, before the drag begins.
    QTest::mouseMove(Pane(), corner);
    QApplication::processEvents();
    const MObject* highlight = Document()->findTemp("Highlight");
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(highlight->vertexSlots, 1);
    EXPECT_EQ(tool->hoveredCorner, 2);
    // Screen y grows downwards, so -30 is up.
    const QPoint target = corner + QPoint(40, -30);
    QTest::mousePress(Pane(), Qt::LeftButton, Qt::NoModifier, corner);
    // The steps end at (40, -32), two pixels above the target, and the next move comes back to
    // (40, -30). The result must therefore follow the last mouse position, not the furthest one.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(Pane(), corner + QPoint(10 * step, -8 * step));
    QTest::mouseMove(Pane(), target);
    QTest::mouseRelease(Pane(), Qt::LeftButton, Qt::NoModifier, target);
    EXPECT_EQ(image->placement.min.x, start.min.x);
    EXPECT_EQ(image->placement.min.y, start.min.y);
    const QPoint reached = PixelOf(image->placement.max.x, image->placement.max.y);
    // One pixel of slack, as the placement is in plane units and is rounded to whole pixels on the
    // way back.
    EXPECT_NEAR(reached.x(), target.x(), 1);
    EXPECT_NEAR(reached.y(), target.y(), 1);
}

TEST_F(FormMainBackImage, TheDialogComesFromTheViewMenuAndFromTheImageButtonsRightPress)
{
    QAction* menu = window->FindAction("MenuSetBkImage");
    ASSERT_TRUE(menu->isEnabled());
    // Queued before the menu item is chosen. The file text at index 0 ends up as the picture of
    // scene 0.
    OnDialog([](TDlgSetBkImage& dialog) { dialog.SetFileText(0, kBackImageFixture); }, true);
    ASSERT_TRUE(ChooseMenuItem(*window, *menu));
    EXPECT_TRUE(dialogSeen);
    ASSERT_EQ(Document()->scenes[0]->backImages.GetCount(), 1);
    EXPECT_EQ(Document()->scenes[0]->backImages[0]->imageFile, kBackImageFixture);
    EXPECT_TRUE(window->IsDocumentModified());

    // A right press on the second pane's image button; Cancel keeps it all.
    dialogSeen = false;
    // Filled by the lambda through a reference, so it has to live until the dialog has been
    // closed.
    std::wstring shown;
    // The edit first notes the file that the dialog opened with and then empties the field. As
    // Cancel follows, the emptied field must not remove the picture.
    OnDialog([&shown](TDlgSetBkImage& dialog) { shown = dialog.GetFileText(0); dialog.SetFileText(0, L""); },
             false);
    // Pressed on the second pane, yet index 0 of the dialog still shows the first view's file.
    QTest::mousePress(window->panes[1].buttons[5], Qt::RightButton);
    QTest::mouseRelease(window->panes[1].buttons[5], Qt::RightButton);
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(shown, kBackImageFixture);
    EXPECT_EQ(Document()->scenes[0]->backImages.GetCount(), 1);
}

} // namespace
