/*
 * Edits shortcuts directly in the caller's MKeyInfo, with a saved copy of all keys to put back on
 * cancel. SetKeyInfo takes that copy and fills the categories; choosing a category fills the
 * items, and choosing an item loads its key into the combo and the check boxes. A change there is
 * written to the item at once and the duplicate notice is refreshed. OK therefore has nothing left
 * to store, while both ways of cancelling go through RestoreKeys.
 */
#include "ui/gui/dlg_shortcut_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>

#include <algorithm>

#include "settings/language.h"
#include "ui/shortcut_duplicates.h"

// The row number is also the combo index: ListBoxItemClick looks up a code to find the row, and
// ComboKeysChange goes from row to code, so 'C' is index 3 both ways. Row 0 must stay the "no key"
// entry, as it is the fallback. A null first field marks a text that is not translated. The size
// must match the rows, or the rest would be zeroed rows with null texts.
const MShortcutKeyChoice kShortcutKeyChoices[kShortcutKeyChoiceCount] = {
    {"KeyNone", L"なし", 0},
    {nullptr, L"A", 'A'}, {nullptr, L"B", 'B'}, {nullptr, L"C", 'C'}, {nullptr, L"D", 'D'},
    {nullptr, L"E", 'E'}, {nullptr, L"F", 'F'}, {nullptr, L"G", 'G'}, {nullptr, L"H", 'H'},
    {nullptr, L"I", 'I'}, {nullptr, L"J", 'J'}, {nullptr, L"K", 'K'}, {nullptr, L"L", 'L'},
    {nullptr, L"M", 'M'}, {nullptr, L"N", 'N'}, {nullptr, L"O", 'O'}, {nullptr, L"P", 'P'},
    {nullptr, L"Q", 'Q'}, {nullptr, L"R", 'R'}, {nullptr, L"S", 'S'}, {nullptr, L"T", 'T'},
    {nullptr, L"U", 'U'}, {nullptr, L"V", 'V'}, {nullptr, L"W", 'W'}, {nullptr, L"X", 'X'},
    {nullptr, L"Y", 'Y'}, {nullptr, L"Z", 'Z'},
    {nullptr, L"BackSpace", 8}, {nullptr, L"Tab", 9}, {nullptr, L"Pause", 19},
    {nullptr, L"Esc", 27}, {"KeyHenkan", L"変換", 28}, {"KeyMuhenkan", L"無変換", 29},
    {"KeySpace", L"スペース", 32}, {nullptr, L"PageUp", 33}, {nullptr, L"PageDown", 34},
    {nullptr, L"End", 35}, {nullptr, L"Home", 36}, {nullptr, L"Insert", 45},
    {nullptr, L"Delete", 46}, {nullptr, L"NumPad *", 106}, {nullptr, L"NumPad +", 107},
    {nullptr, L"NumPad /", 111}, {nullptr, L"F9", 120}, {nullptr, L"F11", 122},
    {nullptr, L"F12", 123}, {nullptr, L"NumLock", 144}, {nullptr, L"ScrollLock", 145},
    {nullptr, L":", 186}, {nullptr, L";", 187}, {nullptr, L",", 188}, {nullptr, L".", 190},
    {nullptr, L"/", 191}, {nullptr, L"@", 192}, {nullptr, L"[", 219}, {nullptr, L"\\", 220},
    {nullptr, L"]", 221}, {nullptr, L"^", 222}, {nullptr, L"Back Slash", 226},
    {nullptr, L"Caps Lock", 240}, {"KeyKana", L"ひらがな カタカナ", 242},
    {"KeyZenkaku", L"全角 半角", 244},
};

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const wchar_t* text, int x, int y)
{
    auto* label = new QLabel(QString::fromWCharArray(text), parent);
    label->setObjectName(name);
    label->move(x, y);
    return label;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const wchar_t* text, int x, int y)
{
    auto* check = new QCheckBox(QString::fromWCharArray(text), parent);
    check->setObjectName(name);
    check->setGeometry(x, y, 50, 21);
    return check;
}

// The accelerator mark of a caption: only the first "&" goes.
QString WithoutFirstAmpersand(std::wstring text)
{
    // For example "A&B&C" becomes "AB&C"; a text without the mark comes back unchanged.
    const size_t mark = text.find(L'&');
    if (mark != std::wstring::npos)
        text.erase(mark, 1);
    return QString::fromStdWString(text);
}

} // namespace

