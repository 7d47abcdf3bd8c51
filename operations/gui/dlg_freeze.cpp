/*
 * Offers one check box for each kind of setting that can be frozen, plus the choice of a new
 * object. The constructor turns the available bits into box states, and GetKinds turns the boxes
 * back into the same bits.
 */
#include "operations/gui/dlg_freeze.h"

#include <QCheckBox>
#include <QGroupBox>

TDlgFreeze::TDlgFreeze(QObject* owner, int available, bool asNewObject) : TDlgOK(owner)
{
    setObjectName("DlgFreeze");
    setWindowTitle(QString::fromWCharArray(L"フリーズ"));
    setFixedSize(257, 189);
    OkBtn->setGeometry(96, 156, 75, 25);
    BtnCancel->setGeometry(176, 156, 75, 25);

    GroupAttr = new QGroupBox(QString::fromWCharArray(L"フリーズする属性"), this);
    GroupAttr->setObjectName("GroupAttr");
    GroupAttr->setGeometry(8, 4, 241, 88);
    const auto check = [](QGroupBox* group, const char* name, const wchar_t* text, int y) {
        auto* made = new QCheckBox(QString::fromWCharArray(text), group);
        made->setObjectName(name);
        made->setGeometry(12, y, 217, 17);
        return made;
    };
    CheckPatch = check(GroupAttr, "CheckPatch", L"曲面", 20);
    CheckMirror = check(GroupAttr, "CheckMirror", L"ミラー", 42);
    CheckLathe = check(GroupAttr, "CheckLathe", L"回転体", 64);
    // The two arrays run in parallel, and their bits must match those in GetKinds. With available
    // 5, patch and lathe start ticked, while mirror is unticked and disabled, so the user cannot
    // add a kind the object lacks.
    const int kinds[3] = {1, 2, 4};
    QCheckBox* checks[3] = {CheckPatch, CheckMirror, CheckLathe};
    for (int k = 0; k < 3; ++k) {
        checks[k]->setChecked(available & kinds[k]);
        checks[k]->setEnabled(available & kinds[k]);
    }
    GroupObject = new QGroupBox(QString::fromWCharArray(L"オブジェクト"), this);
    GroupObject->setObjectName("GroupObject");
    GroupObject->setGeometry(8, 100, 241, 48);
    CheckNewObject = check(GroupObject, "CheckNewObject", L"新規オブジェクトとして作成", 20);
    CheckNewObject->setChecked(asNewObject);
    Localize(L"menuproc.txt", "Freeze");
}

TDlgFreeze::~TDlgFreeze() = default;

int TDlgFreeze::GetKinds() const
{
    // Patch and lathe ticked give 1 | 4 = 5. With no box ticked the result is 0, which
    // ProcessFreeze takes as nothing to do.
    return (CheckPatch->isChecked() ? 1 : 0) | (CheckMirror->isChecked() ? 2 : 0) | (CheckLathe->isChecked() ? 4 : 0);
}

bool TDlgFreeze::IsNewObject() const
{
    return CheckNewObject->isChecked();
}
