/*
 * Shows the document's valid materials as rows, each row carrying its material's index as data,
 * and turns clicks into edits. A handler fetches the document, calls a material command and passes
 * the result to Commit, which reports recorded changes through OnCommit. Loading, saving,
 * properties and selection go straight to callbacks. No handler rebuilds the list itself:
 * RefreshList does that, and drawing looks the material up again in the document.
 */
#include "app/gui/form_mat_panel.h"

#include <cmath>

#include <QAction>
#include <QMenu>
#include <QScrollBar>

#include "app/material_commands.h"
#include "model/document.h"
#include "model/material.h"
#include "platform/codepage.h"
#include "settings/settings_record.h"
#include "ui/gui/max_list_box.h"
#include "ui/gui/vcl_localize.h"
#include "ui/gui/vcl_speed_button.h"
#include "ui/vcl_colors.h"

namespace {

// Rounds to the nearest byte value: 0.5 gives 127.5 and so 128, where a plain cast would cut it to
// 127.
int ColorByte(float value)
{
    return int(std::lround(double(value) * 255.0));
}

} // namespace

TFormMatPanel::TFormMatPanel(QObject* owner) : TFormListPanel(owner)
{
    setObjectName("FormMatPanel");
    setWindowTitle(QString::fromStdWString(L"材質"));
    BtnCreate->setToolTip(QString::fromStdWString(L"材質を新規作成します"));
    BtnDelete->setToolTip(QString::fromStdWString(L"カレントの材質を削除します"));
    BtnProperty->setToolTip(QString::fromStdWString(L"材質のパラメータ設定を行います"));
    BtnClone->setToolTip(QString::fromStdWString(L"カレントの材質の複製を作成します"));
    BtnMisc = CommandButton("BtnMisc", L"他", 80, 16);
    BuildMenu();

    BtnProperty->OnClick = [this](QObject*) { BtnPropertyClick(); };
    BtnMisc->OnClick = [this](QObject*) { BtnMiscClick(); };
    ListBoxPalette->OnDrawItem = [this](QObject*, int index, TRect rect, TOwnerDrawState state) {
        ListBoxPaletteDrawItem(index, rect, state);
    };

    TWindowLocalizer window(*this);
    LocalizeForm(L"panel.txt", "Panels", window);
    LocalizeForm(L"panel.txt", "MaterialPanel", window);
    TMenuLocalizer misc(*PopupMisc);
    LocalizeMenu(L"panel.txt", "MaterialMisc", misc);
}

void TFormMatPanel::BuildMenu()
{
    PopupMisc = new QMenu(this);
    PopupMisc->setObjectName("PopupMisc");
    const auto item = [this](const char* name, const wchar_t* caption) {
        QAction* action = PopupMisc->addAction(QString::fromStdWString(caption));
        action->setObjectName(name);
        return action;
    };
    MenuDeleteUnused = item("MenuDeleteUnused", L"未使用の材質を削除(&D)");
    MenuDeleteAll = item("MenuDeleteAll", L"すべての材質を削除(&A)");
    PopupMisc->addSeparator()->setObjectName("N1");
    MenuLoad = item("MenuLoad", L"ファイルから読込(&L)");
    MenuSave = item("MenuSave", L"ファイルへ保存(&S)");
    PopupMisc->addSeparator()->setObjectName("N2");
    MenuSetDefault = item("MenuSetDefault", L"標準材質として設定(&P)");
    PopupMisc->addSeparator()->setObjectName("N4");
    MenuSelectCurrent = item("MenuSelectCurrent", L"頂点・面を選択(&V)");
    MenuUnselectCurrent = item("MenuUnselectCurrent", L"頂点・面を非選択(&U)");

    // Keeps a pointer to the member and not a copy of the callback. The callbacks are still empty
    // while the constructor runs, so a copy would stay empty; this way a click finds whatever has
    // been assigned by then.
    const auto call = [this](QAction* action, std::function<void(TFormMatPanel*)> TFormMatPanel::*handler) {
        connect(action, &QAction::triggered, this, [this, handler] {
            if (this->*handler)
                (this->*handler)(this);
        });
    };
    connect(MenuDeleteUnused, &QAction::triggered, this, [this] { MenuDeleteUnusedClick(); });
    connect(MenuDeleteAll, &QAction::triggered, this, [this] { MenuDeleteAllClick(); });
    call(MenuLoad, &TFormMatPanel::OnLoad);
    call(MenuSave, &TFormMatPanel::OnSave);
    connect(MenuSetDefault, &QAction::triggered, this, [this] { MenuSetDefaultClick(); });
    call(MenuSelectCurrent, &TFormMatPanel::OnSelectCurrent);
    call(MenuUnselectCurrent, &TFormMatPanel::OnUnselectCurrent);
}

