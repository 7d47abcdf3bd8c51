/*
 * Lays out the grid dialog in code and moves values between its fields and the caller through set
 * and get pairs. A change of the grid size and a click on the automatic box both end in
 * UpdateAutoInterval, which rewrites the mesh interval while the box is ticked. SetMesh reads the
 * grid size field in that case, so SetGrid has to come before it.
 */
#include "app/gui/dlg_grid.h"

#include <QCheckBox>
#include <QGroupBox>

#include "app/grid_interval.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"

namespace {

// The position is relative to parent, the group box, while owner is the dialog. The print format
// shows whole numbers only.
TMaxNumberEdit* NumberEdit(QWidget* parent, QObject* owner, const char* name, double min, double max, double start,
                           int x, int y)
{
    auto* edit = new TMaxNumberEdit(parent, owner);
    edit->setObjectName(name);
    edit->SetMin(min);
    edit->SetMax(max);
    edit->Increment = 1;
    edit->SetPrintFormat(L"%.0lf");
    edit->SetPosition(start);
    edit->setGeometry(x, y, 72, 22);
    return edit;
}

TLabel* Label(QWidget* parent, QObject* owner, const char* name, const wchar_t* text, int x, int y)
{
    auto* label = new TLabel(parent, owner);
    label->setObjectName(name);
    label->SetCaption(text);
    label->move(x, y);
    return label;
}

QCheckBox* Check(QWidget* parent, const char* name, const wchar_t* text, int x, int y, TColor color)
{
    auto* check = new QCheckBox(QString::fromWCharArray(text), parent);
    check->setObjectName(name);
    check->setGeometry(x, y, 40, 18);
    // clWindowText means an ordinary check box; another colour also makes the text bold, as for
    // the three axis boxes.
    if (color != clWindowText)
        SetFont(*check, TFont{L"Tahoma", -11, kFontStyleBold, color});
    return check;
}

} // namespace

TDlgGrid::TDlgGrid(QObject* owner) : TDlgOK(owner)
{
    setObjectName("DlgGrid");
    setWindowTitle(QString::fromWCharArray(L"グリッドの設定"));
    setFixedSize(233, 217);

    GroupGrid = new QGroupBox(QString::fromWCharArray(L"グリッド"), this);
    GroupGrid->setObjectName("GroupGrid");
    GroupGrid->setGeometry(8, 4, 217, 80);
    LabelGridSize = Label(GroupGrid, this, "LabelGridSize", L"間隔", 12, 24);
    EditGridSize = NumberEdit(GroupGrid, this, "EditGridSize", 1, 1000, 1, 128, 20);
    CheckX = Check(GroupGrid, "CheckX", L"X", 12, 52, clMaroon);
    CheckY = Check(GroupGrid, "CheckY", L"Y", 72, 52, clGreen);
    CheckZ = Check(GroupGrid, "CheckZ", L"Z", 132, 52, clNavy);

    GroupMesh = new QGroupBox(QString::fromWCharArray(L"メッシュ"), this);
    GroupMesh->setObjectName("GroupMesh");
    GroupMesh->setGeometry(8, 88, 217, 92);
    LabelMeshSize = Label(GroupMesh, this, "LabelMeshSize", L"大きさ", 12, 24);
    EditMeshSize = NumberEdit(GroupMesh, this, "EditMeshSize", 5, 10000, 10, 128, 20);
    LabelMeshInterval = Label(GroupMesh, this, "LabelMeshInterval", L"線の間隔", 12, 48);
    EditMeshInterval = NumberEdit(GroupMesh, this, "EditMeshInterval", 1, 1000, 10, 128, 44);
    CheckMeshAuto = new QCheckBox(QString::fromWCharArray(L"グリッドに合わせる"), GroupMesh);
    CheckMeshAuto->setObjectName("CheckMeshAuto");
    CheckMeshAuto->setGeometry(12, 68, 190, 18);

    OkBtn->setGeometry(72, 186, 75, 25);
    BtnCancel->setGeometry(152, 186, 75, 25);

    // Connected only now because the handler reads CheckMeshAuto and EditMeshInterval, which did
    // not exist yet when EditGridSize was made.
    EditGridSize->OnChange = [this](QObject*) { EditGridSizeChange(); };
    // clicked is emitted for the user's clicks but not for setChecked, which is why SetMesh calls
    // the handler itself.
    connect(CheckMeshAuto, &QCheckBox::clicked, this, &TDlgGrid::CheckMeshAutoClick);
    Localize(L"menuproc.txt", "Grid");
}

TDlgGrid::~TDlgGrid() = default;

void TDlgGrid::SetGrid(float size, int axisBits)
{
    EditGridSize->SetPosition(size);
    // An axisBits of 5 ticks X and Z and clears Y; GetGridAxes packs the boxes back into the same
    // bits.
    CheckX->setChecked(axisBits & 1);
    CheckY->setChecked(axisBits & 2);
    CheckZ->setChecked(axisBits & 4);
}

double TDlgGrid::GetGridSize() const
{
    return EditGridSize->GetPosition();
}

int TDlgGrid::GetGridAxes() const
{
    return (CheckX->isChecked() ? 1 : 0) | (CheckY->isChecked() ? 2 : 0) | (CheckZ->isChecked() ? 4 : 0);
}

void TDlgGrid::SetMesh(float size, float interval, bool automatic)
{
    EditMeshSize->SetPosition(size);
    EditMeshInterval->SetPosition(interval);
    CheckMeshAuto->setChecked(automatic);
    // Brings the enabled state and the interval in line with the box: with 15 in the grid size
    // field and automatic on, a given interval of 10 is replaced by 60.
    CheckMeshAutoClick();
}

// Returns what the fields hold, so with automatic on the interval is the computed one, although
// its field is disabled.
void TDlgGrid::GetMesh(float& size, float& interval) const
{
    size = float(EditMeshSize->GetPosition());
    interval = float(EditMeshInterval->GetPosition());
}

bool TDlgGrid::GetMeshAuto() const
{
    return CheckMeshAuto->isChecked();
}

void TDlgGrid::CheckMeshAutoClick()
{
    // After unticking, the field can be edited again and starts from the last computed interval.
    EditMeshInterval->setEnabled(!CheckMeshAuto->isChecked());
    UpdateAutoInterval();
}

void TDlgGrid::EditGridSizeChange()
{
    UpdateAutoInterval();
}

void TDlgGrid::UpdateAutoInterval()
{
    float interval = 0.0f;
    // With the box clear the user's interval stays as it is. For grid sizes within the field's
    // range of 1 to 1000 the result lies between 50 and 1000, so it fits the interval field: 30
    // gives 60.
    if (CheckMeshAuto->isChecked() && AutoMeshInterval(float(EditGridSize->GetPosition()), interval))
        EditMeshInterval->SetPosition(interval);
}
