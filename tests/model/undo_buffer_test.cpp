/*
 * Checks the undo history by pushing named levels into an MUndoBuffer and reading its two stacks
 * back as lists of names. The buffer holds the present state apart from both stacks: an edit moves
 * it to the undo stack, while undo and redo pass it to the opposite one. Limits on level count and
 * on bytes are tested on such histories. The last two tests take a single MUndoObject and follow
 * what it owns, copies and adds to its size.
 */
#include "model/undo_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/blob.h"
#include "model/material.h"
#include "model/object.h"
#include "settings/settings_record.h"

namespace {

// The size is a plain number written into the level, so a test can claim 3 GB without allocating
// it. The tests hand the result to SetCurrent or PushUndo and do not delete it, which leaves the
// buffer to free it.
MUndoObject* Level(const wchar_t* name, uint64_t size = MUndoObject::kBaseSize)
{
    auto* level = new MUndoObject;
    level->name = name;
    level->size = size;
    return level;
}

// Reads from slot 0, the level that the next undo or redo would reach, towards the furthest one.
// Empty slots are skipped, so the list alone would not show a gap between two levels.
std::vector<std::wstring> UndoNames(const MUndoBuffer& buffer, bool redo)
{
    std::vector<std::wstring> names;
    for (int i = 0; i < buffer.GetMaxLevel(); ++i) {
        const MUndoObject* level = redo ? buffer.GetRedo(i) : buffer.GetUndo(i);
        if (level)
            names.push_back(level->name);
    }
    return names;
}

using NameList = std::vector<std::wstring>;

class UndoBufferTest : public ::testing::Test {
protected:
    // The memory size is a global that bounds the budget and that two tests overwrite. It is put
    // back after a test, failed or not, so that the others do not depend on the running order.
    void SetUp() override { savedMemory = gIniInfo.PhysicalMemoryMB; }
    void TearDown() override { gIniInfo.PhysicalMemoryMB = savedMemory; }
    int savedMemory = 0;
};

TEST_F(UndoBufferTest, NewBufferIsEmpty)
{
    MUndoBuffer buffer;
    EXPECT_EQ(buffer.GetMaxLevel(), 100);
    EXPECT_EQ(buffer.GetMaxSize(), 0x400000u);
    EXPECT_FALSE(buffer.HasUndo());
    EXPECT_FALSE(buffer.HasRedo());
    EXPECT_EQ(buffer.GetUndoCount(), 0);
    EXPECT_EQ(buffer.GetCurrent(), nullptr);
    EXPECT_EQ(buffer.GetUndo(-1), nullptr);
    EXPECT_EQ(buffer.GetUndo(100), nullptr);
    EXPECT_FALSE(buffer.DeleteOldest());
    EXPECT_EQ(buffer.PopUndo(), nullptr);
    EXPECT_EQ(buffer.PopRedo(), nullptr);
}

TEST_F(UndoBufferTest, EditsUndoAndRedoMoveLevelsBetweenTheStacks)
{
    MUndoBuffer buffer;
    buffer.SetCurrent(Level(L"open"));
    // PushUndo takes the state after the edit: the current level goes onto the undo stack and the
    // new one becomes current. That is why edit2 is missing from the undo names below.
    buffer.PushUndo(Level(L"edit1"));
    buffer.PushUndo(Level(L"edit2"));
    EXPECT_EQ(UndoNames(buffer, false), (NameList{L"edit1", L"open"}));
    EXPECT_EQ(buffer.GetCurrent()->name, L"edit2");

    MUndoObject* back = buffer.PopUndo();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name, L"edit1");
    // The popped level is the buffer's new current one, so the returned pointer is borrowed and
    // must not be deleted.
    EXPECT_EQ(buffer.GetCurrent(), back);
    EXPECT_EQ(UndoNames(buffer, false), (NameList{L"open"}));
    EXPECT_EQ(UndoNames(buffer, true), (NameList{L"edit2"}));

    MUndoObject* forward = buffer.PopRedo();
    ASSERT_NE(forward, nullptr);
    EXPECT_EQ(forward->name, L"edit2");
    EXPECT_EQ(UndoNames(buffer, false), (NameList{L"edit1", L"open"}));
    EXPECT_FALSE(buffer.HasRedo());

    buffer.PopUndo();
    buffer.PushUndo(Level(L"edit3"));
    EXPECT_FALSE(buffer.HasRedo()) << "a new edit discards the redo stack";
    EXPECT_EQ(UndoNames(buffer, false), (NameList{L"edit1", L"open"}));
    EXPECT_EQ(buffer.GetCurrent()->name, L"edit3");
}

