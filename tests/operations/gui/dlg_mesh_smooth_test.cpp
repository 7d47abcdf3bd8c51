/*
 * Checks the division edit of the smoothing dialog: its start value, its limits and its
 * independence from earlier dialogs.
 */
#include "operations/gui/dlg_mesh_smooth.h"

#include <gtest/gtest.h>

#include "tests/operations/gui/dialog_layout.h"
#include "ui/gui/max_number_edit.h"

namespace {

TEST(DlgMeshSmooth, OpensAtFourEveryTimeWithinOneToSixteen)
{
    {
        // Changed and destroyed before the second dialog opens, so a remembered choice would show
        // there as 9.
        TDlgMeshSmooth first(nullptr);
        EXPECT_EQ(first.GetDivision(), 4);
        first.EditDivision->FSetPosition(9);
        EXPECT_EQ(first.GetDivision(), 9);
    }
    TDlgMeshSmooth second(nullptr);
    EXPECT_EQ(second.GetDivision(), 4) << "the last choice is not kept";
    EXPECT_EQ(second.size(), QSize(169, 117));
    second.EditDivision->FSetPosition(40);
    EXPECT_EQ(second.GetDivision(), 16);
    second.EditDivision->FSetPosition(0);
    EXPECT_EQ(second.GetDivision(), 1);
    ExpectControlsInside(second, "dlg_mesh_smooth");
}

} // namespace
