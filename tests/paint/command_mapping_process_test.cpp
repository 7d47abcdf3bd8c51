// The UV-mapping tool's option panel, its question before giving a material
// a projection, mirroring, the fits and the property window's Apply.
#include "paint/command_mapping_process.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "foundation/affine2d.h"
#include "platform/memory.h"
#include "tests/paint/mapping_tool_scene.h"

namespace {

using MappingPanel = MappingToolTest;

TEST_F(MappingPanel, TheTwelveControlsComeInOrderWithTheirTextsGroupsAndGlyphs)
{
    panel.EnableShow();
    tool.Activate([](MOptionControl*) {});
    EXPECT_EQ(panel.caption, L"マッピング");
    struct Row {
        const wchar_t* caption;
        int left, top, width, height;
        bool inShapes, inModes;
    };
    // The first four buttons have no caption and form a two by two block of glyphs; the rest are
    // text rows below them. The two flags say which buttons exclude one another: the shapes in one
    // group, the modes in another.
    const Row rows[CommandMappingProcess::kButtonCount] = {
        {L"", 8, 8, 28, 28, true, false},          {L"", 36, 8, 28, 28, true, false},
        {L"", 64, 8, 28, 28, true, false},         {L"", 8, 36, 28, 28, true, false},
        {L"移動", 8, 72, 84, 17, false, true},      {L"回転", 8, 89, 84, 17, false, true},
        {L"拡大", 8, 106, 84, 17, false, true},     {L"U反転", 8, 131, 42, 17, false, false},
        {L"V反転", 50, 131, 42, 17, false, false},  {L"選択面にフィット", 8, 156, 84, 17, false, false},
        {L"現物にフィット", 8, 181, 84, 17, false, false}, {L"詳細設定", 8, 206, 84, 17, false, false},
    };
    // Index 0 means no group, as the loop below expects of the last five buttons. The two groups
    // must differ, or choosing a mode would let go of the button that shows the projection.
    const int shapes = Button(0)->GetGroupIndex(), modes = Button(4)->GetGroupIndex();
    EXPECT_NE(shapes, 0);
    EXPECT_NE(modes, 0);
    EXPECT_NE(shapes, modes);
    ASSERT_EQ(panel.GetControls().size(), size_t(CommandMappingProcess::kButtonCount));
    for (int k = 0; k < CommandMappingProcess::kButtonCount; ++k) {
        SCOPED_TRACE(k);
        MOptionSpeedButton* b = Button(k);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetCaption(), rows[k].caption);
        const MControlRect r = b->GetRect();
        EXPECT_EQ(r.left, rows[k].left);
        EXPECT_EQ(r.top, rows[k].top);
        EXPECT_EQ(r.width, rows[k].width);
        EXPECT_EQ(r.height, rows[k].height);
        EXPECT_EQ(b->GetGroupIndex(), rows[k].inShapes ? shapes : rows[k].inModes ? modes : 0);
        // The tag equals the button's place in the list.
        EXPECT_EQ(b->GetTag(), k);
        EXPECT_TRUE(HasChangeHandler(b));
    }
    auto glyph = [&](int k) { return static_cast<RecordedSpeedButton*>(Button(k))->glyph; };
    // The glyph numbers do not follow the button order: the second button takes glyph 3. The
    // fourth takes its picture from outside the dialog's glyphs.
    EXPECT_EQ(glyph(0), &glyphDialog.glyphs[0]);
    EXPECT_EQ(glyph(1), &glyphDialog.glyphs[3]);
    EXPECT_EQ(glyph(2), &glyphDialog.glyphs[2]);
    EXPECT_EQ(glyph(3), &uvGlyph);
    EXPECT_EQ(glyph(4), nullptr);
    EXPECT_TRUE(panel.shown);

