/*
 * Builds the import option form and carries its settings in and out of an MImportOptionValues.
 * TImportDlg's constructor rearranges the controls inherited from TDlgFileOption and adds the size
 * row and centring box; each subclass constructor then calls Open, which applies the setup of its
 * kind. CreateImportDialog picks the subclass, and TImportDialogHost calls SetImportValues before
 * showing the form and GetImportValues after it closes. Both are virtual, so the extra OBJ options
 * travel through the same two calls.
 */
#include "formats/gui/import_dlg.h"

#include <cstdio>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

#include "ui/gui/max_button.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_button.h"

namespace {

QCheckBox* MakeCheck(QWidget* parent, const char* name, const wchar_t* text, int x, int y, int w)
{
    auto* check = new QCheckBox(QString::fromWCharArray(text), parent);
    check->setObjectName(name);
    check->setGeometry(x, y, w, 17);
    return check;
}

TMaxButton* MakeSpeedButton(QWidget* parent, const char* name, const wchar_t* text, int x, int y, int w)
{
    auto* button = new TMaxButton(parent);
    button->setObjectName(name);
    button->SetCaption(text);
    button->setGeometry(x, y, w, 22);
    return button;
}

} // namespace

TImportDlg::TImportDlg(QObject* owner) : TDlgFileOption(owner)
{
    setObjectName("ImportDlg");
    setWindowTitle("Import");
    // The size must be fixed before the OK button and CheckCenter are placed, since both take
    // their y from height(): 388 - 33 = 355 and 388 - 29 = 359.
    setFixedSize(241, 388);
    // The size row and the buttons go into the size group, below the scale.
    GroupSize->resize(GroupSize->width(), 102);
    // The 102 repeats the height just given to GroupSize, so the axis group starts 6 pixels below
    // it; change both together.
    GroupAxis->move(GroupAxis->x(), GroupSize->y() + 102 + 6);
    OkBtn->move(OkBtn->x(), height() - 33);

    LabelSize = new QLabel(QString::fromWCharArray(L"\u5927\u304d\u3055"), GroupSize);  // 大きさ
    LabelSize->setObjectName("LabelSize");
    LabelSize->move(10, 50);
    LabelSize->adjustSize();
    PanelSize = new TTextPanel(GroupSize);
    PanelSize->setObjectName("PanelSize");
    PanelSize->setGeometry(52, 46, 163, 21);
    BtnFitSize = MakeSpeedButton(GroupSize, "BtnFitSize", L"\u81ea\u52d5\u8abf\u6574", 52, 72, 72);  // 自動調整
    BtnReset = MakeSpeedButton(GroupSize, "BtnReset", L"\u30ea\u30bb\u30c3\u30c8", 128, 72, 72);     // リセット
    CheckCenter = MakeCheck(this, "CheckCenter", L"\u4e2d\u5fc3\u3078\u79fb\u52d5", 16, height() - 29, 150);
    // 中心へ移動

    BtnFitSize->OnClick = [this](QObject* s) { BtnFitSizeClick(s); };
    BtnReset->OnClick = [this](QObject* s) { BtnResetClick(s); };
    LoadLanguage("Import");
}

void TImportDlg::Open(MImportDialogKind kind)
{
    const MImportDialogSetup& setup = GetImportDialogSetup(kind);
    setObjectName(setup.className + 1);  // the form name, without the class's T
    setWindowTitle(QString::fromWCharArray(setup.caption));
    SetAxis(setup.templateName, setup.axisX, setup.axisY, setup.axisZ);
    CheckFlipX->setChecked(setup.checkFlipX);
}

