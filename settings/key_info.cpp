/*
 * Keeps the shortcut keys of menu commands, tool buttons and plug-in buttons, sorted into lists of
 * items that each carry a key. For menu commands and built-in buttons that key is a copy: the one
 * in force sits in the menu item or in bindings, and ReadItemKeys and ApplyItemKeys carry it over
 * and back. The constructor fills the button lists; BuildMenuLists and AddPluginButton add the
 * rest, and must run before a shortcut file is loaded if its lines are to reach those entries.
 * Loading sets the keys in force and refreshes the items, while saving works from the items.
 */
#include "settings/key_info.h"

#include <iterator>
#include <utility>

#include "foundation/text_encoding.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "settings/language.h"
#include "settings/menu_tree.h"
#include "settings/shortcut_file.h"

namespace {

struct KeyListRow {
    const char* key;
    const wchar_t* caption;
};

// The row number is the list number used throughout: kButtons names its lists by it,
// kMenuListNames fills 0 to 7 and kCommandList is 8. A row put in between shifts the lists behind
// it, so those tables and the 11 to 14 in the constructor must change with it.
const KeyListRow kKeyLists[MKeyInfo::kListCount] = {
    {LangKey("KeyListMenuFile"), L"メニュー|ファイル"},
    {LangKey("KeyListMenuEdit"), L"メニュー|編集"},
    {LangKey("KeyListMenuAttr"), L"メニュー|選択部属性"},
    {LangKey("KeyListMenuSelect"), L"メニュー|選択部処理"},
    {LangKey("KeyListMenuObject"), L"メニュー|オブジェクト"},
    {LangKey("KeyListMenuView"), L"メニュー|表示"},
    {LangKey("KeyListMenuPanel"), L"メニュー|パネル"},
    {LangKey("KeyListMenuHelp"), L"メニュー|ヘルプ"},
    {LangKey("KeyListPanelCommand"), L"コマンドパネル|コマンド"},
    {LangKey("KeyListPanelOption"), L"コマンドパネル|編集オプション"},
    {LangKey("KeyListPanelView"), L"コマンドパネル|表示"},
    {LangKey("KeyListCommandSelect"), L"[選択]コマンド"},
    {LangKey("KeyListCommandKnife"), L"[ナイフ]コマンド"},
    {LangKey("KeyListCommandWire"), L"[ワイヤー]コマンド"},
    {LangKey("KeyListCommandView"), L"[視点]コマンド"},
    {LangKey("KeyListViewPers"), L"３Ｄ画面|透視図"},
    {LangKey("KeyListViewTop"), L"３Ｄ画面|上面図"},
    {LangKey("KeyListViewFront"), L"３Ｄ画面|前面図"},
    {LangKey("KeyListViewLeft"), L"３Ｄ画面|側面図"},
    {LangKey("KeyListObjectPanel"), L"オブジェクトパネル"},
    {LangKey("KeyListMaterialPanel"), L"材質パネル"},
};

// The top-level menu items whose commands fill the lists 0 to 7.
const wchar_t* const kMenuListNames[] = {
    L"MenuFile", L"MenuEdit", L"MenuSelectAttr", L"MenuSelectProc",
    L"MenuObject", L"MenuView", L"MenuPanel", L"MenuHelp",
};

constexpr int kCommandList = 8;

struct ButtonRow {
    int list;
    // Index into bindings, independent of the row's place in the table. Rows stand in the order in
    // which the constructor adds them to their list, so 38 comes before 37 and 90 before 66; 48
    // has no row.
    int number;
    // Matched without regard to case against the names in shortcut files, so after a change here a
    // key saved under the old name no longer reaches the button.
    const char* name;
    const wchar_t* caption;
};

// In list order; the names are the buttons' language keys and their names
// in the shortcut file.
const ButtonRow kButtons[] = {
    {8, 0, LangKey("ComSelect"), L"選択"},
    {8, 1, LangKey("ComRect"), L"矩形選択"},
    {8, 2, LangKey("ComRope"), L"投げ縄選択"},
    {8, 3, LangKey("ComMove"), L"移動"},
    {8, 4, LangKey("ComScale"), L"拡大縮小"},
    {8, 5, LangKey("ComRotate"), L"回転"},
    {8, 6, LangKey("ComMapping"), L"マッピング"},
    {8, 7, LangKey("ComCreate"), L"面生成"},
    {8, 8, LangKey("ComDelete"), L"面削除"},
    {8, 9, LangKey("ComInvert"), L"面反転"},
    {8, 10, LangKey("ComExtrude"), L"押し出し"},
    {8, 11, LangKey("ComMaterial"), L"材質設定"},
    {8, 12, LangKey("ComPullFace"), L"面引き出し"},
    {8, 13, LangKey("ComMagnet"), L"マグネット"},
    {8, 14, LangKey("ComWire"), L"ワイヤー"},
    {8, 15, LangKey("ComSculpt"), L"スカルプト"},
    {8, 16, LangKey("ComPaint"), L"ペイント"},
    {8, 17, LangKey("ComBlob"), L"メタボール"},
    {8, 18, LangKey("ComPrimitive"), L"基本図形"},
    {8, 19, LangKey("ComView"), L"視点"},
    {8, 20, LangKey("ComKnife"), L"ナイフ"},
    {8, 21, LangKey("ComBackImage"), L"下絵"},
    {8, 22, LangKey("ComTwist"), L"ねじり"},
    {8, 23, LangKey("ComBevel"), L"面取り"},
    {11, 24, LangKey("ComSelect_Normal"), L"通常選択"},
    {11, 25, LangKey("ComSelect_Joined"), L"接続選択"},
    {11, 26, LangKey("ComSelect_Belt"), L"ベルト選択"},
    {11, 27, LangKey("ComSelect_EdgeLoop"), L"エッジループ選択"},
    {11, 28, LangKey("ComSelect_Grow"), L"選択範囲の拡張"},
    {11, 29, LangKey("ComSelect_Route"), L"経路選択"},
    {11, 30, LangKey("ComSelect_Current"), L"カレントのみ"},
    {11, 31, LangKey("ComSelect_Brush"), L"ブラシ選択"},
    {13, 32, LangKey("ComWire_Create3"), L"三角形の生成"},
    {13, 33, LangKey("ComWire_To3"), L"三角形に分割"},
    {13, 34, LangKey("ComWire_DivideLine"), L"辺の分割"},
    {13, 35, LangKey("ComWire_Swap3"), L"対角線の入れ替え"},
    {13, 36, LangKey("ComWire_To4"), L"四角形に結合"},
    {12, 38, LangKey("ComKnife_Knife"), L"ナイフ"},
    {12, 37, LangKey("ComKnife_DivideBelt"), L"ベルト分割"},
    {12, 39, LangKey("ComKnife_JoinBelt"), L"ベルト結合"},
    {14, 40, LangKey("ComViewZoom"), L"ズーム"},
    {14, 41, LangKey("ComViewMove"), L"平行移動"},
    {14, 42, LangKey("ComViewRotate"), L"回転"},
    {14, 43, LangKey("ComViewPers"), L"遠近"},
    {14, 44, LangKey("ComViewDolly"), L"ドリー"},
    {9, 45, LangKey("EditSnapX"), L"X"},
    {9, 46, LangKey("EditSnapY"), L"Y"},
    {9, 47, LangKey("EditSnapZ"), L"Z"},
    {9, 49, LangKey("EditSnapW"), L"ワールド"},
    {9, 50, LangKey("EditSnapS"), L"スクリーン"},
    {9, 51, LangKey("EditPoint"), L"頂点"},
    {9, 52, LangKey("EditLine"), L"辺"},
    {9, 53, LangKey("EditFace"), L"面"},
    {9, 54, LangKey("EditRect"), L"矩形"},
    {9, 55, LangKey("EditRope"), L"投げ縄"},
    {9, 56, LangKey("EditCurObj"), L"カレント"},
    {9, 57, LangKey("EditGrid"), L"グリッド"},
    {9, 58, LangKey("EditSymmetry"), L"対称"},
    {10, 59, LangKey("ViewPersRender"), L"透視図の描画"},
    {10, 60, LangKey("ViewMeshYZ"), L"YZメッシュ"},
    {10, 61, LangKey("ViewMeshZX"), L"ZXメッシュ"},
    {10, 62, LangKey("ViewMeshXY"), L"XYメッシュ"},
    {10, 63, LangKey("ViewAxis"), L"座標軸"},
    {10, 64, LangKey("ViewMesh3"), L"三面図のメッシュ"},
    {10, 65, LangKey("View3View"), L"三面図"},
    {15, 90, LangKey("ViewPersLabel"), L"ラベル"},
    {15, 66, LangKey("ViewPersPoint"), L"頂点"},
    {15, 67, LangKey("ViewPersLine"), L"辺"},
    {15, 68, LangKey("ViewPersFace"), L"面"},
    {15, 69, LangKey("ViewPersSimple"), L"簡易表示"},
    {15, 70, LangKey("ViewPersFront"), L"表面のみ"},
    {15, 71, LangKey("ViewPersBkImg"), L"下絵"},
    {16, 92, LangKey("ViewTopLabel"), L"ラベル"},
    {16, 72, LangKey("ViewTopPoint"), L"頂点"},
    {16, 73, LangKey("ViewTopLine"), L"辺"},
    {16, 74, LangKey("ViewTopFace"), L"面"},
    {16, 75, LangKey("ViewTopSimple"), L"簡易表示"},
    {16, 76, LangKey("ViewTopFront"), L"表面のみ"},
    {16, 77, LangKey("ViewTopBkImg"), L"下絵"},
    {17, 91, LangKey("ViewFrontLabel"), L"ラベル"},
    {17, 78, LangKey("ViewFrontPoint"), L"頂点"},
    {17, 79, LangKey("ViewFrontLine"), L"辺"},
    {17, 80, LangKey("ViewFrontFace"), L"面"},
    {17, 81, LangKey("ViewFrontSimple"), L"簡易表示"},
    {17, 82, LangKey("ViewFrontFront"), L"表面のみ"},
    {17, 83, LangKey("ViewFrontBkImg"), L"下絵"},
    {18, 93, LangKey("ViewLeftLabel"), L"ラベル"},
    {18, 84, LangKey("ViewLeftPoint"), L"頂点"},
    {18, 85, LangKey("ViewLeftLine"), L"辺"},
    {18, 86, LangKey("ViewLeftFace"), L"面"},
    {18, 87, LangKey("ViewLeftSimple"), L"簡易表示"},
    {18, 88, LangKey("ViewLeftFront"), L"表面のみ"},
    {18, 89, LangKey("ViewLeftBkImg"), L"下絵"},
    {19, 94, LangKey("ObjPanelCreate"), L"新規作成"},
    {19, 95, LangKey("ObjPanelClone"), L"複製"},
    {19, 96, LangKey("ObjPanelDelete"), L"削除"},
    {19, 97, LangKey("ObjPanelProperty"), L"詳細設定"},
    {19, 98, LangKey("ObjPanelOtherHide"), L"他を非表示"},
    {19, 99, LangKey("ObjPanelAllShow"), L"全て表示"},
    {19, 100, LangKey("ObjPanelOtherLock"), L"他をロック"},
    {19, 101, LangKey("ObjPanelUnlock"), L"全てロック解除"},
    {19, 102, LangKey("ObjPanelMergeAll"), L"全て結合"},
    {19, 103, LangKey("ObjPanelMergeAllVisible"), L"表示中を全て結合"},
    {19, 104, LangKey("ObjPanelSelectCurrent"), L"カレントを選択"},
    {19, 105, LangKey("ObjPanelUnselectCurrent"), L"カレントを選択解除"},
    {19, 106, LangKey("ObjPanelShowColor"), L"色の表示"},
    {20, 107, LangKey("MatPanelCreate"), L"新規作成"},
    {20, 108, LangKey("MatPanelClone"), L"複製"},
    {20, 109, LangKey("MatPanelDelete"), L"削除"},
    {20, 110, LangKey("MatPanelProperty"), L"詳細設定"},
    {20, 111, LangKey("MatPanelDeleteUnused"), L"未使用の材質を削除"},
    {20, 112, LangKey("MatPanelDeleteAll"), L"全て削除"},
    {20, 113, LangKey("MatPanelLoad"), L"読み込み"},
    {20, 114, LangKey("MatPanelSave"), L"保存"},
    {20, 115, LangKey("MatPanelSetDefault"), L"既定の材質に設定"},
    {20, 116, LangKey("MatPanelSelectCurrent"), L"カレントの面を選択"},
    {20, 117, LangKey("MatPanelUnselectCurrent"), L"カレントの面を選択解除"},
};

struct DefaultKey {
    int number;
    char letter;
};

const DefaultKey kDefaultKeys[] = {
    {0, 'S'},  {1, 'R'},  {2, 'G'},  {3, 'V'},  {4, 'Q'},  {5, 'C'},  {7, 'F'},
    {8, 'D'},  {9, 'I'},  {10, 'E'}, {11, 'M'}, {12, 'H'}, {13, 'B'}, {14, 'W'},
    {18, 'P'}, {20, 'K'}, {40, 'Z'}, {41, 'X'}, {42, 'A'},
};

const ButtonRow* FindButtonByName(const char* name)
{
    for (const ButtonRow& row : kButtons)
        if (EqualNoCaseA(row.name, name))
            return &row;
    return nullptr;
}

// A caption ends in an accelerator group such as "(&F)" in the Japanese
// menus; the editor lists the command without it.
std::wstring WithoutAccelerator(std::wstring caption)
{
    const size_t n = caption.size();
    // The caption must be longer than the group, so one that is nothing but (&F) is not emptied.
    // ファイル(&F) has eight characters; the last four go and ファイル remains. A group followed by more
    // text, such as three dots, stays.
    if (n > 4 && caption[n - 4] == L'(' && caption[n - 3] == L'&' && caption[n - 1] == L')')
        caption.resize(n - 4);
    return caption;
}

// The menu tree of the shortcut file: every named item loses its key before
// the file's keys are set.
class MKeyMenuTree : public MMenuTree {
public:
    using MMenuTree::MMenuTree;
    void ClearShortcuts() const
    {
        std::vector<MMenuItemRef*> named;
        CollectItems(named);
        for (MMenuItemRef* item : named)
            item->SetShortCut(MKeyRecord{});
    }
};

// The plug-in entries below the menu's root, in the order of the menu tree's walk.
class MPluginMenuList {
public:
    // The item pointers are borrowed from the menu, so the list is good only while the menu keeps
    // its items; ApplyShortcutLines makes a new one for each load.
    explicit MPluginMenuList(MMenuItemRef* root)
    {
        if (root)
            AddChildren(root);
    }
    MMenuItemRef* Find(const MPluginIds& ids) const
    {
        for (const auto& [itemIds, item] : items)
            if (itemIds == ids)
                return item;
        return nullptr;
    }

private:
    void AddChildren(MMenuItemRef* parent)
    {
        // Last child first, each item before its own children. Find returns the first match, so of
        // two childless siblings with equal ids the later one in the menu gets the key.
        for (int i = parent->GetSubItemCount() - 1; i >= 0; --i) {
            MMenuItemRef* item = parent->GetSubItem(i);
            if (!item)
                continue;
            MPluginIds ids;
            if (item->GetPluginIds(ids))
                items.emplace_back(ids, item);
            AddChildren(item);
        }
    }

