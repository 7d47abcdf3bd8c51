// The view menu's dialogs through the real main window: what each leaves in
// the document, the scene and the settings with either button.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "app/gui/dlg_grid.h"
#include "app/gui/dlg_set_view.h"
#include "app/gui/form_main.h"
#include "model/document.h"
#include "model/scene.h"
#include "model/undo_buffer.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "tests/app/gui/menu_choice.h"
#include "tests/platform/fake_ui_services.h"
#include "ui/gui/dlg_doc_info.h"
#include "ui/gui/max_button.h"
#include "ui/gui/max_group_box.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_button.h"

namespace fs = std::filesystem;

namespace {

// Opens dialogs from the real main window and compares the document, scene and buttons before and
// after. Run is the centre: it queues a handler, chooses the menu item or panel button, and the
// handler then works the modal dialog from inside the dialog's own event loop. Each test sets or
// records a starting state, passes Run the clicks to make, and checks the outcome once the dialog
// has closed. SetUp gives every test a fresh window over its own copy of the data folder, so
// changed lights and cameras do not carry over.
class FormMainViewDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static std::atomic<int> counter{0};
        folder = fs::temp_directory_path() /
                 ("zorva_view_dialogs_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy(fs::path(ZR_SOURCE_DIR) / "data", folder / "Data", fs::copy_options::recursive);
        SetLanguageChoiceDialogFactory({});
        InitPathsAndLanguage((folder / "zorva").wstring());
        window = std::make_unique<TFormMain>(nullptr);
        window->SetBasicMode(false);
        window->resize(800, 600);
        window->show();
        // Lets the pending show events run, so that the menu bar and the command panel are laid
        // out before the first click.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        window.reset();
        fs::remove_all(folder);
    }

    // Chooses the item, or clicks the command panel's button, with `keys`
    // held and its dialog of type D handled by act; false when no such
    // dialog came up.
    template <class D>
    bool Run(const char* item, const std::function<void(D&)>& act, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        bool handled = false;
        // Queued before the choice because the choice does not return while the dialog is open;
        // the timer fires in the dialog's loop. `act` therefore has to close the dialog, or Run
        // would never get past the click.
        QTimer::singleShot(0, window.get(), [&] {
            if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
                act(*dialog);
                handled = true;
            }
        });
        // Menu items and panel buttons share the one name parameter: a name that FindAction does
        // not know is taken as a button's.
        if (window->FindAction(item))
            EXPECT_TRUE(ChooseMenuItem(*window, item, keys));
        else
            QTest::mouseClick(window->FindButton(item), Qt::LeftButton, keys);
        return handled;
    }

    MScene* Perspective() { return window->GetCurrentDocument()->scenes[0]; }

    fs::path folder;
    FakeUiServices ui;
    std::unique_ptr<TFormMain> window;
};

TEST_F(FormMainViewDialogsTest, TheDocumentDialogRecordsItsUndoStepEvenWhenCancelled)
{
    MDocument* doc = window->GetCurrentDocument();
    const int before = doc->undoBuffer->GetUndoCount();
    ASSERT_TRUE(
        Run<TDlgDocInfo>("MenuDocInfo", [](TDlgDocInfo& d) { QTest::mouseClick(d.BtnCancel, Qt::LeftButton); }));
    // An ASSERT, since the next line reads the current undo step and needs one to be there.
    ASSERT_EQ(doc->undoBuffer->GetUndoCount(), before + 1);
    EXPECT_EQ(doc->undoBuffer->GetCurrent()->name, L"Document information");
    EXPECT_TRUE(window->FindAction("MenuUndo")->isEnabled());
}

TEST_F(FormMainViewDialogsTest, TheDocumentButtonOpensTheDialogWhosePlusAddsALight)
{
    MDocument* doc = window->GetCurrentDocument();
    // The counts below build on this one light: the dialog's plus makes 2, the command panel's
    // plus makes 3.
    ASSERT_EQ(doc->lightCount, 1);
    TMaxButton* button = window->FindButton("BtnDocInfo");
    EXPECT_EQ(button->parentWidget(), static_cast<QWidget*>(window->GroupView));
    EXPECT_EQ(button->GetCaption(), L"文書設定");
    ASSERT_TRUE(Run<TDlgDocInfo>("BtnDocInfo", [](TDlgDocInfo& d) {
        QTest::mouseClick(d.BtnLightAdd, Qt::LeftButton);
        EXPECT_EQ(d.GetLightCount(), 2);
        EXPECT_EQ(d.PanelLightNum->GetCaption(), L"2");
        QTest::mouseClick(d.OkBtn, Qt::LeftButton);
    }));
    EXPECT_EQ(doc->lightCount, 2);
    EXPECT_EQ(doc->undoBuffer->GetCurrent()->name, L"Document information");
    EXPECT_TRUE(window->FindButton("BtnLightDelete")->isEnabled());
    // The command panel's own plus adds the third and shows it.
    QTest::mouseClick(window->FindButton("BtnLightAdd"), Qt::LeftButton);
    EXPECT_EQ(doc->lightCount, 3);
    // currentLight counts from 0 and the panel's number from 1, so the third light is index 2 and
    // shown as 3. At three lights the plus button is disabled.
    EXPECT_EQ(window->currentLight, 2);
    EXPECT_FALSE(window->FindButton("BtnLightAdd")->isEnabled());
    EXPECT_EQ(window->findChild<TTextPanel*>("PanelLightNum")->GetCaption(), L"3");
}

