/*
 * Builds a small fixed-size window of number edits and converts between them and the point and
 * angle types its callers use. The edits are the sole store of the values: the setters write into
 * them and the getters read them back as floats, so what the user typed is what the next getter
 * returns. A click on the Apply button runs OkBtnClick, which stops at a zero size and otherwise
 * calls the handler given to SetApplyHandler. The repeat values travel the same way through two
 * edits in a hidden group.
 */
#include "paint/gui/dlg_map_property.h"

#include <QFrame>
#include <QGroupBox>

#include "platform/ui_services.h"
#include "settings/language.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"

namespace {

// A positive width gives a fixed box in which the alignment counts. A width of 0 leaves the label
// at its own size with its corner at x, y, and the alignment is ignored.
TLabel* MapLabel(QWidget* parent, QObject* owner, const char* name, const wchar_t* text, int x, int y, int width,
                 TAlignment alignment)
{
    auto* label = new TLabel(parent, owner);
    label->setObjectName(name);
    label->SetCaption(text);
    if (width > 0) {
        // Two pixels above the form's 12 so that Japanese text is not cut.
        label->SetAutoSize(false);
        // With y = 35 the box covers 34 to 47, and the next row's starts at 58.
        label->setGeometry(x, y - 1, width, 14);
        label->SetAlignment(alignment);
    } else {
        label->move(x, y);
    }
    return label;
}

// Sets the range and format but no value. The constructor then puts 1 into the position, size and
// repeat edits and leaves the angle edits at the control's own start value.
TMaxNumberEdit* MapEdit(QWidget* parent, QObject* owner, const char* name, double min, double max, double increment,
                        const wchar_t* format, int x, int y, int width)
{
    auto* edit = new TMaxNumberEdit(parent, owner);
    edit->setObjectName(name);
    edit->SetMin(min);
    edit->SetMax(max);
    edit->Increment = increment;
    edit->SetMantissa(1);
    edit->SetPrintFormat(format);
    edit->setGeometry(x, y, width, 20);
    return edit;
}

} // namespace

