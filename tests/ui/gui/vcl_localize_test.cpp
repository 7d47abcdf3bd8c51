/*
 * Applies language sections to a window and to a menu bar and checks which text each control
 * receives. A section line is an object name followed by its texts, and the localizer looks that
 * name up among the Qt objects. What the texts mean depends on the kind of control: a title, a
 * caption, or one text for each item or tab.
 */
#include "ui/gui/vcl_localize.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QMenuBar>
#include <QTabWidget>

#include "ui/gui/max_check.h"

namespace {

MLanguageSection Section(std::vector<std::vector<std::string>> lines)
{
    // Each inner list is one line, with the name first.
    MLanguageSection section;
    section.lines = std::move(lines);
    return section;
}

TEST(WindowLocalizer, StandardWidgetsTakeTheirTextsByKind)
{
    QWidget form;
    // The form is found by its own name too, and its text becomes the window title.
    form.setObjectName("DlgTest");
    auto* group = new QGroupBox(&form);
    group->setObjectName("GroupOption");
    auto* list = new QListWidget(group);  // found below other controls too
    list->setObjectName("ListKind");
    list->addItems({"a", "b"});
    auto* combo = new QComboBox(&form);
    combo->setObjectName("ComboUnit");
    combo->addItems({"x", "y", "z"});
    auto* tabs = new QTabWidget(&form);
    tabs->setObjectName("TabPages");
    // The tab widget takes ownership of the pages.
    tabs->addTab(new QWidget, "1");
    tabs->addTab(new QWidget, "2");
    auto* check = new TMaxCheck(&form);
    check->setObjectName("CheckSnap");

    TWindowLocalizer window(form);
    // Texts go to items by position, so RGB lands on index 1 and the third entry keeps its z. A
    // name that matches no control is passed over without disturbing the other lines.
    ApplyControlSection(Section({
                            {"DlgTest", "Options"},
                            {"GroupOption", "Option"},
                            {"ListKind", "Points", "Faces"},
                            {"ComboUnit", "HSV", "RGB"},  // one short: the rest stays
                            {"TabPages", "Colour", "Texture"},
                            {"CheckSnap", "Snap"},
                            {"Missing", "skipped"},
                        }),
                        window);
    EXPECT_EQ(form.windowTitle(), QString("Options"));
    EXPECT_EQ(group->title(), QString("Option"));
    EXPECT_EQ(list->item(0)->text(), QString("Points"));
    EXPECT_EQ(list->item(1)->text(), QString("Faces"));
    EXPECT_EQ(combo->itemText(1), QString("RGB"));
    EXPECT_EQ(combo->itemText(2), QString("z"));
    EXPECT_EQ(tabs->tabText(1), QString("Texture"));
    EXPECT_EQ(check->GetCaption(), L"Snap");
    // An unknown name gives null, which is how such lines can be skipped.
    EXPECT_EQ(window.FindControl(L"Missing"), nullptr);
}

TEST(MenuLocalizer, MenusTakeTitlesAndItemsTexts)
{
    QMenuBar bar;
    QMenu* menu = bar.addMenu("File");
    menu->setObjectName("MenuFile");
    QMenu* sub = menu->addMenu("Recent");
    // Named on the menu itself, while Open below is named on its action; both kinds are found,
    // even inside a submenu.
    sub->setObjectName("MenuRecent");
    QAction* open = sub->addAction("Open");
    open->setObjectName("MenuOpen");

    TMenuLocalizer localizer(bar);
    ApplyMenuSection(Section({{"MenuFile", "&File"}, {"MenuRecent", "Recent files"}, {"MenuOpen", "&Open..."},
                              {"MenuNone", "x"}}),
                     localizer);
    // The ampersand is kept, since Qt uses it to mark the access key.
    EXPECT_EQ(menu->title(), QString("&File"));
    EXPECT_EQ(sub->title(), QString("Recent files"));
    EXPECT_EQ(open->text(), QString("&Open..."));
}

} // namespace
