// The paint window's menu bar and the handlers of its menu items and
// buttons; the commands themselves are the core's.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "paint/gui/form_brush.h"
#include "paint/gui/form_paint.h"
#include "paint/paint_window.h"
#include "ui/gui/form_color.h"
#include "ui/gui/form_color_palette.h"
#include "ui/gui/max_button.h"
#include "ui/gui/max_track.h"

namespace {

// Takes the object name and the visible caption apart, so the caption can change without touching
// the name. The new action belongs to the menu.
QAction* AddItem(QMenu* menu, const char* name, const wchar_t* caption, const QKeySequence& shortcut = {})
{
    QAction* item = menu->addAction(QString::fromStdWString(caption));
    item->setObjectName(name);
    // An empty key sequence, the default, leaves the item without a shortcut.
    if (!shortcut.isEmpty()) {
        item->setShortcut(shortcut);
        // The key works for the window the action sits in, whether or not its menu is open; that
        // is why the state is asked again before a command runs.
        item->setShortcutContext(Qt::WindowShortcut);
    }
    return item;
}

QMenu* AddMenu(QMenuBar* bar, const char* name, const wchar_t* caption)
{
    QMenu* menu = bar->addMenu(QString::fromStdWString(caption));
    menu->setObjectName(name);
    return menu;
}

} // namespace

// Builds the three menus first and connects them last, as the handler table reads the action
// pointers set on the way.
void TFormPaint::MakeMenu()
{
    PaintMenu = new QMenuBar(this);
    PaintMenu->setObjectName("PaintMenu");
    // The bar belongs to this window even where the desktop has a global one.
    PaintMenu->setNativeMenuBar(false);

    MenuFile = AddMenu(PaintMenu, "MenuFile", L"ファイル(&F)");
    MenuReload = AddItem(MenuFile, "MenuReload", L"ファイルから読み直し(&O)");
    MenuSave = AddItem(MenuFile, "MenuSave", L"ファイルへ保存(&S)", QKeySequence(Qt::CTRL | Qt::Key_S));
    MenuFile->addSeparator();
    MenuResize = AddItem(MenuFile, "MenuResize", L"画像サイズの変更(&R)");
    MenuScroll = AddItem(MenuFile, "MenuScroll", L"画像のスクロール(&M)");
    MenuEffect = AddItem(MenuFile, "MenuEffect", L"画像のエフェクト(&E)");

    MenuEdit = AddMenu(PaintMenu, "MenuEdit", L"編集(&E)");
    MenuUndo = AddItem(MenuEdit, "MenuUndo", L"直前に戻す(&U)", QKeySequence(Qt::CTRL | Qt::Key_Z));
    MenuEdit->addSeparator();
    // Ctrl+C and Ctrl+V belong to the temporary buffer; the clipboard items further down have no
    // shortcut.
    MenuPushBuffer =
        AddItem(MenuEdit, "MenuPushBuffer", L"一時バッファへ保存(&S)", QKeySequence(Qt::CTRL | Qt::Key_C));
    MenuPopBuffer =
        AddItem(MenuEdit, "MenuPopBuffer", L"一時バッファから復帰(&L)", QKeySequence(Qt::CTRL | Qt::Key_V));
    MenuEdit->addSeparator();
    MenuCopy = AddItem(MenuEdit, "MenuCopy", L"クリップボードへコピー(&C)");
    MenuPaste = AddItem(MenuEdit, "MenuPaste", L"クリップボードからペースト(&P)");

    MenuView = AddMenu(PaintMenu, "MenuView", L"表示(&V)");
    MenuRealtime = AddItem(MenuView, "MenuRealtime", L"3D画面にリアルタイムに反映(&R)");
    MenuRealtime->setCheckable(true);
    // Checked from the start, so Screen::IsRealtime answers true until the user clears the mark.
    MenuRealtime->setChecked(true);

    // Opening a menu lets the core refresh its items before they are seen.
    connect(MenuFile, &QMenu::aboutToShow, this, [this] { MenuFileClick(); });
    connect(MenuEdit, &QMenu::aboutToShow, this, [this] { MenuEditClick(); });
    const std::pair<QAction*, void (TFormPaint::*)()> handlers[] = {
        {MenuReload, &TFormPaint::MenuReloadClick},
        {MenuSave, &TFormPaint::MenuSaveClick},
        {MenuResize, &TFormPaint::MenuResizeClick},
        {MenuScroll, &TFormPaint::MenuScrollClick},
        {MenuEffect, &TFormPaint::MenuEffectClick},
        {MenuUndo, &TFormPaint::MenuUndoClick},
        {MenuPushBuffer, &TFormPaint::MenuPushBufferClick},
        {MenuPopBuffer, &TFormPaint::MenuPopBufferClick},
        {MenuCopy, &TFormPaint::MenuCopyClick},
        {MenuPaste, &TFormPaint::MenuPasteClick},
        {MenuRealtime, &TFormPaint::MenuRealtimeClick},
    };
    // Connected to triggered, which fires on a user's choice or shortcut and not on setChecked or
    // setEnabled, so the core can change item states without running a command.
    for (const auto& [boundItem, boundHandler] : handlers) {
        // Copies, since clang before 16 cannot capture structured bindings.
        QAction* item = boundItem;
        const auto handler = boundHandler;
        // Item and handler are captured by value, since the table is gone once MakeMenu returns.
        connect(item, &QAction::triggered, this, [this, item, handler] {
            // A shortcut may come while the item shows what its menu found
            // when it was last opened: its state is asked again first.
            MenuFileClick();
            MenuEditClick();
            // The refresh may just have disabled the item, for instance when there is nothing left
            // to undo; the command is then dropped.
            if (item->isEnabled())
                (this->*handler)();
        });
    }
}

