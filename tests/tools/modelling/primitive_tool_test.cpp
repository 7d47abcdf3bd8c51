/*
 * Drives the primitive tool with pixel presses, drags and panel events, then checks the strip of
 * boxes, the sizes, the shapes added to the document and the result flags. A fake dialog stands
 * between the tool and the static creators: the tool asks it for a shape or a size, and it works
 * on the creator of its page. Those creators outlive a test, so the fixture resets the two it uses
 * before and after. Tool and dialog both hold the page number, so changing one by hand means
 * changing the other or firing the dialog's callback.
 */
#include "tools/modelling/command_primitive_process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "foundation/bounding_box.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "operations/primitive_creators.h"
#include "platform/memory.h"
#include "tests/tools/recording_option_panel.h"
#include "tests/tools/tool_scene.h"
#include "tools/handle_info.h"
#include "tools/modelling/primitive_tool_dialog.h"

namespace {

// The dialog over the static creators: its page is a type code, its size
// the box's extent or the sphere's radius on all three axes.
class FakePrimitiveDialog : public MPrimitiveToolDialog {
public:
    // A negative code asks for the creator of the current page.
    PrimitiveCreator* GetCreator(int t) override { return GetPrimitiveCreator(t < 0 ? type : t); }
    void SetControlsFromCreator(int) override { ++controlRefreshes; }
    // The returned shape belongs to the caller. With failAfterBuild set, allocations start to fail
    // only once the shape exists, so the shortage hits the tool's merge into the document and not
    // the building itself.
    MObject* CreatePrimitive(const MPoint& position, int t) override
    {
        PrimitiveCreator* creator = GetCreator(t);
        if (!creator)
            return nullptr;
        creator->Position = position;
        MObject* shape = creator->CreatePrimitive();
        if (failAfterBuild)
            FailAllocationsAfter(0, 1000000);
        return shape;
    }
    int GetPrimitiveType() const override { return type; }
    void SetPrimitiveType(int t) override { type = t; }
    // The size lives in the shared creator and not in the dialog, so a size set here is what the
    // next CreatePrimitive builds with.
    MPoint GetPrimitiveSize() const override { return GetPrimitiveCreator(type)->Size; }
    void SetPrimitiveSize(const MPoint& size) override { GetPrimitiveCreator(type)->Size = size; }
    void SetChangeCallback(std::function<void()> callback) override { notify = std::move(callback); }
    bool GetCheckNewObject() const override { return newObject; }
    bool GetCheckMaterial() const override { return material; }
    bool GetCheckLocal() const override { return local; }
    DibStream* GetGlyph(int) override { return nullptr; }
    void ShowWindow() override { visible = true; }
    void HideWindow() override { visible = false; }

