/*
 * Edits the settings of a list of objects on records, so that the objects keep their values until
 * WriteBack. LoadObjects fills the records and the list and shows one object. From then on
 * CommitAndSwitch carries the data: it checks the name, has ReadRecord take the controls into the
 * shown record, and has ShowRecord put the newly selected one into the controls. The members shown
 * and shownRow tell whose values the controls hold, while color and ownColor hold the colour that
 * has no value control of its own. LoadObjects has to come before WriteBack, which belongs after
 * an accepted dialog.
 */
#include "app/gui/dlg_object.h"

#include <cmath>

#include <QGroupBox>

#include "model/object.h"
#include "platform/codepage.h"
#include "platform/ui_services.h"
#include "settings/language.h"
#include "ui/gui/dlg_color.h"
#include "ui/gui/max_check.h"
#include "ui/gui/max_edit.h"
#include "ui/gui/max_list_box.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_localize.h"
#include "ui/gui/vcl_paint_box.h"
#include "ui/gui/vcl_panel.h"
#include "ui/gui/vcl_radio_button.h"
#include "ui/help_launcher.h"
#include "ui/vcl_colors.h"

namespace {

// Stored as the mirror distance when there is no limit. ShowRecord compares with half of it,
// 1.7e34, so the test does not depend on exact float equality.
constexpr float kUnlimited = 3.4e34f;

// The size the last dialog had, for the next one in this run.
QSize gLastSize;

QGroupBox* Group(QWidget* parent, const char* name, const wchar_t* caption, int x, int y, int w, int h)
{
    auto* group = new QGroupBox(QString::fromStdWString(caption), parent);
    group->setObjectName(name);
    group->setGeometry(x, y, w, h);
    return group;
}

// A colour other than the normal text colour also makes the caption bold; the axis letters X, Y
// and Z use this for red, green and blue.
TRadioButton* Radio(QWidget* parent, QObject* owner, const char* name, const wchar_t* caption, int x, int y,
                    int width = 120, TColor color = clWindowText)
{
    auto* radio = new TRadioButton(parent, owner);
    radio->setObjectName(name);
    radio->SetCaption(caption);
    radio->setGeometry(x, y, width, 17);
    if (color != clWindowText)
        SetFont(*radio, TFont{L"Tahoma", -11, kFontStyleBold, color});
    return radio;
}

TMaxCheck* Check(QWidget* parent, QObject* owner, const char* name, const wchar_t* caption, int x, int y,
                 int width = 120, TColor color = clWindowText)
{
    auto* check = new TMaxCheck(parent, owner);
    check->setObjectName(name);
    check->SetCaption(caption);
    check->setGeometry(x, y, width, 17);
    if (color != clWindowText)
        SetFont(*check, TFont{L"Tahoma", -11, kFontStyleBold, color});
    return check;
}

// Sets only the position and leaves the size to the label; the info helper in the constructor
// turns that off for its fixed columns.
TLabel* Label(QWidget* parent, QObject* owner, const char* name, const wchar_t* caption, int x, int y)
{
    auto* label = new TLabel(parent, owner);
    label->setObjectName(name);
    label->SetCaption(caption);
    label->move(x, y);
    return label;
}

// The order of the numbers is step, minimum, maximum, start: 1, 3, 360, 16 for EditLathe means
// steps of 1 from 3 to 360, starting at 16. The range is set before the start value, which must
// lie within it.
TMaxNumberEdit* Number(QWidget* parent, QObject* owner, const char* name, double increment, double min, double max,
                       double start, const wchar_t* format, int x, int y, int width)
{
    auto* edit = new TMaxNumberEdit(parent, owner);
    edit->setObjectName(name);
    edit->Increment = increment;
    edit->SetMantissa(1);
    edit->SetMin(min);
    edit->SetMax(max);
    edit->SetPrintFormat(format);
    edit->SetPosition(start);
    edit->setGeometry(x, y, width, 20);
    return edit;
}

std::wstring Count(int n)
{
    return std::to_wstring(n);
}

} // namespace

