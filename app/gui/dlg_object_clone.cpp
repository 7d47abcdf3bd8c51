/*
 * Asks for a number of copies, a placement and an X, Y, Z step, and hands the answers back for the
 * clone command. The constructor builds the controls through small helpers and checks the button
 * of the placement last confirmed. The click handlers keep one placement chosen at a time, and OK
 * turns the checked button into the file-level CloneMode. GetMode reads that variable and not the
 * buttons, so the answers must be collected after OK has run; before that they carry the earlier
 * mode.
 */
#include "app/gui/dlg_object_clone.h"

#include <QGroupBox>

#include "ui/gui/max_number_edit.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_radio_button.h"

namespace {

// 0 offset, 1 at the origin, 2 mirrored; kept for the run only.
int CloneMode = 0;

// Coordinates are relative to the parent, so EditX at 56, 38 in a group at 8, 64 sits at 64, 102
// in the dialog. The starting value is left to the caller.
TMaxNumberEdit* NumberEdit(QWidget* parent, QObject* owner, const char* name, double min, double max,
                           const wchar_t* format, int x, int y)
{
    auto* edit = new TMaxNumberEdit(parent, owner);
    edit->setObjectName(name);
    edit->SetMin(min);
    edit->SetMax(max);
    edit->Increment = 1;
    edit->SetMantissa(1);
    edit->SetPrintFormat(format);
    edit->setGeometry(x, y, 64, 20);
    return edit;
}

TLabel* AxisLabel(QWidget* parent, QObject* owner, const char* name, const wchar_t* text, int y, TColor color)
{
    auto* label = new TLabel(parent, owner);
    label->setObjectName(name);
    label->SetCaption(text);
    label->move(40, y);
    SetFont(*label, TFont{L"Tahoma", -11, 0, color});
    return label;
}

TRadioButton* Radio(QWidget* parent, QObject* owner, const char* name, const wchar_t* text, int y)
{
    auto* radio = new TRadioButton(parent, owner);
    radio->setObjectName(name);
    radio->SetCaption(text);
    radio->setGeometry(8, y, 137, 17);
    return radio;
}

} // namespace

TDlgObjectClone::TDlgObjectClone(QObject* owner) : TDlgOK(owner)
{
    setObjectName("DlgObjectClone");
    setWindowTitle(QString::fromStdWString(L"オブジェクトの複製"));
    setFixedSize(169, 265);

    GroupCount = new QGroupBox(QString::fromStdWString(L"個数"), this);
    GroupCount->setObjectName("GroupCount");
    GroupCount->setGeometry(8, 8, 153, 49);
    EditCount = NumberEdit(GroupCount, this, "EditCount", 1, 100, L"%.0lf", 56, 16);
    EditCount->SetPosition(1);

    GroupPosition = new QGroupBox(QString::fromStdWString(L"作成位置"), this);
    GroupPosition->setObjectName("GroupPosition");
    GroupPosition->setGeometry(8, 64, 153, 161);
    RadioOffset = Radio(GroupPosition, this, "RadioOffset", L"相対移動量", 16);
    LabelPosX = AxisLabel(GroupPosition, this, "LabelPosX", L"X", 42, clMaroon);
    LabelPosY = AxisLabel(GroupPosition, this, "LabelPosY", L"Y", 66, clGreen);
    LabelPosZ = AxisLabel(GroupPosition, this, "LabelPosZ", L"Z", 90, clNavy);
    EditX = NumberEdit(GroupPosition, this, "EditX", -10000, 10000, L"%.2lf", 56, 38);
    EditY = NumberEdit(GroupPosition, this, "EditY", -10000, 10000, L"%.2lf", 56, 62);
    EditZ = NumberEdit(GroupPosition, this, "EditZ", -10000, 10000, L"%.2lf", 56, 86);
    for (TMaxNumberEdit* edit : {EditX, EditY, EditZ})
        edit->SetPosition(0);
    RadioCenter = Radio(GroupPosition, this, "RadioCenter", L"原点で作成", 116);
    RadioMirror = Radio(GroupPosition, this, "RadioMirror", L"対称位置で作成", 136);

    // Both buttons are inherited from TDlgOK; only their place is set here.
    OkBtn->setGeometry(16, 232, 65, 25);
    BtnCancel->setGeometry(88, 232, 65, 25);

    RadioOffset->OnClick = [this](QObject*) { RadioOffsetClick(); };
    RadioCenter->OnClick = [this](QObject*) { RadioCenterClick(); };
    RadioMirror->OnClick = [this](QObject*) { RadioMirrorClick(); };
    OkBtn->OnClick = [this](QObject*) { OkBtnClick(); };

    Localize(L"object.txt", "Clone");
    TRadioButton* const radios[] = {RadioOffset, RadioCenter, RadioMirror};
    // CloneMode is the index, so the array order must match the mode numbers: 2 checks
    // RadioMirror. A value outside 0 to 2 falls back to the offset.
    radios[CloneMode >= 0 && CloneMode <= 2 ? CloneMode : 0]->SetChecked(true);
}

void TDlgObjectClone::RadioOffsetClick()
{
    // Only the other two are cleared here; a further placement would have to be added to every one
    // of these handlers.
    RadioCenter->SetChecked(false);
    RadioMirror->SetChecked(false);
}

void TDlgObjectClone::RadioCenterClick()
{
    RadioOffset->SetChecked(false);
    RadioMirror->SetChecked(false);
}

void TDlgObjectClone::RadioMirrorClick()
{
    RadioOffset->SetChecked(false);
    RadioCenter->SetChecked(false);
}

void TDlgObjectClone::OkBtnClick()
{
    // If no button is checked, no test holds and the earlier mode stays.
    if (RadioOffset->GetChecked())
        CloneMode = 0;
    if (RadioCenter->GetChecked())
        CloneMode = 1;
    if (RadioMirror->GetChecked())
        CloneMode = 2;
}

int TDlgObjectClone::GetCount() const
{
    // The field holds a floating-point value; the cast drops any fraction.
    return int(EditCount->GetPosition());
}

int TDlgObjectClone::GetMode() const
{
    return CloneMode;
}

MPoint TDlgObjectClone::GetOffset() const
{
    // The step is returned whatever the mode, even when the offset is not the chosen placement.
    return {float(EditX->GetPosition()), float(EditY->GetPosition()), float(EditZ->GetPosition())};
}
