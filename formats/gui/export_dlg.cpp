/*
 * Adds a column of format options, a Cancel and a Help button to the file option form, and derives
 * one dialog per export format from it. The TExportDlg constructor applies the format's setup
 * record, then the format's own constructor stacks its controls downwards in GroupOption, with
 * nextRow as the running position, and loads its own language section last. SetExportValues and
 * GetExportValues carry the record in and out; each format's version calls the TExportDlg one
 * first and then handles its own controls. CreateExportDialog picks the class for a kind.
 */
#include "formats/gui/export_dlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>

#include "formats/gui/radio_group.h"
#include "settings/settings_record.h"
#include "ui/gui/file_dialogs.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/select_folder.h"
#include "ui/gui/vcl_button.h"
#include "ui/help_launcher.h"

namespace {

constexpr int kOptionWidth = 210;
// Leaves 8 pixels free on each side of the group: 210 - 16 = 194, with the rows starting at x 8.
constexpr int kRowWidth = kOptionWidth - 16;

TButton* MakeButton(QWidget* parent, const char* name, const wchar_t* text, int x, int y, int w, int h)
{
    auto* button = new TButton(parent);
    button->setObjectName(name);
    button->SetCaption(text);
    button->setGeometry(x, y, w, h);
    return button;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const wchar_t* text, int x, int y)
{
    auto* label = new QLabel(QString::fromWCharArray(text), parent);
    label->setObjectName(name);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// Grey text sets the hints apart from the labels that name a control.
QLabel* MakeHint(QWidget* parent, const char* name, const wchar_t* text, int x, int y)
{
    QLabel* label = MakeLabel(parent, name, text, x, y);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::gray);
    label->setPalette(palette);
    return label;
}

} // namespace

TExportDlg::TExportDlg(QObject* owner, MExportDialogKind kind) : TDlgFileOption(owner), kind(kind)
{
    const MExportDialogSetup& setup = GetExportDialogSetup(kind);
    setObjectName(setup.className + 1);  // the form name, without the class's T
    setWindowTitle(QString::fromWCharArray(setup.caption));
    // 241 for the base form's part, 210 for the options and a margin of 8 make 459.
    const int width = 241 + kOptionWidth + 8;
    setFixedSize(width, 330);

    GroupOption = new QGroupBox(QString::fromWCharArray(L"\u30aa\u30d7\u30b7\u30e7\u30f3"), this);  // オプション
    GroupOption->setObjectName("GroupOption");
    GroupOption->setGeometry(241, 6, kOptionWidth, 280);

    // The three buttons are 75 wide and 83 apart: OK moves to x 210, Cancel stands at 293 and Help
    // at 376, which ends 8 pixels before the right edge.
    OkBtn->move(width - 83 * 3, 296);
    BtnCancel = MakeButton(this, "BtnCancel", L"\uff77\uff6c\uff9d\uff7e\uff99", width - 83 * 2, 296, 75, 25);  // ｷｬﾝｾﾙ
    BtnCancel->ModalResult = mrCancel;
    BtnCancel->Cancel = true;
    BtnHelp = MakeButton(this, "BtnHelp", L"\u30d8\u30eb\u30d7(&H)", width - 83, 296, 75, 25);  // ヘルプ(&H)
    BtnHelp->OnClick = [this](QObject* s) { BtnHelpClick(s); };

    // The export dialogs always multiply; the scale edit is the format's.
    SetScaleMode(0);
    EditScale->SetMin(setup.scaleMin);
    EditScale->Increment = setup.scaleStep;
    EditScale->SetPrintFormat(setup.scaleFormat);
    // The setup's axes are a default, used when its template is not in the list; SetExportValues
    // replaces them later.
    SetAxis(setup.templateName, setup.axisX, setup.axisY, setup.axisZ);
    CheckFlipX->setChecked(setup.checkFlipX);
    // Comes after the format's minimum, step and print format have replaced those of the base
    // form. The power of ten is still 0 from the base constructor, so the number stands for
    // itself.
    EditScale->SetPosition(setup.scale);

    // This reaches the controls made so far. Those of a format do not exist yet, which is why each
    // format's constructor calls LoadLanguage again with its own section.
    LoadLanguage("Export");
}

