// The dialog's controls from and to the settings record, and the handlers
// that act on them.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <cerrno>
#include <cwchar>
#include <string>

#include "foundation/debug_print.h"
#include "formats/gui/radio_group.h"
#include "platform/ui_services.h"
#include "settings/file_type_registration.h"
#include "settings/fixed_text.h"
#include "settings/gui/dlg_config.h"
#include "settings/key_info.h"
#include "settings/language.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "ui/config_values.h"
#include "ui/gui/canvas.h"
#include "ui/gui/dlg_color.h"
#include "ui/gui/dlg_shortcut_editor.h"
#include "ui/gui/file_dialogs.h"
#include "ui/gui/font_stand_ins.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/select_folder.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_paint_box.h"

namespace {

// The settings colour of each colour box, by Tag.
uint32_t MIniInfo::* const kColorFields[TDlgConfig::kColorCount] = {
    &MIniInfo::PreviewBackColor, &MIniInfo::ColorObject,    &MIniInfo::ColorSelect,
    &MIniInfo::ColorMeshYZ,      &MIniInfo::ColorMeshZX,    &MIniInfo::ColorMeshXY,
    &MIniInfo::ColorBlobPlus,    &MIniInfo::ColorBlobMinus, &MIniInfo::ColorTemp,
    &MIniInfo::ColorUV,          &MIniInfo::ColorAxisX,     &MIniInfo::ColorAxisY,
    &MIniInfo::ColorAxisZ,       &MIniInfo::ColorAxisW,     &MIniInfo::ColorAxisActive,
    &MIniInfo::ColorHighlight,   &MIniInfo::ColorUnactive,
};

// The record's fields and the path helpers take wide strings, so edit text is converted once here
// and the callers stay free of QString.
std::wstring Text(const QLineEdit* edit)
{
    return edit->text().toStdWString();
}

// The text is read up to its terminating NUL, so an array field passed here must be terminated
// within its capacity.
void SetText(QLineEdit* edit, const wchar_t* text)
{
    edit->setText(QString::fromWCharArray(text));
}

// An index stored with an offset; no item keeps the setting.
void StoreIndex(const QComboBox* combo, int& field, int offset = 0)
{
    // currentIndex is -1 while nothing is selected, and that must not reach the record. With
    // offset 1, item 0 is stored as 1 and item 2 as 3, which reverses the "- 1" used when the
    // controls are filled.
    if (combo->currentIndex() >= 0)
        field = combo->currentIndex() + offset;
}

// The same rule for radio groups: a negative index means no button is chosen and leaves the field
// alone. The item number is stored as it is, without an offset.
void StoreIndex(const TRadioGroup* radio, int& field)
{
    if (radio->GetItemIndex() >= 0)
        field = radio->GetItemIndex();
}

// N is deduced from the array, so each folder field is checked against its own capacity. The text
// must be shorter than N to leave room for the terminator: with N = 260, 259 characters still fit.
template <size_t N>
void StoreFolder(wchar_t (&field)[N], const QLineEdit* edit)
{
    std::wstring folder;
    // The separator goes on before the length test because it takes up a place in the field too.
    AddTrailingSeparator(folder, Text(edit));
    // A folder cut short would name another folder: keep the stored one.
    if (folder.size() < N)
        SetFixedText(field, folder);
}

struct MFolderEdit {
    QLineEdit* TDlgConfig::*edit;
    wchar_t (MIniInfo::*field)[MIniInfo::kFolderCapacity];
};

} // namespace