    std::vector<std::pair<MPluginIds, MMenuItemRef*>> items;
};

}  // namespace

void MKeyMenuItem::ReadKey(const Bindings&)
{
    key = item->GetShortCut();
}

void MKeyMenuItem::ApplyKey(Bindings&) const
{
    // A record with code 0 means no key. It is replaced by an empty record so that nothing else
    // left in it reaches the menu.
    item->SetShortCut(key.code ? key : MKeyRecord{});
}

bool MKeyMenuItem::GetShortcutLine(MShortcutLine& line) const
{
    // Reset first because GetShortcutLines passes the same line for item after item; a plug-in
    // flag left over would turn the next named item into a plug-in line.
    line = MShortcutLine{};
    line.key = key;
    if (item->GetPluginIds(line.ids)) {
        line.plugin = true;
        return true;
    }
    // An unnamed item could not be found again when the file is read.
    bool lossy = false;
    // The file holds names in the ANSI code page. A name that loses characters on the way would
    // not match when read back, so such an item gets no line.
    line.name = WideToMultiByte(CodePage::Ansi, item->GetName(), lossy);
    return !line.name.empty() && !lossy;
}

void MKeyButtonItem::ReadKey(const Bindings& bindings)
{
    key = bindings[size_t(button)];
}

void MKeyButtonItem::ApplyKey(Bindings& bindings) const
{
    bindings[size_t(button)] = key;
}

