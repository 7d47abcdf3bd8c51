/*
 * Checks the editable copies of the object slots: validation of names, conversion between shown
 * divisions and stored segments, and the way from objects to records and back. Records and slots
 * are matched by index, so both arrays must keep their order between load and write back.
 */
#include "app/object_edit_records.h"

#include <gtest/gtest.h>

#include "model/object.h"
#include "platform/codepage.h"

namespace {

TEST(ObjectEditRecords, NameChecks)
{
    std::vector<ObjectEditRecord> records(3);
    records[0].exists = true;
    records[0].name = "Obj1";
    records[1].exists = true;
    records[1].name = "box";
    // exists stays false, so this name does not block another object from taking it.
    records[2].name = "gone";  // an empty slot
    // In code page 932 the second byte of the first character is 0x5C, the ASCII backslash, so the
    // name is not plain text byte by byte.
    const std::string cp932 = WideToMultiByte(CodePage::Ansi, L"表示");
    struct Case {
        std::string name;
        const char* key;
    } cases[] = {
        {"obj1", "ObjSameName"},
        {"OBJ1", "ObjSameName"},
        {"box", nullptr},  // its own name
        {"gone", nullptr},
        {"", "ObjNoName"},
        {"   ", nullptr},
        {"a\"b", "ObjDblQuotName"},
        {cp932, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Record 1 is the one being renamed, so its own name "box" is no clash, while "OBJ1" hits
        // record 0 regardless of case.
        const char* key = CheckObjectName(records, 1, c.name);
        if (c.key)
            EXPECT_STREQ(key, c.key);
        else
            EXPECT_EQ(key, nullptr);
    }
    EXPECT_EQ(ObjectNameErrorText("ObjDblQuotName"), L"名前に \" を含めることはできません");
}

TEST(ObjectEditRecords, DivisionToLevel)
{
    // Type 3 stores a level and shows 2 to that power; type 1 shows the stored number as it is.
    EXPECT_EQ(PatchDivisionShown(3, 3), 8);
    EXPECT_EQ(PatchDivisionShown(3, 4), 16);
    EXPECT_EQ(PatchDivisionShown(3, 2), 4);
    EXPECT_EQ(PatchDivisionShown(3, 1), 2);
    EXPECT_EQ(PatchDivisionShown(1, 6), 6);
    // A division between two powers goes to the lower level: 15 gives 3. Fractions are rounded
    // first, so 7.6 counts as 8 and gives 3, where 7 gives 2.
    const struct {
        double division;
        int level;
    } levels[] = {{9, 3}, {15, 3}, {16, 4}, {4, 2}, {7, 2}, {2, 1}, {3, 1}, {7.6, 3}};
    for (const auto& l : levels)
        EXPECT_EQ(PatchSegmentsOfDivision(3, l.division), l.level) << l.division;
    EXPECT_EQ(PatchSegmentsOfDivision(1, 9), 9);
}

TEST(ObjectEditRecords, LoadAndWriteBackSkipVanishedSlots)
{
    MObject a, b;
    a.SetName("a");
    a.patchType = 3;
    a.patchSegment = 3;
    a.mirrorDistance = 12.0f;
    b.SetName("b");
    MObject* slots[3] = {&a, nullptr, &b};
    std::vector<ObjectEditRecord> records = LoadObjectRecords(slots, 3);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(records[0].exists);
    EXPECT_FALSE(records[1].exists);
    EXPECT_EQ(records[0].patchSegments, 3);
    EXPECT_FLOAT_EQ(records[0].mirrorDistance, 12.0f);
    records[0].name = "renamed";
    records[0].visible = 0;
    records[2].name = "b2";
    records[2].patchType = 4;
    slots[2] = nullptr;  // b vanished meanwhile
    // Record 2 still says that its object exists, so the slot itself has to be tested for null
    // before writing.
    WriteBackObjectRecords(records, slots, 3);
    EXPECT_STREQ(a.name, "renamed");
    EXPECT_EQ(a.visible, 0);
    EXPECT_STREQ(b.name, "b");
}

} // namespace
