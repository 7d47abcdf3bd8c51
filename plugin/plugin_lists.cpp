/*
 * Probes plug-in files and turns the accepted ones into list entries. LoadAll goes through
 * LoadDll, which checks version, IDs and type in that order, then enumerates the names and hands
 * each new entry to the list's own Attach. The probe module serves just for these questions and is
 * freed before LoadAllNamed returns, while the entries keep the path and their IDs. One shared
 * manager remembers which path claimed which ID pair, so a pair belongs to a single file across
 * the lists. The lists themselves are function-local statics, built at first use.
 */
#include "plugin/plugin_lists.h"

#include "platform/dynamic_library.h"
#include "plugin/plugin_log.h"
#include "plugin/zrplugin.h"

#include <cstdio>

const std::wstring* MPluginManager::FindDllPath(uint32_t productId, uint32_t pluginId) const
{
    for (const MPluginDLLID& file : files)
        if (file.productId == productId && file.pluginId == pluginId)
            return &file.path;
    return nullptr;
}

void MPluginManager::AddDllID(const std::wstring& path, uint32_t productId, uint32_t pluginId)
{
    files.push_back({productId, pluginId, path});
}

MPluginManager& GetPluginManager()
{
    static MPluginManager manager;
    return manager;
}

MPlugins::~MPlugins()
{
    Clear();
}

void MPlugins::Clear()
{
    entries.Clear();
}

MPlugin* MPlugins::GetItem(int index) const
{
    return index >= 0 && index < entries.GetCount() ? entries[index] : nullptr;
}

MPlugin* MPlugins::FindPlugin(const MPluginID& id) const
{
    // An entry whose GetID returns false is passed over, so it can't match by a leftover ID.
    for (int i = 0; i < entries.GetCount(); ++i) {
        MPluginID found;
        if (entries[i]->GetID(found) && found == id)
            return entries[i];
    }
    return nullptr;
}

bool MPlugins::IsDisabled(const MPluginID& id) const
{
    for (int i = 0; i < disabledIDs.GetCount(); ++i)
        if (disabledIDs[i] == id)
            return true;
    return false;
}

// Runs code of the plug-in, so LoadDll calls it inside its try block.
bool MPlugins::CheckVersion(void* module, const std::wstring& path)
{
    auto check = reinterpret_cast<ZRCheckVersionProc>(GetPluginProc(module, "ZRCheckVersion"));
    if (!check) {
        PluginLogFile(L"%s : Failed to get a version of plug-in.", path, false);
        return false;
    }
    // Zero is the plug-in's refusal of the host's interface version; any other answer is accepted.
    const uint32_t r = check(ZR_INTERFACE_VERSION);
    if (r == 0) {
        wchar_t line[64];
        std::swprintf(line, 64, L" : Too old version of plug-in. (Rev%x.%02x)", r >> 8, r & 0xFF);
        PluginLog(path + line, false);
        return false;
    }
    return true;
}

bool MPlugins::RegisterID(void* module, const std::wstring& path, uint32_t* productId, uint32_t* pluginId,
                          bool* conflict)
{
    *productId = 0;
    *pluginId = 0;
    *conflict = false;
    auto get = reinterpret_cast<ZRGetPlugInIDProc>(GetPluginProc(module, "ZRGetPlugInID"));
    if (!get) {
        PluginLogFile(L"%s : Failed to get a plug-in ID.", path, false);
        return false;
    }
    get(productId, pluginId);
    // The pair is looked up before it is added, so the first file to claim a pair keeps it and a
    // later file with another path is turned away. Paths compare as exact strings: the same file
    // spelled differently counts as another file.
    const std::wstring* used = GetPluginManager().FindDllPath(*productId, *pluginId);
    if (!used) {
        GetPluginManager().AddDllID(path, *productId, *pluginId);
        return true;
    }
    // The same file probed again is no conflict.
    if (*used == path)
        return true;
    wchar_t line[80];
    std::swprintf(line, 80, L"ID confliction : ProductID:%08x  PluginID:%08x", *productId, *pluginId);
    PluginLog(line, true);
    PluginLog(L"    used: " + *used, true);
    PluginLog(L"    ignored: " + path, true);
    *conflict = true;
    return false;
}

// The entry points are only looked up here, not called, apart from ZRGetPlugInType. File lists
// (types 1 and 2) need both ZREnumFileType and ZREnumFileExt; the other types need ZREnumString.
bool MPlugins::CheckType(void* module)
{
    auto type = reinterpret_cast<ZRGetPlugInTypeProc>(GetPluginProc(module, "ZRGetPlugInType"));
    if (!type || type() != GetTypeCode())
        return false;
    if (GetTypeCode() == 1 || GetTypeCode() == 2)
        return GetPluginProc(module, "ZREnumFileType") && GetPluginProc(module, "ZREnumFileExt");
    return GetPluginProc(module, "ZREnumString") != nullptr;
}

// On success the caller owns the module and must free it. On failure it is freed here. IDs
// registered before CheckType fails stay registered to this path, which does not stop the same
// path from being probed again.
void* MPlugins::LoadDll(const std::wstring& path, uint32_t* productId, uint32_t* pluginId)
{
    *productId = 0;
    *pluginId = 0;
    void* module = LoadDynamicLibraryFile(path);
    if (!module)
        return nullptr;
    const wchar_t* detail = nullptr;
    bool conflict = false;
    bool passed = false;
    // The checks call into foreign code, so an exception from it is turned into an ordinary
    // failure and the module still gets freed below.
    try {
        if (!CheckVersion(module, path))
            detail = L"  Unsupport version.";
        else if (!RegisterID(module, path, productId, pluginId, &conflict))
            detail = conflict ? nullptr : L"  The plug-in ID is invalid.";
        else if (!CheckType(module))
            detail = L"  A valid function does not exist.";
        else
            passed = true;
    } catch (...) {
        detail = L"  Not loaded normally. Maybe a required runtime is not installed, or the file is broken.";
        passed = false;
    }
    if (passed)
        return module;
    // An ID conflict was already logged by RegisterID, so this line is then quiet and has no
    // detail after it.
    PluginLogFile(L"%s : Failed to load.", path, conflict);
    if (detail)
        PluginLog(detail, false);
    FreeDynamicLibrary(module);
    return nullptr;
}