bool MKeyButtonItem::GetShortcutLine(MShortcutLine& line) const
{
    line = MShortcutLine{};
    line.key = key;
    line.name = name;
    return true;
}

bool MKeyPluginButtonItem::GetShortcutLine(MShortcutLine& line) const
{
    line = MShortcutLine{};
    line.key = key;
    line.plugin = true;
    line.ids = button->GetPluginIds();
    return true;
}

MKeyBaseItem* MKeyItemList::RemoveAt(int index)
{
    if (index < 0 || index >= items.GetCount())
        return nullptr;
    // Read before the entry goes. The caller then owns the item and has to delete it, as
    // RemoveMenuItem does; an index out of range gives null.
    MKeyBaseItem* item = items[index];
    items.RemoveAt(index);
    return item;
}

MKeyInfo::MKeyInfo()
{
    // The default keys have to be in bindings before the items are made, since each item copies
    // its key from there. Button 0, ComSelect, starts with 'S', which is code 83; a button without
    // a row in kDefaultKeys starts with no key.
    for (const DefaultKey& k : kDefaultKeys)
        bindings[size_t(k.number)].code = uint16_t(k.letter);
    for (int list = 11; list <= 14; ++list)
        lists[list].commandModes = true;
    for (const ButtonRow& row : kButtons) {
        auto* item = new MKeyButtonItem(row.number);
        item->caption = row.caption;
        item->name = row.name;
        item->key = bindings[size_t(row.number)];
        if (!lists[row.list].items.Add(item))
            delete item;
    }
}

