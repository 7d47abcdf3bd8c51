/*
 * Lists the document's non-null objects, each row carrying an object index, and edits them through
 * buttons, two menus and a clickable margin. Edits outside dragging and merging report through
 * Changed, whose flags say whether to redraw and whether to record an undo step. Creating,
 * cloning, deleting and the properties dialog are followed by RefreshList, which also settles the
 * current object; show and lock commands just repaint. A margin drag runs from press through move
 * to release, with its state held in one MObjectMargin.
 */
#include "app/gui/form_obj_panel.h"

#include <cmath>

#include <QAction>
#include <QMenu>
#include <QScrollBar>

#include "app/gui/dlg_object.h"
#include "app/gui/dlg_object_clone.h"
#include "app/gui/program_images.h"
#include "model/document.h"
#include "model/object.h"
#include "platform/codepage.h"
#include "settings/settings_record.h"
#include "ui/gui/max_list_box.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_localize.h"
#include "ui/gui/vcl_speed_button.h"
#include "ui/vcl_colors.h"

namespace {

// Room for the two boxes drawn in ListBoxPaletteDrawItem, at x 3 to 19 and 25 to 41, plus 3
// pixels. Change them together.
constexpr int kMargin = 44;

int ColorByte(float value)
{
    return int(std::lround(double(value) * 255.0));
}

} // namespace

TFormObjPanel::TFormObjPanel(QObject* owner) : TFormListPanel(owner)
{
    setObjectName("FormObjPanel");
    setWindowTitle(QString::fromStdWString(L"オブジェクト"));
    BtnCreate->setToolTip(QString::fromStdWString(L"オブジェクトを新規作成します"));
    BtnDelete->setToolTip(QString::fromStdWString(L"カレントオブジェクトを削除します"));
    BtnProperty->setToolTip(QString::fromStdWString(L"各種設定を行います"));
    BtnClone->setToolTip(QString::fromStdWString(L"カレントオブジェクトの複製を作成します"));
    BtnMisc = CommandButton("BtnMisc", L"他", 80, 16);
    ListBoxPalette->SetLeftMargin(kMargin);
    ListBoxPalette->SetMarginColor(clBtnFace);
    BuildMenus();

    BtnProperty->OnClick = [this](QObject*) { BtnPropertyClick(); };
    BtnMisc->OnClick = [this](QObject*) { BtnMiscClick(); };
    ListBoxPalette->OnDrawItem = [this](QObject*, int index, TRect rect, TOwnerDrawState state) {
        ListBoxPaletteDrawItem(index, rect, state);
    };
    ListBoxPalette->OnMarginMouseDown = [this](QObject*, int row, TMouseButton b, TShiftState s, int x, int y) {
        ListBoxPaletteMarginMouseDown(row, b, s, x, y);
    };
    ListBoxPalette->OnMarginMouseMove = [this](QObject*, int row, TShiftState s, int x, int y) {
        ListBoxPaletteMarginMouseMove(row, s, x, y);
    };
    ListBoxPalette->OnMarginMouseUp = [this](QObject*, int row, TMouseButton b, TShiftState s, int x, int y) {
        ListBoxPaletteMarginMouseUp(row, b, s, x, y);
    };
    // The margin handler may have left a hand cursor on the viewport; moving over the rows with
    // the left button up puts the arrow back. During a left drag the cursor is left alone.
    ListBoxPalette->OnMouseMove = [this](QObject*, TShiftState shift, int, int) {
        if (!(shift & ssLeft))
            ListBoxPalette->viewport()->setCursor(Qt::ArrowCursor);
    };

    AskClone = [this](MCloneRequest& request) {
        TDlgObjectClone dialog(this);
        SetFormFont(&dialog);
        if (dialog.ShowModal() != mrOk)
            return false;
        request = dialog.GetRequest();
        return true;
    };
    EditProperties = [this](MDocument& document, int currentData) {
        TDlgObject dialog(this);
        SetFormFont(&dialog);
        dialog.LoadObjects(document.objects, document.objectCount, currentData);
        if (dialog.ShowModal() != mrOk)
            return false;
        dialog.WriteBack(document.objects, document.objectCount);
        return true;
    };

    TWindowLocalizer window(*this);
    LocalizeForm(L"panel.txt", "Panels", window);
    LocalizeForm(L"panel.txt", "ObjectPanel", window);
    TMenuLocalizer misc(*PopupMisc);
    LocalizeMenu(L"panel.txt", "ObjectMisc", misc);
    TMenuLocalizer right(*PopupRight);
    LocalizeMenu(L"panel.txt", "ObjectMenu", right);
}

