/*
 * Checks the operations that select, clear and invert elements, for the whole document, the
 * current object or the current material. The fixture provides one mesh of two triangles with four
 * vertices, and a test sets the edit options, runs an operation and reads the selection counts
 * from the document. Options, current object and current material are shared state that has to be
 * set before the run. None of these operations records an undo level of its own; the change of
 * selection goes into the current level instead.
 */
#include "operations/select_operations.h"

#include <gtest/gtest.h>

#include <string>

#include "model/document_selection.h"
#include "tests/operations/operation_fixture.h"

namespace {

// The mesh is object 0 and also the current object, so the current object variants work without
// further setup.
class SelectOperationsTest : public OperationTest {
protected:
    void SetUp() override
    {
        OperationTest::SetUp();
        ClearObjects();
        mesh = AddTwoTriangles(doc, "a");
        doc.setCurrentObjectIndex(0);
    }
    MObject* mesh = nullptr;
};

TEST_F(SelectOperationsTest, SelectAllFollowsTheKindButtonsAndSkipsEdgesInFaceMode)
{
    // With selectOption set, a kind is selected if its button is on; without it the vertices and
    // faces are selected whatever the buttons say. Edges drop out in both modes when the face
    // button is on. An edge counts once per face, so two triangles give 6 although they share one.
    const struct {
        bool selectOption;
        uint8_t vertex, edge, face;
        int vertices, edges, faces;
    } cases[] = {
        {true, 1, 0, 0, 4, 0, 0},  {true, 0, 1, 0, 0, 6, 0}, {true, 1, 1, 1, 4, 0, 2},
        {true, 0, 0, 1, 0, 0, 2},  {false, 0, 0, 0, 4, 6, 2}, {false, 0, 0, 1, 4, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.selectOption) + " " + std::to_string(c.vertex) + std::to_string(c.edge) +
                     std::to_string(c.face));
        // Empties the selection between cases, since counts left from the previous one would hide
        // a kind that was not selected.
        doc.clearSelect(1 | 2 | 4);
        gIniInfo.SelectOption = c.selectOption;
        option.editVertex = c.vertex;
        option.editEdge = c.edge;
        option.editFace = c.face;
        const EditCallbackInfo info = Run(GetProcessSelectAll());
        EXPECT_EQ(doc.countSelectVertex(), c.vertices);
        EXPECT_EQ(doc.countSelectLine(), c.edges);
        EXPECT_EQ(doc.countSelectFace(), c.faces);
        EXPECT_FALSE(info.updateUndo);
        EXPECT_EQ(info.redrawMask, 15);
    }
}

TEST_F(SelectOperationsTest, HiddenElementsAreNeverSelected)
{
    mesh->faces[1].hidden = 1;
    mesh->vertices[3].hidden = 1;
    option.editVertex = option.editFace = 1;
    Run(GetProcessSelectAll());
    // One of four vertices and one of two faces are hidden, which leaves 3 and 1.
    EXPECT_EQ(doc.countSelectVertex(), 3);
    EXPECT_EQ(doc.countSelectFace(), 1);
    doc.clearSelect(1 | 2 | 4);
    // Inverting an empty selection would mark everything, so it shows whether hidden elements are
    // passed over here too.
    Run(GetProcessSelectInvertVertex());
    Run(GetProcessSelectInvertFace());
    EXPECT_FALSE(doc.isSelectVertex({0, 3}));
    EXPECT_FALSE(doc.isSelectFace({0, 1}));
    EXPECT_EQ(doc.countSelectFace(), 1);
}

TEST_F(SelectOperationsTest, InversionKeepsFixedMarksWhileSelectNoneClearsThem)
{
    doc.addSelectVertex({0, 0}, true);
    // Bit 2 of select marks the vertex as fixed: inversion leaves vertex 0 selected while the
    // plain vertex 1 loses its mark.
    mesh->vertices[0].select |= 2;
    doc.addSelectVertex({0, 1}, true);
    Run(GetProcessSelectInvertVertex());
    EXPECT_TRUE(doc.isSelectVertex({0, 0}));
    EXPECT_FALSE(doc.isSelectVertex({0, 1}));
    EXPECT_TRUE(doc.isSelectVertex({0, 2}));
    Run(GetProcessSelectClear());
    EXPECT_EQ(doc.countSelectVertex(), 0);
}

TEST_F(SelectOperationsTest, ClearingTheCurrentObjectClearsMarksUnderHiddenFaces)
{
    doc.addSelectFace({0, 1}, true);
    doc.addSelectLine({0, 1, 2}, true);
    doc.addSelectVertex({0, 3}, true);
    // Hidden after being marked, so that there are marks under hidden elements for the operation
    // to clear.
    mesh->faces[1].hidden = 1;
    mesh->vertices[3].hidden = 1;
    Run(GetProcessSelectClearCurrentObject());
    EXPECT_EQ(doc.countSelectFace() + doc.countSelectLine() + doc.countSelectVertex(), 0);
}