    // The flat material's button and the move mode are down.
    EXPECT_TRUE(Button(0)->GetDown());
    EXPECT_TRUE(Button(4)->GetDown());
    EXPECT_EQ(tool.result.symmetryButton, 0);
    EXPECT_EQ(tool.result.cursor, 6);
    EXPECT_EQ(tool.result.axisMode, 4);
    EXPECT_TRUE(tool.result.editPanel);
    EXPECT_EQ(tool.result.message, L"Ｌ：移動  Ｌ+Ｒ：奥行き方向移動");
    EXPECT_EQ(tool.result.redrawMask, 15);
    // The window is made hidden and filled from the material.
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->shows, 0);
    EXPECT_EQ(window->shownSize, (MPoint{100, 100, 100}));
}

TEST_F(MappingPanel, ButtonsFollowTheToolAndTheMaterialBothWays)
{
    tool.Activate(nullptr);
    struct ModeRow {
        int button, mode, axisMode;
        const wchar_t* message;
    };
    // The tool starts in the move mode, so the move row comes last and each click is a real change
    // of mode.
    const ModeRow modes[] = {{5, 2, 5, L"Ｌ：回転"},
                             {6, 3, 0, L"Ｌ：拡大  Shift+Ｌ：等比拡大"},
                             {4, 1, 4, L"Ｌ：移動  Ｌ+Ｒ：奥行き方向移動"}};
    for (const ModeRow& row : modes) {
        Click(row.button);
        EXPECT_EQ(tool.mode, row.mode);
        EXPECT_EQ(tool.result.axisMode, row.axisMode);
        EXPECT_EQ(tool.result.message, row.message);
        EXPECT_EQ(tool.result.redrawMask, 15);
    }

    // A change made elsewhere (the material dialog, an undo) shows at the
    // next drawing, and a mode set by the tool presses its button.
    const int buttonOfType[4] = {3, 0, 1, 2};
    // The material starts as type 1. In this order each type differs from the one before, so a
    // button that was simply left down cannot pass.
    for (int type : {3, 0, 2, 1}) {
        material->projectionType = type;
        int flags = 0;
        tool.PrepareDraw(&flags);
        EXPECT_TRUE(Button(buttonOfType[type])->GetDown()) << type;
    }
    // The mode is written directly here, without a click, so the button follows only once
    // SyncModeButton is called.
    tool.mode = CommandMappingProcess::kModeScale;
    tool.SyncModeButton();
    EXPECT_TRUE(Button(6)->GetDown());

    // The mode survives the tool's deactivation; the window does not.
    tool.Deactivate();
    EXPECT_EQ(tool.propertyDialog, nullptr);
    // Activating again has to read the mode back into a panel button and into the result, where
    // scaling gives an axis mode of 0.
    tool.Activate(nullptr);
    EXPECT_TRUE(Button(6)->GetDown());
    EXPECT_EQ(tool.result.axisMode, 0);
}

TEST_F(MappingPanel, OnlyAFaceUVMaterialAsksBeforeItGetsAProjection)
{
    struct Case {
        int from, button;
        MBoxAnswer answer;
        int type;
        bool asks, downUV;
    };
    // Where no question is expected the answer is set to No, so a question asked by mistake would
    // also stop the change of type. In the first case the No has to press the UV button again,
    // because the click had put the first button down.
    const Case cases[] = {
        {0, 0, MBoxAnswer::No, 0, true, true},     {0, 1, MBoxAnswer::Yes, 2, true, false},
        {1, 2, MBoxAnswer::No, 3, false, false},   {3, 0, MBoxAnswer::No, 1, false, false},
        {2, 3, MBoxAnswer::No, 0, false, true},    {0, 3, MBoxAnswer::No, 0, false, true},
    };
    tool.Activate(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " by button " + std::to_string(c.button));
        material->projectionType = c.from;
        material->changed = false;
        // Writing the type directly leaves the buttons at the last case's state, so they are
        // brought in line before the click.
        tool.SyncProjectionButton();
        ui.boxes.clear();
        ui.answer = c.answer;
        Click(c.button);
        EXPECT_EQ(material->projectionType, c.type);
        ASSERT_EQ(ui.boxes.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(ui.boxes[0].text, L"UVマッピングは失われますがいいですか？");
            EXPECT_EQ(ui.boxes[0].caption, L"Zorvane");
            EXPECT_EQ(ui.boxes[0].icon, MBoxIcon::Question);
            EXPECT_EQ(ui.boxes[0].buttons, MBoxButtons::YesNo);
        }
        EXPECT_EQ(Button(3)->GetDown(), c.downUV);
        // The UV button counts as a change even when the material is already of type 0, as in the
        // last case: it still marks the material and records an undo level.
        const bool changed = c.type != c.from || c.button == 3;
        EXPECT_EQ(tool.result.updateUndo, changed);
        EXPECT_EQ(material->changed, changed);
        EXPECT_EQ(tool.result.redrawMask, changed ? 15 : 0);
    }
}

