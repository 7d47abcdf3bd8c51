/*
 * Lets the user set the flatten weight by number or by track and previews it at once. A change in
 * either control is copied to the other, then ApplyWeight has the engine place the vertices and
 * redraws the panes. The dialog does not undo the preview; ProcessFlatten restores the vertices
 * when the answer is empty.
 */
#include "operations/gui/dlg_flatten.h"

#include <QGroupBox>

#include "app/application.h"
#include "operations/flatten.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/max_track.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"

TDlgFlatten::TDlgFlatten(QObject* owner, MFlattenEngine* engine, float weight) : TDlgOK(owner), engine(engine)
{
    setObjectName("DlgFlatten");
    setWindowTitle(QString::fromWCharArray(L"平ら・でこぼこにする"));
    setFixedSize(289, 133);
    OkBtn->setGeometry(128, 100, 75, 25);
    BtnCancel->setGeometry(208, 100, 75, 25);

    GroupOption = new QGroupBox(this);
    GroupOption->setObjectName("GroupOption");
    GroupOption->setGeometry(8, 4, 273, 88);
    const auto label = [this](const char* name, const wchar_t* text, int x, int y) {
        auto* made = new TLabel(GroupOption, this);
        made->setObjectName(name);
        made->SetCaption(text);
        made->move(x, y);
        return made;
    };
    LabelWeight = label("LabelWeight", L"重み", 12, 20);
    EditWeight = new TMaxNumberEdit(GroupOption, this);
    EditWeight->setObjectName("EditWeight");
    // For a vertex at 10 whose neighbours average 4, weight 1 gives 4, 0 leaves it at 10, and -1
    // pushes it out to 16.
    EditWeight->SetMin(-1);
    EditWeight->SetMax(1);
    EditWeight->Increment = 0.01;
    EditWeight->SetPrintFormat(L"%.2lf");
    EditWeight->setGeometry(64, 16, 72, 22);
    EditWeight->SetPosition(weight);
    TrackWeight = new TMaxTrack(GroupOption, this);
    TrackWeight->setObjectName("TrackWeight");
    TrackWeight->SetMin(-1);
    TrackWeight->SetMax(1);
    TrackWeight->SetPosition(weight);
    TrackWeight->setGeometry(44, 48, 186, 24);
    // Right-justified against the track, so that a longer name grows away
    // from it.
    LabelRough = label("LabelRough", L"凸凹", 12, 52);
    LabelRough->SetAlignment(taRightJustify);
    LabelRough->setGeometry(12, 52, 30, LabelRough->height());
    LabelRough->SetCaption(L"凸凹");
    LabelFlat = label("LabelFlat", L"平ら", 236, 52);
    for (TLabel* grey : {LabelRough, LabelFlat}) {
        TFont font = FontOf(*grey);
        font.Color = clGrayText;
        SetFont(*grey, font);
    }
    // Connected only after both controls hold the starting weight, so building the dialog does not
    // trigger a preview.
    EditWeight->OnChange = [this](QObject*) { EditWeightChange(); };
    TrackWeight->OnChange = [this](QObject*) { TrackWeightChange(); };
    EditWeight->setFocus();
    Localize(L"menuproc.txt", "Flatten");
}

TDlgFlatten::~TDlgFlatten() = default;

float TDlgFlatten::GetWeight() const
{
    return float(EditWeight->GetPosition());
}

void TDlgFlatten::EditWeightChange()
{
    // The track must be updated first, because ApplyWeight reads the weight from it.
    TrackWeight->SetPosition(float(EditWeight->GetPosition()));
    ApplyWeight();
}

void TDlgFlatten::TrackWeightChange()
{
    // GetWeight reads the edit, so the track's value has to be copied there to become the answer.
    EditWeight->SetPosition(TrackWeight->GetPosition());
    ApplyWeight();
}

void TDlgFlatten::ApplyWeight()
{
    // Without an engine the dialog only edits a number. The panes are redrawn only if the engine
    // had vertices to move.
    if (engine && engine->ApplyWeight(TrackWeight->GetPosition()))
        MApplication::GetInstance()->RedrawViews(MApplication::kViewAllPanes, nullptr, nullptr);
}
