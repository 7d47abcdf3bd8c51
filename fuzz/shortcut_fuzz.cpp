// link: zr_settings
// Reads the input as a shortcut file and applies it to the bindings of a
// stand-in main menu. The bindings must then write a file that reads back to
// the same lines.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "settings/key_info.h"
#include "settings/shortcut_file.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Children are held by unique_ptr, so an Item pointer stays valid while its parent's list grows.
class Item : public MMenuItemRef {
public:
    Item(const wchar_t* name, bool click) : name(name), click(click) {}
    // Returns the new child rather than this item, so a chained Add nests one level deeper:
    // MenuOpenRecent ends up under MenuOpen, not beside it.
    Item* Add(const wchar_t* itemName, bool itemClick = true)
    {
        children.push_back(std::make_unique<Item>(itemName, itemClick));
        return children.back().get();
    }
    std::wstring GetName() const override { return name; }
    std::wstring GetCaption() const override { return name; }
    bool HasClickHandler() const override { return click; }
    int GetSubItemCount() const override { return int(children.size()); }
    // A bad index throws from at, and a negative one does too, since it becomes a huge size_t.
    MMenuItemRef* GetSubItem(int index) const override { return children.at(size_t(index)).get(); }
    MKeyRecord GetShortCut() const override { return key; }
    void SetShortCut(const MKeyRecord& k) override { key = k; }
    bool GetPluginIds(MPluginIds& out) const override
    {
        // The caller's ids stay untouched when this is not a plug-in's item.
        if (plugin)
            out = ids;
        return plugin;
    }

    std::wstring name;
    bool click;
    MKeyRecord key;
    bool plugin = false;
    MPluginIds ids;
    std::vector<std::unique_ptr<Item>> children;
};

class Button : public MPluginButtonRef {
public:
    std::wstring GetText() const override { return L"button"; }
    MPluginIds GetPluginIds() const override { return {0x1111, 2, 0}; }
};

bool ReadText(const std::string& text, std::vector<MShortcutLine>& lines)
{
    // fmemopen wants a buffer of at least one byte; an empty text is a
    // stream that has reached its end.
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back('\0');
    FILE* file = fmemopen(bytes.data(), text.empty() ? 1 : text.size(), "rb");
    if (!file)
        return false;
    // Takes the lone NUL off the stream, which the reader would otherwise meet as content.
    if (text.empty())
        std::fgetc(file);
    const bool ok = ReadShortcutLines(file, lines);
    std::fclose(file);
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<MShortcutLine> lines;
    // Input that cannot be read is an ordinary outcome and ends the run quietly; only text written
    // from the bindings further down must read.
    if (!ReadText(input, lines))
        return 0;
    for (const MShortcutLine& line : lines)
        Check(line.key.code <= 0xFF);

    Item root(L"", false);
    Item* file = root.Add(L"MenuFile", false);
    file->Add(L"MenuNew");
    file->Add(L"MenuOpen")->Add(L"MenuOpenRecent");
    // The plug-in's item has an empty name, which leaves its ids to tell it apart.
    Item* plugin = root.Add(L"MenuObject", false)->Add(L"");
    plugin->plugin = true;
    plugin->ids = {0xabcd, 0x12, 3};
    Button button;
    // Declared after root and button, so it is destroyed before the items it was given.
    MKeyInfo info;
    info.BuildMenuLists(&root);
    info.AddPluginButton(&button);
    // The menu and the button are handed over first, so that their bindings are there when the
    // lines are applied.
    info.ApplyShortcutLines(lines);

    std::vector<MShortcutLine> written;
    info.GetShortcutLines(written);
    std::string text;
    for (const MShortcutLine& line : written)
        text += FormatShortcutLine(line);
    std::vector<MShortcutLine> reread;
    Check(ReadText(text, reread));
    // The comparison is with the lines the bindings gave, not with those of the input, so an input
    // line that matches nothing in this small menu does no harm. Order counts, as the vectors are
    // compared element by element.
    Check(reread == written);
    return 0;
}