void MKeyInfo::LoadListCaptions()
{
    for (int i = 0; i < kListCount; ++i)
        lists[i].caption = GetLangText(kKeyLists[i].key, kKeyLists[i].caption);
}

void MKeyInfo::BuildMenuLists(MMenuItemRef* mainMenu)
{
    // Kept for ApplyShortcutLines, which looks up menu items through it; the menu must therefore
    // stay alive as long as keys are loaded.
    menu = mainMenu;
    if (!menu)
        return;
    // Appends without emptying the lists, so a second call with the same menu would list its
    // commands twice. Top-level items whose name is not in kMenuListNames are passed over.
    for (int i = 0; i < menu->GetSubItemCount(); ++i) {
        MMenuItemRef* item = menu->GetSubItem(i);
        if (!item)
            continue;
        const std::wstring name = item->GetName();
        for (int list = 0; list < int(std::size(kMenuListNames)); ++list)
            if (name == kMenuListNames[list])
                AddMenuItems(list, item);
    }
}

void MKeyInfo::AddMenuItems(int list, MMenuItemRef* parent)
{
    if (list < 0 || list >= kListCount || !parent)
        return;
    for (int i = 0; i < parent->GetSubItemCount(); ++i) {
        MMenuItemRef* item = parent->GetSubItem(i);
        if (!item)
            continue;
        // Only an item that does something when clicked gets an entry. The tree is flattened: a
        // submenu title without a handler adds nothing itself, and its commands follow in the same
        // list through the recursion below.
        if (item->HasClickHandler()) {
            auto* entry = new MKeyMenuItem(item);
            entry->caption = WithoutAccelerator(item->GetCaption());
            entry->key = item->GetShortCut();
            if (!lists[list].items.Add(entry))
                delete entry;
        }
        if (item->GetSubItemCount() > 0)
            AddMenuItems(list, item);
    }
}

