/*
 * Checks the menu operations that hide and show faces, fix and unfix faces and vertices, and fix
 * the selection itself. Each test marks elements on two small objects and runs an operation
 * through the fixture. It then reads the flags on the elements, the returned callback info and the
 * message boxes that were recorded.
 */
#include "operations/hide_show_fix.h"

#include <gtest/gtest.h>

#include "operations/select_operations.h"
#include "tests/operations/operation_fixture.h"

namespace {

class HideShowFixTest : public OperationTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, and its objects are cleared so that a gets
        // index 0 and b index 1. The element references in the tests, such as {1, 0}, rely on
        // this.
        OperationTest::SetUp();
        ClearObjects();
        a = AddTwoTriangles(doc, "a");
        b = AddTwoTriangles(doc, "b", 1.0f);
        doc.setCurrentObjectIndex(0);
    }
    MObject* a = nullptr;
    MObject* b = nullptr;
};

TEST_F(HideShowFixTest, HideClearsTheWholeSelectionAndReachesLockedButNotInvisibleObjects)
{
    a->lock = 1;
    doc.addSelectFace({0, 0}, true);
    // Bit 2 marks a fixed selection, which survives ordinary deselection but has to go when its
    // face is hidden.
    a->faces[0].select |= 2;
    doc.addSelectVertex({0, 3}, true);
    doc.addSelectFace({1, 0}, true);
    // Made invisible after its face was selected, so the operation must leave that face shown and
    // still clear its selection.
    b->visible = 0;
    const EditCallbackInfo info = Run(GetProcessHideFace());
    EXPECT_TRUE(a->faces[0].hidden);
    EXPECT_FALSE(a->faces[1].hidden);
    EXPECT_FALSE(b->faces[0].hidden);
    EXPECT_EQ(doc.countSelectFace() + doc.countSelectVertex(), 0);
    EXPECT_TRUE(info.updateUndo);
    EXPECT_EQ(info.redrawMask, 15);
}

TEST_F(HideShowFixTest, HideUnselectedKeepsTheSelection)
{
    doc.addSelectFace({0, 1}, true);
    Run(GetProcessHideFaceUnselected());
    EXPECT_TRUE(a->faces[0].hidden);
    EXPECT_FALSE(a->faces[1].hidden);
    // Nothing is selected in b, so both of its faces count as unselected although the selection
    // lies in a.
    EXPECT_TRUE(b->faces[0].hidden && b->faces[1].hidden);
    EXPECT_TRUE(doc.isSelectFace({0, 1}));
}

TEST_F(HideShowFixTest, HideWithoutSelectedFacesDoesNothing)
{
    // Without this rule, hiding the unselected faces would hide the whole model when nothing is
    // selected.
    for (ProcessMenu* p : {GetProcessHideFace(), GetProcessHideFaceUnselected()}) {
        const EditCallbackInfo info = Run(p);
        EXPECT_FALSE(info.updateUndo);
        EXPECT_FALSE(a->faces[0].hidden);
    }
}

TEST_F(HideShowFixTest, TheThreeBoxesWhenThereIsNothingToDo)
{
    // The one hidden face belongs to an invisible object, which showing faces passes over, so the
    // box says there are none.
    b->faces[0].hidden = 1;
    b->visible = 0;
    // A selected line is neither a face nor a vertex, so there is nothing to fix.
    doc.addSelectLine({0, 0, 0}, true);
    for (ProcessMenu* p : {GetProcessShowFace(), GetProcessFix(), GetProcessUnfix()})
        EXPECT_FALSE(Run(p).updateUndo);
    ASSERT_EQ(desktop.boxes.size(), 3u);
    EXPECT_EQ(desktop.boxes[0].text, L"隠している面はありません");
    EXPECT_EQ(desktop.boxes[1].text, L"選択されている面・頂点はありません");
    EXPECT_EQ(desktop.boxes[2].caption, L"面・頂点の固定を解除");
    EXPECT_EQ(desktop.boxes[2].icon, MBoxIcon::Warning);
    EXPECT_TRUE(b->faces[0].hidden);
}

TEST_F(HideShowFixTest, ShowFixAndUnfix)
{
    a->faces[0].hidden = 1;
    EditCallbackInfo info = Run(GetProcessShowFace());
    EXPECT_FALSE(a->faces[0].hidden);
    EXPECT_TRUE(info.updateUndo);

    doc.addSelectVertex({0, 1}, true);
    doc.addSelectFace({1, 1}, true);
    info = Run(GetProcessFix());
    EXPECT_TRUE(info.updateUndo);
    // Fixing is recorded for undo but asks for no pane to be redrawn.
    EXPECT_EQ(info.redrawMask, 0);
    EXPECT_TRUE(a->vertices[1].fixed);
    EXPECT_TRUE(b->faces[1].fixed);
    EXPECT_FALSE(b->faces[0].fixed);

    // Unfix reaches invisible objects.
    b->visible = 0;
    info = Run(GetProcessUnfix());
    EXPECT_TRUE(info.updateUndo);
    EXPECT_FALSE(a->vertices[1].fixed);
    EXPECT_FALSE(b->faces[1].fixed);
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(HideShowFixTest, FixedSelectionSurvivesDeselectionAndTheUndoLevelKnowsIt)
{
    doc.addSelectFace({0, 0}, true);
    doc.addSelectLine({0, 1, 0}, true);
    // Makes the state before the marks the base level of the undo history.
    doc.ResetUndo();
    const EditCallbackInfo info = Run(GetProcessFixSelect());
    // No undo step is requested, so the marks have to be put into the existing level; the Undo
    // below depends on that.
    EXPECT_FALSE(info.updateUndo);
    EXPECT_EQ(info.redrawMask, 15);
    // Inverting would normally deselect this face, and the fixed mark prevents it.
    Run(GetProcessSelectInvertFace());
    EXPECT_TRUE(doc.isSelectFace({0, 0}));
    doc.deleteSelectLine({0, 1, 0}, true);
    EXPECT_TRUE(doc.isSelectLine({0, 1, 0}));
    // The level took the fixed marks: after undoing an edit they are still
    // fixed.
    a->AddVertex({4, 4, 4});
    doc.UpdateUndo(L"edit");
    ASSERT_TRUE(doc.Undo());
    // Read through the document, so the check does not rely on Undo keeping the object that a
    // points to.
    EXPECT_EQ(doc.getObject(0)->faces[0].select & 2, 2);
    // Clearing the selection is stronger than inverting it and removes fixed marks as well.
    Run(GetProcessSelectClear());
    EXPECT_EQ(doc.countSelectFace() + doc.countSelectLine(), 0);
}

} // namespace
