/*
 * Lets the user choose a target position per axis and which axes it applies to. SetSelectionRange
 * must run before the dialog is shown: it fills buttons and edits, checks an axis and matches the
 * edits' enabled state to the boxes. The edits show two decimals, so KeepExact stores the full
 * value beside the shown text, and GetAlignPoint uses that value as long as the text is unchanged.
 * After mrOk the caller needs GetAxisMask as well as GetAlignPoint, since the point holds a value
 * for unchecked axes too.
 */
#include "ui/gui/dlg_align_vertex.h"

#include <algorithm>
#include <cstdio>

#include <QCheckBox>
#include <QGroupBox>

#include "platform/ui_services.h"
#include "settings/language.h"
#include "ui/gui/max_edit.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_speed_button.h"
#include "ui/small_dialog_rules.h"

namespace {

std::wstring Rounded(float value)
{
    // The longest finite float takes 43 characters here (sign, 39 digits, point, two decimals), so
    // 64 are enough.
    wchar_t text[64];
    std::swprintf(text, std::size(text), L"%.2f", static_cast<double>(value));
    return text;
}

} // namespace

TDlgAlignVertex::TDlgAlignVertex(QObject* owner) : TDlgOK(owner)
{
    setObjectName("DlgAlignVertex");
    setWindowTitle(QString::fromWCharArray(L"頂点の位置を揃える"));
    setFixedSize(305, 161);
    OkBtn->setGeometry(144, 128, 75, 25);
    BtnCancel->setGeometry(224, 128, 75, 25);
    // The OK button closes only after its check.
    OkBtn->ModalResult = mrNone;
    OkBtn->OnClick = [this](QObject*) { OkBtnClick(); };

    GroupOption = new QGroupBox(this);
    GroupOption->setObjectName("GroupOption");
    GroupOption->setGeometry(8, 4, 289, 116);
    const auto label = [this](const char* name, const wchar_t* text, int x, int y, TColor color) {
        auto* made = new TLabel(GroupOption, this);
        made->setObjectName(name);
        made->SetCaption(text);
        made->move(x, y);
        if (color != clWindowText)
            SetFont(*made, TFont{L"Tahoma", -11, kFontStyleBold, color});
        return made;
    };
    label("LabelMin", L"最小", 36, 14, clWindowText);
    label("LabelMax", L"最大", 104, 14, clWindowText);
    label("LabelNew", L"新しい位置", 172, 14, clWindowText);
    label("LabelApply", L"適用", 252, 14, clWindowText);
    LabelX = label("LabelX", L"X", 12, 36, clMaroon);
    LabelY = label("LabelY", L"Y", 12, 62, clGreen);
    LabelZ = label("LabelZ", L"Z", 12, 88, clNavy);

    // Addresses of the members, so the loop can fill the named pointers by axis and side.
    TSpeedButton** buttons[3][2] = {{&BtnMinX, &BtnMaxX}, {&BtnMinY, &BtnMaxY}, {&BtnMinZ, &BtnMaxZ}};
    TMaxNumberEdit** edits[3] = {&EditX, &EditY, &EditZ};
    QCheckBox** checks[3] = {&CheckX, &CheckY, &CheckZ};
    const char* const axes = "XYZ";
    for (int axis = 0; axis < 3; ++axis) {
        const int y = 32 + axis * 26;
        for (int side = 0; side < 2; ++side) {
            auto* button = new TSpeedButton(GroupOption, this);
            button->setObjectName(QString(side ? "BtnMax" : "BtnMin") + axes[axis]);
            // Axis 1 with side 1 gives BtnMaxY at x = 96, y = 58.
            button->setGeometry(28 + side * 68, y, 64, 22);
            // The exact coordinate, not the rounded text of the button.
            button->OnClick = [this, axis, side](QObject*) {
                // The range is read at click time, so the buttons follow the latest
                // SetSelectionRange. The member edits are gathered anew because the constructor's
                // own arrays are gone by then.
                const MPoint& from = side ? rangeMax : rangeMin;
                TMaxNumberEdit* edits[] = {EditX, EditY, EditZ};
                const float values[] = {from.x, from.y, from.z};
                edits[axis]->FSetPosition(values[axis]);
                // Must follow FSetPosition, because KeepExact records the text the edit shows at
                // that moment.
                KeepExact(axis, values[axis]);
            };
            *buttons[axis][side] = button;
        }
        auto* edit = new TMaxNumberEdit(GroupOption, this);
        edit->setObjectName(QString("Edit") + axes[axis]);
        edit->SetMin(-10000);
        edit->SetMax(10000);
        edit->Increment = 1;
        edit->SetPrintFormat(L"%.2lf");
        edit->setGeometry(166, y, 72, 22);
        *edits[axis] = edit;
        auto* check = new QCheckBox(GroupOption);
        check->setObjectName(QString("Check") + axes[axis]);
        check->setGeometry(256, y + 3, 20, 16);
        *checks[axis] = check;
    }
    // clicked is sent for user clicks but not for setChecked, so SetSelectionRange calls the three
    // handlers itself.
    connect(CheckX, &QCheckBox::clicked, this, &TDlgAlignVertex::CheckXClick);
    connect(CheckY, &QCheckBox::clicked, this, &TDlgAlignVertex::CheckYClick);
    connect(CheckZ, &QCheckBox::clicked, this, &TDlgAlignVertex::CheckZClick);
    Localize(L"menuproc.txt", "AlignVertex");
}

