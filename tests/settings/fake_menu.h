/*
 * Implements the menu item and plug-in button interfaces over public fields, so a test can set
 * names, shortcuts and plug-in ids directly and read back the shortcuts assigned through the
 * interface. A menu tree grows from a root item through Add, and each item owns its children.
 */
#pragma once
// A menu and plug-in buttons standing in for the main window's, for the key
// binding tests.
#include <memory>
#include <string>
#include <vector>

#include "settings/key_info.h"

class FakeMenuItem : public MMenuItemRef {
public:
    FakeMenuItem(std::wstring name, std::wstring caption, bool click)
        : name(std::move(name)), caption(std::move(caption)), click(click) {}

    // The returned pointer stays owned by this item. It remains valid as more children are added,
    // because a growing vector moves only the unique_ptrs.
    FakeMenuItem* Add(std::wstring itemName, std::wstring itemCaption = L"", bool itemClick = true)
    {
        children.push_back(std::make_unique<FakeMenuItem>(std::move(itemName), std::move(itemCaption), itemClick));
        return children.back().get();
    }

    std::wstring GetName() const override { return name; }
    std::wstring GetCaption() const override { return caption; }
    bool HasClickHandler() const override { return click; }
    int GetSubItemCount() const override { return int(children.size()); }
    MMenuItemRef* GetSubItem(int index) const override { return children[size_t(index)].get(); }
    MKeyRecord GetShortCut() const override { return shortCut; }
    void SetShortCut(const MKeyRecord& key) override { shortCut = key; }
    // Leaves out untouched unless plugin is set, so filling in ids alone has no effect.
    bool GetPluginIds(MPluginIds& out) const override
    {
        if (plugin)
            out = ids;
        return plugin;
    }

    std::wstring name;
    std::wstring caption;
    bool click;
    MKeyRecord shortCut;
    bool plugin = false;
    MPluginIds ids;
    std::vector<std::unique_ptr<FakeMenuItem>> children;
};

class FakePluginButton : public MPluginButtonRef {
public:
    FakePluginButton(std::wstring text, MPluginIds ids) : text(std::move(text)), ids(ids) {}
    std::wstring GetText() const override { return text; }
    MPluginIds GetPluginIds() const override { return ids; }

    std::wstring text;
    MPluginIds ids;
};

inline MKeyRecord Key(char letter, bool ctrl = false, bool shift = false, bool alt = false)
{
    // The record takes shift before ctrl, unlike the parameters. Going through unsigned char
    // prevents sign extension: 0xC0 becomes 0x00C0, not 0xFFC0.
    return MKeyRecord{uint16_t(static_cast<unsigned char>(letter)), uint8_t(shift), uint8_t(ctrl), uint8_t(alt)};
}
