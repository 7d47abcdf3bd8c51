/*
 * Asks for a turn about one axis and hands back the axis, angle and centre as one request. Ask
 * makes the dialog, gives it the two centres to offer, runs it modally and reads the controls
 * after OK. Both centres are kept beside the edits, so the buttons can bring either back after the
 * user has typed over it, while the centre returned is whatever the edits hold. SetCentres has to
 * run before the dialog is shown, or the edits and buttons would lack the caller's points.
 */
#include "tools/modelling/gui/dlg_rotate.h"

#include <QGroupBox>

#include "ui/gui/max_number_edit.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_speed_button.h"

TDlgRotate::TDlgRotate(QObject* owner) : TDlgOK(owner)
{
    setObjectName("DlgRotate");
    setWindowTitle(QString::fromWCharArray(L"回転"));
    setFixedSize(337, 229);
    OkBtn->setGeometry(176, 196, 75, 25);
    BtnCancel->setGeometry(256, 196, 75, 25);

    GroupOption = new QGroupBox(this);
    GroupOption->setObjectName("GroupOption");
    GroupOption->setGeometry(8, 4, 321, 184);
    // The addresses of the members let one loop create the three buttons and still fill the named
    // fields.
    TSpeedButton** axes[3] = {&BtnAxisX, &BtnAxisY, &BtnAxisZ};
    const wchar_t* axisCaptions[3] = {L"X", L"Y", L"Z"};
    for (int k = 0; k < 3; ++k) {
        auto* button = new TSpeedButton(GroupOption, this);
        // Indexing the string gives one letter per pass, so the names become BtnAxisX, BtnAxisY
        // and BtnAxisZ, at x 12, 89 and 166.
        button->setObjectName(QString("BtnAxis") + QChar("XYZ"[k]));
        button->setGeometry(12 + 77 * k, 16, 73, 73);
        button->SetCaption(axisCaptions[k]);
        // The shared group index ties the three buttons together as in the VCL: pressing one
        // releases the others.
        button->SetGroupIndex(1);
        *axes[k] = button;
    }
    // X starts pressed, so GetAxis gives 1 when the user goes straight to OK.
    BtnAxisX->SetDown(true);

    // clWindowText doubles as the mark for an ordinary label, which keeps its inherited font;
    // another colour also makes the text bold.
    const auto label = [this](const char* name, const wchar_t* text, int x, int y, TColor color) {
        auto* made = new TLabel(GroupOption, this);
        made->setObjectName(name);
        made->SetCaption(text);
        made->move(x, y);
        if (color != clWindowText)
            SetFont(*made, TFont{L"Tahoma", -11, kFontStyleBold, color});
        return made;
    };
    // The limits are parameters because the angle runs from -180 to 180 but the centre coordinates
    // from -10000 to 10000.
    const auto edit = [this](const char* name, double min, double max, int x, int y) {
        auto* made = new TMaxNumberEdit(GroupOption, this);
        made->setObjectName(name);
        made->SetMin(min);
        made->SetMax(max);
        made->Increment = 1;
        made->SetPrintFormat(L"%.2lf");
        made->setGeometry(x, y, 72, 22);
        return made;
    };
    LabelAngle = label("LabelAngle", L"回転角", 248, 20, clWindowText);
    EditAngle = edit("EditAngle", -180, 180, 240, 40);
    LabelPos = label("LabelPos", L"中心位置", 12, 100, clWindowText);
    label("LabelX", L"X", 12, 124, clMaroon);
    label("LabelY", L"Y", 104, 124, clGreen);
    label("LabelZ", L"Z", 196, 124, clNavy);
    EditPosX = edit("EditPosX", -10000, 10000, 24, 120);
    EditPosY = edit("EditPosY", -10000, 10000, 116, 120);
    EditPosZ = edit("EditPosZ", -10000, 10000, 208, 120);
    const auto button = [this](const char* name, const wchar_t* text, int x, void (TDlgRotate::*click)()) {
        auto* made = new TButton(GroupOption, this);
        made->setObjectName(name);
        made->SetCaption(text);
        made->setGeometry(x, 150, 96, 25);
        // click is captured by value, since the handler runs long after this lambda's parameters
        // are gone. this stays valid because the button belongs to the dialog.
        made->OnClick = [this, click](QObject*) { (this->*click)(); };
        return made;
    };
    BtnCenterZero = button("BtnCenterZero", L"0に初期化", 12, &TDlgRotate::BtnCenterZeroClick);
    BtnCenterLocal = button("BtnCenterLocal", L"ローカル", 112, &TDlgRotate::BtnCenterLocalClick);
    BtnCenterSelect = button("BtnCenterSelect", L"選択中心", 212, &TDlgRotate::BtnCenterSelectClick);
    Localize(L"object.txt", "Rotate");
}

TDlgRotate::~TDlgRotate() = default;

// Writes the edits only. The stored centres stay as SetCentres left them, so a button restores the
// same point however often it is pressed.
void TDlgRotate::ShowCentre(const MPoint& centre)
{
    EditPosX->SetPosition(centre.x);
    EditPosY->SetPosition(centre.y);
    EditPosZ->SetPosition(centre.z);
}

void TDlgRotate::SetCentres(const MPoint& selection, const MPoint& local)
{
    // Both points are stored although only the selection's is shown; the local one waits for its
    // button.
    selectionCentre = selection;
    localCentre = local;
    ShowCentre(selection);
}

int TDlgRotate::GetAxis() const
{
    // The buttons are tested in the order X, Y, Z and the first one down decides; with Y down the
    // result is 2.
    return BtnAxisX->GetDown() ? 1 : BtnAxisY->GetDown() ? 2 : BtnAxisZ->GetDown() ? 3 : 0;
}

float TDlgRotate::GetAngle() const { return float(EditAngle->GetPosition()); }

MPoint TDlgRotate::GetCentre() const
{
    // Read from the edits and not from the stored points, so a typed centre counts even when no
    // button was used.
    return MPoint{float(EditPosX->GetPosition()), float(EditPosY->GetPosition()), float(EditPosZ->GetPosition())};
}

void TDlgRotate::BtnCenterZeroClick() { ShowCentre(MPoint{0.0f, 0.0f, 0.0f}); }

void TDlgRotate::BtnCenterLocalClick() { ShowCentre(localCentre); }

void TDlgRotate::BtnCenterSelectClick() { ShowCentre(selectionCentre); }

bool MRotateDialogWindow::Ask(const MPoint& selectionCentre, const MPoint& localCentre, MRotateRequest* out)
{
    TDlgRotate dialog(owner);
    SetFormFont(&dialog);
    dialog.SetCentres(selectionCentre, localCentre);
    // On cancel the caller's request is left untouched, so out may be read only after a true
    // result.
    if (dialog.ShowModal() != mrOk)
        return false;
    *out = MRotateRequest{dialog.GetAxis(), dialog.GetAngle(), dialog.GetCentre()};
    return true;
}
