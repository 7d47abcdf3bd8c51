/*
 * Drives the shortcut editor without showing it, on a key table that the test owns. A test puts
 * keys into the table, hands it over with SetKeyInfo, selects a category and an item, and changes
 * the key through the combo box or the check boxes. Edits reach the table at once, so Cancel has
 * to put the old keys back while OK leaves the new ones.
 */
#include "ui/gui/dlg_shortcut_editor.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>

#include <set>

namespace {

// Of the three flags after the code, the second is set by CheckCtrl and the third by CheckAlt.
constexpr MKeyRecord kA{'A', 0, 0, 0};

// The button table with every key cleared but the ones a test sets.
struct ShortcutEditorTest : testing::Test {
    // Clears the keys the table starts with, so that the duplicates found are those a test made.
    ShortcutEditorTest()
    {
        for (int l = 0; l < MKeyInfo::kListCount; ++l)
            for (MKeyBaseItem* item : keys.GetKeyList(l)->items)
                item->key = {};
    }
    MKeyBaseItem& Item(int list, int index) { return *keys.GetKeyList(list)->items[index]; }
    void Select(int list, int index)
    {
        // The category goes first, because it decides what the item list holds.
        editor.ListBoxCategory->setCurrentRow(list);
        editor.ListBoxItem->setCurrentRow(index);
    }
    void ChooseKey(int choice)
    {
        editor.ComboKeys->setCurrentIndex(choice);
        // QComboBox emits activated on a user's choice but not on setCurrentIndex, so the signal
        // is sent by hand.
        emit editor.ComboKeys->activated(choice);
    }
    // isVisible would be false for a widget in a window that was not shown; isVisibleTo asks
    // whether it would appear with the editor.
    bool Shown(QWidget* widget) { return widget->isVisibleTo(&editor); }

    // Declared before the editor, so the table outlives the editor that works on it.
    MKeyInfo keys;
    TDlgShortcutEditor editor{nullptr};
};

int ChoiceOf(int code)
{
    for (int i = 0; i < kShortcutKeyChoiceCount; ++i)
        if (kShortcutKeyChoices[i].code == code)
            return i;
    return -1;
}

} // namespace

TEST(ShortcutKeyChoices, SixtyTwoDistinctKeysWithoutDigitsAndMostFunctionKeys)
{
    std::set<int> codes;
    for (const MShortcutKeyChoice& choice : kShortcutKeyChoices)
        codes.insert(choice.code);
    // A set drops repeats, so equal sizes mean that no code occurs twice.
    EXPECT_EQ(codes.size(), size_t(kShortcutKeyChoiceCount));
    EXPECT_EQ(kShortcutKeyChoices[0].code, 0);
    for (int code : {int('0'), int('9'), 112, 119, 121})
        EXPECT_EQ(codes.count(code), 0u) << code;
    for (int code : {28, 29, 106, 107, 111, 226, 240, 242, 244})
        EXPECT_EQ(codes.count(code), 1u) << code;
}

TEST_F(ShortcutEditorTest, DuplicatesShowTheirLevelAndBtnMultiCyclesThroughThem)
{
    Item(8, 0).key = kA;
    Item(9, 1).key = kA;
    Item(11, 2).key = kA;
    editor.SetKeyInfo(&keys);
    Select(8, 0);
    EXPECT_EQ(editor.ComboKeys->currentIndex(), ChoiceOf('A'));
    EXPECT_TRUE(Shown(editor.LabelMulti));
    EXPECT_FALSE(Shown(editor.LabelUpLevel));
    ASSERT_TRUE(editor.BtnMulti->isEnabled());
    // Three buttons share A, and the clicks go 8, 9, 11 and back to 8, selecting the item as well
    // as the category.
    editor.BtnMulti->click();
    EXPECT_EQ(editor.ListBoxCategory->currentRow(), 9);
    EXPECT_EQ(editor.ListBoxItem->currentRow(), 1);
    editor.BtnMulti->click();
    EXPECT_EQ(editor.ListBoxCategory->currentRow(), 11);
    EXPECT_EQ(editor.ListBoxItem->currentRow(), 2);
    editor.BtnMulti->click();
    EXPECT_EQ(editor.ListBoxCategory->currentRow(), 8);

    // Ctrl+A beside A is another key; the tool mode is then on the other level.
    Select(9, 1);
    editor.CheckCtrl->click();
    EXPECT_EQ(Item(9, 1).key, (MKeyRecord{'A', 0, 1, 0}));
    EXPECT_FALSE(Shown(editor.LabelMulti));
    EXPECT_FALSE(editor.BtnMulti->isEnabled());
    // Plain A is now left in lists 8 and 11, a pair reported by LabelUpLevel instead of
    // LabelMulti.
    Select(8, 0);
    EXPECT_TRUE(Shown(editor.LabelUpLevel));
    EXPECT_FALSE(Shown(editor.LabelMulti));

    // "None" stores no key and shows no duplicate.
    ChooseKey(0);
    EXPECT_EQ(Item(8, 0).key.code, 0);
    EXPECT_FALSE(Shown(editor.LabelUpLevel));
    EXPECT_FALSE(editor.BtnMulti->isEnabled());
}

TEST_F(ShortcutEditorTest, OnlyTheFirstAcceleratorMarkIsRemoved)
{
    Item(8, 0).caption = L"&Sel&ect";
    Item(8, 0).name.clear();
    editor.SetKeyInfo(&keys);
    editor.ListBoxCategory->setCurrentRow(8);
    EXPECT_EQ(editor.ListBoxItem->item(0)->text(), "Sel&ect");
}

TEST_F(ShortcutEditorTest, CancelAndClosingRestoreEveryEditedKey)
{
    Item(8, 3).key = kA;
    for (bool byCancelButton : {true, false}) {
        // The second pass starts a new session on the table that the first pass restored.
        editor.SetKeyInfo(&keys);
        Select(8, 3);
        ChooseKey(ChoiceOf('Q'));
        Select(19, 0);
        ChooseKey(ChoiceOf(240));
        editor.CheckAlt->click();
        EXPECT_EQ(Item(19, 0).key, (MKeyRecord{240, 0, 0, 1}));
        if (byCancelButton)
            editor.BtnCancel->click();
        else
            editor.reject();
        EXPECT_EQ(editor.result(), mrCancel);
        EXPECT_EQ(Item(8, 3).key, kA) << byCancelButton;
        EXPECT_EQ(Item(19, 0).key, MKeyRecord{}) << byCancelButton;
    }

    editor.SetKeyInfo(&keys);
    Select(8, 3);
    ChooseKey(ChoiceOf('Q'));
    editor.OkBtn->click();
    EXPECT_EQ(Item(8, 3).key.code, 'Q');
}