void TFormMatPanel::Commit(const MMaterialCommit& commit)
{
    if (commit.Recorded() && OnCommit)
        OnCommit(commit.undoName, commit.facesChanged);
}

// Invalid slots get no row, so row numbers and material indices can differ. With slots 0, 2 and 3
// valid and 3 current, the rows are {0, 2, 3} and row 2 is selected. Without a document, or when
// the current material is invalid, the selection is set to -1.
void TFormMatPanel::RefreshList()
{
    MDocument* document = GetDocument();
    std::vector<int> rows;
    int currentRow = -1;
    if (document) {
        for (int i = 0; i < document->materialCount; ++i) {
            if (!document->isValidMaterial(i))
                continue;
            if (i == document->currentMaterial)
                currentRow = int(rows.size());
            rows.push_back(i);
        }
    }
    SetRows(std::move(rows));
    ListBoxPalette->SetItemIndex(currentRow);
}

void TFormMatPanel::CreateItem()
{
    if (MDocument* document = GetDocument())
        Commit(CreateMaterialItem(*document, gIniInfo));
}

void TFormMatPanel::CloneItem()
{
    if (MDocument* document = GetDocument())
        Commit(CloneMaterialItem(*document, GetCurrentData()));
}

void TFormMatPanel::DeleteItem()
{
    if (MDocument* document = GetDocument())
        Commit(DeleteMaterialItem(*document, GetCurrentData()));
}

// OnCommit may lead to a rebuild of the list, so the scroll position is read before the command
// and put back after it. Ctrl held at the drop is passed on to the command; the unnamed last flag
// isn't used.
void TFormMatPanel::MoveItem(int srcData, int dstData, bool onto, bool)
{
    MDocument* document = GetDocument();
    if (!document)
        return;
    QScrollBar* bar = ListBoxPalette->verticalScrollBar();
    const int top = bar->value();
    Commit(DropMaterialItem(*document, srcData, dstData, onto, LastDropKeys() & kDropCtrl));
    bar->setValue(top);
}

void TFormMatPanel::BtnPropertyClick()
{
    if (ListBoxPalette->count() > 0 && OnProperty)
        OnProperty(this);
}

void TFormMatPanel::BtnMiscClick()
{
    PopupMisc->popup(BtnMisc->mapToGlobal(QPoint(0, BtnMisc->height())));
}

void TFormMatPanel::MenuDeleteUnusedClick()
{
    if (MDocument* document = GetDocument())
        Commit(DeleteUnusedMaterials(*document));
}

void TFormMatPanel::MenuDeleteAllClick()
{
    if (MDocument* document = GetDocument())
        Commit(DeleteAllMaterials(*document));
}

// The checks come before the array access, since there may be no current row or its material may
// be gone. Commit isn't involved, so no undo step is reported.
void TFormMatPanel::MenuSetDefaultClick()
{
    MDocument* document = GetDocument();
    const int data = GetCurrentData();
    if (!document || data < 0 || !document->isValidMaterial(data))
        return;
    StoreDefaultMaterial(*document->materials[data], gIniInfo);
}

// A row can outlive its material until the next RefreshList; such a row is only filled with the
// background and reported with MarkStale.
void TFormMatPanel::ListBoxPaletteDrawItem(int index, TRect rect, unsigned)
{
    TCanvas& canvas = *ListBoxPalette->Canvas();
    canvas.FillRect(rect);
    MDocument* document = GetDocument();
    const int data = GetItemData(index);
    if (!document || !document->isValidMaterial(data)) {
        MarkStale();
        return;
    }
    const MMaterial* material = document->materials[data];
    const int height = rect.Height();
    // Copies of pen and brush, put back after the swatch so that its colours don't carry over to
    // later drawing.
    const TPen pen = canvas.Pen;
    const TBrush brush = canvas.Brush;
    canvas.Pen.Color = clBlack;
    canvas.Brush.Color =
        RGB(ColorByte(material->color[0]), ColorByte(material->color[1]), ColorByte(material->color[2]));
    // A square inset by 2 pixels: a row 20 high with Left and Top 0 gives 2 to 18 both ways, and
    // the text starts at 24.
    canvas.Rectangle(rect.Left + 2, rect.Top + 2, rect.Left + height - 2, rect.Bottom - 2);
    canvas.Pen = pen;
    canvas.Brush = brush;
    TRect text{height + 4, rect.Top, rect.Right, rect.Bottom};
    // DT_NOPREFIX draws an & in a name as it is, not as an underline mark.
    canvas.DrawText(MultiByteToWide(CodePage::Ansi, material->name), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}