    int type = 1;
    bool newObject = false;
    bool material = true;
    bool local = false;
    bool visible = false;
    bool failAfterBuild = false;
    int controlRefreshes = 0;
    std::function<void()> notify;
};

class PrimitiveTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Attach(tool);
        scene.Scene()->SetZoom(1.0f);
        scene.document->initSceneSize(ToolScene::kWidth, ToolScene::kHeight);
        tool.dialog = &dialog;
    // The tool keeps its own copy of the page, which has to agree with the dialog before the first
    // event.
    tool.primitiveType = dialog.type;
        tool.optionPanel = &panel;
        tool.option.axisX = tool.option.axisY = tool.option.axisZ = 1;
        scene.document->setCurrentObjectIndex(0);
        // The creators are shared by the whole run.
        *static_cast<BoxCreator*>(GetPrimitiveCreator(1)) = BoxCreator();
        *static_cast<SphereCreator*>(GetPrimitiveCreator(2)) = SphereCreator();
    }
    // Sizes and segment counts that a test changed would otherwise reach later tests in the same
    // run.
    void TearDown() override
    {
        *static_cast<BoxCreator*>(GetPrimitiveCreator(1)) = BoxCreator();
        *static_cast<SphereCreator*>(GetPrimitiveCreator(2)) = SphereCreator();
    }
    MDocument* Doc() const { return scene.document.get(); }
    // The pixel of a strip box's middle.
    MPixelPoint BoxPixel(int box) const
    {
        MPoint s;
        // The screen position is relative to the pane's centre with y upwards, hence the added
        // centerX and the subtraction from centerY. With s at zero, box 2 is clicked 149 pixels
        // right of the centre and 27 above it (34.1 - 7.5 = 26.6).
        scene.Scene()->WorldToScreen(tool.position, nullptr, &s);
        const float tops[4] = {100.1f, 60.1f, 34.1f, 8.1f};
        return MPixelPoint{scene.Scene()->centerX + int(std::lround(s.x + 124.1f + 25.0f)),
                           scene.Scene()->centerY - int(std::lround(s.y + tops[box] - 7.5f))};
    }
    // One letter for each face slot of the strip: Y where the material has no blue, g otherwise,
    // also where no material is found. Without a strip the result is empty, so a comparison with
    // four letters fails instead of crashing.
    std::wstring StripMaterials() const
    {
        const MObject* strip = Doc()->findTemp("PrimWindow");
        std::wstring out;
        for (int f = 0; strip && f < strip->faceSlots; ++f) {
            const MMaterial* m = Doc()->getTempMaterial(strip->faces[f].material);
            out += m && m->color[2] == 0.0f ? L'Y' : L'g';
        }
        return out;
    }
    // Press and release fall on the same pixel with no move between them, so nothing here counts
    // as a drag.
    void Click(MPixelPoint p)
    {
        drag.Press(p);
        drag.Release(p);
    }

    ToolScene scene{2};
    CommandPrimitiveProcess tool;
    FakePrimitiveDialog dialog;
    RecordingOptionPanel panel;
    // Built from tool, so it has to be declared after it.
    LeftDrag drag{tool};
};

TEST_F(PrimitiveTool, TheStripShowsFourBoxesAndMarksTheHandleMode)
{
    tool.Activate(nullptr);
    EXPECT_EQ(tool.result.axisMode, 4);
    EXPECT_EQ(tool.result.symmetryButton, 0);
    EXPECT_TRUE(panel.GetSpeedButton(1)->GetDown());
    int drawFlags = 0;
    tool.PrepareDraw(&drawFlags);
    // The preview is a temporary object: its six box faces are not part of object 0, which the end
    // of the test finds still empty.
    ASSERT_NE(Doc()->findTemp("PrimPreview"), nullptr);
    EXPECT_EQ(Doc()->findTemp("PrimPreview")->CountFace(15), 6);
    EXPECT_EQ(StripMaterials(), L"gYgg");
    ASSERT_EQ(Doc()->stringObjects.GetCount(), 4);
    EXPECT_EQ(Doc()->stringObjects[2]->text, L"Scale");

    Click(BoxPixel(2));
    EXPECT_EQ(tool.grabbedPart, CommandPrimitiveProcess::kWindowPart);
    EXPECT_EQ(tool.handleMode, CommandPrimitiveProcess::kModeScale);
    // The mark moves only when PrepareDraw lays the strip out again. The count of four strings
    // shows that the old captions were replaced and not added to.
    tool.PrepareDraw(&drawFlags);
    EXPECT_EQ(StripMaterials(), L"ggYg");
    EXPECT_EQ(Doc()->stringObjects.GetCount(), 4);
    EXPECT_EQ(Doc()->getObject(0)->CountFace(15), 0);
}

