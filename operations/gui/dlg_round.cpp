/*
 * Lays out the corner rounding form and feeds its length edit to the engine while the user types.
 * A change runs EditLengthChange, which passes GetLength to the engine and redraws the panes if
 * the engine reports true. The caller reads the same GetLength after the form closes, so preview
 * and result come from one value.
 */
#include "operations/gui/dlg_round.h"

#include <QGroupBox>

#include "app/application.h"
#include "operations/round_corners.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/vcl_label.h"

TDlgRound::TDlgRound(QObject* owner, MRoundEngine* engine, float length) : TDlgOK(owner), engine(engine)
{
    setObjectName("DlgRound");
    setWindowTitle(QString::fromWCharArray(L"角を丸める"));
    setFixedSize(225, 101);
    OkBtn->setGeometry(64, 68, 75, 25);
    BtnCancel->setGeometry(144, 68, 75, 25);

    GroupOption = new QGroupBox(this);
    GroupOption->setObjectName("GroupOption");
    GroupOption->setGeometry(8, 4, 209, 56);
    LabelLength = new TLabel(GroupOption, this);
    LabelLength->setObjectName("LabelLength");
    LabelLength->SetCaption(L"丸め");
    LabelLength->move(16, 24);
    EditLength = new TMaxNumberEdit(GroupOption, this);
    EditLength->setObjectName("EditLength");
    EditLength->SetMin(0);
    EditLength->SetMax(10000);
    EditLength->Increment = 1;
    EditLength->SetPrintFormat(L"%.2lf");
    EditLength->setGeometry(96, 20, 96, 22);
    EditLength->SetPosition(length);
    // Attached after SetPosition, so loading the opening length does not run a preview.
    EditLength->OnChange = [this](QObject*) { EditLengthChange(); };
    EditLength->setFocus();
    Localize(L"menuproc.txt", "Round");
}

TDlgRound::~TDlgRound() = default;

float TDlgRound::GetLength() const
{
    return float(EditLength->GetPosition());
}

void TDlgRound::EditLengthChange()
{
    // Without an engine the edit still works, just with no preview.
    if (engine && engine->ApplyLength(GetLength()))
        MApplication::GetInstance()->RedrawViews(MApplication::kViewAllPanes, nullptr, nullptr);
}
