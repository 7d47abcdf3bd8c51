/*
 * Builds a small modal form with one number field and two grey note lines, and returns the number
 * when the user confirms. One base constructor lays out everything; the two derived dialogs pass
 * only their texts, number format and language section. Each Ask function puts its dialog on the
 * stack and hands it to AskGrid, which sets the value, shows the form and reads the field while
 * the dialog still exists.
 */
#include "tools/modelling/gui/dlg_blob_grid.h"

#include <QGroupBox>

#include "ui/gui/max_number_edit.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"

TDlgBlobGrid::TDlgBlobGrid(QObject* owner, const Texts& texts) : TDlgOK(owner)
{
    setObjectName(texts.name);
    setWindowTitle(QString::fromWCharArray(texts.title));
    setFixedSize(209, 145);
    OkBtn->setGeometry(24, 112, 75, 25);
    BtnCancel->setGeometry(112, 112, 75, 25);

    GroupSetting = new QGroupBox(QString::fromWCharArray(L"設定"), this);
    GroupSetting->setObjectName("GroupSetting");
    GroupSetting->setGeometry(8, 4, 193, 100);
    // Labels are children of the group box, so their positions count from its corner, not the
    // form's.
    const auto label = [this](const char* name, const wchar_t* text, int y) {
        auto* made = new TLabel(GroupSetting, this);
        made->setObjectName(name);
        made->SetCaption(text);
        made->move(12, y);
        return made;
    };
    LabelGrid = label("LabelGrid", L"格子の間隔", 24);
    EditGrid = new TMaxNumberEdit(GroupSetting, this);
    EditGrid->setObjectName("EditGrid");
    EditGrid->SetMin(1);
    EditGrid->SetMax(1000);
    EditGrid->Increment = 0.1;
    EditGrid->SetPrintFormat(texts.format);
    EditGrid->setGeometry(96, 20, 80, 22);
    LabelNote1 = label("LabelNote1", texts.note1, 56);
    LabelNote2 = label("LabelNote2", texts.note2, 72);
    for (TLabel* grey : {LabelNote1, LabelNote2}) {
        TFont font = FontOf(*grey);
        font.Color = clGrayText;
        SetFont(*grey, font);
    }
    EditGrid->setFocus();
    // Comes last, when every control exists and has its object name.
    Localize(L"object.txt", texts.section);
}

void TDlgBlobGrid::SetGrid(float grid) { EditGrid->SetPosition(grid); }

double TDlgBlobGrid::GetGrid() const { return EditGrid->GetPosition(); }

TDlgBlobConfig::TDlgBlobConfig(QObject* owner)
    : TDlgBlobGrid(owner, {"DlgBlobConfig", L"粘土の表示設定", L"%.1lf", L"値が小さいほど精密になりま",
                           L"すが、表示は遅くなります", "BlobConfig"})
{
}

// Shows two decimals against one in the other dialog, so a spacing of 2.25 can be read in full.
TDlgBlobPolygonise::TDlgBlobPolygonise(QObject* owner)
    : TDlgBlobGrid(owner, {"DlgBlobPolygonise", L"粘土のポリゴン化", L"%.2lf", L"値が小さいほどポリゴン数の",
                           L"多い精密なものになります", "BlobPolygonise"})
{
}

namespace {

std::optional<double> AskGrid(TDlgBlobGrid& dialog, double grid)
{
    dialog.SetGrid(float(grid));
    SetFormFont(&dialog);
    // Any result but mrOk counts as a cancel and drops what was typed.
    if (dialog.ShowModal() != mrOk)
        return std::nullopt;
    return dialog.GetGrid();
}

} // namespace

std::optional<double> AskBlobConfig(QObject* owner, double grid)
{
    TDlgBlobConfig dialog(owner);
    return AskGrid(dialog, grid);
}

std::optional<double> AskBlobPolygonise(QObject* owner, double grid)
{
    TDlgBlobPolygonise dialog(owner);
    return AskGrid(dialog, grid);
}