TDlgAlignVertex::~TDlgAlignVertex() = default;

void TDlgAlignVertex::SetSelectionRange(const MPoint& min, const MPoint& max)
{
    rangeMin = min;
    rangeMax = max;
    BtnMinX->SetCaption(Rounded(min.x));
    BtnMaxX->SetCaption(Rounded(max.x));
    BtnMinY->SetCaption(Rounded(min.y));
    BtnMaxY->SetCaption(Rounded(max.y));
    BtnMinZ->SetCaption(Rounded(min.z));
    BtnMaxZ->SetCaption(Rounded(max.z));
    TMaxNumberEdit* edits[] = {EditX, EditY, EditZ};
    // Adding as double keeps the middle from being rounded to float precision.
    const double middles[] = {(double(min.x) + max.x) / 2, (double(min.y) + max.y) / 2,
                              (double(min.z) + max.z) / 2};
    for (int axis = 0; axis < 3; ++axis) {
        edits[axis]->SetPosition(middles[axis]);
        KeepExact(axis, middles[axis]);
    }
    // At most one box ends up checked, as axis can equal just one of the three numbers.
    const int axis = SmallestExtentAxis(min, max);
    CheckX->setChecked(axis == 0);
    CheckY->setChecked(axis == 1);
    CheckZ->setChecked(axis == 2);
    CheckXClick();
    CheckYClick();
    CheckZClick();
}

void TDlgAlignVertex::CheckXClick()
{
    EditX->setEnabled(CheckX->isChecked());
}

void TDlgAlignVertex::CheckYClick()
{
    EditY->setEnabled(CheckY->isChecked());
}

void TDlgAlignVertex::CheckZClick()
{
    EditZ->setEnabled(CheckZ->isChecked());
}

int TDlgAlignVertex::GetAxisMask() const
{
    // X and Z checked give 1 | 4 = 5; nothing checked gives 0, which OkBtnClick refuses.
    return (CheckX->isChecked() ? 1 : 0) | (CheckY->isChecked() ? 2 : 0) | (CheckZ->isChecked() ? 4 : 0);
}

void TDlgAlignVertex::KeepExact(int axis, double value)
{
    const TMaxNumberEdit* edits[] = {EditX, EditY, EditZ};
    // Held to the edit's own limits, so the stored value agrees with what the edit can hold: a
    // coordinate of 12000 is kept as 10000.
    exact[axis] = std::clamp(value, edits[axis]->GetMin(), edits[axis]->GetMax());
    exactText[axis] = edits[axis]->GetEdit()->text();
}

MPoint TDlgAlignVertex::GetAlignPoint() const
{
    // A value the user did not retype is the exact one behind its text.
    const TMaxNumberEdit* edits[] = {EditX, EditY, EditZ};
    float values[3];
    // For 1.2345 shown as 1.23, an untouched text returns 1.2345, while typing 1.5 returns the
    // edit's position, 1.5. Retyping 1.23 also returns 1.2345, since only the texts are compared.
    for (int axis = 0; axis < 3; ++axis)
        values[axis] = float(edits[axis]->GetEdit()->text() == exactText[axis] ? exact[axis]
                                                                                : edits[axis]->GetPosition());
    return {values[0], values[1], values[2]};
}

void TDlgAlignVertex::OkBtnClick()
{
    if (GetAxisMask() == 0) {
        ShowMessageBox(GetLangText("AlignVertNoAxis", L"適用する軸が一つも指定されていません"),
                       GetLangText("AlignVertex", L"頂点の位置を揃える"), MBoxIcon::Warning);
        return;
    }
    done(mrOk);
}