TEST_F(UndoBufferTest, FullStackDropsItsOldestLevel)
{
    MUndoBuffer buffer;
    ASSERT_TRUE(buffer.SetMaxLevel(3));
    buffer.SetCurrent(Level(L"0"));
    // Five states with a limit of three: 4 is current, 3, 2 and 1 fill the stack, and 0 falls out
    // when 4 is pushed.
    for (const wchar_t* name : {L"1", L"2", L"3", L"4"})
        buffer.PushUndo(Level(name));
    EXPECT_EQ(UndoNames(buffer, false), (NameList{L"3", L"2", L"1"}));
    EXPECT_EQ(buffer.GetUndoCount(), 3);

    EXPECT_TRUE(buffer.DeleteOldest());
    EXPECT_EQ(UndoNames(buffer, false), (NameList{L"3", L"2"}));
}

TEST_F(UndoBufferTest, LevelCountChangesKeepTheNewestLevels)
{
    MUndoBuffer buffer;
    buffer.SetCurrent(Level(L"0"));
    for (const wchar_t* name : {L"1", L"2", L"3", L"4", L"5"})
        buffer.PushUndo(Level(name));
    buffer.PopUndo();
    buffer.PopUndo();
    buffer.PopUndo(); // undo 1 0, redo 3 4 5
    ASSERT_EQ(UndoNames(buffer, true), (NameList{L"3", L"4", L"5"}));

    // Redo is cut at its far end: 5 goes, being furthest from the present state 2, while 1 and 0
    // fit.
    EXPECT_TRUE(buffer.SetMaxLevel(2));
    EXPECT_EQ(UndoNames(buffer, false), (NameList{L"1", L"0"}));
    EXPECT_EQ(UndoNames(buffer, true), (NameList{L"3", L"4"}));
    EXPECT_EQ(buffer.GetUndo(2), nullptr);

    EXPECT_FALSE(buffer.SetMaxLevel(0));
    EXPECT_EQ(buffer.GetMaxLevel(), 2);
    EXPECT_TRUE(buffer.SetMaxLevel(50));
    EXPECT_EQ(UndoNames(buffer, false), (NameList{L"1", L"0"}));
    // Current is still 2, so the three pushes move 2, a and b onto the stack above 1 and 0, which
    // makes five.
    for (const wchar_t* name : {L"a", L"b", L"c"})
        buffer.PushUndo(Level(name));
    EXPECT_EQ(buffer.GetUndoCount(), 5) << "the new slots start empty and fill in order";
}

TEST_F(UndoBufferTest, TrimKeepsNewestLevelsWhileTheTotalBeforeThemFits)
{
    struct Case {
        uint64_t budget;
        uint64_t levelSize;
        uint64_t used;
        int kept;
    };
    const uint64_t mb = 1 << 20;
    const uint64_t gb = 1ull << 30;
    // A level is kept while used plus the sizes of the newer levels is below the budget, so the
    // last one kept may overshoot it: in the first case the second level starts at 7 MB and ends
    // at 11. A total equal to the budget already stops, as the third case shows.
    const Case cases[] = {
        {10 * mb, 4 * mb, 3 * mb, 2},  // totals before: 3, 7, then 11 MB
        {10 * mb, 4 * mb, 0, 3},       // 0, 4, 8, then 12 MB
        {10 * mb, 4 * mb, 10 * mb, 0}, // the present document alone fills it
        {8 * gb, 3 * gb, 0, 3},        // 0, 3, 6 GB: sums past 4 GB do not wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.levelSize << " per level, used " << c.used);
        // Takes the memory bound away; with it the 8 GB budget would be cut down.
        gIniInfo.PhysicalMemoryMB = 0;
        MUndoBuffer buffer;
        buffer.SetMaxSize(~0ull);
        buffer.SetCurrent(Level(L"0", c.levelSize));
        for (int i = 1; i <= 5; ++i)
            buffer.PushUndo(Level(std::to_wstring(i).c_str(), c.levelSize));
        ASSERT_EQ(buffer.GetUndoCount(), 5);
        buffer.SetMaxSize(c.budget);
        ASSERT_EQ(buffer.GetMaxSize(), c.budget);
        buffer.TrimToSize(c.used);
        EXPECT_EQ(buffer.GetUndoCount(), c.kept);
        if (c.kept > 0) {
            EXPECT_EQ(buffer.GetUndo(0)->name, L"4") << "the newest level is kept first";
        }
    }
}

