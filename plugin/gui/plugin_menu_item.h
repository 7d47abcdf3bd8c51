#pragma once
// TPluginMenuItem: the menu item of an enabled create, object, select or
// station plug-in, carrying the plug-in's IDs for the key table.
// TPluginMenuParent appends such items to one menu for the plug-in lists.
#include <QAction>

#include "plugin/plugin_controls.h"

class QMenu;

class TPluginMenuItem : public QAction, public MPluginMenuItem, public MMenuItemRef {
    Q_OBJECT
public:
    explicit TPluginMenuItem(QObject* owner);

    void SetChecked(bool checked) override;
    MMenuItemRef* GetKeyRef() override { return this; }

    std::wstring GetName() const override { return {}; }
    std::wstring GetCaption() const override;
    bool HasClickHandler() const override { return true; }
    int GetSubItemCount() const override { return 0; }
    MMenuItemRef* GetSubItem(int) const override { return nullptr; }
    MKeyRecord GetShortCut() const override;
    void SetShortCut(const MKeyRecord& key) override;
    bool GetPluginIds(MPluginIds& ids) const override;

    uint32_t productId = 0;
    uint32_t pluginId = 0;
    int32_t index = 0;
};

class TPluginMenuParent : public MPluginMenuParent {
public:
    explicit TPluginMenuParent(QMenu* menu) : menu(menu) {}
    MPluginMenuItem* AddPluginMenuItem(const MPluginIds& ids, const std::wstring& caption) override;
    void DeletePluginMenuItem(MPluginMenuItem* item) override;

private:
    QMenu* menu;
};
