/*
 * Shows plug-ins as Qt actions in one menu and lets the key table read and change their shortcuts
 * through the same object. The menu parent copies the IDs into each new action.
 */
#include "plugin/gui/plugin_menu_item.h"

#include <QMenu>

#include "ui/gui/menu_item_ref.h"

TPluginMenuItem::TPluginMenuItem(QObject* owner) : QAction(owner) {}

void TPluginMenuItem::SetChecked(bool checked)
{
    // A check mark needs a checkable action, so the first call makes it one, even when unchecking.
    setCheckable(true);
    setChecked(checked);
}

std::wstring TPluginMenuItem::GetCaption() const
{
    return text().toStdWString();
}

MKeyRecord TPluginMenuItem::GetShortCut() const
{
    return ActionShortCut(*this);
}

void TPluginMenuItem::SetShortCut(const MKeyRecord& key)
{
    SetActionShortCut(*this, key);
}

bool TPluginMenuItem::GetPluginIds(MPluginIds& ids) const
{
    ids = {productId, pluginId, index};
    return true;
}

MPluginMenuItem* TPluginMenuParent::AddPluginMenuItem(const MPluginIds& ids, const std::wstring& caption)
{
    auto* item = new TPluginMenuItem(menu);
    item->productId = ids.productId;
    item->pluginId = ids.pluginId;
    item->index = ids.index;
    item->setText(QString::fromStdWString(caption));
    // Parenting to the menu only settles ownership; this call makes the item appear.
    menu->addAction(item);
    return item;
}

void TPluginMenuParent::DeletePluginMenuItem(MPluginMenuItem* item)
{
    delete static_cast<TPluginMenuItem*>(item);
}
