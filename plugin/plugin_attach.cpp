// Attaching enabled entries: menu items, command buttons, file filters.
#include "app/application.h"
#include "foundation/tokenizer.h"
#include "foundation/text_encoding.h"
#include "platform/dynamic_library.h"
#include "plugin/plugin_controls.h"
#include "plugin/plugin_lists.h"
#include "plugin/zrplugin.h"
#include "settings/key_info.h"
#include "tools/command_plugin.h"

#include <string_view>

namespace {

constexpr int kDisplayNameSize = 128;

MPluginIds IdsOf(const MPlugin& entry)
{
    return {entry.id.productId, entry.id.pluginId, entry.id.index};
}

// The buffer starts zeroed because GetDisplayName leaves it untouched when the file cannot be
// loaded or has no enumerator; the name is then empty. Longer names are cut to 127 bytes.
std::wstring DisplayName(MPlugin& entry)
{
    char name[kDisplayNameSize] = {};
    entry.GetDisplayName(name, kDisplayNameSize);
    return AnsiToWide(name);
}

} // namespace

// Description "Mesh" with extensions "a;b" gives filter "Mesh|*.a;*.b", addition ";*.a;*.b" and
// the extensions "a" and "b". The addition starts with a semicolon so that it can be joined to the
// end of an existing pattern list.
MFileTypeFilter BuildFileTypeFilter(const char* description, const char* extensions)
{
    MFileTypeFilter out;
    out.filter = AnsiToWide(description) + L"|";
    StringSeparator separator;
    char table[128] = {};
    table[int(';')] = 1;
    separator.SetSeparators(table);
    const int count = separator.Separate(extensions);
    for (int t = 0; t < count; ++t) {
        const char* token = separator.Token(t);
        // The separators come back as tokens too and are copied into the filter; the addition
        // writes its own.
        if (std::string_view(token) == ";") {
            out.filter += L";";
            continue;
        }
        // An empty quoted token names no extension.
        if (!*token)
            continue;
        const std::wstring extension = AnsiToWide(token);
        out.filter += L"*." + extension;
        out.addition += L";*." + extension;
        out.extensions.push_back(extension);
    }
    return out;
}

// Does nothing when the item already exists, so enabling twice adds no second item. The entry
// counts as enabled only if the menu really returned an item.
void MMenuPlugin::AddMenuItem()
{
    if (menuItem || !parentMenu)
        return;
    menuItem = parentMenu->AddPluginMenuItem(IdsOf(*this), DisplayName(*this));
    enabled = menuItem != nullptr;
}

void MMenuPlugin::RemoveMenuItem()
{
    // A menu item can only have come from parentMenu, so the parent is not tested again here.
    if (menuItem)
        parentMenu->DeletePluginMenuItem(menuItem);
    menuItem = nullptr;
    enabled = false;
}

void MCommandPlugin::AddButton()
{
    if (button || !parentPanel)
        return;
    // The button outlives a deleted entry, so its click finds the entry
    // again by the IDs.
    const MPluginID ids = id;
    // The lambda captures a copy of the IDs, not this entry. If the entry is gone or there is no
    // main window at the time of the click, nothing is selected.
    button = parentPanel->AddPluginButton(IdsOf(*this), DisplayName(*this), [ids] {
        auto* entry = static_cast<MCommandPlugin*>(GetCommandPlugins()->FindPlugin(ids));
        MMainWindowAccess* window = MApplication::GetInstance()->GetMainWindow();
        if (entry && window)
            window->SelectPluginTool(entry->GetTool());
    });
    if (!button)
        return;
    // Below the last of the panel's visible buttons, as wide as the widest
    // of the last three and from the leftmost of their left edges.
    const std::vector<MPanelButton> visible = parentPanel->GetVisibleButtons(button);
    int left = 0, right = 0, top = 0, bottom = 0;
    const MControlBounds own = button->GetBounds();
    // The list runs from the last button backwards, so index 0 is the one to sit under. It sets
    // the top edge and the group; the next two can only move the left edge or widen the result.
    for (size_t i = 0; i < visible.size() && i < 3; ++i) {
        const MControlBounds& b = visible[i].bounds;
        if (i == 0) {
            left = b.left;
            right = b.left + b.width;
            top = b.top + b.height;
            bottom = top + own.height;
            button->SetGroupIndex(visible[i].groupIndex);
            continue;
        }
        // Moving the left edge shifts the right edge by the same amount, which keeps the width
        // until the next test. With left 10 and right 60, a button at 4 that is 60 wide first
        // gives 4 to 54, then 4 to 64.
        if (b.left < left) {
            right -= left - b.left;
            left = b.left;
        }
        if (right - left < b.width)
            right = left + b.width;
    }
    // On a panel without other visible buttons the new one keeps its own bounds and the panel its
    // height. Otherwise the panel grows by the button's original height, which is also the height
    // it is given.
    if (!visible.empty()) {
        button->SetBounds({left, top, right - left, bottom - top});
        parentPanel->GrowHeight(own.height);
    }
    enabled = true;
}