// Fills the controls from s without changing s. With defaultsOnly set, the language and the five
// folders keep what the dialog shows, while everything below that block is replaced. What the user
// has not touched is remembered beside the controls (shownLanguage, shownFont, shownNumbers), so
// that ControlsToSettings can give it back exactly.
void TDlgConfig::SettingsToControls(const MIniInfo* s, bool defaultsOnly)
{
    if (!defaultsOnly) {
        shownLanguage = s->Language;
        languagePicked = false;
        // Setting the index makes the combo box emit its change signals just as a user's choice
        // would. The flag is up only around that call, so a change made by the program can be told
        // from a pick.
        fillingLanguage = true;
        ComboLanguage->setCurrentIndex(
            LanguageToItem(shownLanguage, languages.data(), static_cast<int>(languages.size())));
        fillingLanguage = false;
        SetText(EditTextureDir, s->TextureDir);
        SetText(EditAlphaDir, s->AlphaDir);
        SetText(EditBumpDir, s->BumpDir);
        SetText(EditSusieDir, s->SusieDir);
        SetText(EditBackupDir, s->BackupDir);
    }
    SetText(EditStyle, s->StyleFile);
    // The stored name is kept apart from the combo box, which may show a different, installed
    // face. ControlsToSettings writes this name back until fontPicked is set, so opening and
    // accepting the dialog does not replace a font that is missing on this machine.
    shownFont = s->DefaultFont;
    fontPicked = false;
    fillingFont = true;
    // A face that is not installed shows the face drawn in its place.
    const int font = ComboFont->findText(QString::fromStdWString(InstalledFontName(shownFont)), Qt::MatchExactly);
    // findText returns -1 when the face is not in the list; item 0 is selected then, so the box is
    // not left without a selection.
    ComboFont->setCurrentIndex(font > 0 ? font : 0);
    fillingFont = false;
    // The setting counts from 1 and the items from 0: panel 1 is item 0. A stored 0 gives index
    // -1, which selects nothing, and StoreIndex then leaves that 0 in the record.
    ComboComPanel->setCurrentIndex(s->CommandPanel - 1);
    CheckComPanelScroll->setChecked(s->CommandPanelScroll);
    RadioStatusBar->SetItemIndex(s->StatusBar);
    CheckPanelIn->setChecked(s->PanelsInMainWindow);
    CheckMainWndSavePos->setChecked(s->WindowSavePos);

    // colors is the dialog's working copy. The paint boxes draw from it and the colour dialog
    // changes it; the record sees the result only in ControlsToSettings. The order follows
    // kColorFields, so index i means the same colour in all three arrays.
    for (int i = 0; i < kColorCount; ++i) {
        colors[i] = s->*kColorFields[i];
        paintColors[i]->Invalidate();
    }
    // Numbers go through ShowNumber and not straight into the edit, since StoredNumber needs to
    // know the value behind the displayed one.
    ShowNumber(EditPointSize, s->PointSize);
    ShowNumber(EditBackLineOpacity, s->BackLineOpacity);

    CheckDirect3D->setChecked(s->Direct3DEnable);
    CheckD3DBilinear->setChecked(s->Direct3DBilinear);
    CheckD3DAntiAlias->setChecked(s->Direct3DAntiAlias);
    if (TextureSizeToItem(s->Direct3DMaxTextureSize) != kNoItem)
        ComboD3DMaxTex->setCurrentIndex(TextureSizeToItem(s->Direct3DMaxTextureSize));
    CheckOpenGL->setChecked(s->OpenGLEnable);
    CheckGLReserveDLL->setChecked(s->ReserveDLL);
    CheckGLBilinear->setChecked(s->OpenGLBilinear);
    CheckGLSubImage->setChecked(s->EnableSubImage);
    CheckGLUseBGRATexture->setChecked(s->GLUseBGRATexture);
    if (TextureSizeToItem(s->OpenGLMaxTextureSize) != kNoItem)
        ComboGLMaxTex->setCurrentIndex(TextureSizeToItem(s->OpenGLMaxTextureSize));

    CheckAutoBackup->setChecked(s->AutoBackup);
    CheckManualFileNumber->setChecked(s->ManualFileNumber);
    ComboImpScale->setCurrentIndex(s->ImportScale);
    ComboDropFile->setCurrentIndex(s->DropFile);

    ShowNumber(EditUndoMax, s->UndoMax);
    // The record holds bytes and the edit shows megabytes. The value remembered for this edit is
    // therefore in megabytes as well, and ControlsToSettings converts it back.
    ShowNumber(EditUndoSize, BytesToMegabytes(s->UndoSize));
    CheckUpdate->setChecked(s->CheckUpdate);
    ShowNumber(EditCheckUpdateDays, s->CheckUpdateDays);
    ComboHelp->setCurrentIndex(s->HelpFormat);

    // Each combo box offers one of three action lists, and an item number has a meaning only
    // within its list. The list named here must be the one ControlsToSettings names for the same
    // box.
    ComboRAction->setCurrentIndex(ViewActionToItem(kActionListRightMiddle, s->Right));
    ComboMAction->setCurrentIndex(ViewActionToItem(kActionListRightMiddle, s->Middle));
    ComboRnLAction->setCurrentIndex(ViewActionToItem(kActionListOther, s->RightLeft));
    ComboAltLAction->setCurrentIndex(ViewActionToItem(kActionListOther, s->AltLeft));
    ComboAltMAction->setCurrentIndex(ViewActionToItem(kActionListOther, s->AltMiddle));
    ComboAltRAction->setCurrentIndex(ViewActionToItem(kActionListOther, s->AltRight));
    ComboWheelAction->setCurrentIndex(ViewActionToItem(kActionListWheel, s->Wheel));
    CheckWheelInverse->setChecked(s->WheelInverse);
    ShowNumber(EditWheelZoom, s->WheelZoom);
    CheckInverseMouseZoom->setChecked(s->InverseMouseZoom);
    RadioCursor->SetItemIndex(s->ChangeCursor);
    CheckEnterSelect->setChecked(s->EnableEnterSelect);

    CheckSelectOption->setChecked(s->SelectOption);
    CheckNoElementUnsel->setChecked(s->NoElementUnsel);
    CheckFaceLineSelect->setChecked(s->FaceLineSelect);
    CheckHighlightOver->setChecked(s->HighlightOver);
    CheckFaceLineHighlight->setChecked(s->FaceLineHighlight);
    ShowNumber(EditSelectVertex, s->SelectVertexDistance);
    ShowNumber(EditSelectLine, s->SelectLineDistance);
    ShowNumber(EditSymmetry, s->SymmetryDistance);
    // A yes/no setting shown as a list of two: item 1 stands for true, item 0 for false.
    ComboNonSymmetryVertex->setCurrentIndex(s->SnapSymmetryCenter ? 1 : 0);
    ComboWorld->setCurrentIndex(s->WorldGround);
    ComboRotateHandle->setCurrentIndex(s->RotateHandle);
    ComboHandleSize->setCurrentIndex(HandleSizeToItem(s->HandleSize));

    ComboTrackball->setCurrentIndex(s->RotateTrackball ? 1 : 0);
    CheckLoopPich->setChecked(s->LoopPich);
    ComboViewCenter->setCurrentIndex(s->ViewCenterSelect);
    ShowNumber(EditViewRotate, s->ViewRotateSpeed);
    ComboViewIcon->setCurrentIndex(s->ViewIconType);
    if (ZoomIconActionToItem(s->ZoomIconAction) != kNoItem)
        ComboZoomIcon->setCurrentIndex(ZoomIconActionToItem(s->ZoomIconAction));

    ComboKeyF1->setCurrentIndex(s->KeyViewF1 - 1);
    ComboKeyF2->setCurrentIndex(s->KeyViewF2 - 1);
    ComboKeyF3->setCurrentIndex(s->KeyViewF3 - 1);
    RadioF13Type->SetItemIndex(s->F13Type);

    // The handlers are called directly because setting a check box or an index to the value it
    // already has emits no change signal. Without these calls the dependent controls could stay
    // enabled or disabled from an earlier state. They have to come after the fill, as they read
    // the controls and not the record.
    CheckHighlightOverClick();
    ComboTrackballChange();
    CheckUpdateClick();
    CheckDirect3DClick();
    CheckOpenGLClick();
    CheckAutoBackupClick();
}