TDlgShortcutEditor::TDlgShortcutEditor(QObject* owner) : TDlgOK(owner)
{
    setObjectName("DlgShortcutEditor");
    setWindowTitle(QString::fromWCharArray(L"ショートカットの編集"));
    setFixedSize(444, 389);
    LabelCategory = MakeLabel(this, "LabelCategory", L"カテゴリー", 16, 14);
    ListBoxCategory = new QListWidget(this);
    ListBoxCategory->setObjectName("ListBoxCategory");
    ListBoxCategory->setGeometry(16, 32, 177, 233);
    LabelItem = MakeLabel(this, "LabelItem", L"項目", 216, 14);
    ListBoxItem = new QListWidget(this);
    ListBoxItem->setObjectName("ListBoxItem");
    ListBoxItem->setGeometry(216, 32, 209, 233);
    ComboKeys = new QComboBox(this);
    ComboKeys->setObjectName("ComboKeys");
    ComboKeys->setMaxVisibleItems(13);
    ComboKeys->setGeometry(216, 278, 73, 22);
    CheckCtrl = MakeCheck(this, "CheckCtrl", L"Ctrl", 296, 279);
    CheckShift = MakeCheck(this, "CheckShift", L"Shift", 344, 279);
    CheckAlt = MakeCheck(this, "CheckAlt", L"Alt", 394, 279);
    BtnMulti = new TButton(this, this);
    BtnMulti->setObjectName("BtnMulti");
    BtnMulti->SetCaption(L"重複キー");
    BtnMulti->setGeometry(232, 312, 75, 25);
    LabelMulti = MakeLabel(this, "LabelMulti", L"重複しています", 316, 317);
    LabelMulti->setStyleSheet("color: red");
    // This notice and LabelUpLevel share the same area; both start hidden, and
    // UpdateDuplicateState shows at most one of them.
    LabelMulti->hide();
    LabelUpLevel = MakeLabel(this, "LabelUpLevel", L"優先順位の異なる同一キーがあります", 316, 310);
    LabelUpLevel->setStyleSheet("color: gray");
    LabelUpLevel->setWordWrap(true);
    LabelUpLevel->setFixedWidth(120);
    LabelUpLevel->hide();
    OkBtn->setGeometry(240, 352, 81, 25);
    BtnCancel->setGeometry(336, 352, 81, 25);

    Localize(L"config.txt", "ShortcutEditor");
    // Adds the rows in table order. The combo must not be sorted, because the handlers use its
    // index to address the table.
    for (const MShortcutKeyChoice& choice : kShortcutKeyChoices) {
        const wchar_t* text = choice.langKey ? GetLangText(choice.langKey, choice.text) : choice.text;
        ComboKeys->addItem(QString::fromWCharArray(text), choice.code);
    }

    // currentRowChanged also fires when code changes the row, so the filling methods block
    // signals. The combo's activated comes only from the user, so loading a key there does not
    // write it back.
    connect(ListBoxCategory, &QListWidget::currentRowChanged, this, [this] { ListBoxCategoryClick(); });
    connect(ListBoxItem, &QListWidget::currentRowChanged, this, [this] { ListBoxItemClick(); });
    connect(ComboKeys, &QComboBox::activated, this, [this] { ComboKeysChange(); });
    ConnectChecks(true);
    BtnMulti->OnClick = [this](QObject* sender) { BtnMultiClick(sender); };
    BtnCancel->OnClick = [this](QObject* sender) { BtnCancelClick(sender); };
}

TDlgShortcutEditor::~TDlgShortcutEditor() = default;

// Calls must alternate: connecting twice would run ComboKeysChange twice for one click.
void TDlgShortcutEditor::ConnectChecks(bool connected)
{
    for (QCheckBox* check : {CheckCtrl, CheckShift, CheckAlt}) {
        if (connected)
            connect(check, &QCheckBox::clicked, this, [this] { ComboKeysChange(); });
        else
            disconnect(check, &QCheckBox::clicked, this, nullptr);
    }
}

// Needs a non-null MKeyInfo that outlives the dialog, since the edits go straight into it. Calling
// it again takes a new snapshot and lets RestoreKeys work once more.
void TDlgShortcutEditor::SetKeyInfo(MKeyInfo* keys)
{
    this->keys = keys;
    restored = false;
    // Without the block, filling the list would already run the category handler; it is called
    // once by hand at the end instead.
    ListBoxCategory->blockSignals(true);
    ListBoxCategory->clear();
    for (int l = 0; l < MKeyInfo::kListCount; ++l) {
        const MKeyItemList* list = keys->GetKeyList(l);
        // Drops the snapshot of an earlier call, so that positions in savedKeys match the items of
        // this list.
        savedKeys[l].clear();
        for (const MKeyBaseItem* item : list->items)
            savedKeys[l].push_back(item->key);
        ListBoxCategory->addItem(QString::fromStdWString(list->caption));
    }
    ListBoxCategory->setCurrentRow(0);
    ListBoxCategory->blockSignals(false);
    ListBoxCategoryClick();
}