// The entry points at the menu item, so this has to be called before the item is destroyed;
// ReadItemKeys would otherwise use a dead pointer. Entries for the item's children are not removed
// with it. Only lists 0 to 7 are searched, as BuildMenuLists fills no others.
bool MKeyInfo::RemoveMenuItem(MMenuItemRef* item)
{
    if (!item)
        return false;
    for (int list = 0; list < int(std::size(kMenuListNames)); ++list) {
        MPtVector<MKeyBaseItem>& items = lists[list].items;
        for (int i = 0; i < items.GetCount(); ++i) {
            auto* entry = dynamic_cast<MKeyMenuItem*>(items[i]);
            if (entry && entry->item == item) {
                delete lists[list].RemoveAt(i);
                return true;
            }
        }
    }
    return false;
}

void MKeyInfo::AddPluginButton(MPluginButtonRef* button)
{
    if (!button)
        return;
    // The same button is listed once; a repeated call changes nothing. A new entry goes to the end
    // of the command list, and ApplyShortcutLines finds it only if it was added before the file is
    // applied.
    for (MKeyBaseItem* item : lists[kCommandList].items) {
        auto* entry = dynamic_cast<MKeyPluginButtonItem*>(item);
        if (entry && entry->button == button)
            return;
    }
    auto* entry = new MKeyPluginButtonItem(button);
    entry->caption = button->GetText();
    if (!lists[kCommandList].items.Add(entry))
        delete entry;
}

