/*
 * Asks in a small modal window how finely faces are to be divided for smoothing, and hands the
 * count back through the caller's pointer only when the window is closed with OK.
 */
#include "operations/gui/dlg_mesh_smooth.h"

#include <QGroupBox>

#include "ui/gui/max_edit.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_label.h"

TDlgMeshSmooth::TDlgMeshSmooth(QObject* owner) : TDlgOK(owner)
{
    setObjectName("DlgMeshSmooth");
    setWindowTitle(QString::fromWCharArray(L"面をなめらかにする"));
    setFixedSize(169, 117);
    OkBtn->setGeometry(16, 84, 65, 25);
    BtnCancel->setGeometry(88, 84, 65, 25);

    GroupOption = new QGroupBox(this);
    GroupOption->setObjectName("GroupOption");
    GroupOption->setTitle(QString::fromWCharArray(L"オプション"));
    GroupOption->setGeometry(8, 8, 153, 65);
    LabelDivision = new TLabel(GroupOption, this);
    LabelDivision->setObjectName("LabelDivision");
    LabelDivision->SetCaption(L"分割数");
    LabelDivision->SetAlignment(taRightJustify);
    LabelDivision->setGeometry(21, 27, 36, 12);
    EditDivision = new TMaxNumberEdit(GroupOption, this);
    EditDivision->setObjectName("EditDivision");
    EditDivision->SetMin(1);
    EditDivision->SetMax(16);
    EditDivision->Increment = 1;
    EditDivision->SetMantissa(1);
    EditDivision->SetPrintFormat(L"%.0lf");
    EditDivision->setGeometry(64, 24, 64, 20);
    Localize(L"menuproc.txt", "MeshSmooth");
    // Set once the range of 1 to 16 is in place. The dialog is built anew for each Ask, so an
    // earlier answer is not remembered.
    EditDivision->SetPosition(4);
    // Gives the inner text field the keyboard, so the user can type a count without clicking
    // first.
    EditDivision->GetEdit()->setFocus();
}

TDlgMeshSmooth::~TDlgMeshSmooth() = default;

int TDlgMeshSmooth::GetDivision() const
{
    return int(EditDivision->GetPosition());
}

bool MMeshSmoothDialogWindow::Ask(int* division)
{
    TDlgMeshSmooth dialog(owner);
    SetFormFont(&dialog);
    // Any result other than OK returns before the pointer is written, so the caller's value stays
    // as it was.
    if (dialog.ShowModal() != mrOk)
        return false;
    *division = dialog.GetDivision();
    return true;
}
