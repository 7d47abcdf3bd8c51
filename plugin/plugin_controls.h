#pragma once
// What the plug-in host needs of the controls it attaches plug-ins to: a
// parent menu item, the command panel and the file dialogs' filter lists.
// The Qt window implements them (plugin/gui); the placement of a command
// button is decided here, from the bounds the panel reports.
#include <functional>
#include <string>
#include <vector>

#include "settings/key_info.h"

struct MControlBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// A plug-in's menu item (TPluginMenuItem).
class MPluginMenuItem {
public:
    virtual ~MPluginMenuItem() = default;
    virtual void SetChecked(bool checked) = 0;
    // What the key table lists the item as.
    virtual MMenuItemRef* GetKeyRef() = 0;
};

class MPluginMenuParent {
public:
    virtual ~MPluginMenuParent() = default;
    // A new item with the ids and caption, appended under the parent.
    virtual MPluginMenuItem* AddPluginMenuItem(const MPluginIds& ids, const std::wstring& caption) = 0;
    virtual void DeletePluginMenuItem(MPluginMenuItem* item) = 0;
};

// A plug-in's command button (TPluginCommandButton).
class MPluginCommandButton {
public:
    virtual ~MPluginCommandButton() = default;
    virtual MControlBounds GetBounds() const = 0;
    virtual void SetBounds(const MControlBounds& bounds) = 0;
    virtual void SetGroupIndex(int group) = 0;
    virtual MPluginButtonRef* GetKeyRef() = 0;
};

// A visible button of the panel.
struct MPanelButton {
    MControlBounds bounds;
    int groupIndex = 0;
};

class MPluginCommandPanel {
public:
    virtual ~MPluginCommandPanel() = default;
    // A new button with the ids and caption, not allowing all up, whose
    // click runs clicked.
    virtual MPluginCommandButton* AddPluginButton(const MPluginIds& ids, const std::wstring& caption,
                                                  std::function<void()> clicked) = 0;
    virtual void DeletePluginButton(MPluginCommandButton* button) = 0;
    // The visible buttons of the panel from the last to the first, except.
    virtual std::vector<MPanelButton> GetVisibleButtons(const MPluginCommandButton* except) const = 0;
    virtual void GrowHeight(int pixels) = 0;
};

// The filter list of an open or save dialog; entry 0 is all formats.
class MPluginFileDialog {
public:
    virtual ~MPluginFileDialog() = default;
    virtual void AppendFilter(const std::wstring& filter) = 0;
    // Adds text to the end of entry 0.
    virtual void ExtendFirstFilter(const std::wstring& text) = 0;
};