TEST_F(MappingPanel, InvertingMirrorsOneAxisAndTwiceRestoresTheScaleExactly)
{
    tool.Activate(nullptr);
    // 0.1 has no exact binary form, but changing a sign loses no bits, so the scale can be
    // compared exactly after mirroring twice. The angle is not zero, so the rebuilt matrices
    // include a rotation.
    material->projectionScale = MPoint{123.456f, 0.1f, 7.0f};
    SetAngle(ZRAngle(33.3f, -12.0f, 5.0f));
    // Activation may already have refreshed the window, so the test counts from here.
    const int refreshes = window->refreshes;
    Click(CommandMappingProcess::kButtonInvertU);
    EXPECT_EQ(material->projectionScale, (MPoint{-123.456f, 0.1f, 7.0f}));
    ExpectMapMatricesRebuilt(*material);
    EXPECT_FALSE(tool.result.updateUndo);
    EXPECT_EQ(tool.result.redrawMask, 15);
    EXPECT_EQ(window->refreshes, refreshes + 1);
    EXPECT_EQ(window->shownSize.x, -123.456f);
    Click(CommandMappingProcess::kButtonInvertU);
    EXPECT_EQ(material->projectionScale, (MPoint{123.456f, 0.1f, 7.0f}));
    Click(CommandMappingProcess::kButtonInvertV);
    EXPECT_EQ(material->projectionScale, (MPoint{123.456f, -0.1f, 7.0f}));
    ExpectMapMatricesRebuilt(*material);

    // Without a current material nothing happens.
    Doc()->setCurrentMaterialIndex(-1);
    Click(CommandMappingProcess::kButtonInvertU);
    EXPECT_EQ(material->projectionScale, (MPoint{123.456f, -0.1f, 7.0f}));
    EXPECT_EQ(tool.result.redrawMask, 0);
}