void TExportDlg::SetExportValues(const MExportOptionValues& values)
{
    // Has to come first, because its SetScale call writes both scale edits and would undo the
    // change below.
    SetValues(values);
    // A scale the edit can show stands in it as it is (0.01 for X, not
    // 1 x 10^-2); others take the power of ten.
    if (values.scale >= EditScale->GetMin() && values.scale <= EditScale->GetMax()) {
        // With the power at 0 the edit holds the whole value. The upper limit is the 1000 set by
        // the base form, so a scale of 5000 keeps the split that SetScale made.
        EditDigit->SetPosition(0.0);
        EditScale->SetPosition(values.scale);
    }
}

void TExportDlg::GetExportValues(MExportOptionValues& values) const
{
    GetValues(values);
}

void TExportDlg::BtnHelpClick(QObject*)
{
    // The kind is kept from the constructor to look up the help page of this format.
    OpenHelpPage(GetExportDialogSetup(kind).helpPage, nullptr);
}

void TExportDlg::closeEvent(QCloseEvent* event)
{
    // Unlike the base form, where closing the window counts as OK, this one has a Cancel button,
    // and closing means the same. RunExportOptionDialog then returns false without reading the
    // controls.
    event->accept();
    done(mrCancel);
}

void TExportDlg::reject()
{
    // The base form's reject is empty so that Esc does nothing; here Esc ends the dialog as
    // cancelled.
    done(mrCancel);
}

// Adds a check at the next free row. The rows follow the order of the calls, so moving a call in a
// constructor moves the control on the form.
QCheckBox* TExportDlg::AddCheck(const char* name, const wchar_t* text)
{
    auto* check = new QCheckBox(QString::fromWCharArray(text), GroupOption);
    check->setObjectName(name);
    check->setGeometry(8, nextRow, kRowWidth, 17);
    // 17 for the check and 5 for the gap below it.
    nextRow += 22;
    return check;
}

// Adds an editable folder box but leaves nextRow alone, so that AddBrowseButton can put its button
// on the same row and then move on. The two belong together, in this order; without the second
// call the next control would cover the box.
QComboBox* TExportDlg::AddFolderBox(const char* name, const wchar_t* folderSetting)
{
    auto* box = new QComboBox(GroupOption);
    box->setObjectName(name);
    box->setEditable(true);
    // The box is 150 wide and ends at x 158; the browse button starts at 162.
    box->setGeometry(8, nextRow, kRowWidth - 44, 21);
    // Just the folder from the settings for now; the stored one is added by SetExportValues.
    SetFolderBox(box, folderSetting, L"");
    // One folder dialog serves every folder box of the form and is made with the first of them.
    // BrowseFolder needs it, so a browse button without a folder box would have none.
    if (!FolderDlg)
        FolderDlg = new TMaxFolderDialog(this);
    return box;
}

TButton* TExportDlg::AddBrowseButton(const char* name, QComboBox* box)
{
    TButton* button = MakeButton(GroupOption, name, L"\u53c2\u7167", 8 + kRowWidth - 40, nextRow, 40, 21);  // 参照
    // The box is captured, so each button fills its own. The COB and SCE dialogs replace this
    // handler with a named one that does the same.
    button->OnClick = [this, box](QObject*) { BrowseFolder(box); };
    nextRow += 26;
    return button;
}

// The picker is given the box's current text, and the text changes just when SelectFolder reports
// 1; otherwise what the user typed stays.
void TExportDlg::BrowseFolder(QComboBox* box)
{
    std::wstring folder = box->currentText().toStdWString();
    if (SelectFolder(FolderDlg, folder) == 1)
        box->setEditText(QString::fromStdWString(folder));
}