void TFormObjPanel::BuildMenus()
{
    // The tag travels in the action's data: MenuPatchClick and MenuMirrorClick read it back to
    // learn what was chosen. Items that need none keep 0.
    const auto item = [](QMenu* menu, const char* name, const wchar_t* caption, int tag = 0) {
        QAction* action = menu->addAction(QString::fromStdWString(caption));
        action->setObjectName(name);
        action->setData(tag);
        return action;
    };
    PopupMisc = new QMenu(this);
    PopupMisc->setObjectName("PopupMisc");
    MenuOtherHide = item(PopupMisc, "MenuOtherHide", L"カレントオブジェクトのみ表示する");
    MenuAllShow = item(PopupMisc, "MenuAllShow", L"すべてのオブジェクトを表示する");
    PopupMisc->addSeparator()->setObjectName("N1");
    MenuOtherLock = item(PopupMisc, "MenuOtherLock", L"カレントオブジェクトのみ編集可能にする");
    MenuAllUnlock = item(PopupMisc, "MenuAllUnlock", L"すべてのオブジェクトを編集可能にする");
    PopupMisc->addSeparator()->setObjectName("N2");
    MenuMergeAll = item(PopupMisc, "MenuMergeAll", L"すべてのオブジェクトを一つに合成する");
    MenuMergeAllVisible = item(PopupMisc, "MenuMergeAllVisible", L"可視オブジェクトを一つに合成する");
    PopupMisc->addSeparator()->setObjectName("N3");
    MenuSelectCurrent = item(PopupMisc, "MenuSelectCurrent", L"頂点・面を選択");
    MenuUnselectCurrent = item(PopupMisc, "MenuUnselectCurrent", L"頂点・面を非選択");
    PopupMisc->addSeparator()->setObjectName("N4");
    MenuShowColor = item(PopupMisc, "MenuShowColor", L"色を表示する");
    MenuShowColor->setCheckable(true);
    // setChecked doesn't emit triggered, so starting from the saved setting doesn't run
    // MenuShowColorClick.
    MenuShowColor->setChecked(gIniInfo.ShowColor);

    connect(MenuOtherHide, &QAction::triggered, this, [this] { MenuOtherHideClick(); });
    connect(MenuAllShow, &QAction::triggered, this, [this] { MenuAllShowClick(); });
    connect(MenuOtherLock, &QAction::triggered, this, [this] { MenuOtherLockClick(); });
    connect(MenuAllUnlock, &QAction::triggered, this, [this] { MenuAllUnlockClick(); });
    connect(MenuMergeAll, &QAction::triggered, this, [this] { MenuMergeAllClick(); });
    connect(MenuMergeAllVisible, &QAction::triggered, this, [this] { MenuMergeAllVisibleClick(); });
    connect(MenuSelectCurrent, &QAction::triggered, this, [this] {
        if (OnSelectCurrent)
            OnSelectCurrent(this);
    });
    connect(MenuUnselectCurrent, &QAction::triggered, this, [this] {
        if (OnUnselectCurrent)
            OnUnselectCurrent(this);
    });
    // The check has toggled by the time the handler runs.
    connect(MenuShowColor, &QAction::triggered, this, [this] { MenuShowColorClick(); });

    PopupRight = new QMenu(this);
    PopupRight->setObjectName("PopupRight");
    const auto patch = [&](const char* name, const wchar_t* caption, int type, std::initializer_list<int> counts,
                           const char* prefix) {
        QAction* parent = item(PopupRight, name, caption, type);
        parent->setCheckable(true);
        // Owned by PopupRight, since QAction::setMenu doesn't take ownership.
        auto* sub = new QMenu(PopupRight);
        sub->setObjectName(QString(name) + "Menu");
        for (int count : counts) {
            // Catmull-Clark's hundreds are the level, shown as the division.
            const int hundreds = type == 3 ? int(std::log2(count)) : count;
            const std::string childName =
                type == 3 ? "MenuCatmull" + std::to_string(count) : std::string(prefix) + std::to_string(count);
            // Packs count and type into one number: type 1 with 6 divisions gives 601, while
            // Catmull-Clark shown as 8 has log2 3 and gives 303.
            QAction* child = item(sub, childName.c_str(), std::to_wstring(count).c_str(), hundreds * 100 + type);
            connect(child, &QAction::triggered, this, [this, child] { MenuPatchClick(child); });
        }
        parent->setMenu(sub);
        return parent;
    };
    MenuPatchNone = item(PopupRight, "MenuPatchNone", L"曲面なし", 0);
    MenuPatchNone->setCheckable(true);
    connect(MenuPatchNone, &QAction::triggered, this, [this] { MenuPatchClick(MenuPatchNone); });
    MenuPatchSpline1 =
        patch("MenuPatchSpline1", L"曲面タイプ１", 1, {2, 3, 4, 5, 6, 8, 10, 12, 16}, "MenuPatchSpline1_");
    MenuPatchSpline2 =
        patch("MenuPatchSpline2", L"曲面タイプ２", 2, {2, 3, 4, 5, 6, 8, 10, 12, 16}, "MenuPatchSpline2_");
    MenuPatchCatmull = patch("MenuPatchCatmull", L"Catmull-Clark曲面", 3, {2, 4, 8, 16}, "");
    PopupRight->addSeparator()->setObjectName("N5");
    MenuMirrorNone = item(PopupRight, "MenuMirrorNone", L"ミラーなし", 0);
    MenuMirror1 = item(PopupRight, "MenuMirror1", L"左右分離鏡面", 1);
    MenuMirror2 = item(PopupRight, "MenuMirror2", L"左右接続鏡面", 2);
    // There's no action group to make these exclusive. A click toggles the check, but ShowItemMenu
    // sets all three from the object before it opens the menu again.
    for (QAction* mirror : {MenuMirrorNone, MenuMirror1, MenuMirror2}) {
        mirror->setCheckable(true);
        connect(mirror, &QAction::triggered, this, [this, mirror] { MenuMirrorClick(mirror); });
    }
    PopupRight->addSeparator()->setObjectName("N6");
    MenuShading = item(PopupRight, "MenuShading", L"スムージング");
    MenuShading->setCheckable(true);
    connect(MenuShading, &QAction::triggered, this, [this] { MenuShadingClick(); });
}