TEST_F(UndoBufferTest, BudgetIsBoundedByAThirdOfTheMachinesMemory)
{
    struct Case {
        int physicalMB;
        uint64_t requested;
        uint64_t budget;
    };
    // 1024 MB is 1073741824 bytes, a third of which is 357913941 rounded down; 2047 MB is
    // 2146435072 bytes and gives 715478357. A request below the bound is taken as it is.
    const Case cases[] = {
        {1024, 2ull << 30, 357913941},
        {8192, 2ull << 30, 715478357}, // at most 2047 MB of it count
        {1024, 100, 100},
        {0, 5ull << 30, 5ull << 30}, // unknown memory: no bound
    };
    for (const Case& c : cases) {
        gIniInfo.PhysicalMemoryMB = c.physicalMB;
        MUndoBuffer buffer;
        buffer.SetMaxSize(c.requested);
        EXPECT_EQ(buffer.GetMaxSize(), c.budget) << c.physicalMB << " MB";
    }
}

TEST_F(UndoBufferTest, MissingCurrentSnapshotLeavesNoGap)
{
    MUndoBuffer buffer;
    buffer.PushUndo(Level(L"first"));
    EXPECT_FALSE(buffer.HasUndo()) << "there was no state before the edit";
    EXPECT_EQ(buffer.GetCurrent()->name, L"first");
    buffer.PushUndo(Level(L"second"));
    EXPECT_EQ(UndoNames(buffer, false), (NameList{L"first"}));

    MUndoObject* current = buffer.GetCurrent();
    // Giving the buffer the pointer it already holds must not free it, or current would dangle
    // here and in ClearAll.
    buffer.SetCurrent(current);
    EXPECT_EQ(buffer.GetCurrent(), current) << "setting the same snapshot keeps it";
    buffer.ClearAll();
    EXPECT_EQ(buffer.GetCurrent(), nullptr);
    EXPECT_FALSE(buffer.HasUndo());
}

TEST_F(UndoBufferTest, LevelCountsItsClonesAndOwnsWhatItHolds)
{
    auto* level = new MUndoObject;
    auto* clone = new MObject;
    ASSERT_GE(clone->AddVertex({1, 2, 3}), 0);
    const uint64_t cloneSize = clone->GetMemorySize();
    EXPECT_TRUE(level->AddObjectClone(clone));
    EXPECT_TRUE(level->AddObjectClone(nullptr)) << "an empty slot of the list";
    EXPECT_EQ(level->size, MUndoObject::kBaseSize + cloneSize);
    EXPECT_EQ(level->GetObjectClone(0), clone);
    EXPECT_EQ(level->GetObjectClone(1), nullptr);
    EXPECT_EQ(level->GetObjectClone(2), nullptr);

    // Null still leaves a list in place, and the next call swaps it for the given one, so the
    // level has to free the first.
    level->SetBlob(nullptr);
    ASSERT_NE(level->blobs, nullptr);
    auto* blobs = new MBlobObject;
    level->SetBlob(blobs);
    EXPECT_EQ(level->blobs, blobs);
    delete level; // the leak checker sees whatever it left
}

TEST_F(UndoBufferTest, MaterialCopiesKeepTheirSlotsAndUidsAndCountInTheSize)
{
    MMaterial red, blue;
    red.uid = 7;
    red.SetName("red");
    red.color[1] = 0.0f;
    blue.uid = 9;
    // The null entry must keep its slot, so that blue stays at index 2, yet it adds nothing to the
    // size.
    MMaterial* list[] = {&red, nullptr, &blue};

    MUndoObject level;
    ASSERT_TRUE(level.SetMaterial(list, 3));
    EXPECT_EQ(level.size, MUndoObject::kBaseSize + 2 * 464);
    ASSERT_EQ(level.materials.GetCount(), 3);
    ASSERT_NE(level.materials[0], &red) << "a copy, not the material";
    EXPECT_EQ(level.materials[0]->uid, 7);
    EXPECT_STREQ(level.materials[0]->name, "red");
    EXPECT_EQ(level.materials[0]->color[1], 0.0f);
    EXPECT_EQ(level.materials[1], nullptr);
    EXPECT_EQ(level.materials[2]->uid, 9);

    // Setting again replaces the copies; clearing takes their size off.
    ASSERT_TRUE(level.SetMaterial(list, 1));
    EXPECT_EQ(level.size, MUndoObject::kBaseSize + 464);
    level.ClearMaterial();
    EXPECT_EQ(level.size, MUndoObject::kBaseSize);
    EXPECT_EQ(level.materials.GetCount(), 0);
}

} // namespace