TEST_F(PrimitiveTool, HandleDragsScaleTheSizesAndChangeTheSegments)
{
    tool.handleMode = CommandPrimitiveProcess::kModeScale;
    const MPixelPoint centre = scene.PixelOf(tool.position);
    drag.Press(centre);
    ASSERT_EQ(tool.grabbedPart, kHandleCenter);
    drag.Move(MPixelPoint{centre.x + 10, centre.y - 4});
    // Ten pixels to the right scale by 1.005 each, about 1.051 in all, so 100 becomes about 105.1.
    // The 4 pixels of upward travel add nothing to the expected factor.
    const float f = std::pow(1.005f, 10.0f);
    EXPECT_NEAR(dialog.GetPrimitiveSize().x, 100.0f * f, 1e-3f);
    EXPECT_NEAR(dialog.GetPrimitiveSize().z, 100.0f * f, 1e-3f);
    drag.Release(MPixelPoint{centre.x + 10, centre.y - 4});
    // Scaling changes the creator's settings and not the document, so there is nothing to undo.
    EXPECT_FALSE(tool.result.updateUndo);

    // A sphere's segment handle has no Z axis and no ring; the centre
    // counts 0.04 a pixel of right and up travel.
    dialog.type = tool.primitiveType = 2;
    tool.handleMode = CommandPrimitiveProcess::kModeSegment;
    EXPECT_EQ(tool.BuildHandle(nullptr) & (kHandleAxisZ | kHandleRotate), 0);
    Doc()->deleteTempByType(1);
    drag.Press(centre);
    ASSERT_EQ(tool.grabbedPart, kHandleCenter);
    drag.Move(MPixelPoint{centre.x + 10, centre.y});
    EXPECT_EQ(dialog.controlRefreshes, 0);  // 0.4 rounds to nothing yet
    // Travel counts from the press. Even 20 pixels on one axis make 0.8, which rounds to a whole
    // segment, so this move changes the counts and refreshes the controls once.
    drag.Move(MPixelPoint{centre.x + 20, centre.y - 20});
    const PrimitiveCreator* sphere = GetPrimitiveCreator(2);
    EXPECT_EQ(sphere->SegX, 10);
    EXPECT_EQ(sphere->SegY, 6);
    EXPECT_EQ(dialog.controlRefreshes, 1);
}

TEST_F(PrimitiveTool, TheCreateBoxAddsTheShapeWithOneUndoLevel)
{
    // The strip is placed relative to the tool's position, so this comes before both PrepareDraw
    // and BoxPixel.
    tool.position = MPoint{20, 10, 0};
    int drawFlags = 0;
    tool.PrepareDraw(&drawFlags);
    Click(BoxPixel(0));
    EXPECT_TRUE(tool.result.updateUndo);
    // The click completes the edit by itself. The shape went into object 0, which was current
    // already, so no change of current object is reported.
    EXPECT_FALSE(tool.result.editPending);
    EXPECT_FALSE(tool.result.currentObjectChanged);
    EXPECT_EQ(tool.result.redrawMask, EditCallbackInfo::kRedrawAll);
    const MObject* o = Doc()->getObject(0);
    EXPECT_EQ(o->CountFace(15), 6);
    EXPECT_EQ(tool.createdObject, 0);
    MBoundingBox box;
    ASSERT_TRUE(o->GetBoundingBox(box));
    EXPECT_FLOAT_EQ((box.min.x + box.max.x) * 0.5f, 20.0f);
    // The new faces come out selected; face 3 is taken as a sample of the six.
    EXPECT_TRUE(Doc()->isSelectFace(MSelectFace{0, 3}));
}

TEST_F(PrimitiveTool, ADirectClickSnapsAndTheDragResizesAboutTheCentre)
{
    tool.preview = false;
    tool.option.gridAxes = 7;
    tool.option.gridSize = 10.0f;
    const MPixelPoint at{ToolScene::kWidth / 2 + 33, ToolScene::kHeight / 2 - 18};
    drag.Press(at);
    // A snapped coordinate is a multiple of 10. A negative one leaves -0.0, which still compares
    // equal to 0.0f.
    EXPECT_EQ(std::fmod(tool.position.x, 10.0f), 0.0f);
    EXPECT_EQ(std::fmod(tool.position.y, 10.0f), 0.0f);
    // The press already adds the box, but the edit stays open so that adding and resizing end up
    // in one undo level at the release.
    EXPECT_TRUE(tool.result.editPending);
    EXPECT_FALSE(tool.result.updateUndo);
    const MObject* o = Doc()->getObject(0);
    ASSERT_EQ(o->CountVertex(), 8);
    const MPoint corner = o->vertices[0].pos;
    // A single pixel of travel is below the drag threshold and must not resize the box.
    drag.Move(MPixelPoint{at.x + 1, at.y + 1});
    EXPECT_EQ(o->vertices[0].pos, corner);
    const MPixelPoint end{at.x + 40, at.y - 30};
    drag.Move(end);
    // The half extent is the world distance from the snapped centre to the cursor, both taken at
    // the depth the tool kept from the press. Checking the largest x and the smallest y shows that
    // opposite sides grow alike, about the centre.
    const MPoint w = scene.Scene()->PixelToWorld(end.x, end.y, tool.dragDepth);
    const float r = (w - tool.position).Length();
    MBoundingBox box;
    ASSERT_TRUE(o->GetBoundingBox(box));
    EXPECT_NEAR(box.max.x - tool.position.x, r, 1e-3f);
    EXPECT_NEAR(tool.position.y - box.min.y, r, 1e-3f);
    EXPECT_FALSE(tool.result.updateUndo);
    drag.Release(end);
    EXPECT_TRUE(tool.result.updateUndo);
    EXPECT_EQ(tool.unitOffsets.GetCount(), 0);
}

