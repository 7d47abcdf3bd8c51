/*
 * Builds a tree of items over a menu bar and keeps each shortcut on its action, packed into one
 * number in a dynamic property. The tree is filled once by FromMenuBar, so menu entries added
 * later do not appear in it. Items own their child items but only point to the Qt objects, which
 * must outlive them.
 */
#include "ui/gui/menu_item_ref.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

#include "ui/gui/vcl_keys.h"

namespace {

constexpr char kKeyProperty[] = "zrShortCut";

// The key code takes bits 0 to 15, then shift, ctrl and alt one bit each. Code 0x41 with ctrl
// packs to 0x20041. Unpack must use the same layout.
uint32_t Pack(const MKeyRecord& key)
{
    return uint32_t(key.code) | uint32_t(key.shift ? 1 : 0) << 16 | uint32_t(key.ctrl ? 1 : 0) << 17 |
           uint32_t(key.alt ? 1 : 0) << 18;
}

MKeyRecord Unpack(uint32_t packed)
{
    MKeyRecord key;
    key.code = static_cast<uint16_t>(packed & 0xFFFF);
    key.shift = (packed >> 16) & 1;
    key.ctrl = (packed >> 17) & 1;
    key.alt = (packed >> 18) & 1;
    return key;
}

// A record without a key code, or with one that has no Qt key, gives an empty sequence, so the
// menu shows no shortcut.
QKeySequence SequenceOf(const MKeyRecord& key)
{
    const int qtKey = QtKeyOfVirtualKey(key.code);
    if (key.code == 0 || qtKey == 0)
        return {};
    Qt::KeyboardModifiers modifiers;
    if (key.shift)
        modifiers |= Qt::ShiftModifier;
    if (key.ctrl)
        modifiers |= Qt::ControlModifier;
    if (key.alt)
        modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(qtKey)));
}

} // namespace

// An action without the property reads as 0, which unpacks to a record with no key.
MKeyRecord ActionShortCut(const QAction& action)
{
    return Unpack(action.property(kKeyProperty).toUInt());
}

// The full record is stored even when no Qt sequence exists for it, so ActionShortCut still
// returns it.
void SetActionShortCut(QAction& action, const MKeyRecord& key)
{
    action.setProperty(kKeyProperty, Pack(key));
    action.setShortcutContext(Qt::WidgetShortcut);
    action.setShortcut(SequenceOf(key));
}

std::unique_ptr<TMenuItemRef> TMenuItemRef::FromMenuBar(QMenuBar& bar)
{
    std::unique_ptr<TMenuItemRef> root(new TMenuItemRef(&bar, nullptr, nullptr));
    const QList<QAction*> actions = bar.actions();
    root->AddChildren(std::vector<QAction*>(actions.begin(), actions.end()));
    return root;
}

TMenuItemRef::TMenuItemRef(QMenuBar* bar, QMenu* menu, QAction* action)
    : bar(bar), menu(menu), action(action)
{
}

// Separators are left out, so an item's index can differ from its action's position in the menu.
// Submenus are filled by recursion before the item is added.
void TMenuItemRef::AddChildren(const std::vector<QAction*>& actions)
{
    for (QAction* child : actions) {
        if (child->isSeparator())
            continue;
        QMenu* submenu = child->menu();
        auto item = std::unique_ptr<TMenuItemRef>(new TMenuItemRef(nullptr, submenu, child));
        if (submenu) {
            const QList<QAction*> grand = submenu->actions();
            item->AddChildren(std::vector<QAction*>(grand.begin(), grand.end()));
        }
        children.push_back(std::move(item));
    }
}

// A submenu is named by its menu object, although its caption comes from the action. Only the root
// has neither menu nor action, so only there is the bar used.
std::wstring TMenuItemRef::GetName() const
{
    if (menu)
        return menu->objectName().toStdWString();
    if (action)
        return action->objectName().toStdWString();
    return bar->objectName().toStdWString();
}

std::wstring TMenuItemRef::GetCaption() const
{
    return action ? action->text().toStdWString() : std::wstring();
}

bool TMenuItemRef::HasClickHandler() const
{
    return action && !menu;
}

int TMenuItemRef::GetSubItemCount() const
{
    return static_cast<int>(children.size());
}

// The returned item stays owned by this one and is valid only as long as the tree.
MMenuItemRef* TMenuItemRef::GetSubItem(int index) const
{
    return index >= 0 && index < GetSubItemCount() ? children[size_t(index)].get() : nullptr;
}

MKeyRecord TMenuItemRef::GetShortCut() const
{
    return action && !menu ? ActionShortCut(*action) : MKeyRecord{};
}

// Does nothing on the root and on items that open a submenu.
void TMenuItemRef::SetShortCut(const MKeyRecord& key)
{
    if (action && !menu)
        SetActionShortCut(*action, key);
}