TEST_F(SelectOperationsTest, CurrentObjectVariantsReportAMissingOrLockedObject)
{
    mesh->lock = 1;
    EXPECT_EQ(Run(GetProcessSelectAllCurrentObject()).errorFlags, EditCallbackInfo::kErrorLocked);
    EXPECT_EQ(Run(GetProcessSelectClearCurrentObject()).errorFlags, EditCallbackInfo::kErrorLocked);
    // Inverting works on a locked current object.
    EXPECT_EQ(Run(GetProcessSelectInvertCurObjVertex()).errorFlags, 0);
    // Nothing was selected before, so inverting marks the four vertices and proves that the lock
    // did not stop it.
    EXPECT_EQ(doc.countSelectVertex(), 4);
    // Index -1 means no current object. The four variants then report an error and ask for no
    // redraw.
    doc.setCurrentObjectIndex(-1);
    for (ProcessMenu* p : {GetProcessSelectAllCurrentObject(), GetProcessSelectClearCurrentObject(),
                           GetProcessSelectInvertCurObjVertex(), GetProcessSelectInvertCurObjFace()}) {
        const EditCallbackInfo info = Run(p);
        EXPECT_EQ(info.errorFlags, EditCallbackInfo::kErrorNoObject);
        EXPECT_EQ(info.redrawMask, 0);
    }
}

TEST_F(SelectOperationsTest, CurrentMaterialMinusOneSelectsFacesWithoutMaterial)
{
    const int red = AddMaterial(doc, "red");
    mesh->faces[1].material = red;
    option.editFace = 1;
    doc.setCurrentMaterialIndex(-1);
    // Face 0 has no material and matches index -1, face 1 is red and does not. The vertex button
    // is off, so no vertex is marked.
    Run(GetProcessSelectCurrentMaterial());
    EXPECT_TRUE(doc.isSelectFace({0, 0}));
    EXPECT_FALSE(doc.isSelectFace({0, 1}));
    EXPECT_EQ(doc.countSelectVertex(), 0);
    doc.setCurrentMaterialIndex(red);
    option.editVertex = 1;
    Run(GetProcessSelectCurrentMaterial());
    // The red face joins the earlier selection instead of replacing it, giving 2 faces. The
    // vertices come from the red face alone, hence 3 and not 4.
    EXPECT_EQ(doc.countSelectFace(), 2);
    EXPECT_EQ(doc.countSelectVertex(), 3);
    Run(GetProcessSelectClearCurrentMaterial());
    EXPECT_TRUE(doc.isSelectFace({0, 0}));
    EXPECT_FALSE(doc.isSelectFace({0, 1}));
}

TEST_F(SelectOperationsTest, TheCurrentUndoLevelTakesTheNewSelection)
{
    for (int f = 0; f < 2; ++f)
        doc.addSelectFace({0, f}, false);
    // Stores a level with both faces selected. If the operation did not update that level, undoing
    // would bring back 2 selected faces instead of 0.
    doc.ResetUndo();
    // clearSelect leaves the level alone; the operation brings it in step.
    Run(GetProcessSelectClear());
    mesh->AddVertex({5, 5, 5});
    doc.UpdateUndo(L"edit");
    doc.addSelectFace({0, 0}, false);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.countSelectFace(), 0);
}

TEST_F(SelectOperationsTest, NoneRecordsALevelAndEveryOneRedrawsEveryPane)
{
    option.editVertex = option.editFace = 1;
    // The operations run one after another without a reset, so each meets the selection its
    // predecessor left; the flags must not depend on it.
    for (ProcessMenu* p :
         {GetProcessSelectAll(), GetProcessSelectClear(), GetProcessSelectInvertVertex(), GetProcessSelectInvertFace(),
          GetProcessSelectAllCurrentObject(), GetProcessSelectClearCurrentObject(),
          GetProcessSelectInvertCurObjVertex(), GetProcessSelectInvertCurObjFace(),
          GetProcessSelectCurrentMaterial(), GetProcessSelectClearCurrentMaterial()}) {
        const EditCallbackInfo info = Run(p);
        EXPECT_FALSE(info.updateUndo);
        EXPECT_FALSE(info.currentObjectChanged);
        EXPECT_EQ(info.redrawMask, 15);
        EXPECT_EQ(info.errorFlags, 0);
    }
}

TEST_F(SelectOperationsTest, CurrentObjectOnlyLimitsTheMaterialButNotSelectAll)
{
    MObject* other = AddTwoTriangles(doc, "b", 2.0f);
    ASSERT_NE(other, nullptr);
    option.currentObjectOnly = 1;
    option.editFace = 1;
    // The current object is still the first mesh, so 2 of the 4 faces are selected. Select all
    // ignores the option and reaches both objects.
    Run(GetProcessSelectCurrentMaterial());
    EXPECT_EQ(doc.countSelectFace(), 2);
    Run(GetProcessSelectAll());
    EXPECT_EQ(doc.countSelectFace(), 4);
}

} // namespace
