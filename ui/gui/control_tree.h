#pragma once
// MControlTree: the controls of a window found by component name
// (objectName), for the language files and the style file. It holds the
// window and every widget below it at any depth, except other top-level
// windows (dialogs owned by the window) and what lies under them. Names
// compare ordinally and with case; of two controls with one name the first
// met wins, walking each widget before its children, in child order.
// Unnamed controls are left out, so no name finds an arbitrary one. The tree
// is a snapshot: build it, search it, drop it.
#include <map>
#include <string>

class QWidget;

class MControlTree {
public:
    explicit MControlTree(QWidget& window);

    QWidget* FindByName(const std::wstring& name) const;

private:
    void AddControl(QWidget& control);
    void AddChildren(QWidget& parent);

    std::map<std::wstring, QWidget*> controls;
};