// Shows value in edit and remembers it together with what the edit made of it. The pair lets
// StoredNumber tell an untouched edit from a changed one.
void TDlgConfig::ShowNumber(TMaxNumberEdit* edit, double value)
{
    edit->FSetPosition(value);
    // The position is read back after it is set, since the edit may round or limit it. If 2.25
    // came back as 2.3, the entry would hold 2.3 as shown and 2.25 as value.
    const MShownNumber shown{edit, edit->GetPosition(), value};
    // Each edit has one entry, replaced when the edit is filled again, as BtnDefaultClick does. A
    // second entry would leave the outdated one in front, where StoredNumber would find it first.
    for (MShownNumber& n : shownNumbers)
        if (n.edit == edit) {
            n = shown;
            return;
        }
    shownNumbers.push_back(shown);
}

// Gives the number to store for edit: the remembered value while the edit still reads as it did
// when filled, otherwise the edit's own number. Saving without a change therefore does not wear
// down digits the edit does not show.
double TDlgConfig::StoredNumber(const TMaxNumberEdit* edit) const
{
    const double position = edit->GetPosition();
    // Exact comparison is right here, because both numbers come from GetPosition of the same edit.
    // A user who types something else and then returns to the shown number gets the remembered
    // value too.
    for (const MShownNumber& n : shownNumbers)
        if (n.edit == edit && n.shown == position)
            return n.value;
    return position;
}