TDlgMapProperty::TDlgMapProperty(QObject* owner) : TDlgOK(owner)
{
    setObjectName("DlgMapProperty");
    // CustomizeWindowHint turns off the default title bar buttons, so the title and close button
    // have to be asked for by name.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromWCharArray(L"マッピングの詳細設定"));
    setFixedSize(305, 174);
    move(217, 169);

    OkBtn->SetCaption(L"適用");
    // Without a modal result a click does not end the dialog, so the user can apply several times
    // while the window stays open.
    OkBtn->ModalResult = mrNone;
    OkBtn->setGeometry(208, 136, 75, 25);
    OkBtn->OnClick = [this](QObject*) { OkBtnClick(); };
    BtnCancel->setGeometry(128, 136, 75, 25);
    BtnCancel->setVisible(false);

    GroupTransform = new QGroupBox(QString::fromWCharArray(L"配置"), this);
    GroupTransform->setObjectName("GroupTransform");
    GroupTransform->setGeometry(8, 8, 289, 113);
    QWidget* g = GroupTransform;
    const wchar_t* const axisTexts[3] = {L"X", L"Y", L"Z"};
    const char* const axisNames[3] = {"LabelX", "LabelY", "LabelZ"};
    const TColor axisColors[3] = {clMaroon, clGreen, clNavy};
    // Entry k of the texts, names, colours and member pointers belongs to the same axis, so the
    // four arrays must keep one order.
    TLabel** axisLabels[3] = {&LabelX, &LabelY, &LabelZ};
    for (int k = 0; k < 3; ++k) {
        *axisLabels[k] = MapLabel(g, this, axisNames[k], axisTexts[k], 12, 35 + 24 * k, 0, taLeftJustify);
        SetFont(**axisLabels[k], TFont{L"Tahoma", -13, 0, axisColors[k]});
    }
    // Four pixels below the form's 16, under the group box's top line.
    LabelPosition = MapLabel(g, this, "LabelPosition", L"位置", 28, 20, 64, taCenter);
    LabelSize = MapLabel(g, this, "LabelSize", L"大きさ", 104, 20, 64, taCenter);
    LabelAngle = MapLabel(g, this, "LabelAngle", L"角度", 216, 20, 56, taCenter);
    // Wider than the form's 32, which cuts the Japanese names.
    LabelHead = MapLabel(g, this, "LabelHead", L"ヘッド", 180, 35, 34, taRightJustify);
    LabelPich = MapLabel(g, this, "LabelPich", L"ピッチ", 180, 59, 34, taRightJustify);
    LabelBank = MapLabel(g, this, "LabelBank", L"バンク", 180, 83, 34, taRightJustify);
    Bevel1 = new QFrame(g);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameShape(QFrame::VLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(172, 16, 9, 89);  // two pixels left of the form's, clear of the widened names

    // The first index is the column (position, size, angle) and the second the line within it. The
    // names table below must have the same layout, or an edit gets another one's object name.
    TMaxNumberEdit** rows[3][3] = {{&EditPosX, &EditPosY, &EditPosZ},
                                   {&EditSizeX, &EditSizeY, &EditSizeZ},
                                   {&EditHead, &EditPich, &EditBank}};
    const char* const names[3][3] = {{"EditPosX", "EditPosY", "EditPosZ"},
                                     {"EditSizeX", "EditSizeY", "EditSizeZ"},
                                     {"EditHead", "EditPich", "EditBank"}};
    for (int k = 0; k < 3; ++k) {
        // Gives 32, 56 and 80, three pixels above the labels at 35, 59 and 83, which centres the
        // text beside the edits.
        const int y = 32 + 24 * k;
        *rows[0][k] = MapEdit(g, this, names[0][k], -10000, 10000, 1, L"%.1lf", 28, y, 64);
        *rows[1][k] = MapEdit(g, this, names[1][k], -10000, 10000, 1, L"%.1lf", 104, y, 64);
        *rows[2][k] = MapEdit(g, this, names[2][k], -180, 180, 1, L"%.1lf", 216, y, 57);
        (*rows[0][k])->SetPosition(1);
        (*rows[1][k])->SetPosition(1);
    }

    // Never shown: Apply hands the material's own repeat back unchanged.
    GroupRepeat = new QGroupBox(QString::fromWCharArray(L"繰り返し数"), this);
    GroupRepeat->setObjectName("GroupRepeat");
    // This place reaches x = 561 in a window 305 wide, so showing the group would also need a new
    // position.
    GroupRepeat->setGeometry(272, 96, 289, 53);
    GroupRepeat->setVisible(false);
    LabelRepeatU = MapLabel(GroupRepeat, this, "LabelRepeatU", L"U", 19, 23, 0, taLeftJustify);
    LabelRepeatV = MapLabel(GroupRepeat, this, "LabelRepeatV", L"V", 116, 23, 0, taLeftJustify);
    EditRepeatU = MapEdit(GroupRepeat, this, "EditRepeatU", 0.01, 1000, 0.1, L"%.2lf", 32, 20, 64);
    EditRepeatV = MapEdit(GroupRepeat, this, "EditRepeatV", 0.01, 1000, 0.1, L"%.2lf", 128, 20, 64);
    // Makes GetRepeat return 1, 1 until SetRepeat has been called.
    EditRepeatU->SetPosition(1);
    EditRepeatV->SetPosition(1);

    // Comes after the controls are made, named and given their built-in texts; a new control
    // belongs above this call.
    Localize(L"object.txt", "Mapping");
}

TDlgMapProperty::~TDlgMapProperty() = default;

MPoint TDlgMapProperty::GetPosition() const
{
    return MPoint{float(EditPosX->GetPosition()), float(EditPosY->GetPosition()), float(EditPosZ->GetPosition())};
}

// May return a zero component, since the edits accept 0. The check sits in OkBtnClick, so a caller
// outside the apply handler has to test for itself.
MPoint TDlgMapProperty::GetSize() const
{
    return MPoint{float(EditSizeX->GetPosition()), float(EditSizeY->GetPosition()),
                  float(EditSizeZ->GetPosition())};
}

// Passes the numbers on as typed, without a unit conversion; the edits are set up for -180 to 180.
ZRAngle TDlgMapProperty::GetAngle() const
{
    return ZRAngle(float(EditHead->GetPosition()), float(EditPich->GetPosition()), float(EditBank->GetPosition()));
}

// The user cannot reach these edits, so the result comes from the constructor or the last
// SetRepeat.
MPoint2 TDlgMapProperty::GetRepeat() const
{
    return MPoint2{float(EditRepeatU->GetPosition()), float(EditRepeatV->GetPosition())};
}

// Fills the edits without calling the apply handler; this holds for the other setters too.
void TDlgMapProperty::SetPosition(const MPoint& position)
{
    EditPosX->SetPosition(position.x);
    EditPosY->SetPosition(position.y);
    EditPosZ->SetPosition(position.z);
}

void TDlgMapProperty::SetSize(const MPoint& size)
{
    EditSizeX->SetPosition(size.x);
    EditSizeY->SetPosition(size.y);
    EditSizeZ->SetPosition(size.z);
}

void TDlgMapProperty::SetAngle(const ZRAngle& angle)
{
    EditHead->SetPosition(angle.head);
    EditPich->SetPosition(angle.pitch);
    EditBank->SetPosition(angle.bank);
}

void TDlgMapProperty::SetRepeat(const MPoint2& repeat)
{
    EditRepeatU->SetPosition(repeat.x);
    EditRepeatV->SetPosition(repeat.y);
}

void TDlgMapProperty::ShowWindow()
{
    show();
    // show() does nothing for a window that is already visible, so raising it is what brings it to
    // the front then.
    raise();
}

void TDlgMapProperty::OkBtnClick()
{
    // The comparison is exact and stops at the first zero: sizes 1, 0, 0 give one message and no
    // apply. Negative sizes such as -5 pass, as the edits' range allows them.
    for (const TMaxNumberEdit* edit : {EditSizeX, EditSizeY, EditSizeZ})
        if (edit->GetPosition() == 0.0) {
            ShowMessageBox(GetLangText("NotSize0", L"大きさに0は設定できません"),
                           GetLangText("Mapping", L"サイズエラー"), MBoxIcon::Warning);
            return;
        }
    // Calling an empty std::function throws, so Apply does nothing until a handler has been set.
    if (applyHandler)
        applyHandler();
}
