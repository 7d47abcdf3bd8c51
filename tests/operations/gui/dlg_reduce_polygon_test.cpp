/*
 * Checks the count range of the polygon reduction dialog and the link between its edit and its
 * slider, which follow each other in both directions.
 */
#include "operations/gui/dlg_reduce_polygon.h"

#include <gtest/gtest.h>

#include "tests/operations/gui/dialog_layout.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/max_track.h"

namespace {

TEST(DlgReducePolygon, RangeIsThreeToOneBelowTheCountAndTheControlsFollowEachOther)
{
    TDlgReducePolygon dialog(nullptr);
    // The count starts at the upper end of the range, so nothing is reduced until the user lowers
    // it.
    dialog.SetRange(3, 99);
    EXPECT_EQ(dialog.GetCount(), 99);
    EXPECT_EQ(dialog.TrackCount->GetPosition(), 99.0f);
    EXPECT_EQ(dialog.EditCount->GetMin(), 3);
    EXPECT_EQ(dialog.TrackCount->GetMax(), 99.0f);

    dialog.EditCount->FSetPosition(500);
    EXPECT_EQ(dialog.GetCount(), 99);
    dialog.EditCount->FSetPosition(1);
    EXPECT_EQ(dialog.GetCount(), 3);

    dialog.TrackCount->FSetPosition(40);
    EXPECT_EQ(dialog.GetCount(), 40);
    int trackChanges = 0;
    // Assigning OnChange replaces the dialog's own handler, so the lambda counts the call and then
    // forwards it to TrackCountChange.
    dialog.TrackCount->OnChange = [&](QObject*) {
        ++trackChanges;
        dialog.TrackCountChange();
    };
    dialog.EditCount->FSetPosition(61);
    EXPECT_EQ(dialog.TrackCount->GetPosition(), 61.0f);
    EXPECT_EQ(trackChanges, 0) << "the slider follows the edit silently";
    EXPECT_TRUE(dialog.TrackCount->OnChange) << "and gets its handler back";
    ExpectControlsInside(dialog, "dlg_reduce_polygon");
}

} // namespace
