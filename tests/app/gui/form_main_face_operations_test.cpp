// Delete and mirror through the real main window's menus: each one undo
// level, undone as one.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include <QAction>
#include <QApplication>

#include "app/gui/form_main.h"
#include "model/document.h"
#include "model/object.h"
#include "model/undo_buffer.h"
#include "operations/operation_dialogs.h"
#include "tests/app/gui/menu_choice.h"
#include "tests/app/gui/program_folder.h"
#include "tests/platform/fake_ui_services.h"

namespace fs = std::filesystem;

namespace {

// Builds a two-triangle document in a live main window, fires menu items by name and reads face,
// vertex and undo counts to prove that an operation costs one undo level. SetUp lays down the
// geometry, the selection, the undo state to return to and a canned mirror answer; Choose triggers
// an item and drains the event queue before the test looks. Undo replaces the document's object,
// so results are read through Object() and not through the pointer kept at set-up. TearDown
// destroys the window before its folder goes.
class FormMainFaceOperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = MakeProgramFolder("face_operations");
        window = std::make_unique<TFormMain>(nullptr);
        window->resize(800, 600);
        window->show();
        QApplication::processEvents();
        // Two triangles sharing an edge, one of them selected.
        doc = window->GetCurrentDocument();
        object = doc->objects[0];
        for (const MPoint& p : {MPoint{1, 0, 0}, MPoint{2, 0, 0}, MPoint{1, 1, 0}, MPoint{2, 1, 0}})
            object->AddVertex(p);
        // The first argument is the corner count, so the trailing 0 merely fills the fourth slot.
        // The faces are 0-1-2 and 1-3-2, which share the edge between vertices 1 and 2.
        object->AddFace4(3, 0, 1, 2, 0);
        object->AddFace4(3, 1, 3, 2, 0);
        doc->addSelectFace({0, 0}, false);
        // Has to follow the geometry and the selection: the tests' undo must come back to these
        // two faces, not to an empty object.
        doc->UpdateCurrentUndo(false);
        window->SetBasicMode(false);
        // The mirror dialog answers YZ without a window.
        previousMirror = MirrorDialog().Install([](const MMirrorValues&) { return std::optional(MMirrorValues{0}); });
    }
    void TearDown() override
    {
        // Install returned the earlier handler in SetUp; handing it back keeps the canned answer
        // from leaking into later tests of the same process.
        MirrorDialog().Install(std::move(previousMirror));
        window.reset();
        fs::remove_all(folder);
    }
    // The document's object after undo replaced it.
    MObject* Object() const { return window->GetCurrentDocument()->objects[0]; }
    void Choose(const char* item)
    {
        ASSERT_TRUE(ChooseMenuItem(*window, item));
        QApplication::processEvents();
    }

    fs::path folder;
    FakeUiServices ui;
    std::unique_ptr<TFormMain> window;
    MDocument* doc = nullptr;
    MObject* object = nullptr;
    MToolDialog<MMirrorValues>::Show previousMirror;
};

} // namespace

TEST_F(FormMainFaceOperationsTest, DeleteIsOneUndoLevel)
{
    const int levels = doc->undoBuffer->GetUndoCount();
    Choose("MenuDelete");
    EXPECT_EQ(Object()->liveFaceCount, 1);
    EXPECT_EQ(doc->undoBuffer->GetUndoCount(), levels + 1);
    Choose("MenuUndo");
    EXPECT_EQ(Object()->liveFaceCount, 2);
    EXPECT_EQ(doc->undoBuffer->GetUndoCount(), levels);
}

TEST_F(FormMainFaceOperationsTest, MirrorIsOneUndoLevel)
{
    const int levels = doc->undoBuffer->GetUndoCount();
    Choose("MenuMirrorFace");
    EXPECT_EQ(Object()->liveFaceCount, 3);
    // The mirrored copy lands in face slot 2, after the two originals. Mirroring across YZ negates
    // x, so its first corner is vertex (1, 0, 0) taken to (-1, 0, 0).
    EXPECT_EQ(Object()->vertices[Object()->faces[2].index[0]].pos, (MPoint{-1, 0, 0}));
    EXPECT_EQ(doc->undoBuffer->GetUndoCount(), levels + 1);
    Choose("MenuUndo");
    EXPECT_EQ(Object()->liveFaceCount, 2);
    // The vertices made for the mirrored face must go too, leaving the four from SetUp.
    EXPECT_EQ(Object()->liveVertexCount, 4);
}