void TExportDlg::SetFolderBox(QComboBox* box, const wchar_t* folderSetting, const std::wstring& stored)
{
    // The box was already filled in the constructor; without this the settings folder would be
    // listed again on each call.
    box->clear();
    box->addItem(QString::fromWCharArray(folderSetting));
    if (!stored.empty())
        box->addItem(QString::fromStdWString(stored));
    // Item 0 is the folder from the settings and item 1 the stored one, which is preferred when
    // there is one.
    box->setCurrentIndex(stored.empty() ? 0 : 1);
}

TExpCobDlg::TExpCobDlg(QObject* owner) : TExportDlg(owner, MExportDialogKind::Cob)
{
    CheckVisible = AddCheck("CheckVisible", L"\u53ef\u8996\u30aa\u30d6\u30b8\u30a7\u30af\u30c8\u306e\u307f");  // 可視オブジェクトのみ
    LabelTexturePath = MakeLabel(GroupOption, "LabelTexturePath",
                                 L"\u30c6\u30af\u30b9\u30c1\u30e3\u306e\u30d5\u30a9\u30eb\u30c0", 8, nextRow);  // テクスチャのフォルダ
    // MakeLabel does not move nextRow, so the constructor steps past the label itself to put the
    // box below it.
    nextRow += 16;
    ComboTexturePath = AddFolderBox("ComboTexturePath", gIniInfo.TextureDir);
    BtnLoadTexturePath = AddBrowseButton("BtnLoadTexturePath", ComboTexturePath);
    LabelBumpPath = MakeLabel(GroupOption, "LabelBumpPath",
                              L"\u30d0\u30f3\u30d7\u30de\u30c3\u30d7\u306e\u30d5\u30a9\u30eb\u30c0", 8, nextRow);  // バンプマップのフォルダ
    nextRow += 16;
    ComboBumpPath = AddFolderBox("ComboBumpPath", gIniInfo.BumpDir);
    BtnLoadBumpPath = AddBrowseButton("BtnLoadBumpPath", ComboBumpPath);
    // 画像名の前にそのまま付く / 末尾に \ を付けてください / 単位は trueSpace の表示単位です
    LabelHint1 = MakeHint(GroupOption, "LabelHint1",
                          L"\u753b\u50cf\u540d\u306e\u524d\u306b\u305d\u306e\u307e\u307e\u4ed8\u304f",
                          8, nextRow);
    LabelHint2 = MakeHint(GroupOption, "LabelHint2",
                          L"\u672b\u5c3e\u306b \\ \u3092\u4ed8\u3051\u3066\u304f\u3060\u3055\u3044", 8, nextRow + 16);
    // Room for both hint lines, which stand 16 pixels apart, and a gap before the unit row.
    nextRow += 40;
    // The 3 pixels bring the label's text level with the text in the taller combo box.
    LabelUnit = MakeLabel(GroupOption, "LabelUnit", L"\u5358\u4f4d", 8, nextRow + 3);  // 単位
    ComboUnit = new QComboBox(GroupOption);
    ComboUnit->setObjectName("ComboUnit");
    ComboUnit->setGeometry(52, nextRow, 80, 21);
    // The position in this list is what values.unit holds, from 0 for mm to 8 for point.
    // Reordering the list or inserting a unit would change the meaning of values already stored.
    for (const char* unit : {"mm", "cm", "m", "km", "inch", "feet", "yard", "mile", "point"})
        ComboUnit->addItem(unit);
    nextRow += 26;
    LabelHint3 = MakeHint(GroupOption, "LabelHint3",
                          L"\u5358\u4f4d\u306f trueSpace \u306e\u8868\u793a\u5358\u4f4d\u3067\u3059", 8, nextRow);
    BtnLoadTexturePath->OnClick = [this](QObject* s) { BtnLoadTexturePathClick(s); };
    BtnLoadBumpPath->OnClick = [this](QObject* s) { BtnLoadBumpPathClick(s); };
    // Comes after the last control, since a control made later would keep its built-in text.
    LoadLanguage("ExportCOB");
}

