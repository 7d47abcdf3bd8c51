// The main menu and the popup menus of the window. Items whose commands come
// with later parts of the program are present and disabled.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include "app/gui/form_main.h"
#include "app/selection_menus.h"
#include "ui/gui/menu_item_ref.h"
#include "ui/gui/vcl_keys.h"

namespace {

// Separator and Submenu rows have branches of their own in BuildMenus. The other kinds become
// actions, checkable unless they are Item, and a Radio row also joins an exclusive group.
enum class Kind { Item, Check, Radio, Submenu, Separator };

// One row of a menu table. BuildMenus reads kMenuRows from top to bottom, so a submenu's row must
// stand above the rows that name it as parent, and items appear in the order of their rows.
struct MenuRow {
    // Empty for a menu on the bar itself. Only a Submenu row may leave it empty: the other kinds
    // are added through the parent menu, which is then null.
    const char* parent;
    // Becomes the object name by which FindAction and the key dispatcher's host find the item, so
    // it must be unique among the window's actions. Separators get no name.
    const char* name;
    // The text shown until ApplyLanguage localizes the menus. The ampersand marks the letter that
    // works with Alt.
    const wchar_t* caption;
    Kind kind;
    // The state at the start; code that knows the command may change it later. Separator rows
    // carry it without effect.
    bool enabled;
    // A virtual key code, which for letters and digits is the capital letter or the digit itself.
    // Zero means no shortcut.
    uint16_t key = 0;
    // Stands before shift here, while MKeyRecord takes shift before ctrl, so BuildMenus swaps the
    // two. 'H', true is Ctrl+H and 'H', true, true is Ctrl+Shift+H.
    bool ctrl = false;
    bool shift = false;
};

// The designed menus, each item after its parent.
const MenuRow kMenuRows[] = {
    {"", "MenuFile", L"ファイル(&F)", Kind::Submenu, true},
    {"MenuFile", "MenuNew", L"新規作成(&N)", Kind::Item, false, 'N', true},
    {"MenuFile", "MenuOpen", L"開く(&O)...", Kind::Item, false, 'O', true},
    {"MenuFile", "MenuInsert", L"挿入(&I)...", Kind::Item, false, 'I', true},
    {"MenuFile", "", L"", Kind::Separator, true},
    {"MenuFile", "MenuSave", L"上書き保存(&S)", Kind::Item, false, 'S', true},
    {"MenuFile", "MenuSaveAs", L"名前を付けて保存(&A)...", Kind::Item, false},
    {"MenuFile", "MenuSaveIncerment", L"番号を付けて保存(&M)", Kind::Item, false},
    {"MenuFile", "MenuExportDoga", L"DOGA-Lシリーズへの出力 (&O)", Kind::Item, false},
    {"MenuFile", "", L"", Kind::Separator, true},
    {"MenuFile", "MenuLoadLatest", L"最近使ったファイル(&R)", Kind::Submenu, false},
    {"MenuFile", "", L"", Kind::Separator, true},
    {"MenuFile", "MenuConfig", L"環境設定(&C)...", Kind::Item, true},
    {"MenuFile", "MenuBasicMode", L"入門モード (&B)", Kind::Check, true},
    {"MenuFile", "", L"", Kind::Separator, true},
    {"MenuFile", "MenuExit", L"終了(&X)", Kind::Item, true},

    {"", "MenuEdit", L"編集(&E)", Kind::Submenu, true},
    {"MenuEdit", "MenuUndo", L"元に戻す(&U)", Kind::Item, false, 'Z', true},
    {"MenuEdit", "MenuRedo", L"やり直し(&R)", Kind::Item, false, 'Y', true},
    {"MenuEdit", "", L"", Kind::Separator, true},
    {"MenuEdit", "MenuSelectAll", L"すべて選択(&A)", Kind::Item, false, 'A', true},
    {"MenuEdit", "MenuUnselectAll", L"選択を解除(&D)", Kind::Item, false, 'D', true},
    {"MenuEdit", "MenuSelectVertexInvert", L"頂点の選択を反転(&V)", Kind::Item, false},
    {"MenuEdit", "MenuSelectFaceInvert", L"面の選択を反転(&F)", Kind::Item, false},
    {"MenuEdit", "", L"", Kind::Separator, true},
    {"MenuEdit", "MenuSelObjAll", L"カレントオブジェクトを選択(&O)", Kind::Item, false, 'B', true},
    {"MenuEdit", "MenuSelObjVertexInvert", L"カレントオブジェクトの頂点の選択を反転", Kind::Item, false},
    {"MenuEdit", "MenuSelObjFaceInvert", L"カレントオブジェクトの面の選択を反転", Kind::Item, false},
    {"MenuEdit", "MenuUnselObjAll", L"カレントオブジェクトの選択を解除", Kind::Item, false},
    {"MenuEdit", "", L"", Kind::Separator, true},
    {"MenuEdit", "MenuSelMatAll", L"カレント材質の面を選択(&M)", Kind::Item, false},
    {"MenuEdit", "MenuUnselMatAll", L"カレント材質の面の選択を解除", Kind::Item, false},
    {"MenuEdit", "", L"", Kind::Separator, true},
    {"MenuEdit", "MenuLockSelect", L"選択をロック(&L)", Kind::Check, false, VK_SPACE},

    {"", "MenuSelectAttr", L"選択部属性(&A)", Kind::Submenu, true},
    {"MenuSelectAttr", "MenuHide", L"選択した面を隠す(&H)", Kind::Item, false, 'H', true},
    {"MenuSelectAttr", "MenuHideUnsel", L"選択していない面を隠す(&U)", Kind::Item, false, 'H', true, true},
    {"MenuSelectAttr", "MenuShowHided", L"隠した面を表示(&S)", Kind::Item, false, 'G', true},
    {"MenuSelectAttr", "", L"", Kind::Separator, true},
    {"MenuSelectAttr", "MenuFix", L"固定(&F)", Kind::Item, false},
    {"MenuSelectAttr", "MenuUnfix", L"固定を解除(&R)", Kind::Item, false},
    {"MenuSelectAttr", "MenuFixSelect", L"選択を固定(&X)", Kind::Item, false},
    {"MenuSelectAttr", "", L"", Kind::Separator, true},
    {"MenuSelectAttr", "MenuStoreSelect", L"選択を記憶(&M)", Kind::Submenu, true},
    {"MenuStoreSelect", "MenuStoreSelect1", L"記憶 &1", Kind::Item, false, '1', true, true},
    {"MenuStoreSelect", "MenuStoreSelect2", L"記憶 &2", Kind::Item, false, '2', true, true},
    {"MenuStoreSelect", "MenuStoreSelect3", L"記憶 &3", Kind::Item, false, '3', true, true},
    {"MenuStoreSelect", "MenuStoreSelect4", L"記憶 &4", Kind::Item, false, '4', true, true},
    {"MenuSelectAttr", "MenuRestoreSelect", L"選択を呼び出し(&L)", Kind::Submenu, true},
    {"MenuRestoreSelect", "MenuRestoreSelect1", L"呼び出し &1", Kind::Item, false, '1', true},
    {"MenuRestoreSelect", "MenuRestoreSelect2", L"呼び出し &2", Kind::Item, false, '2', true},
    {"MenuRestoreSelect", "MenuRestoreSelect3", L"呼び出し &3", Kind::Item, false, '3', true},
    {"MenuRestoreSelect", "MenuRestoreSelect4", L"呼び出し &4", Kind::Item, false, '4', true},
    {"MenuSelectAttr", "", L"", Kind::Separator, true},
    {"MenuSelectAttr", "MenuRotateCenter", L"選択部を回転の中心に(&C)", Kind::Item, false, 'W', true},
    {"MenuSelectAttr", "MenuFitView", L"選択部に合わせて表示(&V)", Kind::Item, false, 'F', true},

    {"", "MenuSelectProc", L"選択部処理(&S)", Kind::Submenu, true},
    {"MenuSelectProc", "MenuCut", L"切り取り(&T)", Kind::Item, false, 'X', true},
    {"MenuSelectProc", "MenuCopy", L"コピー(&C)", Kind::Item, false, 'C', true},
    {"MenuSelectProc", "MenuPaste", L"貼り付け(&P)", Kind::Item, false, 'V', true},
    {"MenuSelectProc", "MenuDelete", L"削除(&D)", Kind::Item, false, VK_DELETE},
    {"MenuSelectProc", "", L"", Kind::Separator, true},
    {"MenuSelectProc", "MenuInvertFace", L"面を裏返す(&I)", Kind::Item, false},
    {"MenuSelectProc", "MenuDoubleSideFace", L"面を両面にする(&B)", Kind::Item, false},
    {"MenuSelectProc", "MenuFaceMaterial", L"面にカレント材質を設定(&M)", Kind::Item, false},
    {"MenuSelectProc", "MenuPushFace", L"面を押し出す(&E)", Kind::Item, false, 'E', true},
    {"MenuSelectProc", "MenuMirrorFace", L"面の鏡像を作成(&R)", Kind::Item, false},
    {"MenuSelectProc", "MenuFaceToNewObj", L"面を新しいオブジェクトへ(&N)", Kind::Item, false},
    {"MenuSelectProc", "MenuMergeFace3", L"三角形を四角形に結合(&Q)", Kind::Item, false},
    {"MenuSelectProc", "MenuTriangulateSelected", L"四角形を三角形に分割(&T)", Kind::Item, false},
    {"MenuSelectProc", "", L"", Kind::Separator, true},
    {"MenuSelectProc", "MenuSymmetryVertex", L"頂点を対称にする(&S)", Kind::Item, false, 'R', true},
    {"MenuSelectProc", "MenuJoinVertex", L"頂点を結合(&J)", Kind::Item, false, 'J', true},
    {"MenuSelectProc", "MenuAlignVertex", L"頂点の位置を揃える(&A)...", Kind::Item, false},
    {"MenuSelectProc", "MenuFlatten", L"平面化(&F)...", Kind::Item, false},
    {"MenuSelectProc", "MenuRound", L"丸める(&O)...", Kind::Item, false},

    {"", "MenuObject", L"オブジェクト(&O)", Kind::Submenu, true},
    {"MenuObject", "MenuLandscape", L"地形を作成(&L)...", Kind::Item, false},
    {"MenuObject", "MenuFreeze", L"フリーズ(&F)", Kind::Item, false},
    {"MenuObject", "MenuShiftPos", L"位置合わせ(&P)...", Kind::Item, false},
    {"MenuObject", "MenuJoinNear", L"近くの頂点を結合(&J)...", Kind::Item, false},
    {"MenuObject", "MenuReducePolygon", L"ポリゴン数を減らす(&R)...", Kind::Item, false},
    {"MenuObject", "MenuMeshSmooth", L"メッシュを滑らかにする(&S)...", Kind::Item, false},
    {"MenuObject", "MenuAlignFace", L"面の向きを揃える(&A)", Kind::Item, false},
    {"MenuObject", "MenuDeletePiledFace", L"重なった面を削除(&D)", Kind::Item, false},
    {"MenuObject", "MenuUnifyFace", L"面を統合(&U)", Kind::Item, false},
    {"MenuObject", "MenuNoMatFace", L"材質のない面にカレント材質を設定(&M)", Kind::Item, false},

    {"", "MenuView", L"表示(&V)", Kind::Submenu, true},
    {"MenuView", "MenuPreciseView", L"色と光源を正確に表示(&P)", Kind::Check, true},
    {"MenuView", "MenuShowTexture", L"テクスチャを表示(&T)", Kind::Check, false},
    {"MenuView", "MenuFaceCurrent", L"カレントオブジェクトの面のみ表示(&F)", Kind::Check, false},
    {"MenuView", "MenuLineUncurrent", L"他のオブジェクトの頂点と辺(&L)", Kind::Submenu, true},
    {"MenuLineUncurrent", "MenuLineUncurrentNormal", L"通常の表示(&N)", Kind::Radio, true},
    {"MenuLineUncurrent", "MenuLineUncurrentDark", L"暗く表示(&D)", Kind::Radio, true},
    {"MenuLineUncurrent", "MenuLineUncurrentHidden", L"表示しない(&H)", Kind::Radio, true},
    {"MenuView", "MenuShowSelect", L"選択した頂点と辺のみ表示(&S)", Kind::Check, true},
    {"MenuView", "MenuSmooth", L"スムーズシェーディング(&G)", Kind::Check, false},
    {"MenuView", "MenuOverwriteFace", L"頂点と辺を面の上に表示(&O)", Kind::Check, false},
    {"MenuView", "", L"", Kind::Separator, true},
    {"MenuView", "MenuSetView", L"視点の設定(&V)...", Kind::Item, false},
    {"MenuView", "MenuGrid", L"グリッドの設定(&G)...", Kind::Item, false},
    {"MenuView", "MenuDocInfo", L"ドキュメント設定 (&D)", Kind::Item, false},
    {"MenuView", "MenuSetBkImage", L"下絵の設定(&B)...", Kind::Item, false},
    {"MenuView", "", L"", Kind::Separator, true},
    {"MenuView", "MenuRendering", L"レンダリング(&R)...", Kind::Item, true},

    {"", "MenuPanel", L"パネル(&W)", Kind::Submenu, true},
    {"MenuPanel", "MenuObjectPanel", L"オブジェクトパネル(&O)", Kind::Check, false, 'Q', true},
    {"MenuPanel", "MenuMaterialPanel", L"材質パネル(&M)", Kind::Check, false, 'M', true},
    {"MenuPanel", "MenuPaintPanel", L"ペイントパネル(&P)", Kind::Check, false, 'P', true},
    {"MenuPanel", "MenuEditPanel", L"編集パネル(&E)", Kind::Check, false},
    {"MenuPanel", "MenuCommandPanel", L"コマンドパネル(&C)", Kind::Check, true},
    {"MenuPanel", "MenuScriptEditor", L"スクリプトエディタ(&S)", Kind::Item, false},

    {"", "MenuHelp", L"ヘルプ(&H)", Kind::Submenu, true},
    // F1 to F3 are the axis views of the panes, so the index has no key.
    {"MenuHelp", "MenuHelpIndex", L"目次(&C)", Kind::Item, false},
    {"MenuHelp", "MenuHomepage", L"ホームページ (&H)", Kind::Item, true},
    {"MenuHelp", "MenuUpdateCheck", L"アップデートのチェック(&U)", Kind::Item, true},
    {"MenuHelp", "", L"", Kind::Separator, true},
    {"MenuHelp", "MenuDebug", L"デバッグ情報(&D)", Kind::Check, true},
    {"MenuHelp", "", L"", Kind::Separator, true},
    {"MenuHelp", "MenuAbout", L"バージョン情報(&A)...", Kind::Item, true},
};

// The popup menus: the perspective pane's renderer, the other panes'
// renderer, and what the simple display leaves out.
const MenuRow kPopupRows[] = {
    {"PopupPersView", "BtnZRR", L"ソフトウェア", Kind::Radio, true},
    {"PopupPersView", "BtnD3D", L"Direct3D", Kind::Radio, false},
    {"PopupPersView", "BtnOpenGL", L"OpenGL", Kind::Radio, false},
    {"Popup3View", "Menu3GDI", L"線画のみ", Kind::Radio, true},
    {"Popup3View", "Menu3ZRR", L"ソフトウェア", Kind::Radio, true},
    {"Popup3View", "Menu3D3D", L"Direct3D", Kind::Radio, false},
    {"Popup3View", "Menu3GL", L"OpenGL", Kind::Radio, false},
    {"PopupSimple", "MenuSimplePatch", L"曲面", Kind::Check, true},
    {"PopupSimple", "MenuSimpleMirror", L"ミラー", Kind::Check, true},
    {"PopupSimple", "MenuSimpleLathe", L"回転体", Kind::Check, true},
    {"PopupSimple", "MenuSimpleBlob", L"粘土", Kind::Check, true},
};

// Goes through fromWCharArray because wchar_t has 16 bits on some platforms and 32 on others; the
// call takes either.
QString Text(const wchar_t* text)
{
    return QString::fromWCharArray(text);
}

} // namespace

