/*
 * Builds the clay property form, fills it from a set of values and returns the edited set.
 * AskBlobProperty drives it: the constructor lays out the controls, SetValues fills them,
 * ShowModal waits, and GetValues merges the fields into a copy of the values that were shown. The
 * OK button goes through OkBtnClick, which keeps the form open while a size is zero. The weight
 * field takes part only when the values say they have one, both on the way in and on the way out.
 */
#include "tools/modelling/gui/dlg_blob_property.h"

#include <QGroupBox>

#include "platform/ui_services.h"
#include "settings/language.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"

namespace {

// A language key and the Japanese text handed to GetLangText along with it.
struct TypeName {
    const char* key;
    const wchar_t* text;
};
// Ordered by type number, which starts at 1: type 1 is entry 0 and type 9 is entry 8. A further
// type needs its entry at the matching place and a wider range check in SetType.
constexpr TypeName kTypeNames[9] = {
    {"BlobSphere", L"球"},        {"BlobCylinder", L"円筒"}, {"BlobBox", L"直方体"},
    {"BlobTorus", L"ドーナツ型"}, {"BlobCone", L"円錐"},     {"BlobPyramid", L"ピラミッド"},
    {"BlobTube", L"筒"},          {"BlobRoundBox", L"丸い箱"}, {"BlobRoundCylinder", L"丸い円筒"},
};

// Left edges shared by headings and fields, both 64 wide, so that each caption is centred over its
// field; 70 + 64 = 134 leaves 2 pixels before the column at 136.
constexpr int kColumns[3] = {70, 136, 202};

} // namespace