void TExpCobDlg::SetExportValues(const MExportOptionValues& values)
{
    TExportDlg::SetExportValues(values);
    CheckVisible->setChecked(values.checkVisible);
    // Each box is refilled with its settings folder and the stored path, which replaces the single
    // item from the constructor.
    SetFolderBox(ComboTexturePath, gIniInfo.TextureDir, values.texturePath);
    SetFolderBox(ComboBumpPath, gIniInfo.BumpDir, values.bumpPath);
    // A unit outside the list falls back to 1, cm. The list has nine entries, so 8 is still
    // accepted and 9 becomes cm.
    ComboUnit->setCurrentIndex(values.unit >= 0 && values.unit < ComboUnit->count() ? values.unit : 1);
}

void TExpCobDlg::GetExportValues(MExportOptionValues& values) const
{
    TExportDlg::GetExportValues(values);
    values.checkVisible = CheckVisible->isChecked();
    // The text is handed on as typed, with no separator added; the hints on the form tell the user
    // to end it with a backslash because it goes straight in front of the image name.
    values.texturePath = ComboTexturePath->currentText().toStdWString();
    values.bumpPath = ComboBumpPath->currentText().toStdWString();
    values.unit = ComboUnit->currentIndex();
}

void TExpCobDlg::BtnLoadTexturePathClick(QObject*)
{
    BrowseFolder(ComboTexturePath);
}

void TExpCobDlg::BtnLoadBumpPathClick(QObject*)
{
    BrowseFolder(ComboBumpPath);
}

TExpDxfDlg::TExpDxfDlg(QObject* owner) : TExportDlg(owner, MExportDialogKind::Dxf)
{
    CheckVisible = AddCheck("CheckVisible", L"\u53ef\u8996\u30aa\u30d6\u30b8\u30a7\u30af\u30c8\u306e\u307f");
    // オブジェクト名をレイヤー名 / 三角形を４点で出力 / 改行コード
    CheckLayerName = AddCheck("CheckLayerName",
                              L"\u30aa\u30d6\u30b8\u30a7\u30af\u30c8\u540d\u3092\u30ec\u30a4\u30e4\u30fc\u540d");
    CheckQuad = AddCheck("CheckQuad", L"\u4e09\u89d2\u5f62\u3092\uff14\u70b9\u3067\u51fa\u529b");
    // The index is the value of returnCode: 0 for LF, 1 for CR/LF and 2 for CR, so the order of
    // these entries has to stay.
    RadioReturn = new TRadioGroup(GroupOption, "RadioReturn", L"\u6539\u884c\u30b3\u30fc\u30c9",
                                  {L"UNIX (LF)", L"Windows (CR/LF)", L"Mac (CR)"});
    RadioReturn->setGeometry(8, nextRow, kRowWidth, 82);
    // Windows line ends until SetExportValues brings the stored choice.
    RadioReturn->SetItemIndex(1);
    LoadLanguage("ExportDXF");
}

void TExpDxfDlg::SetExportValues(const MExportOptionValues& values)
{
    TExportDlg::SetExportValues(values);
    CheckVisible->setChecked(values.checkVisible);
    CheckLayerName->setChecked(values.checkLayerName);
    CheckQuad->setChecked(values.checkQuad);
    RadioReturn->SetItemIndex(values.returnCode);
}

void TExpDxfDlg::GetExportValues(MExportOptionValues& values) const
{
    TExportDlg::GetExportValues(values);
    values.checkVisible = CheckVisible->isChecked();
    values.checkLayerName = CheckLayerName->isChecked();
    values.checkQuad = CheckQuad->isChecked();
    // The reverse of SetItemIndex above, with the same numbering as the entries in the
    // constructor.
    values.returnCode = RadioReturn->GetItemIndex();
}