// Runs when the File menu opens and also before each command of the handler table.
void TFormPaint::MenuFileClick()
{
    core->MenuFileClick();
}

void TFormPaint::MenuEditClick()
{
    core->MenuEditClick();
}

void TFormPaint::MenuReloadClick()
{
    core->MenuReloadClick();
}

void TFormPaint::MenuSaveClick()
{
    core->MenuSaveClick();
}

void TFormPaint::MenuResizeClick()
{
    core->MenuResizeClick();
}

void TFormPaint::MenuScrollClick()
{
    core->MenuScrollClick();
}

void TFormPaint::MenuEffectClick()
{
    core->MenuEffectClick();
}

void TFormPaint::MenuUndoClick()
{
    core->MenuUndoClick();
}

void TFormPaint::MenuPushBufferClick()
{
    core->MenuPushBufferClick();
}

void TFormPaint::MenuPopBufferClick()
{
    core->MenuPopBufferClick();
}

void TFormPaint::MenuCopyClick()
{
    core->MenuCopyClick();
}

void TFormPaint::MenuPasteClick()
{
    core->MenuPasteClick();
}

// Empty because Qt has already flipped the mark when triggered arrives; Screen::IsRealtime reads
// it from the action.
void TFormPaint::MenuRealtimeClick()
{
    // The action keeps its own check mark; strokes read it as they go.
}

// Hands over the raw slider position, on the same scale that Screen::SetZoomDisplay writes back.
void TFormPaint::TrackZoomChange()
{
    core->TrackZoomChange(TrackZoom->GetPosition());
}

void TFormPaint::BtnZoomOutClick()
{
    core->BtnZoomOutClick();
}

void TFormPaint::BtnZoomInClick()
{
    core->BtnZoomInClick();
}

// Leaves the zoom alone and makes the same core call as the canvas's resize handler.
void TFormPaint::ComboZoomChange()
{
    core->UpdateScrollBars();
}

// The button's own down state decides. This panel is hidden, not closed, so it gets no close
// event, unlike the palette and colour panels.
void TFormPaint::BtnBrushClick()
{
    FormBrush->setVisible(BtnBrush->GetDown());
}

void TFormPaint::BtnPaletteClick()
{
    // The palette keeps where it stood across the window system's placing;
    // the client rectangle is the one place every platform reports alike.
    const int left = FormColorPalette->geometry().x();
    if (BtnPalette->GetDown())
        FormColorPalette->show();
    else
        FormColorPalette->close();
    // Read after showing or closing, so the row and size are those the window system gave; just
    // the left edge is put back. With left 300 before and a placing at 308, the panel returns to
    // 300.
    const QRect placed = FormColorPalette->geometry();
    FormColorPalette->setGeometry(left, placed.y(), placed.width(), placed.height());
}

void TFormPaint::BtnColorClick()
{
    if (BtnColor->GetDown())
        FormColor->show();
    else
        FormColor->close();
}