// Makes the items first, then the member pointers and first checks, the popups, and the
// connections last. Those later steps look items up by name and use the result without a test, so
// a row renamed in a table has to be renamed here as well.
void TFormMain::BuildMenus()
{
    MenuMain = new QMenuBar(this);
    MenuMain->setObjectName("MenuMain");
    setMenuBar(MenuMain);

    // Finds a parent by its name while the rows are read. The at() calls throw for a name not yet
    // entered, so a row placed above its parent shows up as soon as the window is built.
    std::map<std::string, QMenu*> menus;
    lineUncurrentGroup = new QActionGroup(this);
    for (const MenuRow& row : kMenuRows) {
        QMenu* parent = *row.parent ? menus.at(row.parent) : nullptr;
        if (row.kind == Kind::Separator) {
            parent->addSeparator();
            continue;
        }
        if (row.kind == Kind::Submenu) {
            // The Qt parent owns the new menu and ties it into the window's object tree, which is
            // what lets FindAction reach the items inside it.
            QMenu* menu = new QMenu(Text(row.caption), parent ? static_cast<QWidget*>(parent) : MenuMain);
            menu->setObjectName(row.name);
            // A submenu is greyed through its menuAction. The object name is set on the QMenu and
            // not on that action, so FindAction does not find a submenu by its name.
            menu->menuAction()->setEnabled(row.enabled);
            if (parent)
                parent->addMenu(menu);
            else
                MenuMain->addMenu(menu);
            menus[row.name] = menu;
            continue;
        }
        QAction* action = parent->addAction(Text(row.caption));
        action->setObjectName(row.name);
        action->setEnabled(row.enabled);
        // A checkable action flips its own check when it is chosen, before its handler runs; the
        // handlers read the new state and need not toggle it.
        action->setCheckable(row.kind != Kind::Item);
        // One group is enough because the only Radio rows in kMenuRows are the three under
        // MenuLineUncurrent. A second set of radio items in that table would need a group of its
        // own, or choosing in one set would clear the other.
        if (row.kind == Kind::Radio)
            lineUncurrentGroup->addAction(action);
        if (row.key)
            SetActionShortCut(*action, MKeyRecord{row.key, row.shift, row.ctrl, 0});
    }
    // Keeps the menus that the window uses later as members, since the map ends with this method.
    MenuFile = menus.at("MenuFile");
    MenuEdit = menus.at("MenuEdit");
    MenuSelectAttr = menus.at("MenuSelectAttr");
    MenuSelectProc = menus.at("MenuSelectProc");
    MenuObject = menus.at("MenuObject");
    MenuView = menus.at("MenuView");
    MenuPanel = menus.at("MenuPanel");
    MenuHelp = menus.at("MenuHelp");
    MenuLoadLatest = menus.at("MenuLoadLatest");
    MenuLineUncurrent = menus.at("MenuLineUncurrent");
    // The checks at the start: normal lines, precise view, textures and the command panel.
    // MenuShowTexture is set although its row is disabled, as a disabled action can still hold a
    // check.
    FindAction("MenuLineUncurrentNormal")->setChecked(true);
    FindAction("MenuPreciseView")->setChecked(true);
    FindAction("MenuShowTexture")->setChecked(true);
    FindAction("MenuCommandPanel")->setChecked(true);

    // The object names must equal the parent names in kPopupRows, and the popups must be direct
    // children of the window, because the loop below finds them in just that way.
    PopupPersView = new QMenu(this);
    PopupPersView->setObjectName("PopupPersView");
    Popup3View = new QMenu(this);
    Popup3View->setObjectName("Popup3View");
    PopupSimple = new QMenu(this);
    PopupSimple->setObjectName("PopupSimple");
    // Separate groups for the two renderer popups, so that a choice for the perspective pane does
    // not clear the one for the other panes.
    persRendererGroup = new QActionGroup(this);
    otherRendererGroup = new QActionGroup(this);
    for (const MenuRow& row : kPopupRows) {
        // Looks only among the window's direct children. A parent name that matches none of the
        // three popups would give null, and the next line uses the result at once.
        QMenu* popup = findChild<QMenu*>(row.parent, Qt::FindDirectChildrenOnly);
        QAction* action = popup->addAction(Text(row.caption));
        action->setObjectName(row.name);
        action->setEnabled(row.enabled);
        action->setCheckable(true);
        // The simple display's items all start checked. No renderer is checked here, so that mark
        // has to come from whoever sets the renderer.
        action->setChecked(popup == PopupSimple);
        // Items of PopupSimple join no group, so each of them can be switched by itself.
        if (popup == PopupPersView)
            persRendererGroup->addAction(action);
        else if (popup == Popup3View)
            otherRendererGroup->addAction(action);
    }

    // Connected to triggered, which Qt emits for a user's choice or a call of trigger but not for
    // setChecked. Code may therefore set a check to match the window's state without running the
    // command.
    connect(FindAction("MenuBasicMode"), &QAction::triggered, this, [this] { MenuBasicModeClick(); });
    connect(FindAction("MenuExit"), &QAction::triggered, this, [this] { MenuExitClick(); });
    connect(FindAction("MenuDebug"), &QAction::triggered, this, [this] { MenuDebugClick(); });
    connect(FindAction("MenuAbout"), &QAction::triggered, this, [this] { MenuAboutClick(); });
    connect(FindAction("MenuHomepage"), &QAction::triggered, this, [this] { MenuHomepageClick(); });
    connect(FindAction("MenuUpdateCheck"), &QAction::triggered, this, [this] { MenuUpdateCheckClick(); });
    connect(FindAction("MenuRendering"), &QAction::triggered, this, [this] { MenuRenderingClick(); });
    connect(FindAction("MenuConfig"), &QAction::triggered, this, [this] { MenuConfigClick(); });
    connect(FindAction("MenuCommandPanel"), &QAction::triggered, this, [this] { MenuCommandPanelClick(); });
    // The renderer choices; Direct3D and OpenGL are enabled by their probes.
    const char* const persItems[] = {"BtnZRR", "BtnD3D", "BtnOpenGL"};
    // The item is captured by value, as the loop variable is gone when the action fires. The
    // number is the place in persItems: 0 for BtnZRR, 1 for BtnD3D, 2 for BtnOpenGL.
    for (int item = 0; item < 3; ++item)
        connect(FindAction(persItems[item]), &QAction::triggered, this, [this, item] { SelectPersRenderer(item); });
    const char* const otherItems[] = {"Menu3GDI", "Menu3ZRR", "Menu3D3D", "Menu3GL"};
    // Numbered apart from the list above: line drawing takes 0 here, so the software renderer is 1
    // in this popup and 0 in the perspective one. The two numbers must not be mixed.
    for (int item = 0; item < 4; ++item)
        connect(FindAction(otherItems[item]), &QAction::triggered, this, [this, item] { SelectOtherRenderer(item); });
    // The view checks take effect when the panes draw; a change redraws them.
    for (const char* name : {"MenuPreciseView", "MenuShowTexture", "MenuFaceCurrent", "MenuShowSelect",
                             "MenuSmooth", "MenuOverwriteFace", "MenuLineUncurrentNormal",
                             "MenuLineUncurrentDark", "MenuLineUncurrentHidden"})
        connect(FindAction(name), &QAction::triggered, this, [this] { RedrawView(0); });
    // The script editor is not part of this program.
    FindAction("MenuScriptEditor")->setVisible(false);

    // Operation items are disabled only while their popup is open.
    connect(MenuSelectAttr, &QMenu::aboutToShow, this, [this] { UpdateSelectAttrMenu(false); });
    // Evaluated at each opening and not when the selection changes, so the items match the
    // document as it is when the popup comes up.
    connect(MenuSelectProc, &QMenu::aboutToShow, this, [this] { UpdateSelectProcMenu(false); });
    // A disabled QAction does not answer its shortcut. Without the reset at closing, an item
    // greyed for one showing would keep its key dead after the selection has changed. Closing
    // either popup resets both lists.
    for (QMenu* menu : {MenuSelectAttr, MenuSelectProc})
        connect(menu, &QMenu::aboutToHide, this, [this] {
            UpdateSelectProcMenu(true);
            UpdateSelectAttrMenu(true);
        });

    // Taken last, when the bar holds its whole tree of menus and items; a row added after this
    // point would not be in the list.
    menuRefs = TMenuItemRef::FromMenuBar(*MenuMain);
}

