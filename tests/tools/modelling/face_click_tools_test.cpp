/*
 * Clicks and drags the delete, invert and paint tools over a small object of four quads and checks
 * which faces change and what each tool reports in its result. The fixture gives each test a fresh
 * object and three materials. Click attaches a tool, presses and releases on the pixel of a world
 * point, then marks the projections stale so that the next click picks against the changed mesh.
 * The tests read the tool's result after the click, since errors, undo requests and redraws are
 * reported there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "tests/tools/recording_option_panel.h"
#include "tests/tools/tool_scene.h"
#include "tools/modelling/command_delete_process.h"
#include "tools/modelling/command_invert_process.h"
#include "tools/modelling/command_material_process.h"

namespace {

// Faces 0 and 1 a mirrored pair of quads facing the front pane (x 5..15
// and -15..-5), face 2 a quad across the plane (x -3..3, y 20..30), face 3
// a quad facing away (y 40..50).
MObject* BuildFaces(ToolScene& scene)
{
    // Each face owns four corners, so deleting one face takes no corner from another. Face 1 lists
    // its corners as 4, 7, 6, 5 because mirroring in x reverses the winding; the reversed order
    // makes it face the front pane like face 0. Face 3 is laid out like face 0 but wound the other
    // way, which makes it face away.
    return scene.Build({{5, 0, 0}, {5, 10, 0}, {15, 10, 0}, {15, 0, 0},
                        {-5, 0, 0}, {-5, 10, 0}, {-15, 10, 0}, {-15, 0, 0},
                        {-3, 20, 0}, {-3, 30, 0}, {3, 30, 0}, {3, 20, 0},
                        {0, 40, 0}, {0, 50, 0}, {10, 50, 0}, {10, 40, 0}},
                       {{0, 1, 2, 3}, {4, 7, 6, 5}, {8, 9, 10, 11}, {12, 15, 14, 13}});
}

class FaceClickTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Scene()->SetZoom(4.0f);
        scene.document->initSceneSize(ToolScene::kWidth, ToolScene::kHeight);
        // gIniInfo is global, so the value is set here rather than taken over from whichever test
        // ran before.
        gIniInfo.SymmetryDistance = 0.01f;
        object = BuildFaces(scene);
        for (int k = 0; k < 3; ++k)
            scene.document->addMaterial(new MMaterial);
        // Index 2 differs from the -1 of an unpainted face and from the 1 used in the Shift test,
        // so a painted face can be told from both.
        scene.document->setCurrentMaterialIndex(2);
        scene.document->setCurrentObjectIndex(0);
    }
    // A click on the middle of a face with the tool; the document's
    // projections are stale afterwards.
    void Click(CommandBasis& tool, MPoint at)
    {
        scene.Attach(tool);
        LeftDrag drag{tool};
        drag.Press(scene.PixelOf(at));
        drag.Release(scene.PixelOf(at));
        scene.InvalidateGeometry();
    }
    // Copies only the first numVertex entries, so a deleted face gives an empty list.
    std::vector<int> Corners(int f) const
    {
        const MFace& face = object->faces[f];
        return std::vector<int>(face.index, face.index + face.numVertex);
    }

    ToolScene scene{2};
    MObject* object = nullptr;
};

// The middle of face 0 (x 5..15, y 0..10). Its mirror face 1 has its middle at (-10, 5, 0), so one
// click with symmetry should reach both.
const MPoint kPairFace{10, 5, 0};
const MPoint kAcrossFace{0, 25, 0};
const MPoint kAwayFace{5, 45, 0};

TEST_F(FaceClickTools, SymmetryTreatsTheMirroredFaceAndAFaceOnThePlaneOnce)
{
    CommandDeleteProcess del;
    del.option.symmetry = 1;
    Click(del, kPairFace);
    EXPECT_TRUE(del.result.updateUndo);
    EXPECT_EQ(del.result.redrawMask, EditCallbackInfo::kRedrawAll);
    EXPECT_EQ(object->faces[0].numVertex, 0);
    EXPECT_EQ(object->faces[1].numVertex, 0);
    EXPECT_EQ(object->CountVertex(), 8);  // their corners went with them
    Click(del, kAcrossFace);
    EXPECT_EQ(object->faces[2].numVertex, 0);
    // Faces 0, 1 and 2 are gone by now, which leaves face 3 alone.
    EXPECT_EQ(object->CountFace(8), 1);
}

TEST_F(FaceClickTools, InvertTurnsThePairAndTheFaceAcrossThePlaneOnce)
{
    CommandInvertProcess inv;
    inv.option.symmetry = 1;
    Click(inv, kPairFace);
    EXPECT_TRUE(inv.result.updateUndo);
    // Inverting keeps the first corner and reverses the rest: 0, 1, 2, 3 becomes 0, 3, 2, 1, and
    // face 1 goes from 4, 7, 6, 5 to 4, 5, 6, 7.
    EXPECT_EQ(Corners(0), (std::vector<int>{0, 3, 2, 1}));
    EXPECT_EQ(Corners(1), (std::vector<int>{4, 5, 6, 7}));
    Click(inv, kAcrossFace);
    // The face is its own mirror image. Turned a second time as its own partner, it would be back
    // at 8, 9, 10, 11.
    EXPECT_EQ(Corners(2), (std::vector<int>{8, 11, 10, 9}));
    // The turned pair faces away now and cannot be clicked from the front
    // with front-only; without it, it can.
    inv.option.symmetry = 0;
    inv.option.frontOnly = 1;
    Click(inv, kAwayFace);
    EXPECT_FALSE(inv.result.updateUndo);
    EXPECT_EQ(Corners(3), (std::vector<int>{12, 15, 14, 13}));
    inv.option.frontOnly = 0;
    Click(inv, kAwayFace);
    EXPECT_TRUE(inv.result.updateUndo);
    EXPECT_EQ(Corners(3), (std::vector<int>{12, 13, 14, 15}));
}

TEST_F(FaceClickTools, PaintGivesThePairTheCurrentMaterialAndNeverReachesAFaceSeenFromBehind)
{
    CommandMaterialProcess mat;
    mat.option.symmetry = 1;
    Click(mat, kPairFace);
    EXPECT_EQ(object->faces[0].material, 2);
    EXPECT_EQ(object->faces[1].material, 2);
    EXPECT_EQ(mat.result.changedFaces.GetCount(), 2);
    EXPECT_TRUE(mat.result.updateUndo);
    Click(mat, kAcrossFace);
    EXPECT_EQ(object->faces[2].material, 2);
    // One, not three: the list covers the latest stroke alone, and the face across the plane is
    // entered once.
    EXPECT_EQ(mat.result.changedFaces.GetCount(), 1);
    // No front-only option is set in this test, yet the click from behind leaves face 3 at -1 and
    // starts no edit.
    Click(mat, kAwayFace);
    EXPECT_EQ(object->faces[3].material, -1);
    EXPECT_FALSE(mat.result.editPending);
}

TEST_F(FaceClickTools, ALockedObjectIsRefusedByDeleteAndInvertAndIgnoredByPaint)
{
    object->lock = 1;
    CommandDeleteProcess del;
    Click(del, kPairFace);
    EXPECT_EQ(del.result.errorFlags, EditCallbackInfo::kErrorLocked);
    CommandInvertProcess inv;
    Click(inv, kPairFace);
    EXPECT_EQ(inv.result.errorFlags, EditCallbackInfo::kErrorLocked);
    CommandMaterialProcess mat;
    Click(mat, kPairFace);
    // Paint raises no error where the other two tools report kErrorLocked; the click has no effect
    // and leaves no edit open.
    EXPECT_EQ(mat.result.errorFlags, 0);
    EXPECT_FALSE(mat.result.editPending);
    EXPECT_FALSE(mat.result.updateUndo);
    EXPECT_EQ(object->CountFace(8), 4);
    EXPECT_EQ(Corners(0), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(object->faces[0].material, -1);
}

TEST_F(FaceClickTools, AStrokeOverManyFacesIsOneUndoStep)
{
    CommandMaterialProcess mat;
    scene.Attach(mat);
    LeftDrag drag{mat};
    drag.Press(scene.PixelOf(kPairFace));
    // The press already paints but leaves the edit open; the undo step is asked for at the
    // release, even when the button comes up over empty space.
    EXPECT_TRUE(mat.result.editPending);
    EXPECT_FALSE(mat.result.updateUndo);
    drag.Move(scene.PixelOf(MPoint{-10, 5, 0}));
    drag.Move(scene.PixelOf(kAcrossFace));
    drag.Move(scene.PixelOf(MPoint{40, 40, 0}));  // nothing under it
    EXPECT_FALSE(mat.result.updateUndo);
    // The press and the first two moves gather faces 0, 1 and 2; the move to the empty spot adds
    // nothing.
    EXPECT_EQ(mat.result.changedFaces.GetCount(), 3);
    drag.Release(scene.PixelOf(MPoint{40, 40, 0}));
    EXPECT_TRUE(mat.result.updateUndo);
    for (int f : {0, 1, 2})
        EXPECT_EQ(object->faces[f].material, 2) << f;
}

TEST_F(FaceClickTools, ShiftTakesTheFacesMaterial)
{
    // Differs from the current index 2, so that taking it over is visible as a change.
    object->faces[0].material = 1;
    CommandMaterialProcess mat;
    mat.option.shiftKey = 1;
    Click(mat, kPairFace);
    EXPECT_EQ(scene.document->currentMaterial, 1);
    EXPECT_TRUE(mat.result.materialChanged);
    EXPECT_FALSE(mat.result.editPending);
    EXPECT_EQ(object->faces[0].material, 1);
    // Again on a face that has it: nothing to report.
    mat.result.Clear();
    Click(mat, kPairFace);
    EXPECT_FALSE(mat.result.materialChanged);
}

TEST_F(FaceClickTools, ActivationAsksForTheToolsCursorAndClosesTheOptionPanel)
{
    RecordingOptionPanel panel;
    // Filled as if by an earlier tool, so that there is something for the activation to clear.
    panel.Init(L"earlier", nullptr);
    panel.AddCheck(L"a check");
    CommandDeleteProcess del;
    CommandInvertProcess inv;
    CommandMaterialProcess mat;
    const struct {
        CommandFaceBaseProcess* tool;
        int cursor;
        const wchar_t* message;
    } cases[] = {{&del, 10, L"Ｌ：面を削除"},
                 {&inv, 14, L"Ｌ：面を反転"},
                 {&mat, 11, L"Ｌ：面に材質を割り当てる  Shift+Ｌ：面の材質を取得"}};
    for (const auto& c : cases) {
        scene.Attach(*c.tool);
        c.tool->optionPanel = &panel;
        c.tool->Activate(nullptr);
        EXPECT_EQ(c.tool->result.cursor, c.cursor);
        EXPECT_EQ(c.tool->result.symmetryButton, 1);
        EXPECT_EQ(c.tool->result.message, c.message);
        EXPECT_TRUE(panel.GetControls().empty());
    }
}

} // namespace
