/*
 * Asks for the two end points of a twist axis and gives them back, or nothing on cancel.
 * AskTwistAxis fills the edits from the caller's axis, runs the dialog modally and reads the edits
 * again after OK. The dialog keeps no copy of the points, so the edits are their only store
 * between the setters and the getters.
 */
#include "tools/modelling/gui/dlg_twist.h"

#include <QGroupBox>

#include "ui/gui/max_number_edit.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"

TDlgTwist::TDlgTwist(QObject* owner) : TDlgOK(owner)
{
    setObjectName("DlgTwist");
    setWindowTitle(QString::fromWCharArray(L"ねじれ"));
    setFixedSize(209, 185);
    OkBtn->setGeometry(24, 152, 75, 25);
    BtnCancel->setGeometry(112, 152, 75, 25);

    GroupOption = new QGroupBox(this);
    GroupOption->setObjectName("GroupOption");
    GroupOption->setGeometry(8, 8, 193, 129);
    // y is 3 pixels below the top of the matching edit row, for example 43 against 40, which lines
    // the letter up with the typed text.
    const auto axisLabel = [this](const char* name, const wchar_t* text, int y, TColor color) {
        auto* made = new TLabel(GroupOption, this);
        made->setObjectName(name);
        made->SetCaption(text);
        made->move(16, y);
        SetFont(*made, TFont{L"Tahoma", -11, 0, color});
        return made;
    };
    LabelX = axisLabel("LabelX", L"X", 43, clMaroon);
    LabelY = axisLabel("LabelY", L"Y", 67, clGreen);
    LabelZ = axisLabel("LabelZ", L"Z", 91, clNavy);
    const auto heading = [this](const char* name, const wchar_t* text, int x) {
        auto* made = new TLabel(GroupOption, this);
        made->setObjectName(name);
        // Automatic sizing is switched off so that the width of 64 set below holds; it equals the
        // edits' width, and the heading is centred over its column.
        made->SetAutoSize(false);
        made->SetAlignment(taCenter);
        made->SetCaption(text);
        made->setGeometry(x, 24, 64, 12);
        return made;
    };
    LabelBegin = heading("LabelBegin", L"開始位置", 32);
    LabelEnd = heading("LabelEnd", L"終端位置", 112);
    // Both columns share one range and step, so the begin and end points accept the same values;
    // only the place and the starting value differ.
    const auto edit = [this](const char* name, int x, int y, double position) {
        auto* made = new TMaxNumberEdit(GroupOption, this);
        made->setObjectName(name);
        made->SetMin(-10000);
        made->SetMax(10000);
        made->Increment = 1;
        made->SetMantissa(1);
        made->SetPrintFormat(L"%.2lf");
        made->setGeometry(x, y, 64, 20);
        made->SetPosition(position);
        return made;
    };
    // The axis starts as (1, 1, 1) to (0, 0, 0). AskTwistAxis overwrites all six values before
    // showing the dialog, so these matter only to a dialog used without the setters.
    EditBeginX = edit("EditBeginX", 32, 40, 1);
    EditBeginY = edit("EditBeginY", 32, 64, 1);
    EditBeginZ = edit("EditBeginZ", 32, 88, 1);
    EditEndX = edit("EditEndX", 112, 40, 0);
    EditEndY = edit("EditEndY", 112, 64, 0);
    EditEndZ = edit("EditEndZ", 112, 88, 0);
    Localize(L"object.txt", "Twist");
}

TDlgTwist::~TDlgTwist() = default;

void TDlgTwist::SetBegin(float x, float y, float z)
{
    EditBeginX->SetPosition(x);
    EditBeginY->SetPosition(y);
    EditBeginZ->SetPosition(z);
}

void TDlgTwist::SetEnd(float x, float y, float z)
{
    EditEndX->SetPosition(x);
    EditEndY->SetPosition(y);
    EditEndZ->SetPosition(z);
}

MPoint TDlgTwist::GetBegin() const
{
    // The edits' values are narrowed to float here, as they are in GetEnd, to fit the point.
    return MPoint{float(EditBeginX->GetPosition()), float(EditBeginY->GetPosition()),
                  float(EditBeginZ->GetPosition())};
}

MPoint TDlgTwist::GetEnd() const
{
    return MPoint{float(EditEndX->GetPosition()), float(EditEndY->GetPosition()), float(EditEndZ->GetPosition())};
}

std::optional<MTwistAxis> AskTwistAxis(QObject* owner, const MTwistAxis& axis)
{
    TDlgTwist dialog(owner);
    // Both points are set before the modal run, since the user edits the caller's axis and an
    // untouched field has to come back with its value.
    dialog.SetBegin(axis.begin.x, axis.begin.y, axis.begin.z);
    dialog.SetEnd(axis.end.x, axis.end.y, axis.end.z);
    SetFormFont(&dialog);
    // The empty result tells a cancel apart from an OK with nothing changed, which still returns
    // an axis.
    if (dialog.ShowModal() != mrOk)
        return std::nullopt;
    return MTwistAxis{dialog.GetBegin(), dialog.GetEnd()};
}