void TImportDlg::SetImportValues(const MImportOptionValues& values)
{
    SetValues(values);
    char size[64];
    // "%f" writes six decimals, so 12.5 shows as 12.500000. Even the largest float needs fewer
    // than 50 characters, so the 64 bytes hold it.
    std::snprintf(size, sizeof size, "%f", double(values.modelSize));
    PanelSize->SetCaption(std::wstring(size, size + std::char_traits<char>::length(size)));
    // Only stored here; the scale changes when BtnFitSizeClick passes it on. Before this call it
    // is 1.0, which makes fit and reset the same.
    fitScale = values.fitScale;
    CheckCenter->setChecked(values.checkCenter);
}

void TImportDlg::GetImportValues(MImportOptionValues& values) const
{
    GetValues(values);
    values.checkCenter = CheckCenter->isChecked();
}

void TImportDlg::BtnFitSizeClick(QObject*)
{
    SetScale(fitScale);
}

void TImportDlg::BtnResetClick(QObject*)
{
    SetScale(1.0f);
}

TImpCobDlg::TImpCobDlg(QObject* owner) : TImportDlg(owner)
{
    Open(MImportDialogKind::Cob);
}

TImpDxfDlg::TImpDxfDlg(QObject* owner) : TImportDlg(owner)
{
    Open(MImportDialogKind::Dxf);
}

TImpLwoDlg::TImpLwoDlg(QObject* owner) : TImportDlg(owner)
{
    Open(MImportDialogKind::Lwo);
}

TImpObjDlg::TImpObjDlg(QObject* owner) : TImportDlg(owner)
{
    // Widens the form from 241 to 417 for the option group, which spans x 241 to 409. OkBtn is
    // moved again below because the base placed it for the narrow form.
    setFixedSize(417, height());
    GroupOption = new QGroupBox(QString::fromWCharArray(L"OBJ\u30aa\u30d7\u30b7\u30e7\u30f3"), this);  // OBJオプション
    GroupOption->setObjectName("GroupOption");
    GroupOption->setGeometry(241, 6, 168, 64);
    CheckInvertV = MakeCheck(GroupOption, "CheckInvertV",
                             L"\u30de\u30c3\u30d4\u30f3\u30b0\u306eV\u65b9\u5411\u3092\u53cd\u8ee2", 8, 18, 156);
    CheckJoinVertex = MakeCheck(GroupOption, "CheckJoinVertex", L"\u8fd1\u63a5\u9802\u70b9\u3092\u63a5\u5408", 8, 40, 156);
    OkBtn->move(width() - 83, OkBtn->y());
    Open(MImportDialogKind::Obj);
    LoadLanguage("ImportOBJ");
}

void TImpObjDlg::SetImportValues(const MImportOptionValues& values)
{
    // The base call fills the shared controls; without it only the two OBJ boxes would be set.
    TImportDlg::SetImportValues(values);
    CheckInvertV->setChecked(values.checkInvertV);
    CheckJoinVertex->setChecked(values.checkJoinVertex);
}

void TImpObjDlg::GetImportValues(MImportOptionValues& values) const
{
    TImportDlg::GetImportValues(values);
    values.checkInvertV = CheckInvertV->isChecked();
    values.checkJoinVertex = CheckJoinVertex->isChecked();
}

TImpRokDlg::TImpRokDlg(QObject* owner) : TImportDlg(owner)
{
    Open(MImportDialogKind::Rok);
}

TImpSufDlg::TImpSufDlg(QObject* owner) : TImportDlg(owner)
{
    Open(MImportDialogKind::Suf);
}

// The host dereferences the result at once, so a new kind needs its own case here before it is
// used.
TImportDlg* CreateImportDialog(MImportDialogKind kind, QObject* owner)
{
    switch (kind) {
    case MImportDialogKind::Cob: return new TImpCobDlg(owner);
    case MImportDialogKind::Dxf: return new TImpDxfDlg(owner);
    case MImportDialogKind::Lwo: return new TImpLwoDlg(owner);
    case MImportDialogKind::Obj: return new TImpObjDlg(owner);
    case MImportDialogKind::Rok: return new TImpRokDlg(owner);
    case MImportDialogKind::Suf: return new TImpSufDlg(owner);
    }
    return nullptr;
}
