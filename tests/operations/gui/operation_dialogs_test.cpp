// The six dialogs of the menu operations: ranges, defaults, the values they
// give back, the previews they ask for, and both languages.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>

#include "formats/gui/radio_group.h"
#include "operations/flatten.h"
#include "operations/gui/dlg_flatten.h"
#include "operations/gui/dlg_freeze.h"
#include "operations/gui/dlg_join_near_vertex.h"
#include "operations/gui/dlg_mirror.h"
#include "operations/gui/dlg_round.h"
#include "operations/gui/dlg_shift_pos.h"
#include "operations/round_corners.h"
#include "tests/operations/gui/operation_dialog_support.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/max_track.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_speed_button.h"

namespace {

TEST(OperationDialogs, MirrorPressesTheGivenPlaneAndReadsThePressedOneOnOk)
{
    // A plane is numbered by the axis it leaves out: 0 is YZ, 1 is ZX and 2 is XY.
    TDlgMirror dialog(nullptr, 2);
    EXPECT_TRUE(dialog.BtnXY->GetDown());
    EXPECT_FALSE(dialog.BtnYZ->GetDown());
    EXPECT_EQ(dialog.BtnYZ->size(), QSize(73, 97));
    QTest::mouseClick(dialog.BtnZX, Qt::LeftButton);
    // Pressing a button does not change the plane yet; OkBtnClick reads the buttons, so until then
    // GetPlane still gives the opening value.
    EXPECT_EQ(dialog.GetPlane(), 2);
    dialog.OkBtnClick();
    EXPECT_EQ(dialog.GetPlane(), 1);
    EXPECT_EQ(TDlgMirror(nullptr, 0).GetPlane(), 0);
    EXPECT_TRUE(TDlgMirror(nullptr, 0).BtnYZ->GetDown());
}

TEST(OperationDialogs, FlattenKeepsEditAndTrackTogetherAndPreviewsEachChange)
{
    // Declared first because it owns the document that the engine works on and registers itself as
    // the main window that receives the repaints. It is therefore also destroyed last.
    RepaintCounter window;
    MObject* grid = AddRaisedGrid(window.document);
    MFlattenEngine engine;
    // The engine takes in the selected vertex before the dialog exists, since a change in the
    // dialog goes straight to it.
    engine.Prepare(&window.document, false);
    TDlgFlatten dialog(nullptr, &engine, 0.25f);
    EXPECT_EQ(dialog.EditWeight->GetMin(), -1.0);
    EXPECT_EQ(dialog.EditWeight->GetMax(), 1.0);
    EXPECT_EQ(dialog.EditWeight->Increment, 0.01);
    EXPECT_EQ(dialog.EditWeight->GetPrintFormat(), L"%.2lf");
    EXPECT_EQ(dialog.TrackWeight->GetMin(), -1.0f);
    EXPECT_FLOAT_EQ(dialog.TrackWeight->GetPosition(), 0.25f);
    EXPECT_FLOAT_EQ(dialog.GetWeight(), 0.25f);
    // Filling the controls while opening must not count as a change, or the object would be
    // altered before the user does anything.
    EXPECT_EQ(window.repaints, 0);

    dialog.TrackWeight->FSetPosition(1.0f);
    EXPECT_FLOAT_EQ(dialog.GetWeight(), 1.0f);
    // The raised vertex follows z = 2 * (1 - weight), so weight 1 brings it down to its neighbours
    // at 0.
    EXPECT_FLOAT_EQ(grid->vertices[4].pos.z, 0.0f);
    // One repaint for each of four panes. The slider also moves the edit, and a count of 8 here
    // would mean that this echo caused a second preview.
    EXPECT_EQ(window.repaints, 4);
    dialog.EditWeight->FSetPosition(-1.0);
    EXPECT_FLOAT_EQ(dialog.TrackWeight->GetPosition(), -1.0f);
    // 2 * (1 + 1) = 4. The preview starts from the height at Prepare and not from the flattened 0
    // left by the previous one.
    EXPECT_FLOAT_EQ(grid->vertices[4].pos.z, 4.0f);
    EXPECT_EQ(window.repaints, 8);
    // Out of range, so the edit holds it at its maximum of 1.
    dialog.EditWeight->FSetPosition(3.0);
    EXPECT_FLOAT_EQ(dialog.GetWeight(), 1.0f);
}

TEST(OperationDialogs, RoundShowsTheLengthAndPreviewsEachChange)
{
    RepaintCounter window;
    AddRaisedGrid(window.document);
    MRoundEngine engine;
    // An assertion, because the previews below need an engine that has accepted the document.
    ASSERT_TRUE(engine.Prepare(&window.document, false, 10.0f));
    TDlgRound dialog(nullptr, &engine, 10.0f);
    EXPECT_EQ(dialog.EditLength->GetMin(), 0.0);
    EXPECT_EQ(dialog.EditLength->GetMax(), 10000.0);
    EXPECT_EQ(dialog.EditLength->Increment, 1.0);
    EXPECT_FLOAT_EQ(dialog.GetLength(), 10.0f);
    dialog.EditLength->FSetPosition(0.5);
    EXPECT_FLOAT_EQ(dialog.GetLength(), 0.5f);
    // Opening caused no repaint, and the one edit refreshed the four panes once.
    EXPECT_EQ(window.repaints, 4);
    // A negative length is raised to the minimum, 0.
    dialog.EditLength->FSetPosition(-3);
    EXPECT_FLOAT_EQ(dialog.GetLength(), 0.0f);
    engine.Restore();
}

TEST(OperationDialogs, FreezeOffersOnlyTheSettingsTheObjectHas)
{
    // Patch is bit 1, mirror 2 and lathe 4. The object lacks the mirror setting, so that box is
    // both unticked and disabled.
    TDlgFreeze dialog(nullptr, 1 | 4, true);
    EXPECT_TRUE(dialog.CheckPatch->isChecked() && dialog.CheckPatch->isEnabled());
    EXPECT_FALSE(dialog.CheckMirror->isChecked() || dialog.CheckMirror->isEnabled());
    EXPECT_TRUE(dialog.CheckLathe->isChecked() && dialog.CheckLathe->isEnabled());
    EXPECT_TRUE(dialog.IsNewObject());
    EXPECT_EQ(dialog.GetKinds(), 1 | 4);
    dialog.CheckPatch->click();
    dialog.CheckNewObject->click();
    // Unticking the patch box takes bit 1 out of 5 and leaves 4.
    EXPECT_EQ(dialog.GetKinds(), 4);
    EXPECT_FALSE(dialog.IsNewObject());
    EXPECT_FALSE(TDlgFreeze(nullptr, 2, false).IsNewObject());
}

TEST(OperationDialogs, ShiftPosShowsTheExtentAndStartsWithTheCentreOnEveryAxis)
{
    // The panels round to two decimals. The Z size is 10.126 - 6 = 4.126 and shows as 4.13.
    TDlgShiftPos dialog(nullptr, MPoint{2, -4, 6}, MPoint{4, 0, 10.126f});
    EXPECT_EQ(dialog.PanelBBoxMinY->GetCaption(), L"-4.00");
    EXPECT_EQ(dialog.PanelBBoxMaxZ->GetCaption(), L"10.13");
    EXPECT_EQ(dialog.PanelSizeX->GetCaption(), L"2.00");
    EXPECT_EQ(dialog.PanelSizeZ->GetCaption(), L"4.13");
    EXPECT_EQ(dialog.GetAction(), 0);
    // One bit per axis, 1 | 2 | 4. Unticking Y below removes the 2 and leaves 5.
    EXPECT_EQ(dialog.GetAxes(), 7);
    dialog.RadioAction->SetItemIndex(2);
    dialog.CheckAxisY->click();
    EXPECT_EQ(dialog.GetAction(), 2);
    EXPECT_EQ(dialog.GetAxes(), 1 | 4);
}

TEST(OperationDialogs, JoinNearStartsAtZeroOverAllVertices)
{
    TDlgJoinNearVertex dialog(nullptr);
    EXPECT_EQ(dialog.GetDistance(), 0.0f);
    EXPECT_FALSE(dialog.IsSelectedOnly());
    EXPECT_EQ(dialog.EditDistance->GetMax(), 10000.0);
    EXPECT_EQ(dialog.EditDistance->Increment, 0.5);
    // A distance cannot be negative, so the edit goes back to 0.
    dialog.EditDistance->FSetPosition(-1);
    EXPECT_EQ(dialog.GetDistance(), 0.0f);
    dialog.EditDistance->FSetPosition(2.5);
    dialog.CheckSelectOnly->click();
    // 2.5 has an exact float value, so a plain comparison is enough.
    EXPECT_EQ(dialog.GetDistance(), 2.5f);
    EXPECT_TRUE(dialog.IsSelectedOnly());
}

TEST(OperationDialogs, BothLanguages)
{
    // A function is passed instead of a dialog because the texts depend on the language in force
    // while the dialog is built. The helper deletes what the function returns.
    CheckBothLanguages<TDlgMirror>("mirror", L"鏡像の作成", L"Mirror Copy", [] { return new TDlgMirror(nullptr, 0); });
    // Flatten and round open without an engine too; there is just nothing to preview.
    CheckBothLanguages<TDlgFlatten>("flatten", L"平ら・でこぼこにする", L"Flatten or Roughen",
                                    [] { return new TDlgFlatten(nullptr, nullptr, 0.5f); });
    CheckBothLanguages<TDlgRound>("round", L"角を丸める", L"Round Corners",
                                  [] { return new TDlgRound(nullptr, nullptr, 10.0f); });
    CheckBothLanguages<TDlgFreeze>("freeze", L"フリーズ", L"Freeze", [] { return new TDlgFreeze(nullptr, 3, false); });
    CheckBothLanguages<TDlgShiftPos>("shift_pos", L"位置合わせ", L"Position Alignment", [] {
        return new TDlgShiftPos(nullptr, MPoint{2, -4, 6}, MPoint{4, 0, 10});
    });
    CheckBothLanguages<TDlgJoinNearVertex>("join_near", L"近接する頂点をくっつける", L"Join Near Vertices",
                                           [] { return new TDlgJoinNearVertex(nullptr); });
}

} // namespace