// The plug-in's index in its ID is its position in the enumeration: names at 0 and 1 and null at 2
// give two entries, with indices 0 and 1.
bool MPlugins::LoadAllNamed(const std::wstring& path, std::vector<MPlugin*>* out, bool loadNow)
{
    uint32_t productId = 0;
    uint32_t pluginId = 0;
    void* module = LoadDll(path, &productId, &pluginId);
    if (!module)
        return false;
    auto enumerate = reinterpret_cast<ZREnumStringProc>(GetPluginProc(module, "ZREnumString"));
    if (!enumerate) {
        PluginLogFile(L"Not found ZREnumString() in %s.\r\n", path, false);
        FreeDynamicLibrary(module);
        return false;
    }
    bool made = false;
    bool failed = false;
    for (int i = 0; !failed; ++i) {
        const char* name = nullptr;
        try {
            name = enumerate(i);
        } catch (...) {
            // An exception ends the enumeration just as a null name does, so entries made before
            // it are kept.
            name = nullptr;
        }
        if (!name) {
            if (i == 0)
                PluginLogFile(L"NULL is returned by ZREnumString() in %s.\r\n", path, false);
            break;
        }
        MPlugin* entry = NewPlugin({productId, pluginId, i}, path);
        // The entry has not been attached yet, so it is deleted here. The failure makes the whole
        // call return false, but entries attached in earlier rounds stay in the list and in out.
        if (loadNow && !entry->Load()) {
            delete entry;
            failed = true;
            break;
        }
        Attach(entry, out);
        made = true;
    }
    FreeDynamicLibrary(module);
    return made && !failed;
}

bool MMenuPlugins::LoadAll(const std::wstring& path, std::vector<MPlugin*>* out, bool loadNow)
{
    return LoadAllNamed(path, out, loadNow);
}

// Takes the entry into the list, which deletes it in Clear. parentMenu is copied here, before
// AddMenuItem, so it must be set on the list before LoadAll; a later change does not reach entries
// already attached.
void MMenuPlugins::Attach(MPlugin* entry, std::vector<MPlugin*>* out)
{
    auto* menu = static_cast<MMenuPlugin*>(entry);
    menu->parentMenu = parentMenu;
    if (IsDisabled(entry->id))
        entry->Unload();
    else
        menu->AddMenuItem();
    if (out)
        out->push_back(entry);
    entries.Add(entry);
}

bool MCommandPlugins::LoadAll(const std::wstring& path, std::vector<MPlugin*>* out, bool loadNow)
{
    return LoadAllNamed(path, out, loadNow);
}

MPlugin* MCommandPlugins::NewPlugin(const MPluginID& id, const std::wstring& path)
{
    return new MCommandPlugin(this, id, path);
}

void MCommandPlugins::Attach(MPlugin* entry, std::vector<MPlugin*>* out)
{
    static_cast<MCommandPlugin*>(entry)->parentPanel = parentPanel;
    if (out)
        out->push_back(entry);
    // Enable gets just the ID, not the entry, so the entry joins the list before Enable is called.
    entries.Add(entry);
    if (IsDisabled(entry->id))
        entry->Unload();
    else
        Enable(entry->id);
}

namespace {

struct Lists {
    MImportPlugins importList{L"Import"};
    MExportPlugins exportList{L"Export"};
    MCreatePlugins createList{L"Create"};
    MObjectPlugins objectList{L"Object"};
    MSelectPlugins selectList{L"Select"};
    MStationPlugins stationList{L"Station"};
};

Lists& GetLists()
{
    static Lists lists;
    return lists;
}

} // namespace

MFilePlugins* GetImportPlugins() { return &GetLists().importList; }
MFilePlugins* GetExportPlugins() { return &GetLists().exportList; }
MMenuPlugins* GetCreatePlugins() { return &GetLists().createList; }
MMenuPlugins* GetObjectPlugins() { return &GetLists().objectList; }
MMenuPlugins* GetSelectPlugins() { return &GetLists().selectList; }
MMenuPlugins* GetStationPlugins() { return &GetLists().stationList; }

MCommandPlugins* GetCommandPlugins()
{
    static MCommandPlugins list;
    return &list;
}

// The case numbers must agree with the GetTypeCode of each list, since CheckType compares that
// code with the type the file reports.
MPlugins* GetPluginList(int type)
{
    switch (type) {
    case 1: return GetImportPlugins();
    case 2: return GetExportPlugins();
    case 3: return GetCreatePlugins();
    case 4: return GetObjectPlugins();
    case 5: return GetSelectPlugins();
    case 6: return GetStationPlugins();
    case 7: return GetCommandPlugins();
    default: return nullptr;
    }
}

MPlugin* FindPluginInAllLists(const MPluginID& id)
{
    // GetPluginList is not null for 1 to 7, so its result is used unchecked; widening this range
    // needs a matching case there.
    for (int type = 1; type <= 7; ++type)
        if (MPlugin* found = GetPluginList(type)->FindPlugin(id))
            return found;
    return nullptr;
}
