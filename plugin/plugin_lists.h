#pragma once
// The seven plug-in lists, one per plug-in type. A list probes a plug-in
// file (version, IDs, type, entry points), makes one entry per plug-in the
// file enumerates, and attaches the enabled ones: menu items, command
// buttons with their tools, file filters. Nothing in the program finds
// plug-in files: whoever does hands each path to LoadAll of its list.
#include <memory>
#include <string>
#include <vector>

#include "foundation/mvector.h"
#include "plugin/plugin_entry.h"

class MKeyInfo;
class MPluginFileDialog;

// The accepted plug-in files by their IDs; it only grows.
struct MPluginDLLID {
    uint32_t productId = 0;
    uint32_t pluginId = 0;
    std::wstring path;
};

class MPluginManager {
public:
    // Null when no file has both IDs.
    const std::wstring* FindDllPath(uint32_t productId, uint32_t pluginId) const;
    void AddDllID(const std::wstring& path, uint32_t productId, uint32_t pluginId);
    void Clear() { files.clear(); }

private:
    std::vector<MPluginDLLID> files;
};

MPluginManager& GetPluginManager();

class MPlugins {
public:
    MPlugins() = default;
    MPlugins(const MPlugins&) = delete;
    MPlugins& operator=(const MPlugins&) = delete;

    // False, with the line logged, when the file has no ZRCheckVersion or
    // rejects the host's version.
    virtual bool CheckVersion(void* module, const std::wstring& path);
    // The probe module, or null with the failure logged.
    virtual void* LoadDll(const std::wstring& path, uint32_t* productId, uint32_t* pluginId);
    // ZRGetPlugInType gives this list's type and the enumerators exist.
    virtual bool CheckType(void* module);
    virtual ~MPlugins();
    virtual int GetTypeCode() const = 0;
    virtual const wchar_t* GetTypeName() const = 0;
    // Probes the file and makes its entries, appended to out when given;
    // true when at least one was made.
    virtual bool LoadAll(const std::wstring& path, std::vector<MPlugin*>* out, bool loadNow) = 0;
    virtual bool Enable(const MPluginID& id) = 0;
    virtual void Disable(const MPluginID& id) = 0;

    int GetCount() const { return entries.GetCount(); }
    // Null outside 0 to count - 1.
    MPlugin* GetItem(int index) const;
    MPlugin* FindPlugin(const MPluginID& id) const;
    bool IsDisabled(const MPluginID& id) const;
    // Asks the file for its IDs and registers them; a conflict with another
    // file is logged quietly and sets conflict.
    bool RegisterID(void* module, const std::wstring& path, uint32_t* productId, uint32_t* pluginId,
                    bool* conflict);
    // Deletes every entry.
    void Clear();

    MPtVector<MPlugin> entries;
    MVector<MPluginID> disabledIDs;
    MKeyInfo* keyInfo = nullptr;

protected:
    virtual MPlugin* NewPlugin(const MPluginID& id, const std::wstring& path) = 0;
    // True when the plug-in's first enumerated name exists (and logs when
    // not): shared by the menu and command lists.
    bool LoadAllNamed(const std::wstring& path, std::vector<MPlugin*>* out, bool loadNow);
    // Where a menu or command entry goes once made.
    virtual void Attach(MPlugin* entry, std::vector<MPlugin*>* out) = 0;
};

class MMenuPlugins : public MPlugins {
public:
    bool LoadAll(const std::wstring& path, std::vector<MPlugin*>* out, bool loadNow) override;
    bool Enable(const MPluginID& id) override;
    void Disable(const MPluginID& id) override;

    MPluginMenuParent* parentMenu = nullptr;

protected:
    void Attach(MPlugin* entry, std::vector<MPlugin*>* out) override;
};

class MCommandPlugins : public MPlugins {
public:
    bool LoadAll(const std::wstring& path, std::vector<MPlugin*>* out, bool loadNow) override;
    bool Enable(const MPluginID& id) override;
    void Disable(const MPluginID& id) override;
    int GetTypeCode() const override { return 7; }
    const wchar_t* GetTypeName() const override { return L"Command"; }

    MPluginCommandPanel* parentPanel = nullptr;

protected:
    MPlugin* NewPlugin(const MPluginID& id, const std::wstring& path) override;
    void Attach(MPlugin* entry, std::vector<MPlugin*>* out) override;
};

// One file type of a file plug-in: "description|*.a;*.b", the addition
// ";*.a;*.b" to the all-formats filter, and the extensions a and b. The
// extension list is split at blanks and at ";", each ";" kept in the filter.
struct MFileTypeFilter {
    std::wstring filter;
    std::wstring addition;
    std::vector<std::wstring> extensions;
};
MFileTypeFilter BuildFileTypeFilter(const char* description, const char* extensions);

class MFilePlugins : public MPlugins {
public:
    bool LoadAll(const std::wstring& path, std::vector<MPlugin*>* out, bool loadNow) override;
    bool Enable(const MPluginID& id) override;
    void Disable(const MPluginID& id) override;
    // The filters of the enabled entries into each attached dialog.
    void AddFilters();

    MPluginFileDialog* dialogs[2] = {};

protected:
    void Attach(MPlugin*, std::vector<MPlugin*>*) override {}
};

template <typename Entry, typename Base, int kType>
class MPluginListOf : public Base {
public:
    MPluginListOf(const wchar_t* typeName) : typeName(typeName) {}
    int GetTypeCode() const override { return kType; }
    const wchar_t* GetTypeName() const override { return typeName; }

protected:
    MPlugin* NewPlugin(const MPluginID& id, const std::wstring& path) override { return new Entry(this, id, path); }

private:
    const wchar_t* typeName;
};

using MImportPlugins = MPluginListOf<MImportPlugin, MFilePlugins, 1>;
using MExportPlugins = MPluginListOf<MExportPlugin, MFilePlugins, 2>;
using MCreatePlugins = MPluginListOf<MCreatePlugin, MMenuPlugins, 3>;
using MObjectPlugins = MPluginListOf<MObjectPlugin, MMenuPlugins, 4>;
using MSelectPlugins = MPluginListOf<MSelectPlugin, MMenuPlugins, 5>;
using MStationPlugins = MPluginListOf<MStationPlugin, MMenuPlugins, 6>;

MFilePlugins* GetImportPlugins();
MFilePlugins* GetExportPlugins();
MMenuPlugins* GetCreatePlugins();
MMenuPlugins* GetObjectPlugins();
MMenuPlugins* GetSelectPlugins();
MMenuPlugins* GetStationPlugins();
MCommandPlugins* GetCommandPlugins();
// Types 1 to 7; null for any other.
MPlugins* GetPluginList(int type);
// The entry in the lists of types 1 to 7, in that order.
MPlugin* FindPluginInAllLists(const MPluginID& id);