void TFormObjPanel::Changed(bool redraw, bool recordUndo)
{
    if (OnChanged)
        OnChanged(redraw, recordUndo);
}

// Null when there's no document, no current row, an index past the end or an empty slot, so
// callers need just one test.
MObject* TFormObjPanel::SelectedObject() const
{
    MDocument* document = GetDocument();
    const int data = GetCurrentData();
    return document && data >= 0 && data < document->objectCount ? document->objects[data] : nullptr;
}

// Selects the last non-null object at or before the document's current one and writes that index
// back, so a deleted current object hands over to its predecessor. With slots 0 and 3 filled and
// current 2, the rows are {0, 3}, row 0 is selected and the current object becomes 0. If nothing
// lies at or before it, the selection is -1 and the document's index stays.
void TFormObjPanel::RefreshList()
{
    MDocument* document = GetDocument();
    QScrollBar* bar = ListBoxPalette->verticalScrollBar();
    // Read before SetRows replaces the rows, then limited to the new list: a top of 30 with 10
    // rows left becomes 9. The count test keeps an empty list from giving -1.
    const int top = bar->value();
    std::vector<int> rows;
    int currentRow = -1, currentIndex = -1;
    if (document) {
        rows.reserve(size_t(document->objectCount));
        for (int i = 0; i < document->objectCount; ++i) {
            if (!document->objects[i])
                continue;
            rows.push_back(i);
            if (i <= document->currentObject) {
                currentRow = int(rows.size()) - 1;
                currentIndex = i;
            }
        }
    }
    SetRows(std::move(rows));
    if (top >= 0 && ListBoxPalette->count() > 0)
        bar->setValue(std::min(top, ListBoxPalette->count() - 1));
    ListBoxPalette->SetItemIndex(currentRow);
    if (currentRow >= 0)
        document->setCurrentObjectIndex(currentIndex);
}

void TFormObjPanel::CreateItem()
{
    MDocument* document = GetDocument();
    if (!document || CreateObjectItem(*document) < 0)
        return;
    Changed(true, true);
    RefreshList();
}

// The source is checked before asking, so the dialog doesn't open without an object to clone, and
// a cancel returns before CloneObjectItem touches the document.
void TFormObjPanel::CloneItem()
{
    MDocument* document = GetDocument();
    const int source = GetCurrentData();
    if (!document || !document->getObject(source))
        return;
    MCloneRequest request;
    if (!AskClone || !AskClone(request))
        return;
    CloneObjectItem(*document, source, request);
    Changed(true, true);
    RefreshList();
}

void TFormObjPanel::DeleteItem()
{
    MDocument* document = GetDocument();
    const int n = GetCurrentData();
    if (!document || n < 0 || !DeleteObjectItem(*document, n))
        return;
    Changed(true, true);
    RefreshList();
}

