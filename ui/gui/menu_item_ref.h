#pragma once
// The main menu as the shortcut table sees it (MMenuItemRef): the menu bar
// is the root, its menus and submenus are items with children, and every
// other action that is not a separator is an item with a click handler.
// A shortcut lives on the action: the virtual-key record in a property,
// and a key sequence that the menu shows beside the caption. Qt never
// triggers that sequence itself (its context is the action's own menu);
// the window routes key events through the one virtual-key mapping.
#include <memory>
#include <vector>

#include "settings/key_info.h"

class QAction;
class QMenu;
class QMenuBar;

class TMenuItemRef : public MMenuItemRef {
public:
    // The tree of the bar's present menus and actions.
    static std::unique_ptr<TMenuItemRef> FromMenuBar(QMenuBar& bar);

    std::wstring GetName() const override;
    std::wstring GetCaption() const override;
    bool HasClickHandler() const override;
    int GetSubItemCount() const override;
    MMenuItemRef* GetSubItem(int index) const override;
    MKeyRecord GetShortCut() const override;
    void SetShortCut(const MKeyRecord& key) override;
    bool GetPluginIds(MPluginIds&) const override { return false; }

    // Null for the root.
    QAction* GetAction() const { return action; }

private:
    TMenuItemRef(QMenuBar* bar, QMenu* menu, QAction* action);
    void AddChildren(const std::vector<QAction*>& actions);

    QMenuBar* bar;
    QMenu* menu;
    QAction* action;
    std::vector<std::unique_ptr<TMenuItemRef>> children;
};

// The shortcut record of an action (no key when none was set).
MKeyRecord ActionShortCut(const QAction& action);
void SetActionShortCut(QAction& action, const MKeyRecord& key);
