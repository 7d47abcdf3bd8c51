/*
 * Asks in a modal window how many vertices are to remain, with a number edit and a slider that
 * follow each other. The edit holds the value that counts: the slider writes into it, and GetCount
 * reads nothing else. Ask sets the range before the window is shown and writes the target only
 * after OK.
 */
#include "operations/gui/dlg_reduce_polygon.h"

#include <QGroupBox>

#include "ui/gui/max_edit.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/max_track.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_label.h"

TDlgReducePolygon::TDlgReducePolygon(QObject* owner) : TDlgOK(owner)
{
    setObjectName("DlgReducePolygon");
    setWindowTitle(QString::fromWCharArray(L"頂点数を減らす"));
    setFixedSize(273, 135);
    OkBtn->setGeometry(112, 102, 75, 25);
    BtnCancel->setGeometry(192, 102, 75, 25);

    GroupParam = new QGroupBox(this);
    GroupParam->setObjectName("GroupParam");
    GroupParam->setTitle(QString::fromWCharArray(L"パラメータ"));
    GroupParam->setGeometry(8, 4, 257, 90);
    LabelCount = new TLabel(GroupParam, this);
    LabelCount->setObjectName("LabelCount");
    LabelCount->SetCaption(L"削減後の頂点数");
    LabelCount->move(12, 24);
    EditCount = new TMaxNumberEdit(GroupParam, this);
    EditCount->setObjectName("EditCount");
    EditCount->SetMin(3);
    EditCount->SetMax(1000000);
    EditCount->Increment = 1;
    EditCount->SetPrintFormat(L"%.0lf");
    EditCount->setGeometry(160, 20, 85, 22);
    EditCount->SetPosition(10);
    TrackCount = new TMaxTrack(GroupParam, this);
    TrackCount->setObjectName("TrackCount");
    TrackCount->SetMax(1000000);
    TrackCount->SetMin(3);
    TrackCount->SetPosition(3);
    TrackCount->setGeometry(8, 52, 241, 28);
    // Both handlers are attached once both controls exist and have their starting values, because
    // each handler reaches into the other control.
    TrackCount->OnChange = [this](QObject*) { TrackCountChange(); };
    EditCount->OnChange = [this](QObject*) { EditCountChange(); };
    Localize(L"menuproc.txt", "ReducePolygon");
    EditCount->GetEdit()->setFocus();
}

TDlgReducePolygon::~TDlgReducePolygon() = default;

// Sets the same limits on both controls and starts them at the maximum, so nothing is reduced
// until the user lowers the count. With 3 and 500, both open at 500.
void TDlgReducePolygon::SetRange(int min, int max)
{
    EditCount->SetMin(min);
    EditCount->SetMax(max);
    TrackCount->SetMax(float(max));
    TrackCount->SetMin(float(min));
    EditCount->SetPosition(max);
    TrackCount->SetPosition(float(max));
}

int TDlgReducePolygon::GetCount() const
{
    // The cast drops any fraction, so 99.9 gives 99.
    return int(EditCount->GetPosition());
}

void TDlgReducePolygon::TrackCountChange()
{
    EditCount->FSetPosition(double(TrackCount->GetPosition()));
}

void TDlgReducePolygon::EditCountChange()
{
    // The slider follows without echoing back into the edit.
    TNotifyEvent echo = std::move(TrackCount->OnChange);
    // A moved-from handler is left in an unspecified state, so it is cleared explicitly before the
    // slider moves. Otherwise TrackCountChange could run and write the slider's position over what
    // the user is typing.
    TrackCount->OnChange = nullptr;
    // The slider works in float, which holds whole numbers exactly up to 16777216, well above the
    // million both controls start with as their limit.
    TrackCount->FSetPosition(float(EditCount->GetPosition()));
    TrackCount->OnChange = std::move(echo);
}

bool MReducePolygonDialogWindow::Ask(int minimum, int maximum, int* target)
{
    TDlgReducePolygon dialog(owner);
    SetFormFont(&dialog);
    dialog.SetRange(minimum, maximum);
    if (dialog.ShowModal() != mrOk)
        return false;
    *target = dialog.GetCount();
    return true;
}