TEST_F(FormMainViewDialogsTest, TheLightShownIsClampedWhenTheDialogLowersTheCount)
{
    MDocument* doc = window->GetCurrentDocument();
    // These fields are set directly, past the buttons' own handlers, so UpdateLightButtons has to
    // be called to bring the buttons into line.
    doc->lightCount = 3;
    window->currentLight = 2;
    window->UpdateLightButtons();
    ASSERT_TRUE(Run<TDlgDocInfo>("MenuDocInfo", [](TDlgDocInfo& d) {
        // Two clicks take the count from 3 to 1. Index 2 then points past the end, and the window
        // has to fall back to index 0.
        QTest::mouseClick(d.BtnLightDelete, Qt::LeftButton);
        QTest::mouseClick(d.BtnLightDelete, Qt::LeftButton);
        QTest::mouseClick(d.OkBtn, Qt::LeftButton);
    }));
    EXPECT_EQ(doc->lightCount, 1);
    EXPECT_EQ(window->currentLight, 0);
    EXPECT_FALSE(window->FindButton("BtnLightNext")->isEnabled());
}

TEST_F(FormMainViewDialogsTest, CancelPutsTheCameraBackExactlyAndOkTakesTheDialogsValues)
{
    MScene* scene = Perspective();
    scene->SetAngle(0.25f, -0.5f, 0.125f);
    scene->SetZoom(3.0f);
    scene->SetCameraDistance(2500.0f);
    // Read back from the scene instead of repeating the arguments, so the comparison holds for
    // whatever the setters stored.
    const float head = scene->head, pitch = scene->pitch, bank = scene->bank;
    const float zoom = scene->zoom, distance = scene->GetCameraDistance();
    ASSERT_TRUE(Run<TDlgSetView>("MenuSetView", [&](TDlgSetView& d) {
        d.EditHead->FSetPosition(45);
        d.EditZoom->FSetPosition(0.9);
        d.EditFOV->FSetPosition(90);
        // The dialog shows its values on the scene at once.
        EXPECT_NE(scene->head, head);
        QTest::mouseClick(d.BtnCancel, Qt::LeftButton);
    }));
    // Compared for exact equality on purpose: a camera restored by converting the dialog's degrees
    // back to radians could differ in the last bits.
    EXPECT_EQ(scene->head, head);
    EXPECT_EQ(scene->pitch, pitch);
    EXPECT_EQ(scene->bank, bank);
    EXPECT_EQ(scene->zoom, zoom);
    EXPECT_EQ(scene->GetCameraDistance(), distance);

    ASSERT_TRUE(Run<TDlgSetView>("MenuSetView", [&](TDlgSetView& d) {
        QTest::mouseClick(d.RadioZoom, Qt::LeftButton);
        d.EditHead->FSetPosition(90);
        d.EditZoomDigit->FSetPosition(1);
        // The digit is a power of ten: 0.8 with digit 1 gives 0.8 x 10 = 8.0, the zoom expected
        // below.
        d.EditZoom->FSetPosition(0.8);
        QTest::mouseClick(d.OkBtn, Qt::LeftButton);
    }));
    // The dialog takes degrees and the scene keeps radians, so 90 becomes half of pi, within a
    // small rounding tolerance.
    EXPECT_NEAR(scene->head, 3.14159265f / 2, 1e-5f);
    EXPECT_FLOAT_EQ(scene->zoom, 8.0f);
    EXPECT_EQ(window->panes[0].label->GetCaption(), L"Pers");
}

TEST_F(FormMainViewDialogsTest, ResetButtonAndShiftResetTheViews)
{
    MScene* scene = Perspective();
    scene->SetAngle(1.0f, 0.5f, 0.0f);
    // The reset button also closes the dialog; nothing else in this handler does, and Run returns
    // only after that.
    ASSERT_TRUE(Run<TDlgSetView>("MenuSetView", [](TDlgSetView& d) { QTest::mouseClick(d.BtnInit, Qt::LeftButton); }));
    // A new scene on the same document supplies the expected angles, so the test holds no copy of
    // the default view.
    MScene fresh(window->GetCurrentDocument());
    fresh.ResetView();
    EXPECT_EQ(scene->head, fresh.head);
    EXPECT_EQ(scene->pitch, fresh.pitch);

    // With Shift held (the window system's key state) no dialog comes up.
    scene->SetAngle(1.0f, 0.5f, 0.0f);
    QTest::keyPress(window->windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::processEvents();
    // Checks the precondition first: if the platform had not registered the key, the dialog would
    // open and the failure would point at the wrong place.
    ASSERT_EQ(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier, Qt::ShiftModifier);
    const bool opened = Run<TDlgSetView>(
        "MenuSetView", [](TDlgSetView& d) { QTest::mouseClick(d.BtnCancel, Qt::LeftButton); }, Qt::ShiftModifier);
    // Released before the expectations, so that a held Shift does not reach the tests that follow.
    QTest::keyRelease(window->windowHandle(), Qt::Key_Shift, Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_EQ(scene->head, fresh.head);
}

TEST_F(FormMainViewDialogsTest, ARightPressOnTheGridButtonOpensTheGridDialog)
{
    bool opened = false;
    // Sets its own timer because Run clicks with the left button only.
    QTimer::singleShot(0, window.get(), [&] {
        if (auto* dialog = qobject_cast<TDlgGrid*>(QApplication::activeModalWidget())) {
            opened = true;
            QTest::mouseClick(dialog->BtnCancel, Qt::LeftButton);
        }
    });
    TMaxButton* grid = window->FindButton("BtnEditGrid");
    const bool snap = grid->GetDown();
    QTest::mouseClick(grid, Qt::RightButton);
    EXPECT_TRUE(opened);
    // The right press must open the dialog without toggling the button as a left click would.
    EXPECT_EQ(grid->GetDown(), snap);
}

} // namespace