// Writes the controls into s. It must already hold the current settings and not an empty record:
// fields whose control has no selection, folders that are too long and an unchanged handle size
// are left as they are in s.
void TDlgConfig::ControlsToSettings(MIniInfo* s)
{
    const int language = ComboLanguage->currentIndex();
    // Without a pick the name from the record goes back unchanged, even if the list has no entry
    // for it. After a pick, items from 1 on are looked up in languages under their own number.
    if (!languagePicked)
        SetFixedText(s->Language, shownLanguage);
    else if (language <= 0 || language >= static_cast<int>(languages.size()))
        SetFixedText(s->Language, L"");
    else
        SetFixedText(s->Language, languages[size_t(language)]);
    StoreFolder(s->TextureDir, EditTextureDir);
    StoreFolder(s->AlphaDir, EditAlphaDir);
    StoreFolder(s->BumpDir, EditBumpDir);
    StoreFolder(s->SusieDir, EditSusieDir);
    StoreFolder(s->BackupDir, EditBackupDir);

    SetFixedText(s->StyleFile, Text(EditStyle));
    SetFixedText(s->DefaultFont,
                 fontPicked ? ComboFont->currentText().toStdWString() : shownFont);
    StoreIndex(ComboComPanel, s->CommandPanel, 1);
    s->CommandPanelScroll = CheckComPanelScroll->isChecked();
    StoreIndex(RadioStatusBar, s->StatusBar);
    s->PanelsInMainWindow = CheckPanelIn->isChecked();
    s->WindowSavePos = CheckMainWndSavePos->isChecked();

    for (int i = 0; i < kColorCount; ++i)
        s->*kColorFields[i] = colors[i];
    s->PointSize = static_cast<float>(StoredNumber(EditPointSize));
    // The whole-number size is derived from PointSize and must be set after it. The cast cuts the
    // fraction off: 2.75 gives 2.
    s->PointSizePixels = static_cast<int>(s->PointSize);
    // The float setting was widened to double when shown, which is exact, so an untouched number
    // narrows back to the very same float.
    s->BackLineOpacity = static_cast<float>(StoredNumber(EditBackLineOpacity));

    s->Direct3DEnable = CheckDirect3D->isChecked();
    s->Direct3DBilinear = CheckD3DBilinear->isChecked();
    s->Direct3DAntiAlias = CheckD3DAntiAlias->isChecked();
    s->Direct3DMaxTextureSize =
        ItemToTextureSize(ComboD3DMaxTex->currentIndex(), s->Direct3DMaxTextureSize);
    s->OpenGLEnable = CheckOpenGL->isChecked();
    s->ReserveDLL = CheckGLReserveDLL->isChecked();
    s->OpenGLBilinear = CheckGLBilinear->isChecked();
    s->EnableSubImage = CheckGLSubImage->isChecked();
    s->GLUseBGRATexture = CheckGLUseBGRATexture->isChecked();
    s->OpenGLMaxTextureSize =
        ItemToTextureSize(ComboGLMaxTex->currentIndex(), s->OpenGLMaxTextureSize);

    s->AutoBackup = CheckAutoBackup->isChecked();
    s->ManualFileNumber = CheckManualFileNumber->isChecked();
    StoreIndex(ComboImpScale, s->ImportScale);
    StoreIndex(ComboDropFile, s->DropFile);

    // The record keeps whole numbers here, so a fraction in the edit is cut off and not rounded.
    s->UndoMax = static_cast<int>(StoredNumber(EditUndoMax));
    s->UndoSize = MegabytesToBytes(StoredNumber(EditUndoSize));
    s->CheckUpdate = CheckUpdate->isChecked();
    s->CheckUpdateDays = static_cast<int>(StoredNumber(EditCheckUpdateDays));
    StoreIndex(ComboHelp, s->HelpFormat);

    s->Right = ItemToViewAction(kActionListRightMiddle, ComboRAction->currentIndex());
    s->Middle = ItemToViewAction(kActionListRightMiddle, ComboMAction->currentIndex());
    s->RightLeft = ItemToViewAction(kActionListOther, ComboRnLAction->currentIndex());
    s->AltLeft = ItemToViewAction(kActionListOther, ComboAltLAction->currentIndex());
    s->AltMiddle = ItemToViewAction(kActionListOther, ComboAltMAction->currentIndex());
    s->AltRight = ItemToViewAction(kActionListOther, ComboAltRAction->currentIndex());
    s->Wheel = ItemToViewAction(kActionListWheel, ComboWheelAction->currentIndex());
    s->WheelInverse = CheckWheelInverse->isChecked();
    s->WheelZoom = static_cast<float>(StoredNumber(EditWheelZoom));
    s->InverseMouseZoom = CheckInverseMouseZoom->isChecked();
    StoreIndex(RadioCursor, s->ChangeCursor);
    s->EnableEnterSelect = CheckEnterSelect->isChecked();

    s->SelectOption = CheckSelectOption->isChecked();
    s->NoElementUnsel = CheckNoElementUnsel->isChecked();
    s->FaceLineSelect = CheckFaceLineSelect->isChecked();
    s->HighlightOver = CheckHighlightOver->isChecked();
    s->FaceLineHighlight = CheckFaceLineHighlight->isChecked();
    s->SelectVertexDistance = static_cast<float>(StoredNumber(EditSelectVertex));
    s->SelectLineDistance = static_cast<float>(StoredNumber(EditSelectLine));
    s->SymmetryDistance = static_cast<float>(StoredNumber(EditSymmetry));
    // With no item selected the index is -1, which counts as false; unlike the StoreIndex fields,
    // this one is written in every case.
    s->SnapSymmetryCenter = ComboNonSymmetryVertex->currentIndex() == 1;
    StoreIndex(ComboWorld, s->WorldGround);
    StoreIndex(ComboRotateHandle, s->RotateHandle);
    // The list holds three sizes; an odd stored size that shows as its item
    // stays as it was while that item is kept.
    if (ComboHandleSize->currentIndex() != HandleSizeToItem(s->HandleSize))
        s->HandleSize = ItemToHandleSize(ComboHandleSize->currentIndex());

    s->RotateTrackball = ComboTrackball->currentIndex() == 1;
    s->LoopPich = CheckLoopPich->isChecked();
    StoreIndex(ComboViewCenter, s->ViewCenterSelect);
    s->ViewRotateSpeed = static_cast<float>(StoredNumber(EditViewRotate));
    StoreIndex(ComboViewIcon, s->ViewIconType);
    s->ZoomIconAction = ItemToZoomIconAction(ComboZoomIcon->currentIndex(), s->ZoomIconAction);

    StoreIndex(ComboKeyF1, s->KeyViewF1, 1);
    StoreIndex(ComboKeyF2, s->KeyViewF2, 1);
    StoreIndex(ComboKeyF3, s->KeyViewF3, 1);
    StoreIndex(RadioF13Type, s->F13Type);
}