// Rebuilds the items in the order of the key list, so a row number is also the item's index. An
// empty category leaves no current row, and ListBoxItemClick then returns early.
void TDlgShortcutEditor::ListBoxCategoryClick()
{
    ListBoxItem->blockSignals(true);
    ListBoxItem->clear();
    const MKeyItemList* list = keys ? keys->GetKeyList(ListBoxCategory->currentRow()) : nullptr;
    if (list) {
        for (const MKeyBaseItem* item : list->items)
            ListBoxItem->addItem(
                WithoutFirstAmpersand(GetLangText(item->name.c_str(), item->caption.c_str())));
        ListBoxItem->setCurrentRow(0);
    }
    ListBoxItem->blockSignals(false);
    ListBoxItemClick();
}

// Loads the selected item's key into the controls without changing the item.
void TDlgShortcutEditor::ListBoxItemClick()
{
    const int l = ListBoxCategory->currentRow();
    const int i = ListBoxItem->currentRow();
    const MKeyItemList* list = keys ? keys->GetKeyList(l) : nullptr;
    if (!list || i < 0 || i >= list->items.GetCount())
        return;
    const MKeyRecord key = list->items[i]->key;
    // A code that the table lacks shows as row 0, "no key"; the item itself keeps its code until
    // ComboKeysChange runs.
    int choice = 0;
    for (int c = kShortcutKeyChoiceCount - 1; c >= 0; --c)
        if (kShortcutKeyChoices[c].code == key.code) {
            choice = c;
            break;
        }
    ComboKeys->setCurrentIndex(choice);
    ConnectChecks(false);
    CheckCtrl->setChecked(key.ctrl);
    CheckShift->setChecked(key.shift);
    CheckAlt->setChecked(key.alt);
    ConnectChecks(true);
    UpdateDuplicateState(l, i);
}

// Writes the code and the three modifiers together through a reference into the caller's data, so
// the change holds at once and later duplicate checks see it.
void TDlgShortcutEditor::ComboKeysChange()
{
    const int l = ListBoxCategory->currentRow();
    const int i = ListBoxItem->currentRow();
    const int choice = ComboKeys->currentIndex();
    MKeyItemList* list = keys ? keys->GetKeyList(l) : nullptr;
    if (!list || i < 0 || i >= list->items.GetCount() || choice < 0)
        return;
    MKeyRecord& key = list->items[i]->key;
    key.code = static_cast<uint16_t>(kShortcutKeyChoices[choice].code);
    key.ctrl = CheckCtrl->isChecked();
    key.shift = CheckShift->isChecked();
    key.alt = CheckAlt->isChecked();
    UpdateDuplicateState(l, i);
}

// Callers make sure that keys is set and the indices are valid. The button is enabled for both
// kinds of duplicate, since it can jump to either.
void TDlgShortcutEditor::UpdateDuplicateState(int list, int item)
{
    const MDuplicateState state = GetDuplicateState(*keys, list, item);
    LabelMulti->setVisible(state == kDuplicateSameLevel);
    LabelUpLevel->setVisible(state == kDuplicateOtherLevel);
    BtnMulti->setEnabled(state != kDuplicateNone);
}

void TDlgShortcutEditor::BtnMultiClick(QObject*)
{
    int list = 0;
    int item = 0;
    if (!keys || !keys->FindSameKey(&list, &item, ListBoxCategory->currentRow(), ListBoxItem->currentRow()))
        return;
    // The category must come first: changing it rebuilds the item list and selects row 0, which
    // would undo an item chosen earlier.
    ListBoxCategory->setCurrentRow(list);
    ListBoxItem->setCurrentRow(item);
}

// Puts the saved keys back, once per SetKeyInfo. The flag matters because the cancel button's
// handler and reject() can both lead here.
void TDlgShortcutEditor::RestoreKeys()
{
    if (!keys || restored)
        return;
    restored = true;
    for (int l = 0; l < MKeyInfo::kListCount; ++l) {
        MKeyItemList* list = keys->GetKeyList(l);
        // The smaller of the two counts keeps the loop inside both the list and the snapshot,
        // should the list have changed length.
        const int count = std::min<int>(list->items.GetCount(), static_cast<int>(savedKeys[l].size()));
        for (int i = 0; i < count; ++i)
            list->items[i]->key = savedKeys[l][size_t(i)];
    }
}

// Only restores the keys; the closing comes from the mrCancel result that TDlgOK gave the button.
void TDlgShortcutEditor::BtnCancelClick(QObject*)
{
    RestoreKeys();
}

// Covers closing without the button, such as by the close box, and restores the keys before the
// base ends the dialog with mrCancel.
void TDlgShortcutEditor::reject()
{
    RestoreKeys();
    TDlgOK::reject();
}
