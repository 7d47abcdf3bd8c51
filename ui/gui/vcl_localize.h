#pragma once
// The windows' side of the language files: controls found by component
// name (objectName) under a window through its control tree, and menu items
// under a menu bar. The own controls localise themselves
// (MLocalizedControl); Qt's standard widgets get an adapter by their kind.
#include <memory>
#include <string>
#include <vector>

#include "settings/localize.h"

class MControlTree;
class QWidget;

class TWindowLocalizer : public MLocalizedWindow {
public:
    explicit TWindowLocalizer(QWidget& window);
    ~TWindowLocalizer() override;

    MLocalizedControl* FindControl(const std::wstring& name) override;

private:
    QWidget& window;
    // Made at the first lookup, when the window's controls all exist.
    std::unique_ptr<MControlTree> tree;
    std::vector<std::unique_ptr<MLocalizedControl>> adapters;
};

class TMenuLocalizer : public MLocalizedMenu {
public:
    explicit TMenuLocalizer(QWidget& menuBar) : menuBar(menuBar) {}

    // A menu takes the caption as its title, an item as its text.
    void SetItemCaption(const std::wstring& name, const std::wstring& caption) override;

private:
    QWidget& menuBar;
};