// Opens the help at the section for the page selected in the list. kPages follows the order of the
// rows in ListPage, so a page added or moved there needs the same change here.
void TDlgConfig::BtnHelpClick(QObject*)
{
    static const wchar_t* const kPages[kPageCount] = {
        L"config.htm#screen", L"config.htm#view",   L"config.htm#preview",
        L"config.htm#file",   L"config.htm#system", L"config.htm#mouse",
        L"config.htm#edit",   L"config.htm#keyboard", L"config.htm"};
    // currentRow is -1 when no row is selected; the first page's help opens then.
    int page = ListPage->currentRow();
    if (page < 0 || page >= kPageCount)
        page = 0;
    OpenHelp(kPages[page], nullptr);
}

// Draws one colour box as a filled rectangle with a black outline. The box's Tag property is its
// index into colors, and the sender has to be a TPaintBox, as the cast does not check it.
void TDlgConfig::PaintColorPaint(QObject* sender)
{
    auto* box = static_cast<TPaintBox*>(sender);
    const int tag = box->property("Tag").toInt();
    TCanvas& canvas = *box->GetCanvas();
    canvas.Pen.Color = clBlack;
    canvas.Brush.Color = colors[tag];
    canvas.Rectangle(0, 0, box->width(), box->height());
}

// Lets the user choose a new colour for the clicked box, starting from the current one. Only the
// working copy changes, so the record keeps its colour until ControlsToSettings runs.
void TDlgConfig::PaintColorClick(QObject* sender)
{
    auto* box = static_cast<TPaintBox*>(sender);
    const int tag = box->property("Tag").toInt();
    TDlgColor dialog(qApp);
    SetFormFont(&dialog);
    dialog.SetColor(colors[tag]);
    if (dialog.ShowModal() != mrOk)
        return;
    colors[tag] = dialog.GetColor();
    box->Invalidate();
}

