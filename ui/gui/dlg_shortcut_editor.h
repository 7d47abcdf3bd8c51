#pragma once
// TDlgShortcutEditor: assigns a key with Ctrl, Shift and Alt to every
// command of the shortcut table, which it edits in place. The keys as they
// were are kept, and every way of closing the dialog but OK puts them back.
// Only the items' keys change here; the caller applies them to the buttons
// and menus after OK.
#include <vector>

#include "settings/key_info.h"
#include "ui/gui/dlg_ok.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;

// One entry of the key list: its text's language key (null for a text used
// as it stands), the text and the virtual-key code.
struct MShortcutKeyChoice {
    const char* langKey;
    const wchar_t* text;
    int code;
};
inline constexpr int kShortcutKeyChoiceCount = 62;
extern const MShortcutKeyChoice kShortcutKeyChoices[kShortcutKeyChoiceCount];

class TDlgShortcutEditor : public TDlgOK {
    Q_OBJECT
public:
    explicit TDlgShortcutEditor(QObject* owner);
    ~TDlgShortcutEditor() override;

    void SetKeyInfo(MKeyInfo* keys);
    void UpdateDuplicateState(int list, int item);

    void ListBoxCategoryClick();
    void ListBoxItemClick();
    void ComboKeysChange();
    void BtnMultiClick(QObject* sender);
    void BtnCancelClick(QObject* sender);

    QLabel* LabelCategory;
    QListWidget* ListBoxCategory;
    QLabel* LabelItem;
    QListWidget* ListBoxItem;
    QComboBox* ComboKeys;
    QCheckBox* CheckCtrl;
    QCheckBox* CheckShift;
    QCheckBox* CheckAlt;
    TButton* BtnMulti;
    QLabel* LabelMulti;
    QLabel* LabelUpLevel;

    // The title bar's close and Esc cancel, restoring the keys.
    void reject() override;

private:
    void RestoreKeys();
    // The check boxes' clicks write into the table; detached while they are
    // set from it.
    void ConnectChecks(bool connected);

    MKeyInfo* keys = nullptr;
    std::vector<MKeyRecord> savedKeys[MKeyInfo::kListCount];
    bool restored = false;
};
