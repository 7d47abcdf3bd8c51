/*
 * Pins two contracts the tools rely on: the order of the virtual operations in the table of
 * CommandBasis, and the reset, copy and message behaviour of EditCallbackInfo. The table check
 * reads slot numbers out of member pointers, so it holds only where the Itanium C++ ABI lays them
 * out. The record checks fill the fields with values unlike their defaults before clearing or
 * copying.
 */
#include "tools/command_basis.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The virtual-table slot of a virtual member under the Itanium C++ ABI: a
// pointer to it holds 1 + the slot's byte offset.
template <typename Member>
ptrdiff_t Slot(Member member)
{
    // Such a pointer is wider than one word; only its first word, which holds the slot, is copied.
    // With 8-byte pointers the second operation gives raw = 9, and (9 - 1) / 8 = 1.
    ptrdiff_t raw = 0;
    std::memcpy(&raw, &member, sizeof raw);
    return (raw - 1) / ptrdiff_t(sizeof(void*));
}

} // namespace

TEST(CommandBasis, TheOperationsFillTheTableInOrderBeforeTheDestructor)
{
    // The list is the expected table, so its order matters: an operation inserted or moved in the
    // class shifts those after it. A virtual destructor declared first would take two slots and
    // push OnOptionPanelEvent from 0 to 2.
    const ptrdiff_t slots[] = {
        Slot(&CommandBasis::OnOptionPanelEvent),  Slot(&CommandBasis::SetMode),
        Slot(&CommandBasis::Activate),            Slot(&CommandBasis::CycleMode),
        Slot(&CommandBasis::Deactivate),          Slot(&CommandBasis::OnCurrentObjectChanged),
        Slot(&CommandBasis::OnMaterialChanged),   Slot(&CommandBasis::OnEditOptionChanged),
        Slot(&CommandBasis::OnViewChanged),       Slot(&CommandBasis::OnUndoRedo),
        Slot(&CommandBasis::PrepareDraw),         Slot(&CommandBasis::OnLeftButtonDown),
        Slot(&CommandBasis::OnLeftButtonMove),    Slot(&CommandBasis::OnLeftButtonUp),
        Slot(&CommandBasis::OnRightButtonDown),   Slot(&CommandBasis::OnRightButtonMove),
        Slot(&CommandBasis::OnRightButtonUp),     Slot(&CommandBasis::OnMiddleButtonDown),
        Slot(&CommandBasis::OnMiddleButtonMove),  Slot(&CommandBasis::OnMiddleButtonUp),
        Slot(&CommandBasis::OnMouseMove),         Slot(&CommandBasis::OnMouseWheel),
        Slot(&CommandBasis::OnViewOperationDown), Slot(&CommandBasis::OnViewOperationMove),
        Slot(&CommandBasis::OnViewOperationUp),   Slot(&CommandBasis::OnKeyDown),
        Slot(&CommandBasis::OnKeyUp),
    };
    for (ptrdiff_t i = 0; i < ptrdiff_t(std::size(slots)); ++i)
        EXPECT_EQ(slots[i], i);
    CommandBasis tool;
    EXPECT_FALSE(tool.OnKeyDown(0x41));
    EXPECT_FALSE(tool.OnKeyUp(0x41));
}

TEST(EditCallbackInfo, ClearResetsEveryFieldAndCopiesCarryStringsAndFaces)
{
    EditCallbackInfo info;
    // The default is -1 and not 0, so Clear has to restore it separately from the fields that go
    // to zero.
    EXPECT_EQ(info.symmetryButton, -1);
    info.editPending = info.updateUndo = info.viewChanged = info.editPanel = true;
    info.undoName = "Move";
    info.redrawMask = 0x30;
    info.errorFlags = 9;
    info.axisMode = 5;
    info.cursor = 3;
    info.symmetryButton = 1;
    ASSERT_TRUE(info.changedFaces.Add(MSelectFace{0, 7}));
    info.SetMessage(L"moved");

    // Copied before the Clear, so the checks below show that the copy owns its strings and faces.
    EditCallbackInfo copy(info);
    info.Clear();
    EXPECT_EQ(copy.undoName, "Move");
    EXPECT_EQ(copy.message, L"moved");
    ASSERT_EQ(copy.changedFaces.GetCount(), 1);
    EXPECT_EQ(copy.changedFaces[0].face, 7);
    EXPECT_TRUE(copy.messageChanged && copy.editPanel);

    EXPECT_FALSE(info.editPending || info.updateUndo || info.viewChanged || info.editPanel || info.messageChanged);
    EXPECT_TRUE(info.undoName.empty() && info.message.empty());
    EXPECT_EQ(info.changedFaces.GetCount(), 0);
    // Clear gives the storage back as well as setting the count to 0.
    EXPECT_EQ(info.changedFaces.GetCapacity(), 0);
    // The OR is 0 only if all four fields are 0.
    EXPECT_EQ(info.redrawMask | info.errorFlags | info.axisMode | info.cursor, 0);
    EXPECT_EQ(info.symmetryButton, -1);
}

TEST(EditCallbackInfo, SetMessageWithPartOfItsOwnText)
{
    EditCallbackInfo info;
    info.SetMessage(L"Move the selection");
    // Characters 5 to 7 are "the". The substring is a string of its own, complete before
    // SetMessage overwrites the text it came from.
    info.SetMessage(info.message.substr(5, 3));
    EXPECT_EQ(info.message, L"the");
    info.SetMessage(std::wstring(info.message.c_str() + 1));
    EXPECT_EQ(info.message, L"he");
}