namespace {

// Wraps the operation table as a function from item name to operation, with null for an item that
// has none. The function refers to the map without copying it, so it must not be kept longer than
// the map lives.
MMenuOperationOf LookUpIn(const std::map<std::string, ProcessMenu*, std::less<>>& operations)
{
    return [&operations](const char* item) -> ProcessMenu* {
        // The map's std::less<> lets find compare against the string_view directly, without
        // building a std::string for each item.
        auto it = operations.find(std::string_view(item));
        return it == operations.end() ? nullptr : it->second;
    };
}

// The two sequences run in parallel: enabled[i] belongs to items[i], so enabled needs at least as
// many entries as there are items, and each item must name an action of this window.
void ApplyEnabling(const TFormMain& form, std::span<const char* const> items, const std::vector<bool>& enabled)
{
    for (size_t i = 0; i < items.size(); ++i)
        form.FindAction(items[i])->setEnabled(enabled[i]);
}

} // namespace

// Called with false as the popup opens, to enable items by the document and their operations, and
// with true as it closes, to give all of them back to their shortcuts.
void TFormMain::UpdateSelectAttrMenu(bool allEnabled)
{
    ApplyEnabling(*this, kSelectAttrOperationItems,
                  SelectionMenuEnabling(kSelectAttrOperationItems, LookUpIn(menuOperations), document.get(), allEnabled));
}

// The same for the other popup's item list; both draw on the one menuOperations table.
void TFormMain::UpdateSelectProcMenu(bool allEnabled)
{
    ApplyEnabling(*this, kSelectProcOperationItems,
                  SelectionMenuEnabling(kSelectProcOperationItems, LookUpIn(menuOperations), document.get(), allEnabled));
}

// Searches the window's whole object tree, so items deep in submenus are found as well as those in
// the popups. It returns the first match or null. The menu code uses the result directly for names
// taken from its tables, while the key dispatcher's host tests it, since its names come from
// outside.
QAction* TFormMain::FindAction(const QString& name) const
{
    return findChild<QAction*>(name);
}
