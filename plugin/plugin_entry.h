#pragma once
// The entries of the plug-in lists: one per plug-in that a plug-in file
// enumerates. An entry loads its file around the calls into it (Load,
// Unload), reads its identity and display name, and delivers events
// (CallOnEvent). The lists that make entries are plugin_lists.h.
#include <cstdint>
#include <string>
#include <vector>

class CommandPlugin;
class MDocument;
class MPlugins;
class MPluginCommandButton;
class MPluginCommandPanel;
class MPluginMenuItem;
class MPluginMenuParent;

// Product ID and plug-in ID name a plug-in file; index numbers the plug-ins
// of one file from 0.
struct MPluginID {
    uint32_t productId = 0;
    uint32_t pluginId = 0;
    int index = 0;
    bool operator==(const MPluginID&) const = default;
};

// An entry point of a loaded file by name, or by the name with "_" before
// it; null when it has neither.
void* GetPluginProc(void* module, const char* name);

class MPlugin {
public:
    MPlugin(MPlugins* owner, const MPluginID& id, const std::wstring& path);
    MPlugin(const MPlugin&) = delete;
    MPlugin& operator=(const MPlugin&) = delete;
    virtual const char* GetEnumFunctionName() const { return "ZREnumString"; }
    virtual ~MPlugin();
    virtual int GetType() const = 0;
    // ZRCheckVersion of the loaded file accepts the host's version.
    virtual bool CheckVersion();

    // Loads the file, checks its version and runs ZRInit; true when it was
    // loaded already.
    bool Load();
    void Unload();
    bool IsLoaded() const { return module != nullptr; }
    // Asks the file for its IDs unless both are known.
    bool GetID(MPluginID& out);
    // The enumerator's name for this entry's index, at most size - 1 bytes.
    bool GetDisplayName(char* buffer, int size);
    // ZROnEvent of the loaded file; false when it is not loaded. The XML
    // events 200 and 202 find or make the entry's own element first.
    bool CallOnEvent(int event, MDocument* document, void* options);

    int NextTempObjectNumber() { return ++tempObjectCount; }
    int NextTempMaterialNumber() { return ++tempMaterialCount; }
    const MPluginID& GetStoredID() const { return id; }
    const std::wstring& GetPath() const { return path; }

    MPlugins* owner;
    void* module = nullptr;
    MPluginID id;
    bool enabled = false;
    bool initialized = false;

private:
    // The element events 200 and 202 hand to the plug-in, and what 202
    // leaves of it.
    void PrepareXmlElement(int event, void* options, void** created);
    void FinishXmlElement(void* options, void* created);

    std::wstring path;
    int tempObjectCount = 0;
    int tempMaterialCount = 0;
};

// Create, object, select and station plug-ins: attached as menu items.
class MMenuPlugin : public MPlugin {
public:
    using MPlugin::MPlugin;
    // The plug-in's entry point for this index and document.
    virtual bool CallEntry(MDocument* document) = 0;
    // Load, CallEntry, Unload: the file is unloaded after every execution.
    virtual bool Execute(MDocument* document);

    void AddMenuItem();
    void RemoveMenuItem();

    MPluginMenuParent* parentMenu = nullptr;
    MPluginMenuItem* menuItem = nullptr;
};

class MCreatePlugin : public MMenuPlugin {
public:
    using MMenuPlugin::MMenuPlugin;
    int GetType() const override { return 3; }
    bool CallEntry(MDocument* document) override;
};

class MObjectPlugin : public MMenuPlugin {
public:
    using MMenuPlugin::MMenuPlugin;
    int GetType() const override { return 4; }
    bool CallEntry(MDocument* document) override;
};

class MSelectPlugin : public MMenuPlugin {
public:
    using MMenuPlugin::MMenuPlugin;
    int GetType() const override { return 5; }
    bool CallEntry(MDocument* document) override;
};

// Works through events only.
class MStationPlugin : public MMenuPlugin {
public:
    using MMenuPlugin::MMenuPlugin;
    int GetType() const override { return 6; }
    bool CallEntry(MDocument*) override { return false; }
};

// A tool: a command-panel button and its CommandPlugin adapter.
class MCommandPlugin : public MPlugin {
public:
    MCommandPlugin(MPlugins* owner, const MPluginID& id, const std::wstring& path);
    ~MCommandPlugin() override;
    int GetType() const override { return 7; }

    void AddButton();
    void RemoveButton();
    CommandPlugin* GetTool() const { return tool; }

    MPluginCommandPanel* parentPanel = nullptr;
    MPluginCommandButton* button = nullptr;

private:
    CommandPlugin* tool;
};

// Import and export plug-ins: filter strings in the file dialogs.
class MFilePlugin : public MPlugin {
public:
    using MPlugin::MPlugin;
    const char* GetEnumFunctionName() const override { return "ZREnumFileType"; }

    // "description|*.a;*.b".
    std::wstring filter;
    // Without "*.".
    std::vector<std::wstring> extensions;
};

class MImportPlugin : public MFilePlugin {
public:
    using MFilePlugin::MFilePlugin;
    int GetType() const override { return 1; }
};

class MExportPlugin : public MFilePlugin {
public:
    using MFilePlugin::MFilePlugin;
    int GetType() const override { return 2; }
};
