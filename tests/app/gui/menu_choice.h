#pragma once
// Menu items chosen as a user chooses them: the menu opened by a click on its
// title in the menu bar, or the popup a control showed, then a click on each
// submenu's item down to the item, each where it is drawn. A step no user can
// take (an item in no menu, hidden or disabled) fails the test: calling the
// action would pass with a control that looks usable and does nothing.
//
// The item's slots run inside the click, and the clicks run no events
// before, so a timer set before the choice (QTimer::singleShot) answers the
// modal dialog the item opens. Only a submenu's opening waits out its delay,
// with the events running: there, let the timer wait for the dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "app/gui/form_main.h"
#include "ui/gui/max_button.h"

namespace menu_choice {

inline std::string NameOf(const QObject& object)
{
    if (!object.objectName().isEmpty())
        return object.objectName().toStdString();
    if (const auto* action = qobject_cast<const QAction*>(&object))
        return action->text().toStdString();
    return object.metaObject()->className();
}

// The menus from `menu` down to the one that holds `item`; empty when none does.
inline std::vector<QMenu*> PathTo(QMenu& menu, const QAction& item)
{
    for (QAction* action : menu.actions()) {
        if (action == &item)
            return {&menu};
        if (QMenu* sub = action->menu()) {
            std::vector<QMenu*> path = PathTo(*sub, item);
            if (!path.empty()) {
                path.insert(path.begin(), &menu);
                return path;
            }
        }
    }
    return {};
}

// A failed step leaves no menu open for the next one.
inline void CloseMenus()
{
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        QApplication::processEvents();
    }
}

inline bool Fail(const std::string& why)
{
    ADD_FAILURE() << why;
    CloseMenus();
    return false;
}

// Whether a user can click `item` on its container now, else the reason.
inline std::string Unusable(const QAction& item, const QRect& drawn, const QRect& area)
{
    if (!item.isVisible())
        return " is hidden";
    if (!item.isEnabled())
        return " is disabled";
    if (drawn.isEmpty() || !area.contains(drawn.center()))
        return " is not drawn";
    return {};
}

// Clicks `item` on the shown `menu` with `keys` held; a submenu's item opens
// its submenu.
inline bool ClickItem(QMenu& menu, QAction& item, Qt::KeyboardModifiers keys)
{
    if (!menu.isVisible())
        return Fail("menu " + NameOf(menu) + " is not open for " + NameOf(item));
    const QRect drawn = menu.actionGeometry(&item);
    if (const std::string why = Unusable(item, drawn, menu.rect()); !why.empty())
        return Fail(NameOf(item) + " in " + NameOf(menu) + why);
    // The item may go with its slot (a list of recent files rebuilt).
    QMenu* sub = item.menu();
    QTest::mouseClick(&menu, Qt::LeftButton, keys, drawn.center());
    if (sub) {
        // The submenu opens after the press's short delay.
        if (!QTest::qWaitFor([sub] { return sub->isVisible(); }, 2000))
            return Fail("submenu " + NameOf(*sub) + " did not open");
    } else if (menu.isVisible()) {
        return Fail(NameOf(item) + " was clicked and " + NameOf(menu) + " stayed open");
    }
    return true;
}

} // namespace menu_choice

// Chooses `item` on the popup `shown`, which a control opened, through the
// submenus it lies in; `keys` are held meanwhile.
inline bool ChoosePopupItem(QMenu& shown, QAction& item, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    using namespace menu_choice;
    const std::vector<QMenu*> path = PathTo(shown, item);
    if (path.empty())
        return Fail(NameOf(item) + " is in no menu under " + NameOf(shown));
    for (size_t step = 0; step < path.size(); ++step)
        if (!ClickItem(*path[step], step + 1 < path.size() ? *path[step + 1]->menuAction() : item, keys))
            return false;
    return true;
}

// Chooses `item` of the menu bar's menus: a click on its menu's title, then
// on the items down to it; `keys` are held meanwhile.
inline bool ChooseMenuItem(QMenuBar& bar, QAction& item, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    using namespace menu_choice;
    if (!bar.isVisible())
        return Fail("menu bar " + NameOf(bar) + " is not shown");
    for (QAction* title : bar.actions()) {
        QMenu* top = title->menu();
        if (!top || PathTo(*top, item).empty())
            continue;
        const QRect drawn = bar.actionGeometry(title);
        if (const std::string why = Unusable(*title, drawn, bar.rect()); !why.empty())
            return Fail("menu " + NameOf(*top) + why + " in the menu bar");
        QTest::mouseClick(&bar, Qt::LeftButton, keys, drawn.center());
        if (!top->isVisible())
            return Fail("menu " + NameOf(*top) + " did not open");
        return ChoosePopupItem(*top, item, keys);
    }
    return Fail(NameOf(item) + " is in no menu of the menu bar");
}

// The main window's item, by its action's name.
inline bool ChooseMenuItem(TFormMain& form, const char* actionName, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    QAction* item = form.FindAction(actionName);
    if (!item)
        return menu_choice::Fail(std::string("no menu item ") + actionName);
    return ChooseMenuItem(*form.menuBar(), *item, keys);
}

inline bool ChooseMenuItem(TFormMain& form, QAction& item, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    return ChooseMenuItem(*form.menuBar(), item, keys);
}

// The perspective pane's renderer, chosen on the popup of its view button.
inline bool ChoosePersRenderer(TFormMain& form, const char* actionName)
{
    QAction* item = form.FindAction(actionName);
    if (!item)
        return menu_choice::Fail(std::string("no renderer item ") + actionName);
    QTest::mouseClick(form.BtnPersView, Qt::LeftButton);
    return ChoosePopupItem(*form.PopupPersView, *item);
}