TDlgBlobProperty::TDlgBlobProperty(QObject* owner) : TDlgOK(owner)
{
    setObjectName("DlgBlobProperty");
    setWindowTitle(QString::fromWCharArray(L"粘土の詳細設定"));
    setFixedSize(289, 349);
    OkBtn->setGeometry(128, 316, 75, 25);
    BtnCancel->setGeometry(208, 316, 75, 25);
    // The OK button closes only after its check.
    OkBtn->ModalResult = mrNone;
    OkBtn->OnClick = [this](QObject*) { OkBtnClick(); };

    const auto group = [this](const char* name, const wchar_t* title, int top, int height) {
        auto* made = new QGroupBox(QString::fromWCharArray(title), this);
        made->setObjectName(name);
        made->setGeometry(8, top, 273, height);
        return made;
    };
    const auto label = [this](QGroupBox* parent, const char* name, const wchar_t* text, int x, int y) {
        auto* made = new TLabel(parent, this);
        made->setObjectName(name);
        made->SetCaption(text);
        made->move(x, y);
        return made;
    };
    // A caption centred over one of the three columns.
    const auto heading = [this](QGroupBox* parent, const char* name, const wchar_t* text, int column, int y) {
        auto* made = new TLabel(parent, this);
        made->setObjectName(name);
        made->SetAutoSize(false);
        made->SetAlignment(taCenter);
        made->SetCaption(text);
        made->setGeometry(kColumns[column], y, 64, 13);
        return made;
    };
    const auto edit = [this](QGroupBox* parent, const char* name, double min, double max, double increment,
                             const wchar_t* format, int x, int y) {
        auto* made = new TMaxNumberEdit(parent, this);
        made->setObjectName(name);
        made->SetMin(min);
        made->SetMax(max);
        made->Increment = increment;
        made->SetPrintFormat(format);
        made->setGeometry(x, y, 64, 22);
        return made;
    };

    GroupType = group("GroupType", L"タイプ", 4, 48);
    PanelType = new TTextPanel(GroupType, this);
    PanelType->setObjectName("PanelType");
    PanelType->SetBevelInner(bvLowered);
    PanelType->SetTextMargin(4);
    PanelType->setGeometry(12, 18, 132, 20);
    // Remains when SetType is given a number outside 1 to 9, which leaves the caption alone.
    PanelType->SetCaption(L"不明");

    GroupPlace = group("GroupPlace", L"配置", 56, 172);
    // Three pixels below the form's 16, under the group box's top line.
    LabelX = heading(GroupPlace, "LabelX", L"X", 0, 19);
    LabelY = heading(GroupPlace, "LabelY", L"Y", 1, 19);
    LabelZ = heading(GroupPlace, "LabelZ", L"Z", 2, 19);
    LabelPos = label(GroupPlace, "LabelPos", L"位置", 12, 36);
    LabelSize = label(GroupPlace, "LabelSize", L"大きさ", 12, 62);
    // Holds the addresses of the member pointers, so that one loop can create the six fields and
    // store each in its own member. The rows fall at y = 32 and 58, 4 pixels above their labels.
    TMaxNumberEdit** rows[2][3] = {{&EditPosX, &EditPosY, &EditPosZ}, {&EditSizeX, &EditSizeY, &EditSizeZ}};
    const char* const names[2][3] = {{"EditPosX", "EditPosY", "EditPosZ"}, {"EditSizeX", "EditSizeY", "EditSizeZ"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            *rows[r][c] = edit(GroupPlace, names[r][c], -10000, 10000, 1, L"%.1lf", kColumns[c], 32 + 26 * r);
    LabelHead = heading(GroupPlace, "LabelHead", L"ﾍｯﾄﾞ", 0, 90);
    LabelPich = heading(GroupPlace, "LabelPich", L"ﾋﾟｯﾁ", 1, 90);
    LabelBank = heading(GroupPlace, "LabelBank", L"ﾊﾞﾝｸ", 2, 90);
    EditHead = edit(GroupPlace, "EditHead", -180, 180, 1, L"%.1lf", kColumns[0], 106);
    EditPich = edit(GroupPlace, "EditPich", -180, 180, 1, L"%.1lf", kColumns[1], 106);
    EditBank = edit(GroupPlace, "EditBank", -180, 180, 1, L"%.1lf", kColumns[2], 106);
    LabelWeight = label(GroupPlace, "LabelWeight", L"太さ", 12, 144);
    EditWeight = edit(GroupPlace, "EditWeight", 0, 0.5, 0.01, L"%.3lf", kColumns[0], 140);
    // This value stays in the disabled field when the values shown have no weight.
    EditWeight->SetPosition(0.25);

    GroupSetting = group("GroupSetting", L"設定", 232, 76);
    LabelDensity = label(GroupSetting, "LabelDensity", L"濃度", 12, 24);
    // Negative densities are allowed; the note under the field tells the user that such clay
    // hollows out the other pieces.
    EditDensity = edit(GroupSetting, "EditDensity", -100, 100, 0.01, L"%.3lf", kColumns[0], 20);
    EditDensity->SetPosition(1);
    LabelNote1 = label(GroupSetting, "LabelNote1", L"濃度に負の値を設定すると", 12, 48);
    LabelNote2 = label(GroupSetting, "LabelNote2", L"他の粘土をくり貫きます", 12, 62);
    for (TLabel* grey : {LabelNote1, LabelNote2}) {
        TFont font = FontOf(*grey);
        font.Color = clGrayText;
        SetFont(*grey, font);
    }
    Localize(L"object.txt", "BlobProperty");
}

TDlgBlobProperty::~TDlgBlobProperty() = default;

void TDlgBlobProperty::SetType(int type)
{
    if (type < 1 || type > 9)
        return;
    // The caption is set after the constructor's Localize call, so the type name needs a language
    // lookup of its own.
    const TypeName& name = kTypeNames[type - 1];
    PanelType->SetCaption(GetLangText(name.key, name.text));
}

void TDlgBlobProperty::SetPosition(float x, float y, float z)
{
    EditPosX->SetPosition(x);
    EditPosY->SetPosition(y);
    EditPosZ->SetPosition(z);
}

void TDlgBlobProperty::GetPosition(float& x, float& y, float& z) const
{
    x = float(EditPosX->GetPosition());
    y = float(EditPosY->GetPosition());
    z = float(EditPosZ->GetPosition());
}

void TDlgBlobProperty::SetSize(float x, float y, float z)
{
    EditSizeX->SetPosition(x);
    EditSizeY->SetPosition(y);
    EditSizeZ->SetPosition(z);
}

void TDlgBlobProperty::GetSize(float& x, float& y, float& z) const
{
    x = float(EditSizeX->GetPosition());
    y = float(EditSizeY->GetPosition());
    z = float(EditSizeZ->GetPosition());
}

void TDlgBlobProperty::SetAngle(const ZRAngle& angle)
{
    EditHead->SetPosition(angle.head);
    EditPich->SetPosition(angle.pitch);
    EditBank->SetPosition(angle.bank);
}

ZRAngle TDlgBlobProperty::GetAngle() const
{
    return ZRAngle(float(EditHead->GetPosition()), float(EditPich->GetPosition()), float(EditBank->GetPosition()));
}

void TDlgBlobProperty::OkBtnClick()
{
    float x, y, z;
    GetSize(x, y, z);
    // Only an exact zero is refused: the fields go down to -10000, and a size of -5 passes. The
    // test uses the values narrowed to float, as GetValues returns them.
    if (x == 0.0f || y == 0.0f || z == 0.0f) {
        ShowMessageBox(GetLangText("NotSize0", L"大きさに0は設定できません"), GetLangText("Blob", L"サイズエラー"),
                       MBoxIcon::Warning);
        // Leaving without done keeps the dialog open with everything typed so far.
        return;
    }
    // Sets the result that AskBlobProperty compares with mrOk after ShowModal.
    done(mrOk);
}

void TDlgBlobProperty::SetValues(const BlobPropertyValues& values)
{
    SetType(values.type);
    SetPosition(values.position.x, values.position.y, values.position.z);
    SetSize(values.size.x, values.size.y, values.size.z);
    SetAngle(values.angle);
    EditDensity->SetPosition(values.density);
    if (values.hasWeight)
        EditWeight->SetPosition(values.weight);
    LabelWeight->setEnabled(values.hasWeight);
    EditWeight->setEnabled(values.hasWeight);
    // The dialog's font colour holds for every state, so greying takes its own.
    TFont font = FontOf(*LabelWeight);
    // Both colours are set explicitly, so a later SetValues with a weight undoes the grey of an
    // earlier one without.
    font.Color = values.hasWeight ? clWindowText : clGrayText;
    SetFont(*LabelWeight, font);
}

BlobPropertyValues TDlgBlobProperty::GetValues(const BlobPropertyValues& shown) const
{
    // Starting from the shown values carries through what the form does not edit: the type,
    // hasWeight and, when there is none, the weight itself.
    BlobPropertyValues typed = shown;
    GetPosition(typed.position.x, typed.position.y, typed.position.z);
    GetSize(typed.size.x, typed.size.y, typed.size.z);
    typed.angle = GetAngle();
    typed.density = float(EditDensity->GetPosition());
    if (shown.hasWeight)
        typed.weight = float(EditWeight->GetPosition());
    return typed;
}

std::optional<BlobPropertyValues> AskBlobProperty(QObject* owner, const BlobPropertyValues& values)
{
    TDlgBlobProperty dialog(owner);
    dialog.SetValues(values);
    SetFormFont(&dialog);
    // A cancel returns nothing rather than the old values, so the caller can tell it from an OK
    // without changes.
    if (dialog.ShowModal() != mrOk)
        return std::nullopt;
    return dialog.GetValues(values);
}
