// The installed dialogs open modally with the operation's values and give
// back what the form shows on OK, or nothing on Cancel.
#include "operations/gui/operation_dialog_windows.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QTimer>

#include "operations/gui/dlg_flatten.h"
#include "operations/gui/dlg_freeze.h"
#include "operations/gui/dlg_mirror.h"
#include "operations/operation_dialogs.h"
#include "ui/gui/dlg_align_vertex.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/vcl_speed_button.h"

namespace {

// Once the modal loop runs: works on the dialog, then presses OK or Cancel.
template <typename Dialog>
void WhenShown(bool ok, std::function<void(Dialog&)> work = {})
{
    // The timer fires once an event loop runs, here the modal one inside Run, so WhenShown has to
    // be called before Run. The lambda copies its captures because WhenShown has returned by then.
    QTimer::singleShot(0, [ok, work] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (work)
            work(*dialog);
        (ok ? dialog->OkBtn : dialog->BtnCancel)->click();
    });
}

// Puts the real dialogs in place for each test and empties the slots afterwards, so that a later
// test in the same process does not open a modal window by surprise.
class OperationDialogWindowsTest : public ::testing::Test {
protected:
    void SetUp() override { InstallOperationDialogs(nullptr); }
    void TearDown() override
    {
        MirrorDialog().Install({});
        FlattenDialog().Install({});
        RoundDialog().Install({});
        FreezeDialog().Install({});
        ShiftPosDialog().Install({});
        JoinNearVertexDialog().Install({});
        AlignVertexDialog().Install({});
    }
};

TEST_F(OperationDialogWindowsTest, MirrorOpensOnThePlaneAndGivesThePressedOne)
{
    // The dialog opens with plane 2, the XY button, and OK reads the button pressed last, ZX, as
    // plane 1.
    WhenShown<TDlgMirror>(true, [](TDlgMirror& d) {
        EXPECT_TRUE(d.BtnXY->GetDown());
        d.BtnZX->click();
    });
    const auto answer = MirrorDialog().Run({2});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->plane, 1);
    // A single-shot timer serves one dialog, so the second Run needs its own. Cancel comes back as
    // an empty optional.
    WhenShown<TDlgMirror>(false);
    EXPECT_FALSE(MirrorDialog().Run({2}));
}

TEST_F(OperationDialogWindowsTest, FlattenShowsTheWeightAndGivesTheEditedOne)
{
    WhenShown<TDlgFlatten>(true, [](TDlgFlatten& d) {
        EXPECT_FLOAT_EQ(d.GetWeight(), 0.75f);
        d.EditWeight->FSetPosition(-0.5);
    });
    const auto answer = FlattenDialog().Run({0.75f, nullptr});
    ASSERT_TRUE(answer);
    EXPECT_FLOAT_EQ(answer->weight, -0.5f);
}

TEST_F(OperationDialogWindowsTest, FreezeKeepsWhatTheObjectHas)
{
    WhenShown<TDlgFreeze>(true, [](TDlgFreeze& d) {
        EXPECT_TRUE(d.CheckNewObject->isChecked());
        d.CheckMirror->click();
    });
    // Mirror is bit 2 and lathe bit 4. Unticking the mirror box turns kinds from 6 into 4, while
    // the available set comes back unchanged.
    const auto answer = FreezeDialog().Run({2 | 4, 2 | 4, true});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->available, 2 | 4);
    EXPECT_EQ(answer->kinds, 4);
    EXPECT_TRUE(answer->asNewObject);
}

TEST_F(OperationDialogWindowsTest, AlignVertexProposesTheMiddleOfTheSelection)
{
    // No work is passed, so OK accepts the proposal as it stands.
    WhenShown<TDlgAlignVertex>(true);
    const auto answer = AlignVertexDialog().Run({MPoint{0, 0, 0}, MPoint{4, 10, 20}, {}, 0});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->axisMask, 1);
    // Halfway between the corners' x values: (0 + 4) / 2 = 2.
    EXPECT_FLOAT_EQ(answer->point.x, 2.0f);
}

} // namespace