// Builds the controls, then connects their handlers, then localizes the window. Positions are
// relative to the parent group or panel. No record is shown yet, so PatchChange returns early if a
// control reports a change.
TDlgObject::TDlgObject(QObject* owner)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      TVclComponent(this, owner)
{
    setObjectName("DlgObject");
    setWindowTitle(QString::fromStdWString(L"オブジェクト設定"));
    SetFont(*this, TFont{});
    // A default QSize is invalid, so the first dialog of a run gets the fixed size.
    resize(gLastSize.isValid() ? gLastSize : QSize(528, 450));

    ListBoxPalette = new TMaxListBox(this, this);
    ListBoxPalette->setObjectName("ListBoxPalette");
    ListBoxPalette->setGeometry(0, 0, 148, 409);
    ListBoxPalette->SetItemHeight(20);
    PanelInfo = new TPanel(this, this);
    PanelInfo->setObjectName("PanelInfo");
    PanelInfo->setGeometry(148, 0, 380, 409);
    PanelInfo->SetBevelOuter(bvLowered);

    GroupName = Group(PanelInfo, "GroupName", L"基本情報", 16, 8, 185, 89);
    EditName = new TMaxEdit(GroupName, this);
    EditName->setObjectName("EditName");
    EditName->setGeometry(12, 28, 133, 21);
    EditName->SetMaxLength(63);
    PaintColor = new TPaintBox(GroupName, this);
    PaintColor->setObjectName("PaintColor");
    PaintColor->setGeometry(152, 28, 24, 24);
    PaintColor->setCursor(Qt::PointingHandCursor);
    CheckVisible = Check(GroupName, this, "CheckVisible", L"可視", 16, 56, 64);
    CheckLocking = Check(GroupName, this, "CheckLocking", L"編集禁止", 88, 56, 80);

    GroupPatch = Group(PanelInfo, "GroupPatch", L"曲面制御", 16, 108, 185, 108);
    RadioPatchNone = Radio(GroupPatch, this, "RadioPatchNone", L"曲面を生成しない", 16, 20, 160);
    RadioPatchSpline1 = Radio(GroupPatch, this, "RadioPatchSpline1", L"曲面タイプ１", 16, 40, 100);
    RadioPatchSpline2 = Radio(GroupPatch, this, "RadioPatchSpline2", L"曲面タイプ２", 16, 60, 100);
    RadioPatchCatmull = Radio(GroupPatch, this, "RadioPatchCatmull", L"Catmull-Clark", 16, 80, 100);
    LabelPatchSeg = Label(GroupPatch, this, "LabelPatchSeg", L"分割数", 120, 64);
    EditPatchSeg = Number(GroupPatch, this, "EditPatchSeg", 1, 1, 16, 1, L"%.0lf", 120, 79, 53);

    GroupInfo = Group(PanelInfo, "GroupInfo", L"オブジェクト情報", 212, 8, 153, 177);
    // Makes one row of the information group and returns its value panel. The label is 14 high
    // against 20 for the panel, so an offset of 3 centres it; right-aligned, it ends at 76, just
    // before the panel at 80.
    const auto info = [this](const char* label, const char* panel, const wchar_t* caption, int y) {
        TLabel* l = Label(GroupInfo, this, label, caption, 8, y + 3);
        l->SetAutoSize(false);
        l->setGeometry(8, y + 3, 68, 14);
        l->SetAlignment(taRightJustify);
        SetFont(*l, TFont{L"Tahoma", -11, 0, clGrayText});
        auto* value = new TTextPanel(GroupInfo, this);
        value->setObjectName(panel);
        value->setGeometry(80, y, 64, 20);
        value->SetAlignment(taRightJustify);
        value->SetCaption(L"0");
        return value;
    };
    PanelVertex = info("LabelVertex", "PanelVertex", L"頂点数", 20);
    PanelFace = info("LabelFace", "PanelFace", L"面数", 44);
    PanelFace2 = info("LabelFace2", "PanelFace2", L"ライン数", 68);
    PanelFace3 = info("LabelFace3", "PanelFace3", L"三角形面数", 92);
    PanelFace4 = info("LabelFace4", "PanelFace4", L"四角形面数", 116);
    PanelFacePatch = info("LabelPatchFace", "PanelFacePatch", L"曲面時面数", 140);

    GroupSmooth = Group(PanelInfo, "GroupSmooth", L"スムージング", 212, 299, 153, 78);
    CheckSmooth = Check(GroupSmooth, this, "CheckSmooth", L"スムージングを適用", 16, 20, 130);
    LabelSmooth = Label(GroupSmooth, this, "LabelSmooth", L"角度", 48, 46);
    EditSmooth = Number(GroupSmooth, this, "EditSmooth", 0.5, 0, 180, 1, L"%.1lf", 80, 43, 57);

    GroupMirror = Group(PanelInfo, "GroupMirror", L"ミラーリング", 16, 228, 185, 173);
    RadioMirrorNone = Radio(GroupMirror, this, "RadioMirrorNone", L"鏡面を生成しない", 16, 18, 160);
    RadioMirrorNormal = Radio(GroupMirror, this, "RadioMirrorNormal", L"左右を分離した鏡面", 16, 38, 160);
    RadioMirrorJoin = Radio(GroupMirror, this, "RadioMirrorJoin", L"左右を接続した鏡面", 16, 58, 160);
    GroupMirrorJoin = Group(GroupMirror, "GroupMirrorJoin", L"", 8, 60, 169, 63);
    // The frame created after this button overlaps it and would cover it, as later siblings lie on
    // top in Qt. Raised, the button sits on the frame's top edge like a title.
    RadioMirrorJoin->raise();
    CheckMirrorDis = Check(GroupMirrorJoin, this, "CheckMirrorDis", L"接続距離を制限する", 24, 16, 140);
    LabelMirrorDis = Label(GroupMirrorJoin, this, "LabelMirrorDis", L"接続距離", 40, 37);
    EditMirrorDis = Number(GroupMirrorJoin, this, "EditMirrorDis", 1, 0, 10000, 100, L"%.2lf", 96, 34, 65);
    LabelMirrorAxis = Label(GroupMirror, this, "LabelMirrorAxis", L"適用軸", 24, 134);
    CheckMirrorX = Check(GroupMirror, this, "CheckMirrorX", L"X", 72, 132, 34, clRed);
    CheckMirrorY = Check(GroupMirror, this, "CheckMirrorY", L"Y", 108, 132, 34, clGreen);
    CheckMirrorZ = Check(GroupMirror, this, "CheckMirrorZ", L"Z", 144, 132, 34, RGB(0, 0, 255));
    CheckMirrorLocal = Check(GroupMirror, this, "CheckMirrorLocal", L"ローカル座標", 64, 152, 100);
    // Hidden from the user but still in use: ShowRecord sets it from bit 8 of the mirror axes and
    // ReadRecord writes the bit back, so the setting survives an edit.
    CheckMirrorLocal->hide();

    GroupLathe = Group(PanelInfo, "GroupLathe", L"回転体", 212, 194, 153, 95);
    CheckLathe = Check(GroupLathe, this, "CheckLathe", L"回転体を適用", 16, 20, 120);
    LabelLathe = Label(GroupLathe, this, "LabelLathe", L"角数", 49, 46);
    EditLathe = Number(GroupLathe, this, "EditLathe", 1, 3, 360, 16, L"%.0lf", 80, 43, 57);
    RadioLatheX = Radio(GroupLathe, this, "RadioLatheX", L"X", 32, 68, 32, clRed);
    RadioLatheY = Radio(GroupLathe, this, "RadioLatheY", L"Y", 64, 68, 32, clGreen);
    RadioLatheZ = Radio(GroupLathe, this, "RadioLatheZ", L"Z", 96, 68, 32, RGB(0, 0, 255));

    const auto button = [this](const char* name, const wchar_t* caption, int x) {
        auto* b = new TButton(this);
        b->setObjectName(name);
        b->SetCaption(caption);
        b->setGeometry(x, 418, 75, 25);
        return b;
    };
    BtnOk = button("BtnOk", L"OK", 337);
    // Has no ModalResult, unlike the Cancel button: BtnOkClick closes the dialog itself, and only
    // after the name has passed the check.
    BtnOk->SetDefault(true);
    BtnCancel = button("BtnCancel", L"ｷｬﾝｾﾙ", 428);
    BtnCancel->ModalResult = mrCancel;
    BtnHelp = button("BtnHelp", L"ヘルプ", 12);

    ListBoxPalette->OnClick = [this](QObject*) { CommitAndSwitch(); };
    ListBoxPalette->OnDrawItem = [this](QObject*, int index, TRect rect, TOwnerDrawState) {
        TCanvas& canvas = *ListBoxPalette->Canvas();
        canvas.FillRect(rect);
        // DT_NOPREFIX below makes an ampersand in an object name appear as typed instead of
        // underlining the next letter.
        TRect text{4, rect.Top, rect.Right, rect.Bottom};
        canvas.DrawText(ListBoxPalette->item(index)->text().toStdWString(), text,
                        DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    };
    // Each handler captures its own radio pointer by value, and the shared click method then knows
    // which button of the group was chosen.
    for (TRadioButton* radio : {RadioPatchNone, RadioPatchSpline1, RadioPatchSpline2, RadioPatchCatmull})
        radio->OnClick = [this, radio](QObject*) { RadioPatchClick(radio); };
    for (TRadioButton* radio : {RadioMirrorNone, RadioMirrorNormal, RadioMirrorJoin})
        radio->OnClick = [this, radio](QObject*) { RadioMirrorClick(radio); };
    for (TRadioButton* radio : {RadioLatheX, RadioLatheY, RadioLatheZ})
        radio->OnClick = [this, radio](QObject*) { RadioLatheClick(radio); };
    CheckSmooth->OnChange = [this](QObject*) { CheckSmoothClick(); };
    CheckLathe->OnChange = [this](QObject*) { CheckLatheClick(); };
    CheckMirrorDis->OnChange = [this](QObject*) { CheckMirrorDisClick(); };
    for (TMaxNumberEdit* edit : {EditPatchSeg, EditSmooth, EditLathe})
        edit->OnChange = [this](QObject*) { PatchChange(); };
    PaintColor->OnPaint = [this](QObject*) { PaintColorPaint(); };
    PaintColor->OnClick = [this](QObject*) { PaintColorClick(); };
    PaintColor->OnMouseDown = [this](QObject*, TMouseButton button, TShiftState, int, int) {
        if (button == mbRight) {
            // A right click drops the object's own colour but keeps its value, so the swatch still
            // shows it, now crossed out.
            ownColor = false;
            PaintColor->Repaint();
        }
    };
    BtnOk->OnClick = [this](QObject*) { BtnOkClick(); };
    BtnHelp->OnClick = [](QObject*) { OpenHelpPage(L"objpanel.htm", nullptr); };

    // Comes last, when all controls exist and have their object names and default captions.
    TWindowLocalizer window(*this);
    LocalizeForm(L"panel.txt", "Object", window);
}

// Runs after OK and Cancel alike, so the size is kept in both cases.
TDlgObject::~TDlgObject()
{
    gLastSize = size();
}

// Keeps the object pointers without owning them, so the objects must outlive the use of the
// dialog. A negative count is taken as an empty list. Records and objects share their index.
void TDlgObject::LoadObjects(MObject* const* list, int count, int currentIndex)
{
    objects.assign(list, list + (count > 0 ? count : 0));
    records = LoadObjectRecords(list, count);
    FillList(currentIndex);
}

void TDlgObject::FillList(int currentIndex)
{
    ListBoxPalette->clear();
    int selected = -1;
    for (size_t i = 0; i < records.size(); ++i) {
        if (!records[i].exists)
            continue;
        auto* item = new QStandardItem(QString::fromStdWString(MultiByteToWide(CodePage::Ansi, records[i].name)));
        // Slots without an object get no row, so the record's index is stored with the item;
        // CommitAndSwitch reads it back from there.
        item->setData(int(i), Qt::UserRole);
        ListBoxPalette->addItem(item);
        if (int(i) == currentIndex)
            selected = ListBoxPalette->count() - 1;
    }
    ListBoxPalette->SetItemIndex(selected);
    // Nothing may be committed while the list is being filled, as the controls do not belong to
    // any of these records yet.
    shown = -1;
    CommitAndSwitch();
}

// The one place where edited settings reach the objects. It works from the records alone, so the
// last shown object must have been committed first, as BtnOkClick does.
void TDlgObject::WriteBack(MObject* const* list, int count) const
{
    WriteBackObjectRecords(records, list, count);
}

// May be null even while a record is shown, so callers test it.
MObject* TDlgObject::ShownObject() const
{
    return shown >= 0 && size_t(shown) < objects.size() ? objects[size_t(shown)] : nullptr;
}

// Commits the object shown so far, then shows the selected one. At the start shown and shownRow
// still name the old object although the list has already moved on. False means that the name was
// refused and the old object stays shown.
bool TDlgObject::CommitAndSwitch()
{
    if (shown >= 0) {
        const std::string name = WideToMultiByte(CodePage::Ansi, EditName->GetText());
        // A null key means that the name is valid. The check gets the index of the shown record as
        // well as all records, and it runs before ReadRecord, so a refused name never enters a
        // record.
        if (const char* key = CheckObjectName(records, shown, name)) {
            ShowMessageBox(ObjectNameErrorText(key), GetLangText("Object", L"オブジェクト名エラー"),
                           MBoxIcon::Warning);
            // Takes the selection back to the refused object and restores its stored name. The
            // other controls are left alone, so edits made there are not lost.
            ListBoxPalette->SetItemIndex(shownRow);
            EditName->SetText(MultiByteToWide(CodePage::Ansi, records[size_t(shown)].name));
            return false;
        }
        ReadRecord(records[size_t(shown)]);
        // Addresses the old row, not the current one, and touches the item only if the name has
        // changed.
        if (QStandardItem* item = ListBoxPalette->item(shownRow)) {
            const QString caption = QString::fromStdWString(EditName->GetText());
            if (item->text() != caption)
                item->setText(caption);
        }
    }
    // Must follow the commit above, which still needs the old row and index.
    shownRow = ListBoxPalette->GetItemIndex();
    shown = shownRow >= 0 ? ListBoxPalette->item(shownRow)->data(Qt::UserRole).toInt() : -1;
    if (shown < 0 || !records[size_t(shown)].exists)
        return true;
    if (const MObject* object = ShownObject()) {
        PanelVertex->SetCaption(Count(object->CountVertex()));
        // The argument picks the kinds of face by bits: as the captions of the panels say, 2
        // stands for lines, 4 for triangles and 8 for quads. 15 includes all of these.
        PanelFace->SetCaption(Count(object->CountFace(15)));
        PanelFace2->SetCaption(Count(object->CountFace(2)));
        PanelFace3->SetCaption(Count(object->CountFace(4)));
        const int quads = object->CountFace(8);
        PanelFace4->SetCaption(Count(quads));
        PanelFacePatch->SetCaption(Count(quads * object->patchSegment * object->patchSegment));
    }
    // Needs shown to be set already, since PatchChange, which it calls, looks up the object
    // through it.
    ShowRecord(records[size_t(shown)]);
    return true;
}

// Puts a record into the controls, as the counterpart of ReadRecord. Setting a check or clicking a
// radio button also brings the dependent controls up to date, so the order within each group
// matters.
void TDlgObject::ShowRecord(const ObjectEditRecord& r)
{
    EditName->SetText(MultiByteToWide(CodePage::Ansi, r.name));
    CheckVisible->SetChecked(r.visible != 0);
    CheckLocking->SetChecked(r.lock != 0);
    // Packs the colour with red in the lowest byte and the top byte fixed at FF. Components 1, 0.5
    // and 0 become 255, 128 and 0, which gives 0xFF0080FF. They must lie within 0 to 1 to stay in
    // their bytes.
    color = 0xFF000000u;
    for (int c = 0; c < 3; ++c)
        color |= unsigned(std::lround(double(r.color[c]) * 255.0)) << (8 * c);
    ownColor = r.colorMode == 1;
    PaintColor->Repaint();

    TRadioButton* const patches[] = {RadioPatchNone, RadioPatchSpline1, RadioPatchSpline2, RadioPatchCatmull};
    // The array index is the patch type, and an unknown type falls back to no patch. The click
    // must come before SetPatchSegments, which converts the segments according to the chosen
    // button.
    patches[r.patchType <= 3 ? r.patchType : 0]->Click();
    SetPatchSegments(r.patchSegments);
    PatchChange();

    CheckSmooth->SetChecked(r.smoothing == 1);
    EditSmooth->SetPosition(r.smoothAngle);
    // Called outright so that the angle's enabled state is right even when SetChecked did not
    // change the box.
    CheckSmoothClick();

    if (r.mirrorType == 2) {
        // An unlimited distance appears as an unticked box, with 100 as the value the user starts
        // from when ticking it.
        const bool limited = r.mirrorDistance < 1.7e34f;
        CheckMirrorDis->SetChecked(limited);
        EditMirrorDis->SetPosition(limited ? r.mirrorDistance : 100.0);
        // Clicked after the box is set, because RadioMirrorClick enables the distance edit
        // according to that box.
        RadioMirrorJoin->Click();
    } else {
        (r.mirrorType == 1 ? RadioMirrorNormal : RadioMirrorNone)->Click();
    }
    // One bit per axis: a value of 5 ticks X and Z. The bits must match those in ReadRecord.
    CheckMirrorX->SetChecked(r.mirrorAxes & 1);
    CheckMirrorY->SetChecked(r.mirrorAxes & 2);
    CheckMirrorZ->SetChecked(r.mirrorAxes & 4);
    CheckMirrorLocal->SetChecked(r.mirrorAxes & 8);

    // Either of the two low bits ticks the box, while ReadRecord stores both, so a type of 1 comes
    // back as 3.
    CheckLathe->SetChecked(r.latheType & 3);
    TRadioButton* const axes[] = {RadioLatheX, RadioLatheY, RadioLatheZ};
    if (r.latheAxis <= 2)
        axes[r.latheAxis]->Click();
    EditLathe->SetPosition(r.latheSegments);
    CheckLatheClick();
}

// Takes all controls into a record without checking anything; CommitAndSwitch has checked the name
// before.
void TDlgObject::ReadRecord(ObjectEditRecord& r) const
{
    r.name = WideToMultiByte(CodePage::Ansi, EditName->GetText());
    // Any non-zero value was shown as ticked, and a ticked box is stored as 15, so other non-zero
    // values do not survive a commit.
    r.visible = CheckVisible->GetChecked() ? 15 : 0;
    r.lock = CheckLocking->GetChecked() ? 1 : 0;
    // Reverses the packing of ShowRecord, leaving out the top byte: green is taken from bits 8 to
    // 15, and 128 there becomes about 0.502.
    for (int c = 0; c < 3; ++c)
        r.color[c] = float((color >> (8 * c)) & 0xFF) / 255.0f;
    r.colorMode = ownColor ? 1 : 0;
    r.patchType = uint8_t(GetPatchType());
    r.patchSegments = GetPatchSegments();
    r.smoothing = CheckSmooth->GetChecked() ? 1 : 0;
    r.smoothAngle = float(EditSmooth->GetPosition());
    // The limit is read only for joined mirroring with the box ticked. In other modes a distance
    // still standing in the edit is not kept.
    r.mirrorDistance = kUnlimited;
    r.mirrorType = RadioMirrorJoin->GetChecked() ? 2 : RadioMirrorNormal->GetChecked() ? 1 : 0;
    if (RadioMirrorJoin->GetChecked() && CheckMirrorDis->GetChecked())
        r.mirrorDistance = float(EditMirrorDis->GetPosition());
    r.mirrorAxes = uint8_t((CheckMirrorX->GetChecked() ? 1 : 0) | (CheckMirrorY->GetChecked() ? 2 : 0) |
                           (CheckMirrorZ->GetChecked() ? 4 : 0) | (CheckMirrorLocal->GetChecked() ? 8 : 0));
    r.latheType = CheckLathe->GetChecked() ? 3 : 0;
    // If no axis button is chosen, the record keeps the axis it had.
    if (RadioLatheX->GetChecked())
        r.latheAxis = 0;
    else if (RadioLatheY->GetChecked())
        r.latheAxis = 1;
    else if (RadioLatheZ->GetChecked())
        r.latheAxis = 2;
    r.latheSegments = int(EditLathe->GetPosition());
}

// The numbers are the same as the positions in the array of ShowRecord, and 0 also covers the case
// that no button is checked.
int TDlgObject::GetPatchType() const
{
    if (RadioPatchSpline1->GetChecked())
        return 1;
    if (RadioPatchSpline2->GetChecked())
        return 2;
    if (RadioPatchCatmull->GetChecked())
        return 3;
    return 0;
}

// The edit shows a division number whose meaning depends on the patch type, while the record holds
// segments. This and SetPatchSegments convert in opposite directions, and both take the type from
// the radio buttons, so these have to be set first.
int TDlgObject::GetPatchSegments() const
{
    return PatchSegmentsOfDivision(GetPatchType(), EditPatchSeg->GetPosition());
}

void TDlgObject::SetPatchSegments(int segments)
{
    EditPatchSeg->SetPosition(PatchDivisionShown(GetPatchType(), segments));
}

void TDlgObject::BtnOkClick()
{
    // Commits the object on display, which no list click has done yet, and stays open when its
    // name is refused.
    if (CommitAndSwitch())
        done(mrOk);
}

// Runs for a user's click and for the Click calls of ShowRecord. It clears the other buttons
// itself and then fits the division edit to the type.
void TDlgObject::RadioPatchClick(TRadioButton* sender)
{
    for (TRadioButton* radio : {RadioPatchNone, RadioPatchSpline1, RadioPatchSpline2, RadioPatchCatmull})
        radio->SetChecked(radio == sender);
    const bool catmull = sender == RadioPatchCatmull;
    EditPatchSeg->SetExponential(catmull);
    // Catmull-Clark starts at 2, the other types at 1. Switching to it with 1 in the edit
    // therefore raises the value to 2 below; switching back needs no correction.
    EditPatchSeg->SetMin(catmull ? 2 : 1);
    if (EditPatchSeg->GetPosition() < EditPatchSeg->GetMin())
        EditPatchSeg->SetPosition(EditPatchSeg->GetMin());
    const bool enabled = sender != RadioPatchNone;
    LabelPatchSeg->setEnabled(enabled);
    EditPatchSeg->setEnabled(enabled);
    // The face count depends on the type as well, so it is refreshed even if the division number
    // stayed the same.
    PatchChange();
}

void TDlgObject::RadioMirrorClick(TRadioButton* sender)
{
    for (TRadioButton* radio : {RadioMirrorNone, RadioMirrorNormal, RadioMirrorJoin})
        radio->SetChecked(radio == sender);
    const bool join = sender == RadioMirrorJoin;
    // Must come before CheckMirrorDisClick, which tests whether this box is enabled.
    CheckMirrorDis->setEnabled(join);
    if (join) {
        CheckMirrorDisClick();
    } else {
        LabelMirrorDis->setEnabled(false);
        EditMirrorDis->setEnabled(false);
    }
    // Both kinds of mirroring use the axes, so only the choice of no mirror disables them.
    const bool axes = sender != RadioMirrorNone;
    for (QWidget* control : std::initializer_list<QWidget*>{LabelMirrorAxis, CheckMirrorX, CheckMirrorY, CheckMirrorZ,
                                                             CheckMirrorLocal})
        control->setEnabled(axes);
}

void TDlgObject::RadioLatheClick(TRadioButton* sender)
{
    for (TRadioButton* radio : {RadioLatheX, RadioLatheY, RadioLatheZ})
        radio->SetChecked(radio == sender);
}

void TDlgObject::CheckSmoothClick()
{
    LabelSmooth->setEnabled(CheckSmooth->GetChecked());
    EditSmooth->setEnabled(CheckSmooth->GetChecked());
}

// The segments and the axis count only for a lathe, so they are disabled without it; their values
// stay and are still read into the record.
void TDlgObject::CheckLatheClick()
{
    const bool on = CheckLathe->GetChecked();
    for (QWidget* control :
         std::initializer_list<QWidget*>{LabelLathe, EditLathe, RadioLatheX, RadioLatheY, RadioLatheZ})
        control->setEnabled(on);
}

void TDlgObject::CheckMirrorDisClick()
{
    // A ticked box alone is not enough: outside joined mirroring it is disabled, and then the
    // distance must be disabled too.
    const bool on = CheckMirrorDis->GetChecked() && CheckMirrorDis->isEnabled();
    LabelMirrorDis->setEnabled(on);
    EditMirrorDis->setEnabled(on);
}

// Shows the face count for the type and division now in the controls, before they are committed.
// The test of shown covers calls that come before a record is on display.
void TDlgObject::PatchChange()
{
    if (shown < 0 || !records[size_t(shown)].exists)
        return;
    MObject* object = ShownObject();
    PanelFacePatch->SetCaption(object ? Count(object->CountPatchPolygons(GetPatchType(), GetPatchSegments())) : L"0");
}

void TDlgObject::PaintColorClick()
{
    TDlgColor dialog(this);
    SetFormFont(&dialog);
    // The top byte belongs to the stored form only, so it is masked off for the dialog and put
    // back on the result.
    dialog.SetColor(TColor(color & 0xFFFFFF));
    if (dialog.ShowModal() != mrOk)
        return;
    color = 0xFF000000u | (unsigned(dialog.GetColor()) & 0xFFFFFF);
    // Choosing any colour, even the same one, makes it the object's own; cancelling returns above
    // and changes nothing.
    ownColor = true;
    PaintColor->Repaint();
}

void TDlgObject::PaintColorPaint()
{
    TCanvas& canvas = *PaintColor->GetCanvas();
    canvas.Pen.Color = clBlack;
    canvas.Brush.Color = TColor(color & 0xFFFFFF);
    const int w = PaintColor->width(), h = PaintColor->height();
    canvas.Rectangle(0, 0, w, h);
    // Without a colour of its own the object's swatch is crossed by two diagonals. The second is
    // the mirror image of the first: in a box 24 wide and high it goes from 23, 0 towards -1, 24
    // and so passes the corner pixel 0, 23.
    if (!ownColor) {
        canvas.MoveTo(0, 0);
        canvas.LineTo(w, h);
        canvas.MoveTo(w - 1, 0);
        canvas.LineTo(-1, h);
    }
}
