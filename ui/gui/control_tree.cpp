/*
 * Walks a window's widgets recursively, entering each named one in a map that FindByName searches.
 */
#include "ui/gui/control_tree.h"

#include <QWidget>

MControlTree::MControlTree(QWidget& window)
{
    AddControl(window);
}

void MControlTree::AddControl(QWidget& control)
{
    std::wstring name = control.objectName().toStdWString();
    // emplace keeps an entry that is already there, which is what makes the first of two equal
    // names win.
    if (!name.empty())
        controls.emplace(std::move(name), &control);
    AddChildren(control);
}

void MControlTree::AddChildren(QWidget& parent)
{
    for (QObject* child : parent.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow())
            AddControl(*widget);
    }
}

QWidget* MControlTree::FindByName(const std::wstring& name) const
{
    const auto found = controls.find(name);
    return found == controls.end() ? nullptr : found->second;
}