bool MKeyInfo::RemovePluginButton(MPluginButtonRef* button)
{
    MPtVector<MKeyBaseItem>& items = lists[kCommandList].items;
    for (int i = 0; i < items.GetCount(); ++i) {
        auto* entry = dynamic_cast<MKeyPluginButtonItem*>(items[i]);
        if (button && entry && entry->button == button) {
            delete lists[kCommandList].RemoveAt(i);
            return true;
        }
    }
    return false;
}

MPluginButtonRef* MKeyInfo::FindPluginButton(const MKeyRecord& key) const
{
    // Code 0 means no key. Without this test a lookup with an empty record could return a plug-in
    // button that has no key.
    if (key.code == 0)
        return nullptr;
    for (MKeyBaseItem* item : lists[kCommandList].items) {
        auto* entry = dynamic_cast<MKeyPluginButtonItem*>(item);
        if (entry && entry->key == key)
            return entry->button;
    }
    return nullptr;
}

MKeyPluginButtonItem* MKeyInfo::FindPluginButtonItem(const MPluginIds& ids) const
{
    for (MKeyBaseItem* item : lists[kCommandList].items) {
        auto* entry = dynamic_cast<MKeyPluginButtonItem*>(item);
        if (entry && entry->button->GetPluginIds() == ids)
            return entry;
    }
    return nullptr;
}

MKeyItemList* MKeyInfo::GetKeyList(int index)
{
    return (index >= 0 && index < kListCount) ? &lists[index] : nullptr;
}

const MKeyItemList* MKeyInfo::GetKeyList(int index) const
{
    return (index >= 0 && index < kListCount) ? &lists[index] : nullptr;
}

const MKeyRecord& MKeyInfo::GetButtonKey(int buttonNumber) const
{
    // Static, so the reference stays valid after the return. The -1 that GetButtonNumber gives for
    // an unknown name ends here and reads as no key. A reference into bindings, by contrast, shows
    // later changes.
    static const MKeyRecord none;
    return (buttonNumber >= 0 && buttonNumber < kButtonCount) ? bindings[size_t(buttonNumber)] : none;
}

int MKeyInfo::GetButtonNumber(const char* name)
{
    const ButtonRow* row = FindButtonByName(name);
    return row ? row->number : -1;
}

const wchar_t* MKeyInfo::GetButtonCaption(int buttonNumber)
{
    for (const ButtonRow& row : kButtons)
        if (row.number == buttonNumber)
            return row.caption;
    return L"";
}