// Marks the language as chosen by the user, which makes ControlsToSettings take it from the list.
// The notice that a restart is needed appears in Japanese for item 0 and in English for the other
// items.
void TDlgConfig::ComboLanguageClick()
{
    languagePicked = true;
    ShowMessageBox(ComboLanguage->currentIndex() == 0
                       ? L"日本語表示するにはZorvaneを再起動してください。"
                       : L"You need to reboot Zorvane.",
                   L"Zorvane", MBoxIcon::Warning);
}

// Puts the name of a chosen style file into its edit. Cancelling, or choosing a name that is too
// long, leaves the edit as it was.
void TDlgConfig::BtnStyleClick(QObject*)
{
    TMaxOpenDialog dialog(this);
    dialog.setObjectName("OpenDlgStyle");
    dialog.SetFilters({L"スタイルファイル (*.style)|*.style"});
    LocalizeFileDialog(L"config.txt", "ConfigStyle", dialog);
    dialog.InitialDir = gProgramFolder + L"/Data";
    if (!dialog.Execute())
        return;
    // Only the part after the last separator is kept, and both kinds of separator count:
    // "D:\Data/a.style" becomes "a.style". The folder the file was picked from is not stored.
    const size_t slash = dialog.FileName.find_last_of(L"/\\");
    const std::wstring name =
        slash == std::wstring::npos ? dialog.FileName : dialog.FileName.substr(slash + 1);
    // A name as long as the capacity is already too long, since the terminator needs a place.
    if (name.size() >= MIniInfo::kNameCapacity) {
        ShowMessageBox(GetLangText("NameTooLong", L"名前が長すぎます。"), L"Zorvane",
                       MBoxIcon::Warning);
        return;
    }
    EditStyle->setText(QString::fromStdWString(name));
}

// Lists the folders that would not fit their fields, each preceded by a line break so the result
// can be appended to a message. An empty result means that all of them fit.
std::wstring TDlgConfig::FindLongFolders() const
{
    const QLineEdit* const edits[] = {EditTextureDir, EditAlphaDir, EditBumpDir, EditSusieDir,
                                      EditBackupDir};
    // Runs parallel to edits: entry i is the capacity for edit i. The backup folder has a capacity
    // constant of its own.
    const size_t capacities[] = {MIniInfo::kFolderCapacity, MIniInfo::kFolderCapacity,
                                 MIniInfo::kFolderCapacity, MIniInfo::kFolderCapacity,
                                 MIniInfo::kPathCapacity};
    std::wstring names;
    for (size_t i = 0; i < std::size(edits); ++i) {
        std::wstring folder;
        // The separator is added just as in StoreFolder, so the length tested is the length that
        // would be stored.
        AddTrailingSeparator(folder, Text(edits[i]));
        if (folder.size() >= capacities[i])
            names += L"\n" + folder;
    }
    return names;
}

// Checks the folders before anything takes effect, because StoreFolder would skip a long one
// without a word. If one is too long, the dialog stays open and the user can correct it.
void TDlgConfig::OkBtnClick(QObject*)
{
    const std::wstring longFolders = FindLongFolders();
    if (!longFolders.empty()) {
        ShowMessageBox(GetLangText("FolderTooLong", L"フォルダのパスが長すぎます。") + longFolders,
                       L"Zorvane", MBoxIcon::Warning);
        return;
    }
    // The file types are not part of the settings record: their buttons are collected by index and
    // applied right here, before the dialog closes.
    bool wanted[kFileTypeCount];
    for (int i = 0; i < kFileTypeCount; ++i)
        wanted[i] = fileTypeButtons[i]->isChecked();
    ApplyFileTypeAssociations(wanted);
    done(mrOk);
}

