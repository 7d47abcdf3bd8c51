// The Object menu's smoothing and reduction through the real main window:
// their dialogs answered as a user would, one undo level each.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/gui/form_main.h"
#include "model/document.h"
#include "model/object.h"
#include "model/undo_buffer.h"
#include "operations/gui/dlg_mesh_smooth.h"
#include "operations/gui/dlg_reduce_polygon.h"
#include "operations/primitive_creators.h"
#include "settings/settings_paths.h"
#include "tests/app/gui/menu_choice.h"
#include "tests/platform/fake_ui_services.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/vcl_button.h"

namespace fs = std::filesystem;

namespace {

// Starts each test with a box in object 0, stored in the current undo level, and runs one Object
// menu command on it. RunWithDialog queues the answer before choosing the menu item, because the
// modal dialog holds up the choice until it is closed. The tests then compare the mesh and the
// undo count, and undo once to get the box back.
class FormMainObjectOperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static std::atomic<int> counter{0};
        folder = fs::temp_directory_path() /
                 ("zorva_object_ops_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy(fs::path(ZR_SOURCE_DIR) / "data", folder / "Data", fs::copy_options::recursive);
        SetLanguageChoiceDialogFactory({});
        InitPathsAndLanguage((folder / "zorva").wstring());
        window = std::make_unique<TFormMain>(nullptr);
        window->resize(800, 600);
        window->show();
        window->SetBasicMode(false);
        QApplication::processEvents();
        MObject* object = Doc()->objects[0];
        BoxCreator box;
        // A failed ASSERT in SetUp keeps the test body from running, so the tests may rely on the
        // box's 8 vertices and 6 faces.
        ASSERT_TRUE(box.Build(object));
        Doc()->setCurrentObjectIndex(0);
        Doc()->UpdateCurrentUndo(false);
    }
    void TearDown() override
    {
        // The window is destroyed before the folder holding its data is removed.
        window.reset();
        fs::remove_all(folder);
    }
    MDocument* Doc() const { return window->GetCurrentDocument(); }

    // Chooses the menu item, answering its dialog of type Dialog with prepare
    // and OK once it is up.
    template <typename Dialog, typename Prepare>
    void RunWithDialog(const char* item, Prepare prepare)
    {
        bool answered = false;
        // The timer fires in the event loop the modal dialog runs, while ChooseMenuItem has yet to
        // return; queued any later, nothing would press OK.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            // A failed ASSERT leaves only this lambda, so answered stays false and the check at
            // the end of RunWithDialog fails as well.
            ASSERT_NE(dialog, nullptr);
            prepare(*dialog);
            QTest::mouseClick(dialog->OkBtn, Qt::LeftButton);
            answered = true;
        });
        ASSERT_TRUE(ChooseMenuItem(*window, item));
        // A timer that has not fired yet runs here, while the locals it holds by reference still
        // exist.
        QApplication::processEvents();
        EXPECT_TRUE(answered);
    }

    fs::path folder;
    FakeUiServices ui;
    std::unique_ptr<TFormMain> window;
};

TEST_F(FormMainObjectOperationsTest, SmoothingFromTheObjectMenuIsOneUndoLevel)
{
    const int levels = Doc()->undoBuffer->GetUndoCount();
    RunWithDialog<TDlgMeshSmooth>("MenuMeshSmooth", [](TDlgMeshSmooth& dialog) {
        EXPECT_EQ(dialog.GetDivision(), 4);
        // Two divisions cut each of the 6 quads into 4, which gives the 24 faces expected below.
        dialog.EditDivision->FSetPosition(2);
    });
    MObject* object = Doc()->objects[0];
    // 6 face centres, 12 edge midpoints and the 8 corners of the box make 26 vertices.
    EXPECT_EQ(object->CountVertex(), 6 + 12 + 8);
    EXPECT_EQ(object->liveFaceCount, 24);
    EXPECT_EQ(Doc()->undoBuffer->GetUndoCount(), levels + 1);
    ASSERT_TRUE(ChooseMenuItem(*window, "MenuUndo"));
    EXPECT_EQ(Doc()->objects[0]->liveFaceCount, 6);
}

TEST_F(FormMainObjectOperationsTest, ReductionFromTheObjectMenuIsOneUndoLevel)
{
    const int levels = Doc()->undoBuffer->GetUndoCount();
    RunWithDialog<TDlgReducePolygon>("MenuReducePolygon", [](TDlgReducePolygon& dialog) {
        // The box has 8 vertices, so the dialog must open at 7; the 6 set next is therefore a real
        // change and not the default.
        EXPECT_EQ(dialog.GetCount(), 7) << "the range ends one below the count";
        dialog.EditCount->FSetPosition(6);
    });
    MObject* object = Doc()->objects[0];
    EXPECT_EQ(object->CountVertex(), 6);
    EXPECT_EQ(object->CountFace(1 << 3), 0);
    EXPECT_EQ(Doc()->undoBuffer->GetUndoCount(), levels + 1);
    // The reduction must finish without putting up a message box.
    EXPECT_TRUE(ui.boxes.empty());
    ASSERT_TRUE(ChooseMenuItem(*window, "MenuUndo"));
    EXPECT_EQ(Doc()->objects[0]->CountVertex(), 8);
}

} // namespace