TExpPovDlg::TExpPovDlg(QObject* owner) : TExportDlg(owner, MExportDialogKind::Pov)
{
    CheckVisible = AddCheck("CheckVisible", L"\u53ef\u8996\u30aa\u30d6\u30b8\u30a7\u30af\u30c8\u306e\u307f");
    CheckUVMapping = AddCheck("CheckUVMapping", L"UV\u30de\u30c3\u30d4\u30f3\u30b0 (3.5)");  // UVマッピング (3.5)
    // オブジェクト: povファイルに直接 / incファイルに分離
    RadioObject = new TRadioGroup(GroupOption, "RadioObject", L"\u30aa\u30d6\u30b8\u30a7\u30af\u30c8",
                                  {L"pov\u30d5\u30a1\u30a4\u30eb\u306b\u76f4\u63a5",
                                   L"inc\u30d5\u30a1\u30a4\u30eb\u306b\u5206\u96e2"});
    RadioObject->setGeometry(8, nextRow, kRowWidth, 62);
    LoadLanguage("ExportPOV");
}

void TExpPovDlg::SetExportValues(const MExportOptionValues& values)
{
    TExportDlg::SetExportValues(values);
    CheckVisible->setChecked(values.checkVisible);
    CheckUVMapping->setChecked(values.checkUVMapping);
    RadioObject->SetItemIndex(values.radioObject);
}

void TExpPovDlg::GetExportValues(MExportOptionValues& values) const
{
    TExportDlg::GetExportValues(values);
    values.checkVisible = CheckVisible->isChecked();
    values.checkUVMapping = CheckUVMapping->isChecked();
    values.radioObject = RadioObject->GetItemIndex();
}

TExpRdsDlg::TExpRdsDlg(QObject* owner) : TExportDlg(owner, MExportDialogKind::Rds)
{
    // UVマッピングを出力する
    CheckUV = AddCheck("CheckUV", L"UV\u30de\u30c3\u30d4\u30f3\u30b0\u3092\u51fa\u529b\u3059\u308b");
    // Loaded after the base constructor's "Export" section, which ran before CheckUV existed.
    LoadLanguage("ExportRDS");
}

void TExpRdsDlg::SetExportValues(const MExportOptionValues& values)
{
    TExportDlg::SetExportValues(values);
    CheckUV->setChecked(values.checkUV);
}

void TExpRdsDlg::GetExportValues(MExportOptionValues& values) const
{
    TExportDlg::GetExportValues(values);
    // Fields without a control in this dialog, such as checkVisible, are not written and keep what
    // the caller had in them.
    values.checkUV = CheckUV->isChecked();
}

TExpSceDlg::TExpSceDlg(QObject* owner) : TExportDlg(owner, MExportDialogKind::Sce)
{
    CheckUV = AddCheck("CheckUV", L"UV\u30de\u30c3\u30d4\u30f3\u30b0\u3092\u51fa\u529b\u3059\u308b");
    LabelTexturePath = MakeLabel(GroupOption, "LabelTexturePath",
                                 L"\u30c6\u30af\u30b9\u30c1\u30e3\u306e\u30d5\u30a9\u30eb\u30c0", 8, nextRow);
    nextRow += 16;
    // The same label, box and button rows as in the COB dialog: the box leaves nextRow in place
    // and the button moves it on.
    ComboTexturePath = AddFolderBox("ComboTexturePath", gIniInfo.TextureDir);
    BtnLoadTexturePath = AddBrowseButton("BtnLoadTexturePath", ComboTexturePath);
    BtnLoadTexturePath->OnClick = [this](QObject* s) { BtnLoadTexturePathClick(s); };
    LoadLanguage("ExportSCE");
}

void TExpSceDlg::SetExportValues(const MExportOptionValues& values)
{
    TExportDlg::SetExportValues(values);
    CheckUV->setChecked(values.checkUV);
    // An empty stored path leaves the settings folder selected, and GetExportValues then returns
    // that folder as the texture path.
    SetFolderBox(ComboTexturePath, gIniInfo.TextureDir, values.texturePath);
}

void TExpSceDlg::GetExportValues(MExportOptionValues& values) const
{
    TExportDlg::GetExportValues(values);
    values.checkUV = CheckUV->isChecked();
    values.texturePath = ComboTexturePath->currentText().toStdWString();
}

void TExpSceDlg::BtnLoadTexturePathClick(QObject*)
{
    BrowseFolder(ComboTexturePath);
}