// Points given in the projection's rotated frame, so the expected box is
// known without the fit's own arithmetic.
class MappingFit : public MappingToolTest {
protected:
    void SetUp() override
    {
        MappingToolTest::SetUp();
        tool.Activate(nullptr);
        SetAngle(ZRAngle(30.0f, 20.0f, -10.0f));
        // Taken after SetAngle and kept for the whole test. World and ExpectBox both use it, so a
        // test that changes the projection's angle would have to set it again.
        rotation.SetRotation(material->projectionAngle);
    }
    // Rotates without moving, so the frame shares the world's origin and a box centre in the frame
    // becomes the projection's position directly.
    MPoint World(const MPoint& frame) const
    {
        MPoint p;
        ZRMatrix::TransformVector(p, rotation, frame);
        return p;
    }
    // A quad of the four frame points in object (a new one when needed).
    int AddQuad(MObject* object, const std::vector<MPoint>& frame, bool selected)
    {
        int v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = object->AddVertex(World(frame[size_t(i)]));
        const int f = object->AddFace4(4, v[0], v[1], v[2], v[3]);
        // The selection names the object by its index in the document, so the object has to be
        // added to the document before a selected quad is put in it.
        if (selected)
            Doc()->addSelectFace(MSelectFace{Doc()->getObjectIndex(object), f}, false);
        return f;
    }
    // The scale holds half sizes: a box 40 wide has a scale of 20. The centre is given in the
    // frame and turned into world space before it is compared with the position.
    void ExpectBox(const MPoint& centre, const MPoint& half)
    {
        EXPECT_NEAR(material->projectionScale.x, half.x, 1e-3f);
        EXPECT_NEAR(material->projectionScale.y, half.y, 1e-3f);
        EXPECT_NEAR(material->projectionScale.z, half.z, 1e-3f);
        const MPoint want = World(centre);
        EXPECT_NEAR(material->projectionPosition.x, want.x, 1e-3f);
        EXPECT_NEAR(material->projectionPosition.y, want.y, 1e-3f);
        EXPECT_NEAR(material->projectionPosition.z, want.z, 1e-3f);
        ExpectMapMatricesRebuilt(*material);
    }

    ZRMatrix rotation;
};

TEST_F(MappingFit, TheSelectionFitsInTheProjectionsFrameAndOnlySelectedFacesCount)
{
    MObject* object = Doc()->getObject(0);
    AddQuad(object, {{-10, 5, 2}, {30, 5, 2}, {30, 25, 8}, {-10, 25, 8}}, true);
    AddQuad(object, {{0, -15, 4}, {4, -15, 4}, {4, -11, 4}, {0, -11, 4}}, true);
    // Unselected and far away, so the expected box would be much larger if this face were counted.
    AddQuad(object, {{500, 500, 500}, {501, 500, 500}, {501, 501, 500}, {500, 501, 500}}, false);
    // A selected face of a hidden object does not count.
    auto* hidden = new MObject(Doc());
    Doc()->addObject(hidden, nullptr, false);
    AddQuad(hidden, {{-900, 0, 0}, {-901, 0, 0}, {-901, 1, 0}, {-900, 1, 0}}, true);
    // Hidden after its face was selected, so the face is in the selection and the fit itself has
    // to pass over it.
    hidden->visible = 0;
    const int refreshes = window->refreshes;
    Click(CommandMappingProcess::kButtonFitSelection);
    // X runs from -10 to 30, Y from -15 to 25 and Z from 2 to 8 over the two selected quads. The
    // middles are 10, 5 and 5, and the half sizes 20, 20 and 3.
    ExpectBox(MPoint{10, 5, 5}, MPoint{20, 20, 3});
    EXPECT_FALSE(tool.result.updateUndo);
    EXPECT_EQ(tool.result.redrawMask, 15);
    EXPECT_EQ(window->refreshes, refreshes + 1);

    // A selection in one plane of the frame gets the least size across it.
    Doc()->clearSelect(15);
    AddQuad(object, {{1, 1, 6}, {9, 1, 6}, {9, 3, 6}, {1, 3, 6}}, true);
    Click(CommandMappingProcess::kButtonFitSelection);
    // Z is 6 at all four points, so its half size would be 0, and a scale of 0 has no inverse. The
    // fit uses 0.001 instead.
    ExpectBox(MPoint{5, 2, 6}, MPoint{4, 1, 0.001f});
}