TEST_F(PrimitiveTool, TheDialogsChecksDecideWhereTheShapeGoesAndWhatItGets)
{
    Doc()->addMaterial(new MMaterial);
    Doc()->setCurrentMaterialIndex(0);
    tool.position = MPoint{5, 6, 7};

    // A new object becomes the current one. The local check puts the position into its
    // translation, and the material check, on by default, gives its faces the current material 0.
    dialog.newObject = true;
    dialog.local = true;
    ASSERT_TRUE(tool.CreateObject());
    ASSERT_EQ(Doc()->currentObject, tool.createdObject);
    MObject* made = Doc()->getObject(tool.createdObject);
    EXPECT_NE(made, Doc()->getObject(0));
    EXPECT_EQ(made->faces[0].material, 0);
    EXPECT_EQ(made->translation, (MPoint{5, 6, 7}));

    // With the new object check off, the second box merges into the current object, 6 + 6 = 12
    // faces. With the material check off, its faces keep the material the creator gave them, which
    // the plain box shows.
    dialog.newObject = false;
    dialog.local = false;
    dialog.material = false;
    ASSERT_TRUE(tool.CreateObject());
    EXPECT_EQ(tool.createdObject, Doc()->currentObject);
    EXPECT_EQ(made->CountFace(15), 12);
    const std::unique_ptr<MObject> plain(GetPrimitiveCreator(1)->CreatePrimitive());
    EXPECT_EQ(made->faces[tool.firstNewFace].material, plain->faces[0].material);

    // A locked current object refuses the merge before any face is added, so the count stays at
    // 12.
    made->lock = 1;
    tool.result.Clear();
    EXPECT_FALSE(tool.CreateObject());
    EXPECT_EQ(tool.result.errorFlags, EditCallbackInfo::kErrorLocked);
    EXPECT_EQ(made->CountFace(15), 12);
    made->lock = 0;

}

TEST_F(PrimitiveTool, AFailedMergeIsAnErrorAndNoUndoLevel)
{
    tool.Activate(nullptr);
    dialog.failAfterBuild = true;
    tool.result.Clear();
    tool.OnOptionPanelEvent(panel.GetButton(0));
    // Allocation has to work again before the checks, since the test framework may allocate too.
    StopFailingAllocations();
    // Masked, because other error bits may be set beside the memory one.
    EXPECT_EQ(tool.result.errorFlags & EditCallbackInfo::kErrorMemory, EditCallbackInfo::kErrorMemory);
    EXPECT_FALSE(tool.result.updateUndo);
    EXPECT_EQ(Doc()->getObject(0)->CountFace(15), 0);
}

TEST_F(PrimitiveTool, ThePanelFollowsTheDialogsPage)
{
    // The callback sends panel clicks back into the tool, as its owner would; without it the Click
    // calls below would not reach the tool.
    tool.Activate([this](MOptionControl* c) { tool.OnOptionPanelEvent(c); });
    ASSERT_TRUE(dialog.notify);
    dialog.type = 4;
    tool.preview = false;
    tool.result.Clear();
    dialog.notify();
    EXPECT_EQ(tool.primitiveType, 4);
    EXPECT_TRUE(panel.GetSpeedButton(4)->GetDown());
    // With the preview off, a change of page alters nothing on screen.
    EXPECT_EQ(tool.result.redrawMask, 0);
    static_cast<RecordedSpeedButton*>(panel.GetSpeedButton(2))->Click();
    EXPECT_EQ(dialog.type, 2);
    static_cast<RecordedSpeedButton*>(panel.GetSpeedButton(9))->Click();
    EXPECT_TRUE(dialog.visible);
    tool.Deactivate();
    EXPECT_FALSE(dialog.visible);
}

} // namespace