// Ctrl matters just for a merge. The base method runs only if the command succeeded; it gets !onto
// as its last flag, whatever the caller passed.
void TFormObjPanel::MoveItem(int srcData, int dstData, bool onto, bool)
{
    MDocument* document = GetDocument();
    if (!document || !document->getObject(srcData) || !document->getObject(dstData))
        return;
    const bool done = onto ? MergeObjectOnto(*document, srcData, dstData, LastDropKeys() & kDropCtrl)
                           : MoveObjectBetween(*document, srcData, dstData);
    if (done)
        TFormListPanel::MoveItem(srcData, dstData, onto, !onto);
}

void TFormObjPanel::ShowItemMenu(int x, int y, int row)
{
    // The menu's handlers act on the current row, so a right click on another row has to make that
    // row current first.
    if (row != ListBoxPalette->GetItemIndex()) {
        ListBoxPalette->SetItemIndex(row);
        NotifySelect();
    }
    const MObject* object = SelectedObject();
    if (!object)
        return;
    // Set afresh at each opening, because one menu serves all objects. Just the type is marked,
    // not the division in the submenu.
    MenuPatchNone->setChecked(object->patchType == 0);
    MenuPatchSpline1->setChecked(object->patchType == 1);
    MenuPatchSpline2->setChecked(object->patchType == 2);
    MenuPatchCatmull->setChecked(object->patchType == 3);
    MenuMirrorNone->setChecked(object->mirrorType == 0);
    MenuMirror1->setChecked(object->mirrorType == 1);
    MenuMirror2->setChecked(object->mirrorType == 2);
    MenuShading->setChecked(object->shading != 0);
    PopupRight->popup(ListBoxPalette->viewport()->mapToGlobal(QPoint(x, y)));
}

// A true from EditProperties counts as a change, so an undo step is asked for even if the values
// stayed the same.
void TFormObjPanel::BtnPropertyClick()
{
    MDocument* document = GetDocument();
    if (!document || ListBoxPalette->count() == 0 || !EditProperties)
        return;
    if (!EditProperties(*document, GetCurrentData()))
        return;
    Changed(true, true);
    RefreshList();
}

void TFormObjPanel::BtnMiscClick()
{
    PopupMisc->popup(BtnMisc->mapToGlobal(QPoint(0, BtnMisc->height())));
}

// Visibility changes neither the rows nor their order, so repainting the margin icons is enough
// and RefreshList isn't needed.
void TFormObjPanel::MenuOtherHideClick()
{
    if (MDocument* document = GetDocument()) {
        ShowOnlyCurrentObject(*document);
        Changed(true, true);
        ListBoxPalette->viewport()->update();
    }
}

void TFormObjPanel::MenuAllShowClick()
{
    if (MDocument* document = GetDocument()) {
        ShowAllObjects(*document);
        Changed(true, true);
        ListBoxPalette->viewport()->update();
    }
}

// redraw is false here; just this list is repainted, to show the new lock icons.
void TFormObjPanel::MenuOtherLockClick()
{
    if (MDocument* document = GetDocument()) {
        LockAllButCurrentObject(*document);
        Changed(false, true);
        ListBoxPalette->viewport()->update();
    }
}

void TFormObjPanel::MenuAllUnlockClick()
{
    if (MDocument* document = GetDocument()) {
        UnlockAllObjects(*document);
        Changed(false, true);
        ListBoxPalette->viewport()->update();
    }
}

// The last argument of MergeAllObjects is false here for all objects and true in
// MenuMergeAllVisibleClick. Success goes to OnMergeAll with the current index; Changed isn't
// called and the list isn't rebuilt here.
void TFormObjPanel::MenuMergeAllClick()
{
    MDocument* document = GetDocument();
    const int a = GetCurrentData();
    if (document && a >= 0 && MergeAllObjects(*document, a, false) && OnMergeAll)
        OnMergeAll(this, a);
}

void TFormObjPanel::MenuMergeAllVisibleClick()
{
    MDocument* document = GetDocument();
    const int a = GetCurrentData();
    if (document && a >= 0 && MergeAllObjects(*document, a, true) && OnMergeAll)
        OnMergeAll(this, a);
}

void TFormObjPanel::MenuShowColorClick()
{
    gIniInfo.ShowColor = MenuShowColor->isChecked();
    RefreshList();
}

// The tag holds the count or level times 100 plus the type, as 402 for type 2 with 4 divisions,
// and 0 for no patch. The rows don't show the patch, so the list isn't repainted.
void TFormObjPanel::MenuPatchClick(QAction* item)
{
    if (MObject* object = SelectedObject()) {
        ApplyPatchTag(*object, item->data().toInt());
        Changed(true, true);
    }
}

