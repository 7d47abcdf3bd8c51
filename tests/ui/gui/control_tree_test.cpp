/*
 * Checks MControlTree's lookup by name against a plain recursive walk over the same widgets. The
 * form mixes duplicate names, names that differ only in case, unnamed widgets and an owned dialog.
 * Where names repeat, the first one the walk meets must win.
 */
#include "ui/gui/control_tree.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QWidget>

namespace {

QWidget* Add(QWidget* parent, const char* name)
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(name);
    return widget;
}

// What a plain walk finds: each widget before its children, in child order.
QWidget* WalkFind(QWidget* widget, const QString& name)
{
    if (widget->objectName() == name)
        return widget;
    // Skipping windows also skips all that lies below them, so a dialog's own buttons are not
    // found.
    for (QObject* child : widget->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
            if (QWidget* found = WalkFind(w, name))
                return found;
    return nullptr;
}

} // namespace

TEST(ControlTree, FindsWhatTheWalkFindsForDuplicateAndCaseDifferentNames)
{
    QWidget form;
    form.setObjectName("FormMain");
    QWidget* panel = Add(&form, "PanelCommand");
    // The panel joined the form before the second BtnComMove, so the walk enters it first and this
    // deeper button wins.
    QWidget* deepMove = Add(Add(panel, "GroupEdit"), "BtnComMove");  // met first, deeper
    Add(&form, "BtnComMove");
    QWidget* lower = Add(panel, "btncommove");
    Add(panel, "");
    Add(Add(&form, ""), "LabelUnder");  // below an unnamed control
    auto* dialog = new QDialog(&form);  // another window: not a control
    dialog->setObjectName("DlgOwned");
    Add(dialog, "BtnInDialog");

    const MControlTree tree(form);
    for (const char* name : {"FormMain", "PanelCommand", "GroupEdit", "BtnComMove", "btncommove", "LabelUnder"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(tree.FindByName(QString(name).toStdWString()), nullptr);
        EXPECT_EQ(tree.FindByName(QString(name).toStdWString()), WalkFind(&form, name));
    }
    EXPECT_EQ(tree.FindByName(L"BtnComMove"), deepMove);
    EXPECT_EQ(tree.FindByName(L"btncommove"), lower);
    EXPECT_EQ(tree.FindByName(L"BTNCOMMOVE"), nullptr);
    // Unnamed widgets are in the tree, yet an empty name must not find one.
    EXPECT_EQ(tree.FindByName(L""), nullptr);
    EXPECT_EQ(tree.FindByName(L"DlgOwned"), nullptr);
    EXPECT_EQ(tree.FindByName(L"BtnInDialog"), nullptr);
}