TExpSufDlg::TExpSufDlg(QObject* owner) : TExportDlg(owner, MExportDialogKind::Suf)
{
    // New Qt check boxes start unchecked; the states to show come from SetExportValues before the
    // dialog runs.
    CheckVisible = AddCheck("CheckVisible", L"\u53ef\u8996\u30aa\u30d6\u30b8\u30a7\u30af\u30c8\u306e\u307f");
    CheckAtr = AddCheck("CheckAtr", L"ATR\u30d5\u30a1\u30a4\u30eb\u3092\u51fa\u529b");  // ATRファイルを出力
    CheckNormal = AddCheck("CheckNormal", L"\u6cd5\u7dda");                              // 法線
    CheckUV = AddCheck("CheckUV", L"UV\u30de\u30c3\u30d4\u30f3\u30b0");                  // UVマッピング
    LoadLanguage("ExportSUF");
}

void TExpSufDlg::SetExportValues(const MExportOptionValues& values)
{
    TExportDlg::SetExportValues(values);
    CheckVisible->setChecked(values.checkVisible);
    CheckAtr->setChecked(values.checkAtr);
    CheckNormal->setChecked(values.checkNormal);
    CheckUV->setChecked(values.checkUV);
}

void TExpSufDlg::GetExportValues(MExportOptionValues& values) const
{
    TExportDlg::GetExportValues(values);
    values.checkVisible = CheckVisible->isChecked();
    values.checkAtr = CheckAtr->isChecked();
    values.checkNormal = CheckNormal->isChecked();
    values.checkUV = CheckUV->isChecked();
}

TExpXDlg::TExpXDlg(QObject* owner) : TExportDlg(owner, MExportDialogKind::X)
{
    // Four checks, each 22 pixels below the one before, in the order of the calls.
    CheckVisible = AddCheck("CheckVisible", L"\u53ef\u8996\u30aa\u30d6\u30b8\u30a7\u30af\u30c8\u306e\u307f");
    // 法線（スムージング） / UVマッピング / 頂点カラー
    CheckNormal = AddCheck("CheckNormal", L"\u6cd5\u7dda\uff08\u30b9\u30e0\u30fc\u30b8\u30f3\u30b0\uff09");
    CheckUV = AddCheck("CheckUV", L"UV\u30de\u30c3\u30d4\u30f3\u30b0");
    CheckVertCol = AddCheck("CheckVertCol", L"\u9802\u70b9\u30ab\u30e9\u30fc");
    LoadLanguage("ExportX");
}

void TExpXDlg::SetExportValues(const MExportOptionValues& values)
{
    TExportDlg::SetExportValues(values);
    CheckVisible->setChecked(values.checkVisible);
    CheckNormal->setChecked(values.checkNormal);
    CheckUV->setChecked(values.checkUV);
    CheckVertCol->setChecked(values.checkVertCol);
}

void TExpXDlg::GetExportValues(MExportOptionValues& values) const
{
    TExportDlg::GetExportValues(values);
    values.checkVisible = CheckVisible->isChecked();
    values.checkNormal = CheckNormal->isChecked();
    values.checkUV = CheckUV->isChecked();
    values.checkVertCol = CheckVertCol->isChecked();
}

// Gives a new dialog that the caller has to delete; TExportDialogHost holds it in a unique_ptr for
// the length of the run.
TExportDlg* CreateExportDialog(MExportDialogKind kind, QObject* owner)
{
    switch (kind) {
    case MExportDialogKind::Cob:
        return new TExpCobDlg(owner);
    case MExportDialogKind::Dxf:
        return new TExpDxfDlg(owner);
    case MExportDialogKind::Pov:
        return new TExpPovDlg(owner);
    case MExportDialogKind::Rds:
        return new TExpRdsDlg(owner);
    case MExportDialogKind::Sce:
        return new TExpSceDlg(owner);
    case MExportDialogKind::Suf:
        return new TExpSufDlg(owner);
    case MExportDialogKind::X:
        // X shares the return after the switch, which also covers a value that matches no case, so
        // the result is never null. With no default label a compiler can warn when a new kind is
        // not handled here.
        break;
    }
    return new TExpXDlg(owner);
}