// Searches the rest of the starting list, then the other lists with wrap-around, then the front of
// the starting list, so going on from each hit visits all items with that key in turn. With equal
// keys at 8/2, 8/5 and 11/0 (list/item), a call for 8/2 gives 8/5, that gives 11/0, and that gives
// 8/2 again. An item is never its own hit, and outList and outIndex, which may be null, are
// written only on a hit.
bool MKeyInfo::FindSameKey(int* outList, int* outIndex, int list, int index) const
{
    if (list < 0 || list >= kListCount || index < 0 || index >= lists[list].items.GetCount())
        return false;
    const MKeyRecord key = lists[list].items[index]->key;
    if (key.code == 0)
        return false;
    const auto found = [&](int l, int i) {
        if (!(lists[l].items[i]->key == key))
            return false;
        if (outList)
            *outList = l;
        if (outIndex)
            *outIndex = i;
        return true;
    };
    for (int i = index + 1; i < lists[list].items.GetCount(); ++i)
        if (found(list, i))
            return true;
    for (int step = 1; step < kListCount; ++step) {
        const int l = (list + step) % kListCount;
        for (int i = 0; i < lists[l].items.GetCount(); ++i)
            if (found(l, i))
                return true;
    }
    for (int i = 0; i < index; ++i)
        if (found(list, i))
            return true;
    return false;
}

void MKeyInfo::ReadItemKeys()
{
    for (MKeyItemList& list : lists)
        for (MKeyBaseItem* item : list.items)
            item->ReadKey(bindings);
}

void MKeyInfo::ApplyItemKeys()
{
    for (MKeyItemList& list : lists)
        for (MKeyBaseItem* item : list.items)
            item->ApplyKey(bindings);
}

bool MKeyInfo::LoadShortcutFile(const wchar_t* path)
{
    if (!path)
        return false;
    FILE* file = OpenFileW(path, "rb");
    if (!file)
        return false;
    std::vector<MShortcutLine> lines;
    // All lines are read before any key is touched, so a file that fails halfway leaves the
    // present keys as they were.
    const bool ok = ReadShortcutLines(file, lines);
    std::fclose(file);
    if (!ok)
        return false;
    ApplyShortcutLines(lines);
    return true;
}

void MKeyInfo::ApplyShortcutLines(const std::vector<MShortcutLine>& lines)
{
    // Starts from nothing: a built-in button without a line in the file ends with no key, not with
    // its default letter.
    bindings.fill(MKeyRecord{});
    const MKeyMenuTree tree(menu);
    tree.ClearShortcuts();
    const MPluginMenuList plugins(menu);
    for (const MShortcutLine& line : lines) {
        if (line.plugin) {
            // Menu entries come before buttons: a plug-in with an entry in the menu gets the key
            // there, and its button gets none from this line. Ids found in neither place are
            // passed over.
            if (MMenuItemRef* item = plugins.Find(line.ids))
                item->SetShortCut(line.key);
            else if (MKeyPluginButtonItem* entry = FindPluginButtonItem(line.ids))
                entry->key = line.key;
        } else if (const ButtonRow* row = FindButtonByName(line.name.c_str())) {
            // Button names are tried before menu names, so a name used by both goes to the button.
            // A ComSelect line sets bindings[0], and the call at the end carries it to the item.
            // If a name comes twice, the later line wins.
            bindings[size_t(row->number)] = line.key;
        } else if (MMenuItemRef* item = tree.FindByName(AnsiToWide(line.name.c_str()))) {
            item->SetShortCut(line.key);
        }
    }
    // For menu commands and built-in buttons the loop changed only the keys in force; without this
    // call their items would keep the earlier keys, and the next save would write those.
    ReadItemKeys();
}

void MKeyInfo::GetShortcutLines(std::vector<MShortcutLine>& lines) const
{
    lines.clear();
    MShortcutLine line;
    // An item without a key gets no line, which is enough because loading clears the bindings and
    // the named menu items first.
    for (const MKeyItemList& list : lists)
        for (const MKeyBaseItem* item : list.items)
            if (item->key.code != 0 && item->GetShortcutLine(line))
                lines.push_back(line);
}

bool MKeyInfo::SaveShortcutFile(const wchar_t* path) const
{
    if (!path)
        return false;
    std::vector<MShortcutLine> lines;
    // Takes the items' keys, not those in force, so changes made in the items are saved even
    // before ApplyItemKeys.
    GetShortcutLines(lines);
    std::string text;
    for (const MShortcutLine& line : lines)
        text += FormatShortcutLine(line);
    return WriteFileReplacing(path, text);
}
