/*
 * Checks the freeze operation, which turns an object's mirror or curved-surface setting into real
 * faces and clears the setting. With shift held it handles every object that has a setting and
 * asks nothing; otherwise it takes the current object and lets a dialog choose the kinds and
 * whether the result becomes a new object. Scripted dialogs record what they were offered and
 * return the answer. A mirrored triangle shows the effect, since freezing raises its face count
 * from 1 to 2.
 */
#include "operations/freeze.h"

#include <gtest/gtest.h>

#include "operations/operation_dialogs.h"
#include "tests/operations/operation_fixture.h"

namespace {

class FreezeTest : public OperationTest {
protected:
    void SetUp() override
    {
        OperationTest::SetUp();
        ClearObjects();
        // This choice outlives a run, so it is reset to keep the tests independent of their order.
        freezeAsNewObject = false;
    }
    // A triangle off the YZ plane, mirrored across it.
    MObject* AddMirrored(const char* name)
    {
        MObject* object = AddObject(doc, name);
        // All corners have x of at least 1, so the triangle and its mirror image share no vertex.
        object->AddVertex({1, 0, 0});
        object->AddVertex({2, 0, 0});
        object->AddVertex({1, 1, 0});
        object->AddFace4(3, 0, 1, 2, 0);
        object->mirrorType = 1;
        object->mirrorAxis = 1;
        return object;
    }
};

TEST_F(FreezeTest, WithShiftEveryObjectWithASettingIsFrozenHiddenAndLockedOnesToo)
{
    MObject* hidden = AddMirrored("hidden");
    MObject* locked = AddMirrored("locked");
    MObject* plain = AddTwoTriangles(doc, "plain");
    hidden->visible = 0;
    locked->lock = 1;
    bool asked = false;
    // The handler would accept if it were called; it is there to prove that shift skips the
    // dialog.
    ScopedDialog<MFreezeValues> dialog(FreezeDialog(), [&](const MFreezeValues& v) {
        asked = true;
        return std::optional(v);
    });
    option.shiftKey = 1;
    const EditCallbackInfo info = Run(GetProcessFreeze());
    EXPECT_FALSE(asked);
    EXPECT_TRUE(info.updateUndo);
    EXPECT_EQ(info.redrawMask, 15);
    for (MObject* o : {hidden, locked}) {
        EXPECT_EQ(o->liveFaceCount, 2);
        EXPECT_EQ(o->mirrorType, 0);
    }
    // Without a setting there is nothing to freeze, so this object keeps its two triangles.
    EXPECT_EQ(plain->liveFaceCount, 2);
}

TEST_F(FreezeTest, WithShiftAndNothingToFreezeNothingHappens)
{
    AddTwoTriangles(doc, "plain");
    option.shiftKey = 1;
    const EditCallbackInfo info = Run(GetProcessFreeze());
    EXPECT_FALSE(info.updateUndo);
    EXPECT_EQ(info.redrawMask, 0);
    // With shift the operation stays silent, whereas without it an object that has no setting
    // brings up a message.
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(FreezeTest, AnObjectWithoutASettingShowsFreezeFailWithItsNameInQuotes)
{
    AddTwoTriangles(doc, "plain");
    doc.setCurrentObjectIndex(0);
    EXPECT_FALSE(Run(GetProcessFreeze()).updateUndo);
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, L"\"plain\"は曲面やミラーの指定がされていません");
    EXPECT_EQ(desktop.boxes[0].caption, L"フリーズ");
    EXPECT_EQ(desktop.boxes[0].icon, MBoxIcon::Information);
    doc.setCurrentObjectIndex(-1);
    EXPECT_EQ(Run(GetProcessFreeze()).errorFlags, EditCallbackInfo::kErrorNoObject);
}

TEST_F(FreezeTest, TheDialogOffersTheObjectsSettingsAndFreezesTheCheckedOnes)
{
    MObject* object = AddMirrored("m");
    // A second setting beside the mirror, so that freezing one of them can be seen to leave the
    // other.
    object->patchType = 3;
    doc.setCurrentObjectIndex(0);
    MFreezeValues asked;
    ScopedDialog<MFreezeValues> dialog(FreezeDialog(), [&](const MFreezeValues& v) {
        asked = v;
        MFreezeValues out = v;
        // Only the mirror, and a lathe the object does not have.
        out.kinds = 2 | 4;
        return std::optional(out);
    });
    const EditCallbackInfo info = Run(GetProcessFreeze());
    // Bit 1 stands for the patch and bit 2 for the mirror. The dialog opens with every available
    // kind already chosen.
    EXPECT_EQ(asked.available, 1 | 2);
    EXPECT_EQ(asked.kinds, 1 | 2);
    EXPECT_FALSE(asked.asNewObject);
    EXPECT_TRUE(info.updateUndo);
    // The lathe bit has no effect because the object has no such setting; the second face comes
    // from the mirror.
    EXPECT_EQ(object->liveFaceCount, 2);
    EXPECT_EQ(object->mirrorType, 0);
    EXPECT_EQ(object->patchType, 3);
}

TEST_F(FreezeTest, AsANewObjectTheCopyIsAppendedAndTheChoiceRemembered)
{
    MObject* object = AddMirrored("body3");
    doc.setCurrentObjectIndex(0);
    {
        // The inner block ends this dialog's life before the second one below is set up.
        ScopedDialog<MFreezeValues> dialog(FreezeDialog(), [](const MFreezeValues& v) {
            MFreezeValues out = v;
            out.asNewObject = true;
            return std::optional(out);
        });
        const EditCallbackInfo info = Run(GetProcessFreeze());
        EXPECT_TRUE(info.updateUndo);
        EXPECT_TRUE(info.currentObjectChanged);
    }
    // The source keeps its single face and its mirror; the frozen result exists only in the copy.
    EXPECT_EQ(object->liveFaceCount, 1);
    EXPECT_EQ(object->mirrorType, 1);
    ASSERT_EQ(doc.countObject(), 2);
    // The current index stays on the source even though the operation reports a change of current
    // object.
    EXPECT_EQ(doc.currentObject, 0);
    MObject* frozen = doc.getObject(1);
    EXPECT_STREQ(frozen->name, "body4");
    EXPECT_EQ(frozen->liveFaceCount, 2);
    EXPECT_EQ(frozen->mirrorType, 0);
    EXPECT_TRUE(freezeAsNewObject);

    bool shown = false;
    ScopedDialog<MFreezeValues> dialog(FreezeDialog(), [&](const MFreezeValues& v) {
        shown = v.asNewObject;
        // Cancels, since this run only has to show that the dialog now opens with the earlier
        // choice.
        return std::nullopt;
    });
    EXPECT_FALSE(Run(GetProcessFreeze()).updateUndo);
    EXPECT_TRUE(shown);
}

} // namespace