void MCommandPlugin::RemoveButton()
{
    if (!button)
        return;
    parentPanel->DeletePluginButton(button);
    button = nullptr;
    enabled = false;
}

// Loading comes first, so AddMenuItem reads the display name from the loaded file without loading
// it again. The file stays loaded on return. False means the entry is unknown or its file did not
// load.
bool MMenuPlugins::Enable(const MPluginID& id)
{
    auto* entry = static_cast<MMenuPlugin*>(FindPlugin(id));
    if (!entry || !entry->Load())
        return false;
    entry->AddMenuItem();
    return true;
}

void MMenuPlugins::Disable(const MPluginID& id)
{
    auto* entry = static_cast<MMenuPlugin*>(FindPlugin(id));
    if (!entry)
        return;
    // The key table must drop its reference before RemoveMenuItem deletes the item, or it would
    // keep a dangling pointer.
    if (keyInfo && entry->menuItem && entry->menuItem->GetKeyRef())
        keyInfo->RemoveMenuItem(entry->menuItem->GetKeyRef());
    entry->RemoveMenuItem();
}

bool MCommandPlugins::Enable(const MPluginID& id)
{
    auto* entry = static_cast<MCommandPlugin*>(FindPlugin(id));
    if (!entry || !entry->Load())
        return false;
    // Remembers whether the button was there before, so that enabling again does not list it in
    // the key table twice.
    const bool had = entry->button != nullptr;
    entry->AddButton();
    if (keyInfo && entry->button && !had)
        keyInfo->AddPluginButton(entry->button->GetKeyRef());
    return true;
}

void MCommandPlugins::Disable(const MPluginID& id)
{
    auto* entry = static_cast<MCommandPlugin*>(FindPlugin(id));
    if (!entry)
        return;
    // As with menu items, the key table lets go of the button before it is deleted.
    if (keyInfo && entry->button)
        keyInfo->RemovePluginButton(entry->button->GetKeyRef());
    entry->RemoveButton();
}

// Only sets the flag, without loading the file; AddFilters reads it the next time it runs.
bool MFilePlugins::Enable(const MPluginID& id)
{
    MPlugin* entry = FindPlugin(id);
    if (!entry)
        return false;
    entry->enabled = true;
    return true;
}

void MFilePlugins::Disable(const MPluginID& id)
{
    if (MPlugin* entry = FindPlugin(id))
        entry->enabled = false;
}

// Makes one entry for each file type the file enumerates and offers it to the present dialogs at
// once. Returns true if at least one entry was made; out, when given, receives the new entries,
// which the list holds as well.
bool MFilePlugins::LoadAll(const std::wstring& path, std::vector<MPlugin*>* out, bool)
{
    uint32_t productId = 0;
    uint32_t pluginId = 0;
    void* module = LoadDll(path, &productId, &pluginId);
    if (!module)
        return false;
    auto types = reinterpret_cast<ZREnumFileTypeProc>(GetPluginProc(module, "ZREnumFileType"));
    auto exts = reinterpret_cast<ZREnumFileExtProc>(GetPluginProc(module, "ZREnumFileExt"));
    if (!types || !exts) {
        FreeDynamicLibrary(module);
        return false;
    }
    bool made = false;
    // The file does not announce a count: the first index without a description or extension list,
    // or one that throws, ends the loop. Entries made before that remain.
    for (int i = 0;; ++i) {
        const char* description = nullptr;
        const char* list = nullptr;
        try {
            description = types(i);
            list = description ? exts(i) : nullptr;
        } catch (...) {
            description = nullptr;
        }
        if (!description || !list)
            break;
        auto* entry = static_cast<MFilePlugin*>(NewPlugin({productId, pluginId, i}, path));
        const MFileTypeFilter built = BuildFileTypeFilter(description, list);
        entry->filter = built.filter;
        entry->extensions = built.extensions;
        entry->enabled = true;
        if (out)
            out->push_back(entry);
        entries.Add(entry);
        made = true;
        for (MPluginFileDialog* dialog : dialogs) {
            if (!dialog)
                continue;
            dialog->AppendFilter(built.filter);
            // Type 1 is import: its extensions also join the dialog's first filter, so that one
            // matches the new files too.
            if (GetTypeCode() == 1)
                dialog->ExtendFirstFilter(built.addition);
        }
    }
    // The enumerated strings may live in the file's memory, so the entries hold converted copies
    // and the file can go now.
    FreeDynamicLibrary(module);
    return made;
}

// Appends without checking what a dialog already holds, so it suits dialogs that have not yet
// received these entries.
void MFilePlugins::AddFilters()
{
    for (int i = 0; i < entries.GetCount(); ++i) {
        if (!entries[i]->enabled)
            continue;
        const std::wstring& filter = static_cast<MFilePlugin*>(entries[i])->filter;
        for (MPluginFileDialog* dialog : dialogs)
            if (dialog)
                dialog->AppendFilter(filter);
    }
}