void TFormObjPanel::MenuMirrorClick(QAction* item)
{
    if (MObject* object = SelectedObject()) {
        object->SetMirrorType(item->data().toInt());
        Changed(true, true);
    }
}

// Flips the object's own value, not the menu check: a nonzero shading becomes 0, and 0 becomes 1.
// The field is set directly, so SetModified has to be called by hand.
void TFormObjPanel::MenuShadingClick()
{
    if (MObject* object = SelectedObject()) {
        object->shading = object->shading ? 0 : 1;
        object->SetModified();
        Changed(true, true);
    }
}

// The object may have gone since the rows were built; then the row is marked stale and nothing is
// drawn.
void TFormObjPanel::ListBoxPaletteDrawItem(int index, TRect rect, unsigned)
{
    MDocument* document = GetDocument();
    const int data = GetItemData(index);
    const MObject* object = document ? document->getObject(data) : nullptr;
    if (!object) {
        MarkStale();
        return;
    }
    TCanvas& canvas = *ListBoxPalette->Canvas();
    canvas.FillRect(rect);
    const int height = rect.Height();
    // The swatch pushes the text right: in a row 22 high it's 18 pixels wide, and the name starts
    // 26 + 4 = 30 pixels from the old left edge. rect is a copy, so the caller's rectangle doesn't
    // move.
    if (MenuShowColor->isChecked()) {
        const TPen pen = canvas.Pen;
        const TBrush brush = canvas.Brush;
        float rgb[3];
        object->GetObjectColor(rgb);
        canvas.Pen.Color = clBlack;
        canvas.Brush.Color = RGB(ColorByte(rgb[0]), ColorByte(rgb[1]), ColorByte(rgb[2]));
        canvas.Rectangle(rect.Left + 2, rect.Top + 2, rect.Left + height - 2, rect.Bottom - 2);
        canvas.Pen = pen;
        canvas.Brush = brush;
        rect.Left += height + 4;
    }
    rect.Left += 4;
    canvas.DrawText(MultiByteToWide(CodePage::Ansi, object->name), rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);

    const TBrush brush = canvas.Brush;
    canvas.Brush.Color = clBlack;
    // These x values don't depend on rect.Left, so the boxes stay in their margin columns whether
    // or not a swatch has shifted the text.
    canvas.FrameRect({3, rect.Top + 3, 19, rect.Top + 19});
    canvas.FrameRect({25, rect.Top + 3, 41, rect.Top + 19});
    canvas.Brush = brush;
    // Drawn after the frames and from one pixel further up and left, so the image lies on top
    // where they overlap.
    canvas.Draw(2, rect.Top + 2, ObjectMarginImage(object->visible ? kObjectVisible : kObjectNone));
    canvas.Draw(24, rect.Top + 2, ObjectMarginImage(object->lock ? kObjectLock : kObjectNone));
}

// Starts a possible drag. Press gets the Alt state and decides whether anything changed and
// whether an undo step is due at once.
void TFormObjPanel::ListBoxPaletteMarginMouseDown(int row, TMouseButton button, TShiftState shift, int x, int)
{
    MDocument* document = GetDocument();
    if (!document || button != mbLeft)
        return;
    const MObjectMargin::Result result = margin.Press(*document, GetItemData(row), x, shift & ssAlt);
    if (!result.changed)
        return;
    Changed(result.redraw, result.recordUndo);
    ListBoxPalette->viewport()->update();
}

void TFormObjPanel::ListBoxPaletteMarginMouseMove(int row, TShiftState shift, int x, int)
{
    MDocument* document = GetDocument();
    if (!document)
        return;
    const int data = GetItemData(row);
    // Without the left button this is just hovering: the hand needs both an object and a margin
    // column under the pointer.
    if (!(shift & ssLeft)) {
        const bool onColumn = document->getObject(data) && MObjectMargin::ColumnAt(x) != MObjectMargin::kNone;
        ListBoxPalette->viewport()->setCursor(onColumn ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    const MObjectMargin::Result result = margin.Move(*document, data, x);
    if (!result.changed)
        return;
    // No undo step while dragging: a drag that changes ten rows would otherwise ask for ten.
    // Release tells when one is due.
    Changed(result.redraw, false);
    ListBoxPalette->viewport()->update();
}

// Closes the drag begun in ListBoxPaletteMarginMouseDown. redraw is false, since the press and the
// moves have already reported theirs.
void TFormObjPanel::ListBoxPaletteMarginMouseUp(int row, TMouseButton button, TShiftState, int, int)
{
    if (button != mbLeft)
        return;
    if (margin.Release(GetItemData(row)).recordUndo)
        Changed(false, true);
}
