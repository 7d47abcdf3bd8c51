#pragma once
// Keyboard shortcuts of the main window. MKeyInfo keeps the keys of the tool
// and panel buttons in a binding table by button number, sets the keys of
// menu commands on the menu items themselves, and lists every binding in 21
// key lists for the shortcut editor. Keys are Windows virtual-key codes.
//
// Menu items and plug-in command buttons belong to the GUI, which hands them
// in through MMenuItemRef and MPluginButtonRef and keeps each alive while
// MKeyInfo lists it (RemoveMenuItem, RemovePluginButton take it out).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/mvector.h"

struct MShortcutLine;

// One key with its modifiers; code 0 is no key.
struct MKeyRecord {
    uint16_t code = 0;
    uint8_t shift = 0;
    uint8_t ctrl = 0;
    uint8_t alt = 0;
    bool operator==(const MKeyRecord&) const = default;
};

// What names a plug-in menu entry or command button.
struct MPluginIds {
    uint32_t productId = 0;
    uint32_t pluginId = 0;
    int index = 0;
    bool operator==(const MPluginIds&) const = default;
};

// An item of the main menu (the root is the menu itself).
class MMenuItemRef {
public:
    virtual ~MMenuItemRef() = default;
    // The component name; empty for an unnamed item.
    virtual std::wstring GetName() const = 0;
    virtual std::wstring GetCaption() const = 0;
    virtual bool HasClickHandler() const = 0;
    virtual int GetSubItemCount() const = 0;
    virtual MMenuItemRef* GetSubItem(int index) const = 0;
    virtual MKeyRecord GetShortCut() const = 0;
    // Code 0 removes the item's shortcut.
    virtual void SetShortCut(const MKeyRecord& key) = 0;
    // The identifiers of a plug-in menu entry; false for every other item.
    virtual bool GetPluginIds(MPluginIds& ids) const = 0;
};

// A command button of a plug-in.
class MPluginButtonRef {
public:
    virtual ~MPluginButtonRef() = default;
    virtual std::wstring GetText() const = 0;
    virtual MPluginIds GetPluginIds() const = 0;
};

// One binding as the shortcut editor lists it.
class MKeyBaseItem {
public:
    static constexpr int kButtonCount = 118;
    using Bindings = std::array<MKeyRecord, kButtonCount>;

    virtual ~MKeyBaseItem() = default;

    std::wstring caption;
    // The button's name for tool buttons (its language key and its name in
    // the shortcut file); empty for menu entries and plug-in buttons.
    std::string name;
    MKeyRecord key;

    // key from where the binding lives, and back.
    virtual void ReadKey(const Bindings& bindings) = 0;
    virtual void ApplyKey(Bindings& bindings) const = 0;
    // The shortcut-file line of the binding; false when it has no target
    // that a file could name.
    virtual bool GetShortcutLine(MShortcutLine& line) const = 0;
};

class MKeyMenuItem : public MKeyBaseItem {
public:
    explicit MKeyMenuItem(MMenuItemRef* item) : item(item) {}
    void ReadKey(const Bindings& bindings) override;
    void ApplyKey(Bindings& bindings) const override;
    bool GetShortcutLine(MShortcutLine& line) const override;

    MMenuItemRef* const item;
};

class MKeyButtonItem : public MKeyBaseItem {
public:
    explicit MKeyButtonItem(int button) : button(button) {}
    void ReadKey(const Bindings& bindings) override;
    void ApplyKey(Bindings& bindings) const override;
    bool GetShortcutLine(MShortcutLine& line) const override;

    const int button;
};

// Keeps its key itself.
class MKeyPluginButtonItem : public MKeyBaseItem {
public:
    explicit MKeyPluginButtonItem(MPluginButtonRef* button) : button(button) {}
    void ReadKey(const Bindings&) override {}
    void ApplyKey(Bindings&) const override {}
    bool GetShortcutLine(MShortcutLine& line) const override;

    MPluginButtonRef* const button;
};

// One category of the shortcut editor.
class MKeyItemList {
public:
    // Takes the item out, the later ones moving down; the caller owns it.
    // Null for an index out of range.
    MKeyBaseItem* RemoveAt(int index);

    MPtVector<MKeyBaseItem> items;
    // One level, or two levels joined by "|".
    std::wstring caption;
    // Set for the lists 11 to 14, which hold the modes of one tool.
    bool commandModes = false;
};

class MKeyInfo {
public:
    static constexpr int kListCount = 21;
    static constexpr int kButtonCount = MKeyBaseItem::kButtonCount;

    // The default keys, and one item per button of the button table.
    MKeyInfo();
    MKeyInfo(const MKeyInfo&) = delete;
    MKeyInfo& operator=(const MKeyInfo&) = delete;

    // The list captions from the language table.
    void LoadListCaptions();
    // Keeps the menu and fills the lists 0 to 7 from its top-level items
    // MenuFile, MenuEdit, MenuSelectAttr, MenuSelectProc, MenuObject,
    // MenuView, MenuPanel and MenuHelp.
    void BuildMenuLists(MMenuItemRef* mainMenu);
    // Appends every item below parent that has a click handler, depth first.
    void AddMenuItems(int list, MMenuItemRef* parent);
    bool RemoveMenuItem(MMenuItemRef* item);
    // Appends an unbound item for the button to list 8 unless it has one.
    void AddPluginButton(MPluginButtonRef* button);
    bool RemovePluginButton(MPluginButtonRef* button);
    // The plug-in button bound to key; null when none (or key is no key).
    MPluginButtonRef* FindPluginButton(const MKeyRecord& key) const;

    // Null for an index out of 0 to 20.
    MKeyItemList* GetKeyList(int index);
    const MKeyItemList* GetKeyList(int index) const;
    // The key of a button number in the binding table (no key out of range).
    const MKeyRecord& GetButtonKey(int buttonNumber) const;
    // The default caption of a button number; "" when no button has it.
    static const wchar_t* GetButtonCaption(int buttonNumber);
    // The button number of a binding name (ComSelect, EditSnapX, ...); -1
    // for a name no button has.
    static int GetButtonNumber(const char* name);

    // Another item with the same key as item (list, index): first the later
    // items of its list, then the later lists, then the earlier lists, then
    // the earlier items of its list. False for an unbound item.
    bool FindSameKey(int* outList, int* outIndex, int list, int index) const;

    // Every item's key from where it lives, and back.
    void ReadItemKeys();
    void ApplyItemKeys();

    // False, nothing changed, when the file cannot be opened or read.
    // Otherwise the bindings of the file replace those of the buttons and
    // of the named menu items; lines naming nothing known are ignored.
    bool LoadShortcutFile(const wchar_t* path);
    // Writes one line per bound item; the old file stays when this fails.
    bool SaveShortcutFile(const wchar_t* path) const;
    // The two halves of the file operations, on parsed lines.
    void ApplyShortcutLines(const std::vector<MShortcutLine>& lines);
    void GetShortcutLines(std::vector<MShortcutLine>& lines) const;

private:
    MKeyPluginButtonItem* FindPluginButtonItem(const MPluginIds& ids) const;

    MMenuItemRef* menu = nullptr;
    MKeyBaseItem::Bindings bindings{};
    MKeyItemList lists[kListCount];
};