TEST_F(MappingFit, CurrentObjectOnlyLimitsTheSelectionToTheCurrentObject)
{
    AddQuad(Doc()->getObject(0), {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, true);
    auto* other = new MObject(Doc());
    Doc()->addObject(other, nullptr, false);
    AddQuad(other, {{10, 10, 10}, {12, 10, 10}, {12, 12, 10}, {10, 12, 10}}, true);
    // Both quads are selected, so the result now depends on the option: with it on, only the first
    // object's points from 0 to 2 count.
    Doc()->setCurrentObjectIndex(0);
    tool.option.currentObjectOnly = 1;
    Click(CommandMappingProcess::kButtonFitSelection);
    ExpectBox(MPoint{1, 1, 0}, MPoint{1, 1, 0.001f});
    tool.option.currentObjectOnly = 0;
    Click(CommandMappingProcess::kButtonFitSelection);
    // With the option off the box covers both quads, X and Y from 0 to 12 and Z from 0 to 10.
    ExpectBox(MPoint{6, 6, 5}, MPoint{6, 6, 5});
}

TEST_F(MappingFit, AFitThatFindsNothingOrRunsOutOfMemoryChangesNothing)
{
    AddQuad(Doc()->getObject(0), {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, false);
    // A fit makes the scale positive, so starting from a negative component would reveal a fit
    // that wrote part of its result.
    material->projectionScale = MPoint{-5, 6, 7};
    material->UpdateTransforms();
    MMaterial before;
    before.Copy(material);
    auto unchanged = [&] {
        EXPECT_EQ(material->projectionScale, before.projectionScale);
        EXPECT_EQ(material->projectionPosition, before.projectionPosition);
        EXPECT_EQ(std::memcmp(&material->projectionMatrix, &before.projectionMatrix, sizeof(ZRMatrix)), 0);
    };
    Click(CommandMappingProcess::kButtonFitSelection);
    unchanged();
    // Finding nothing to fit is not an error: no redraw is asked for and no error flag is set.
    EXPECT_EQ(tool.result.redrawMask, 0);
    EXPECT_EQ(tool.result.errorFlags, 0);

    Doc()->addSelectFace(MSelectFace{0, 0}, false);
    // The selection is already in place, so the failing allocations are those made during the
    // click. They are allowed again before the checks, which may need memory themselves.
    FailAllocationsAfter(0, LONG_MAX);
    Click(CommandMappingProcess::kButtonFitSelection);
    StopFailingAllocations();
    unchanged();
    EXPECT_EQ(tool.result.errorFlags, EditCallbackInfo::kErrorMemory);

    // Fitting to the object needs one.
    Doc()->setCurrentObjectIndex(-1);
    Click(CommandMappingProcess::kButtonFitObject);
    unchanged();
}

TEST_F(MappingFit, FitToObjectTakesEveryLiveVertexOfTheCurrentObjectAndMakesTheScalePositive)
{
    MObject* object = Doc()->getObject(0);
    AddQuad(object, {{-4, 0, 1}, {4, 0, 1}, {4, 6, 3}, {-4, 6, 3}}, false);
    // A vertex that belongs to no face still counts, and this one takes the lower end of Y from 0
    // to -2. The next is deleted before the fit and would stretch the box to 1000 if its slot were
    // still read.
    object->AddVertex(World(MPoint{0, -2, 2}));
    const int gone = object->AddVertex(World(MPoint{1000, 1000, 1000}));
    object->DeleteVertex(gone, false);
    material->projectionScale = MPoint{-1, -1, -1};
    Doc()->setCurrentObjectIndex(0);
    Click(CommandMappingProcess::kButtonFitObject);
    // X runs from -4 to 4, Y from -2 to 6 and Z from 1 to 3, which gives the centre 0, 2, 2 and
    // the half sizes 4, 4, 1. The scale that was negative on all axes has become positive.
    ExpectBox(MPoint{0, 2, 2}, MPoint{4, 4, 1});
}

TEST_F(MappingPanel, ApplyCopiesTheFourGroupsInOrderAndRecordsAnUndoLevel)
{
    // The window's Apply reaches the tool through the panel's handler.
    int calls = 0;
    // Apply has no control of its own on the panel, so the handler gets a null sender, and passing
    // that on to the tool is what makes it copy the window's values.
    tool.Activate([&](MOptionControl* sender) {
        ++calls;
        EXPECT_EQ(sender, nullptr);
        Call([&] { tool.OnOptionPanelEvent(sender); });
    });
    ASSERT_TRUE(window->apply);
    // The window has a typed repeat but no typed offset. A non-zero offset makes the UV matrices
    // depend on both values.
    material->uvOffset = MPoint2{0.25f, 0.75f};
    window->typedSize = MPoint{10, -20, 30};
    window->typedPosition = MPoint{1, 2, 3};
    window->typedAngle = ZRAngle(45, -30, 170);
    window->typedRepeat = MPoint2{2.5f, 0.5f};
    // Emptied so that the list holds just the reads made by Apply, whose order is checked below.
    window->reads.clear();
    window->apply();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(window->reads, (std::vector<std::string>{"size", "position", "angle", "repeat"}));
    EXPECT_EQ(material->projectionScale, (MPoint{10, -20, 30}));
    EXPECT_EQ(material->projectionPosition, (MPoint{1, 2, 3}));
    EXPECT_EQ(material->projectionAngle.head, 45.0f);
    EXPECT_EQ(material->projectionAngle.bank, 170.0f);
    EXPECT_EQ(material->uvScale.x, 2.5f);
    EXPECT_EQ(material->uvScale.y, 0.5f);
    ExpectMapMatricesRebuilt(*material);
    MAffine2D forward, inverse;
    forward.SetScaleOffset(material->uvScale, material->uvOffset);
    inverse.SetInverseScaleOffset(material->uvScale, material->uvOffset);
    // Compared byte by byte with matrices built from the material's final repeat and offset, so a
    // transform left over from the old repeat would fail.
    EXPECT_EQ(std::memcmp(&material->uvTransform, &forward, sizeof forward), 0);
    EXPECT_EQ(std::memcmp(&material->uvInverse, &inverse, sizeof inverse), 0);
    EXPECT_TRUE(tool.result.updateUndo);
    EXPECT_EQ(tool.result.redrawMask, 15);

    // Unchanged values still record a level; without a material nothing.
    Call([&] { tool.OnOptionPanelEvent(nullptr); });
    EXPECT_TRUE(tool.result.updateUndo);
    Doc()->setCurrentMaterialIndex(-1);
    Call([&] { tool.OnOptionPanelEvent(nullptr); });
    EXPECT_FALSE(tool.result.updateUndo);
}

TEST_F(MappingPanel, ThePropertyButtonShowsTheWindowWithTheNormalisedAngle)
{
    tool.Activate(nullptr);
    // The window shows angles from -180 up to but not including 180: 200 less 360 is -160, -190
    // plus 360 is 170, and 540 less 360 is 180, which is shown as -180.
    SetAngle(ZRAngle(200, -190, 540));
    Click(CommandMappingProcess::kButtonProperty);
    EXPECT_EQ(window->shows, 1);
    EXPECT_FLOAT_EQ(window->shownAngle.head, -160.0f);
    EXPECT_FLOAT_EQ(window->shownAngle.pitch, 170.0f);
    EXPECT_FLOAT_EQ(window->shownAngle.bank, -180.0f);
    // The material keeps its own angle.
    EXPECT_EQ(material->projectionAngle.head, 200.0f);

    // An undo or another material refreshes it.
    material->projectionPosition = MPoint{7, 8, 9};
    // The position was written without telling the window, which takes it up when the tool is told
    // of the undo.
    Call([&] { tool.OnUndoRedo(); });
    EXPECT_EQ(window->shownPosition, (MPoint{7, 8, 9}));
    material->projectionType = MMaterial::kSpherical;
    material->projectionPosition = MPoint{1, 1, 1};
    Call([&] { tool.OnMaterialChanged(); });
    EXPECT_EQ(window->shownPosition, (MPoint{1, 1, 1}));
    // A change of material updates the shape button as well as the window.
    EXPECT_TRUE(Button(2)->GetDown());
    EXPECT_EQ(tool.result.redrawMask, 15);
}

} // namespace