void TDlgConfig::CheckAutoBackupClick()
{
    const bool on = CheckAutoBackup->isChecked();
    EditBackupDir->setEnabled(on);
    BtnBackupDir->setEnabled(on);
    CheckManualFileNumber->setEnabled(on);
}

// Edits the shortcut keys in a dialog of their own. Once that is accepted, the keys are applied
// and saved at once, so cancelling this dialog afterwards does not take them back.
void TDlgConfig::BtnShortcutClick(QObject*)
{
    if (!keys)
        return;
    TDlgShortcutEditor editor(qApp);
    SetFormFont(&editor);
    editor.SetKeyInfo(keys);
    if (editor.ShowModal() != mrOk)
        return;
    keysChanged = true;
    keys->ApplyItemKeys();
    // No separator is added, so gUserFileFolder has to end with one.
    const std::wstring path = gUserFileFolder + L"shortcut.dat";
    if (!keys->SaveShortcutFile(path.c_str())) {
        wchar_t line[256];
        // errno is read before any other library call can change it. In a wide format %ls is the
        // portable way to insert a wide string.
        std::swprintf(line, std::size(line), L"Failed to save %ls (code=%d).", L"shortcut.dat",
                      errno);
        DebugPrint(line, 1);
    }
}

// Shows the default settings without storing them; the record changes only when ControlsToSettings
// runs. The language and the folders stay as shown.
void TDlgConfig::BtnDefaultClick(QObject*)
{
    MIniInfo defaults(false);
    defaults.SetDefaults();
    SettingsToControls(&defaults, true);
    for (TPaintBox* box : paintColors)
        box->Invalidate();
}

// Highlighting of faces and lines can be chosen only while highlighting itself is on; its check
// mark is kept while it is disabled.
void TDlgConfig::CheckHighlightOverClick()
{
    CheckFaceLineHighlight->setEnabled(CheckHighlightOver->isChecked());
}

void TDlgConfig::CheckUpdateClick()
{
    EditCheckUpdateDays->setEnabled(CheckUpdate->isChecked());
}

// The option goes with item 0, the mode stored as RotateTrackball false, and is disabled for the
// trackball.
void TDlgConfig::ComboTrackballChange()
{
    CheckLoopPich->setEnabled(ComboTrackball->currentIndex() == 0);
}

// Rewrites the folder in the form StoreFolder will store, so the user sees the final path,
// separator included.
void TDlgConfig::EditDirExit(QLineEdit* edit)
{
    std::wstring folder;
    AddTrailingSeparator(folder, Text(edit));
    edit->setText(QString::fromStdWString(folder));
}

void TDlgConfig::CheckDirect3DClick()
{
    const bool on = CheckDirect3D->isChecked();
    // The casts give the list a single element type; without them the differing control classes
    // would not form one braced list.
    for (QWidget* control : {static_cast<QWidget*>(CheckD3DBilinear),
                             static_cast<QWidget*>(CheckD3DAntiAlias),
                             static_cast<QWidget*>(ComboD3DMaxTex)})
        control->setEnabled(on);
}

void TDlgConfig::CheckOpenGLClick()
{
    const bool on = CheckOpenGL->isChecked();
    for (QWidget* control :
         {static_cast<QWidget*>(CheckGLReserveDLL), static_cast<QWidget*>(CheckGLBilinear),
          static_cast<QWidget*>(CheckGLSubImage), static_cast<QWidget*>(CheckGLUseBGRATexture),
          static_cast<QWidget*>(ComboGLMaxTex)})
        control->setEnabled(on);
}

// Starts the folder dialog from the edit's present text. Only a result of 1 changes the edit, and
// the chosen path then gets its separator from EditDirExit.
void TDlgConfig::BrowseFolder(QLineEdit* edit)
{
    TMaxFolderDialog dialog(this);
    std::wstring folder = Text(edit);
    if (SelectFolder(&dialog, folder) == 1) {
        EditDirExit(edit);
        edit->setText(QString::fromStdWString(folder));
        EditDirExit(edit);
    }
}
