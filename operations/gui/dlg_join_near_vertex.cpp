/*
 * Asks for a joining distance and whether to restrict the joining to the selection. The dialog
 * only collects the two values and changes no vertices itself; the caller reads them through
 * GetDistance and IsSelectedOnly.
 */
#include "operations/gui/dlg_join_near_vertex.h"

#include <QCheckBox>
#include <QGroupBox>

#include "ui/gui/max_number_edit.h"
#include "ui/gui/vcl_label.h"

TDlgJoinNearVertex::TDlgJoinNearVertex(QObject* owner) : TDlgOK(owner)
{
    setObjectName("DlgJoinNearVertex");
    setWindowTitle(QString::fromWCharArray(L"近接する頂点をくっつける"));
    setFixedSize(265, 133);
    OkBtn->setGeometry(104, 100, 75, 25);
    BtnCancel->setGeometry(184, 100, 75, 25);

    GroupParam = new QGroupBox(QString::fromWCharArray(L"パラメータ"), this);
    GroupParam->setObjectName("GroupParam");
    GroupParam->setGeometry(8, 4, 249, 88);
    LabelDistance = new TLabel(GroupParam, this);
    LabelDistance->setObjectName("LabelDistance");
    LabelDistance->SetCaption(L"くっつける距離");
    LabelDistance->move(12, 26);
    EditDistance = new TMaxNumberEdit(GroupParam, this);
    EditDistance->setObjectName("EditDistance");
    // The distance runs from 0 to 10000 in steps of 0.5 and is shown with two decimals. Each new
    // dialog starts at 0, as no earlier value is passed in.
    EditDistance->SetMin(0);
    EditDistance->SetMax(10000);
    EditDistance->Increment = 0.5;
    EditDistance->SetPrintFormat(L"%.2lf");
    EditDistance->setGeometry(128, 22, 96, 22);
    EditDistance->SetPosition(0);
    // A new QCheckBox is unticked, so the restriction to the selection is off until the user asks
    // for it.
    CheckSelectOnly = new QCheckBox(QString::fromWCharArray(L"選択部にのみ適用"), GroupParam);
    CheckSelectOnly->setObjectName("CheckSelectOnly");
    CheckSelectOnly->setGeometry(12, 56, 225, 17);
    EditDistance->setFocus();
    Localize(L"menuproc.txt", "JoinNearVertex");
}

TDlgJoinNearVertex::~TDlgJoinNearVertex() = default;

float TDlgJoinNearVertex::GetDistance() const
{
    return float(EditDistance->GetPosition());
}

bool TDlgJoinNearVertex::IsSelectedOnly() const
{
    return CheckSelectOnly->isChecked();
}
