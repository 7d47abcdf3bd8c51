// Every control of the command panel and of the side panels, clicked on one
// real main window as a user clicks it, each with the effect its row in the
// table names; a control that shows without a row fails, so that none is
// left dead. The panels' own popup menus are run item by item through the
// menus, by the mouse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "app/gui/form_main.h"
#include "app/gui/form_mat_panel.h"
#include "app/gui/form_obj_panel.h"
#include "app/gui/form_option_panel.h"
#include "model/document.h"
#include "model/object.h"
#include "model/undo_buffer.h"
#include "settings/settings_record.h"
#include "tests/app/gui/main_window_fixture.h"
#include "tests/app/gui/menu_choice.h"
#include "tools/command_select_process.h"
#include "tools/edit_option.h"
#include "ui/gui/form_edit_panel.h"
#include "ui/gui/max_button.h"
#include "ui/gui/max_check.h"
#include "ui/gui/max_group_box.h"
#include "ui/gui/max_list_box.h"
#include "ui/gui/max_panel.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_speed_button.h"

namespace fs = std::filesystem;

namespace {

// An object without a name goes by its class name, so the dialogs and popups noted by Run still
// have something to be compared with, as the rows that expect "QFileDialog" do.
std::string NameOf(const QObject* object)
{
    return object->objectName().isEmpty() ? object->metaObject()->className() : object->objectName().toStdString();
}

// Counts the paints of the panes.
class PaintCounter : public QObject {
public:
    using QObject::QObject;
    // Grows for the whole test and is not set back; Redraws compares two readings of it.
    int paints = 0;

protected:
    // Returning false lets the event go on to the pane, which then paints as usual. The comparison
    // yields 0 or 1, so other events add nothing.
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// One window and one document serve the whole table, so each row starts from what the rows before
// it left. A Row names a control by key, an Effect reads the state before the click and hands back
// a Probe, and the Probe is asked after the click. Controls lists what a user can reach, and Run
// holds that list against the table in both directions: a row needs its control, and a usable
// control needs its row.
class FormMainCommandPanel : public MainWindowFixture {
protected:
    FormMainCommandPanel() : MainWindowFixture("command_panel", QSize(1000, 1100)) {}

    // The base SetUp comes first, as the window and the folder are used right after it. The rest
    // brings the panels into a state in which the rows' controls can be seen and clicked, since
    // Run stops at a hidden or disabled one.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Beginner mode hides controls that have rows here, BtnComMapping among them.
        window->SetBasicMode(false);
        for (TMaxGroupBox* group : {window->GroupSystem, window->GroupEdit, window->GroupCommand,
                                    window->GroupOption, window->GroupView, window->GroupLight})
            group->SetMinimized(false);
        // A copy in the test's folder is opened, because the BtnSave row clicks the real save
        // button and must not write over the shared fixture.
        model = folder / "two_objects.zro";
        fs::copy_file(fs::path(ZR_FIXTURES) / "app" / "two_objects.zro", model);
        int kind = 1;
        ASSERT_TRUE(window->OpenFile(model.wstring(), kind));
        // Brings up the edit panel, whose nine buttons have rows of their own.
        ASSERT_TRUE(ChooseMenuItem(*window, "MenuEditPanel"));
        // Where a user puts the tool windows: beside the command panel, not on it.
        window->FormOptionPanel->move(700, 80);
        window->FormEditPanel->move(700, 400);
        // The filter sits on both surfaces of a pane, as a paint may reach either; a surface that
        // is null is skipped.
        for (const TFormMain::Pane& pane : window->panes)
            for (QWidget* surface : {static_cast<QWidget*>(pane.clientPanel), pane.displayControl})
                if (surface)
                    surface->installEventFilter(&panePaints);
        // A modal dialog is noted and cancelled as soon as it shows.
        watcher.setInterval(0);
        // An interval of 0 fires whenever the event loop has nothing else to do, and that includes
        // the loop a modal dialog runs itself. A click that opens such a dialog would otherwise
        // not return to Run.
        QObject::connect(&watcher, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened.push_back(NameOf(modal));
                // reject ends a dialog with the cancelled result, so the document and settings are
                // not changed by an accepted one. A modal widget that is no QDialog has no such
                // result and is just closed.
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        // Started after the model is loaded and the panels are placed, so it looks on from the
        // first row and not during the setup.
        watcher.start();
        QApplication::processEvents();
    }

    using Probe = std::function<bool()>;
    // Taken before the click; its probe tells after it whether the click
    // had its effect.
    using Effect = std::function<Probe()>;
    // Click and Drag act on a widget, Item on an action of a popup menu. Run casts the control by
    // this value without a check, so a row for a menu item has to say Item.
    enum class How { Click, Drag, Item };
    // A row needs an effect, an entry in opens, or both; Run refuses one with neither. BtnDocInfo
    // has both: the dialog shows and the undo count changes.
    struct Row {
        std::string key;
        Effect effect;
        // The dialogs and menus the click opens, by name.
        std::vector<std::string> opens = {};
        // Runs before the effect takes its first reading, so what it changes is not taken for the
        // work of the click. Clearing the selection before BtnRestore1 is such a step.
        std::function<void()> prepare = {};
        How how = How::Click;
    };

    template <class F>
    static Effect Changes(F read)
    {
        // The outer call reads the value and keeps a copy in the probe; the probe reads again and
        // compares. It asks for a difference and not for a certain value, so a row has to start
        // from a state that the click really alters. The value type must be copyable and have !=.
        return [read] { return Probe([read, before = read()] { return read() != before; }); };
    }
    Effect Chooses(const char* button)
    {
        // Nothing is read before the click: the probe looks at the state after it alone. The
        // current tool must exist, be the one that belongs to the button, and the button must be
        // down. A tool that was current already would pass too, which is why the select tool's row
        // comes after the other tools.
        return [this, button] {
            return Probe([this, button] {
                return window->GetCurrentTool() && window->GetCurrentTool() == window->ToolOfButton(button) &&
                       window->FindButton(button)->GetDown();
            });
        };
    }
    Effect Flips(uint8_t EditOption::*field)
    {
        // The options are built anew from the window at each reading, so the switch is judged by
        // what a tool would be given and not by the look of its button.
        return Changes([this, field] {
            EditOption option;
            window->BuildEditOption(&option, 0);
            return option.*field;
        });
    }
    Effect Redraws()
    {
        // The waiting events are handled inside the reading. Paints still due from earlier rows
        // are thus counted in the first number, and those the click asks for in the second;
        // without this an old paint could pass for the effect.
        return Changes([this] {
            QApplication::processEvents();
            return panePaints.paints;
        });
    }
    Effect Selection()
    {
        // Compares the number of selected faces. Another selection of the same size would look
        // unchanged, so the restoring rows clear the selection first.
        return Changes([this] { return Document()->countSelectFace(); });
    }
    Effect Faces(uint8_t MFace::*flag)
    {
        // The pointer to member lets one helper serve hidden and fixed alike. It compares how many
        // faces carry the flag, so hiding needs some face shown and showing some face hidden; the
        // pairs of rows stand in that order.
        return Changes([this, flag] { return CountFaces([flag](const MFace& f) { return f.*flag != 0; }); });
    }
    Effect Objects(uint8_t MObject::*flag)
    {
        // Counts the objects with the flag set. A slot of the object list may be null and is
        // passed over.
        return Changes([this, flag] {
            int n = 0;
            for (int i = 0; i < Document()->objectCount; ++i)
                if (const MObject* object = Document()->getObject(i))
                    n += object->*flag != 0;
            return n;
        });
    }
    Effect CurrentObject(uint8_t MObject::*field)
    {
        // Looks up the current object at both readings, so the document must have one before and
        // after the click.
        return Changes([this, field] { return Document()->getObject(Document()->currentObject)->*field; });
    }
    Effect Vertices()
    {
        // Lays the coordinates of all vertices in use in one list, object by object. Two vertices
        // at (1,2,3) and (4,5,6) read as 1,2,3,4,5,6, so a move along a single axis is enough to
        // make the lists differ. Slots with no reference are left out, as their positions belong
        // to no shape.
        return Changes([this] {
            std::vector<float> positions;
            for (int i = 0; i < Document()->objectCount; ++i)
                if (const MObject* object = Document()->getObject(i))
                    for (int v = 0; v < object->GetVertexCapacity(); ++v)
                        if (object->vertices[v].refCount > 0)
                            positions.insert(positions.end(), {object->vertices[v].pos.x, object->vertices[v].pos.y,
                                                               object->vertices[v].pos.z});
            return positions;
        });
    }

    // The capacity counts slots and not faces; a slot with numVertex 0 holds no face and is left
    // out, whatever its flags say.
    int CountFaces(const std::function<bool(const MFace&)>& counts) const
    {
        int n = 0;
        for (int i = 0; i < Document()->objectCount; ++i)
            if (const MObject* object = Document()->getObject(i))
                for (int f = 0; f < object->GetFaceCapacity(); ++f)
                    n += object->faces[f].numVertex > 0 && counts(object->faces[f]);
        return n;
    }
    void ClearSelection() { Document()->clearSelect(1 | 2 | 4); }
    // Writes the flags straight into the document, without a tool or an undo step. Each slot is
    // set both ways: a vertex or face in use becomes selected and an empty slot unselected, so no
    // stale flag stays behind.
    void SelectAll()
    {
        for (int i = 0; i < Document()->objectCount; ++i)
            if (MObject* object = Document()->getObject(i)) {
                for (int v = 0; v < object->GetVertexCapacity(); ++v)
                    object->vertices[v].select = object->vertices[v].refCount > 0;
                for (int f = 0; f < object->GetFaceCapacity(); ++f)
                    object->faces[f].select = object->faces[f].numVertex > 0;
            }
    }
    // A null point stands for the middle of the widget. QPoint(0, 0) is null as well, so the top
    // left corner cannot be asked for.
    void Click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton, QPoint at = {})
    {
        QTest::mouseClick(widget, button, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
    }

    // The table's key of a control: its name, after the panel's for the
    // panels' own (the list panels share names), or its caption where it has
    // no name (the option panel's).
    static std::string KeyOf(const QObject* control)
    {
        // Walks up from the control to the nearest ancestor whose name starts with "Form".
        // FormMain is passed over, so a button of the command panel keeps its bare name. The
        // action MenuOtherHide gives "FormObjPanel.MenuOtherHide", and the unnamed option button
        // with the caption 通常 gives "FormOptionPanel.通常".
        std::string panel;
        for (const QObject* p = control; p; p = p->parent())
            if (p->objectName().startsWith("Form") && p->objectName() != "FormMain") {
                panel = p->objectName().toStdString() + ".";
                break;
            }
        if (!control->objectName().isEmpty())
            return panel + control->objectName().toStdString();
        // TMaxButton is asked for its own caption before the general text of a button is tried.
        if (const auto* button = qobject_cast<const TMaxButton*>(control))
            return panel + QString::fromStdWString(button->GetCaption()).toStdString();
        if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            return panel + button->text().toStdString();
        // A control with neither name nor caption of its own falls back to the prefix alone. Such
        // controls of one panel share a key, which has no row, so a usable one makes Run fail.
        return panel;
    }
    // The menus that open directly, followed by the submenus of the object panel's right-click
    // menu. Submenus are taken one level deep, and those of the right-click menu alone.
    std::vector<QMenu*> Menus() const
    {
        std::vector<QMenu*> menus = {window->FormObjPanel->PopupMisc, window->FormObjPanel->PopupRight,
                                     window->FormMatPanel->PopupMisc};
        for (QAction* action : window->FormObjPanel->PopupRight->actions())
            if (action->menu())
                menus.push_back(action->menu());
        return menus;
    }
    // Every control of the panels, by key, and whether a user can click it
    // now. The option panel holds the select tool's controls only while that
    // tool is current.
    std::map<std::string, std::pair<QObject*, bool>> Controls() const
    {
        // The map keeps one control for a key; of two with the same key the later one found stays.
        std::map<std::string, std::pair<QObject*, bool>> found;
        std::vector<QWidget*> roots = {window->PanelCommand};
        std::vector<QWidget*> panels = {window->FormObjPanel, window->FormMatPanel, window->FormEditPanel};
        // With another tool current the panel is left out, and its rows would end in "no such
        // control". The select tool's modes therefore stand at the head of the table, before any
        // tool is changed.
        if (window->GetCurrentTool() == GetCommandSelectProcess())
            panels.push_back(window->FormOptionPanel);
        // Their own controls, not the window's frame and caption.
        for (QWidget* panel : panels)
            roots.push_back(panel->findChild<QWidget*>("Client", Qt::FindDirectChildrenOnly));
        // Buttons and checks are what a user clicks here; other widgets, such as the list boxes,
        // are not asked for a row. Hidden and disabled ones are kept with false, so Run can tell
        // them from a key that does not exist.
        for (QWidget* root : roots)
            for (QWidget* w : root->findChildren<QWidget*>())
                if (qobject_cast<QAbstractButton*>(w) || qobject_cast<TMaxCheck*>(w))
                    found[KeyOf(w)] = {w, w->isVisible() && w->isEnabled()};
        // An action that opens a submenu is not a choice in itself. It is skipped here, and its
        // items come in through the submenu, which Menus lists too.
        for (QMenu* menu : Menus())
            for (QAction* action : menu->actions())
                if (!action->isSeparator() && !action->menu())
                    found[KeyOf(action)] = {action, action->isVisible() && action->isEnabled()};
        return found;
    }

    // Sends the event straight to the widget with the held buttons stated. A move names no button
    // of its own, as Qt has it, and tells by held that the left one is still down.
    void Press(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    // A drag to the right across an edit-panel button.
    void Drag(QWidget* button)
    {
        // Starts 4 pixels from the left edge at half height. The moves go to x = 10, 16, 22 and
        // 28, and the release comes at 28 where the last move ended. The events are sent to the
        // button itself, so they reach it even where x lies beyond its edge.
        const QPoint from(4, button->height() / 2);
        Press(button, QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            Press(button, QEvent::MouseMove, from + QPoint(6 * step, 0), Qt::LeftButton);
        // On the release no button is held any more.
        Press(button, QEvent::MouseButtonRelease, from + QPoint(24, 0), Qt::NoButton);
    }
    // Opens the action's popup menu as a user does and chooses the action,
    // through a submenu where it lies in one.
    void ChooseFromMenu(QAction* action)
    {
        // The action's parent must be its menu. The loop then climbs from a submenu to the menu
        // that opens on the screen: a division of a curved surface lies in a submenu of
        // PopupRight, so top becomes PopupRight.
        auto* top = qobject_cast<QMenu*>(action->parent());
        while (auto* parent = qobject_cast<QMenu*>(top->parent()))
            top = parent;
        if (top == window->FormObjPanel->PopupRight) {
            // The right click lands on the row that is selected already, so the menu opens for the
            // current object and the choice does not shift to another.
            TMaxListBox* list = window->FormObjPanel->ListBoxPalette;
            const TRect row = list->ItemRect(list->GetItemIndex());
            Click(list->viewport(), Qt::RightButton, QPoint(row.Left + 8, (row.Top + row.Bottom) / 2));
        } else {
            // The other two menus belong to a list panel and open from its BtnMisc. Both panels
            // have a button of that name, so it is looked for below the menu's own panel.
            auto* panel = static_cast<TFormListPanel*>(top->parent());
            Click(panel->findChild<QAbstractButton*>("BtnMisc"));
        }
        QApplication::processEvents();
        // A failed ASSERT leaves this helper alone and not Run, which goes on to close any popup
        // still open and then judges the row.
        ASSERT_EQ(QApplication::activePopupWidget(), top) << KeyOf(action);
        EXPECT_TRUE(ChoosePopupItem(*top, *action)) << KeyOf(action);
    }

    // Works through the rows in order: prepare, find the control, read the state, click, close
    // what opened, compare. An ASSERT that fails ends the whole run, since later rows build on the
    // state of earlier ones; an EXPECT lets the next row go on.
    void Run(const std::vector<Row>& rows)
    {
        std::set<std::string> seen;
        // Gathers the keys that are usable at this moment. It is called at the start and after
        // each row, so a control that appears or becomes enabled halfway, like the axis switches
        // under the move tool, is also held to having a row.
        const auto note = [&] {
            for (const auto& [key, control] : Controls())
                if (control.second)
                    seen.insert(key);
        };
        note();
        std::set<std::string> keys;
        for (const Row& row : rows) {
            SCOPED_TRACE(row.key);
            ASSERT_TRUE(row.effect || !row.opens.empty()) << "a row without an effect";
            keys.insert(row.key);
            // Comes before the lookup, as it may be what enables the control or what changes the
            // selected row.
            if (row.prepare)
                row.prepare();
            QApplication::processEvents();
            // Looked up afresh for each row, because a click may change which controls exist, show
            // or are enabled.
            const auto controls = Controls();
            const auto found = controls.find(row.key);
            ASSERT_NE(found, controls.end()) << "no such control";
            auto [control, usable] = found->second;
            ASSERT_TRUE(usable) << "hidden or disabled";
            // A menu action is no widget and skips this test; its menu is not open yet.
            if (auto* widget = qobject_cast<QWidget*>(control)) {
                // Nothing covers it.
                QWidget* top = widget->window();
                // childAt gives the innermost visible child at that point. Anything lying over the
                // middle of the control, or a neighbour that overlaps it, is returned in its place
                // and named in the failure.
                QWidget* at = top->childAt(widget->mapTo(top, widget->rect().center()));
                EXPECT_EQ(at, widget) << (at ? NameOf(at) + " " + NameOf(at->parent()) : "none");
            }
            // The first reading is taken here, after prepare and right before the click. A row
            // without an effect gets an empty probe, which is not called.
            const Probe probe = row.effect ? row.effect() : Probe();
            // Drops what the watcher noted during the preparation, so the list belongs to this
            // click.
            opened.clear();
            switch (row.how) {
            case How::Click: Click(static_cast<QWidget*>(control)); break;
            case How::Drag: Drag(static_cast<QWidget*>(control)); break;
            case How::Item: ChooseFromMenu(static_cast<QAction*>(control)); break;
            }
            QApplication::processEvents();
            // A popup left open is part of what the click did, so it is noted before it is closed.
            // An item chosen from a menu has closed its menu by then, and so those rows do not
            // list it. The events are handled after each close, so the next popup, if there is
            // one, is found.
            while (QWidget* popup = QApplication::activePopupWidget()) {
                opened.push_back(NameOf(popup));
                popup->close();
                QApplication::processEvents();
            }
            // The lists must agree in content and order. A row with no entry thus also states that
            // its click opens nothing, and a stray message window makes it fail.
            EXPECT_EQ(opened, row.opens);
            if (probe) {
                EXPECT_TRUE(probe()) << "without its effect";
            }
            note();
        }
        // The other direction of the check: whatever could be used at some point of the run must
        // appear in the table.
        for (const std::string& key : seen)
            EXPECT_EQ(keys.count(key), 1u) << key << " has no row";
    }

    fs::path model;
    PaintCounter panePaints;
    QTimer watcher;
    // Filled by the watcher for modal windows and by Run for popups, and emptied before each
    // click.
    std::vector<std::string> opened;
};

// The order of the rows matters. The stores are filled before they are restored, faces are hidden
// before they are shown, and undo brings the objects back between the merges. A new row has to
// leave the state that the next one expects.
TEST_F(FormMainCommandPanel, EveryControlOfThePanelsHasItsEffect)
{
    TFormObjPanel& objects = *window->FormObjPanel;
    TFormMatPanel& materials = *window->FormMatPanel;
    const auto objectCount = [this] { return Document()->countObject(); };
    const auto materialCount = [this] { return Document()->countMaterial(false); };
    const auto message = [this] { return window->PanelMessage->GetCaption(); };
    // Adding and deleting change the number of lights, while back and next change the current one
    // alone; the pair shows either.
    const auto light = [this] { return std::make_pair(Document()->lightCount, window->currentLight); };
    const auto clear = [this] { ClearSelection(); };
    const auto selectAll = [this] { SelectAll(); };
    // The undo count serves for undo and redo alike: one lowers it and the other raises it, and
    // both differ from the reading before.
    const auto undoSteps = [this] { return Document()->undoBuffer->GetUndoCount(); };
    const auto button = [this](const char* name) { return window->FindButton(name); };
    // Puts kind and division in one number, so that a change of either shows. Kind 2 with 8
    // segments gives 2008 and kind 2 with 16 gives 2016; the two parts stay apart while the
    // segments are below 1000.
    const auto patch = [this] {
        const MObject* object = Document()->getObject(Document()->currentObject);
        return object->patchType * 1000 + object->patchSegment;
    };
    // The material of the first row, "m", becomes current as a user picks it.
    const auto firstMaterial = [&] {
        // Clicks the row through the list's viewport, 8 pixels in and at half its height, since
        // the rectangle of a row is given in the list's coordinates.
        TMaxListBox* list = materials.ListBoxPalette;
        const TRect row = list->ItemRect(0);
        Click(list->viewport(), Qt::LeftButton, QPoint(row.Left + 8, (row.Top + row.Bottom) / 2));
    };
    // The questions of the merges and deletes are answered yes.
    ui.answer = MBoxAnswer::Yes;
    // The prefixes are those KeyOf builds from the panels' names, the dot included.
    const std::string option = "FormOptionPanel.";
    const std::string edit = "FormEditPanel.";
    const std::string obj = "FormObjPanel.";
    const std::string mat = "FormMatPanel.";

    std::vector<Row> rows = {
        // The select tool's modes, each with its own message.
        {option + "接続面", Changes(message)},
        {option + "ベルト", Changes(message)},
        {option + "連続辺", Changes(message)},
        {option + "拡張", Changes(message)},
        {option + "ルート", Changes(message)},
        {option + "現物指定", Changes(message)},
        {option + "ブラシ選択", Changes(message)},
        {option + "通常", Changes(message)},

        {"BtnSelectAll", Selection()},
        {"BtnStore1", Changes([this] { return Document()->selectFaceMemory[0].GetCount(); })},
        {"BtnStore2", Changes([this] { return Document()->selectFaceMemory[1].GetCount(); })},
        {"BtnStore3", Changes([this] { return Document()->selectFaceMemory[2].GetCount(); })},
        {"BtnStore4", Changes([this] { return Document()->selectFaceMemory[3].GetCount(); })},
        {"BtnUnselectAll", Selection()},
        {"BtnRestore1", Selection(), {}, clear},
        {"BtnRestore2", Selection(), {}, clear},
        {"BtnRestore3", Selection(), {}, clear},
        {"BtnRestore4", Selection(), {}, clear},
        {"BtnSelectCurObj", Selection(), {}, clear},
        {"BtnSelectCurMat", Selection(), {}, clear},
        {"BtnHideFace", Faces(&MFace::hidden), {}, selectAll},
        {"BtnShowFace", Faces(&MFace::hidden)},
        {"BtnFix", Faces(&MFace::fixed), {}, selectAll},
        {"BtnUnfix", Faces(&MFace::fixed)},

        // The edit panel drags the selection.
        {edit + "BtnMoveX", Vertices(), {}, selectAll, How::Drag},
        {edit + "BtnMoveY", Vertices(), {}, {}, How::Drag},
        {edit + "BtnMoveZ", Vertices(), {}, {}, How::Drag},
        {edit + "BtnScaleX", Vertices(), {}, {}, How::Drag},
        {edit + "BtnScaleY", Vertices(), {}, {}, How::Drag},
        {edit + "BtnScaleZ", Vertices(), {}, {}, How::Drag},
        {edit + "BtnRotateX", Vertices(), {}, {}, How::Drag},
        {edit + "BtnRotateY", Vertices(), {}, {}, How::Drag},
        {edit + "BtnRotateZ", Vertices(), {}, {}, How::Drag},

        {"BtnLightAdd", Changes(light)},
        {"BtnLightBack", Changes(light)},
        {"BtnLightNext", Changes(light)},
        {"BtnLightDelete", Changes(light)},
        {"BtnLightColor", {}, {"DlgColor"}},
        {"CheckBackLight", Changes([this] { return Document()->lightDirections[window->currentLight].z < 0; })},

        {"BtnPersView", {}, {"PopupPersView"}},
        {"BtnMeshYZ", Redraws()},
        {"BtnMeshZX", Redraws()},
        {"BtnMeshXY", Redraws()},
        {"BtnAxis", Redraws()},
        {"BtnDocInfo", Changes(undoSteps), {"DlgDocInfo"}},

        {"BtnObjectPanel", Changes([&] { return objects.isVisible(); })},
        {"BtnMaterialPanel", Changes([&] { return materials.isVisible(); })},

        {obj + "BtnCreate", Changes(objectCount)},
        {obj + "BtnDelete", Changes(objectCount)},
        {obj + "BtnClone", {}, {"DlgObjectClone"}},
        {obj + "BtnProperty", {}, {"DlgObject"}},
        {obj + "BtnMisc", {}, {"PopupMisc"}},
        {obj + "MenuOtherHide", Objects(&MObject::visible), {}, {}, How::Item},
        {obj + "MenuAllShow", Objects(&MObject::visible), {}, {}, How::Item},
        {obj + "MenuOtherLock", Objects(&MObject::lock), {}, {}, How::Item},
        {obj + "MenuAllUnlock", Objects(&MObject::lock), {}, {}, How::Item},
        {obj + "MenuSelectCurrent", Selection(), {}, clear, How::Item},
        {obj + "MenuUnselectCurrent", Selection(), {}, {}, How::Item},
        {obj + "MenuShowColor", Changes([] { return gIniInfo.ShowColor; }), {}, {}, How::Item},
        {obj + "MenuMergeAll", Changes(objectCount), {}, {}, How::Item},
        {obj + "MenuMergeAllVisible", Changes(objectCount), {}, [&] { Click(button("BtnUndo")); }, How::Item},
        {obj + "MenuMirror1", CurrentObject(&MObject::mirrorType), {}, [&] { Click(button("BtnUndo")); },
         How::Item},
        {obj + "MenuMirror2", CurrentObject(&MObject::mirrorType), {}, {}, How::Item},
        {obj + "MenuMirrorNone", CurrentObject(&MObject::mirrorType), {}, {}, How::Item},
        {obj + "MenuShading", CurrentObject(&MObject::shading), {}, {}, How::Item},
    };
    // Every division of each kind of curved surface, then none.
    for (QAction* kind : objects.PopupRight->actions())
        if (kind->menu())
            for (QAction* division : kind->menu()->actions())
                rows.push_back({obj + NameOf(division), Changes(patch), {}, {}, How::Item});
    // Comes after the divisions, so a patch is set and there is something for "none" to take away.
    rows.push_back({obj + "MenuPatchNone", Changes(patch), {}, {}, How::Item});

    // A second table, because the rows made by the loop above have to stand between the object
    // menu and the materials. Both are joined before the run and form one sequence.
    const std::vector<Row> more = {
        {mat + "BtnCreate", Changes(materialCount)},
        {mat + "BtnClone", Changes(materialCount)},
        {mat + "BtnDelete", Changes(materialCount)},
        {mat + "BtnProperty", {}, {"DlgMaterial"}},
        {mat + "BtnMisc", {}, {"PopupMisc"}},
        {mat + "MenuSetDefault", Changes([] { return gIniInfo.Diffuse; }), {}, firstMaterial, How::Item},
        {mat + "MenuSelectCurrent", Selection(), {}, clear, How::Item},
        {mat + "MenuUnselectCurrent", Selection(), {}, {}, How::Item},
        {mat + "MenuLoad", {}, {"QFileDialog"}, {}, How::Item},
        {mat + "MenuSave", {}, {"QFileDialog"}, {}, How::Item},
        {mat + "MenuDeleteUnused", Changes(materialCount), {}, [&] { Click(materials.BtnCreate); }, How::Item},
        {mat + "MenuDeleteAll", Changes(materialCount), {}, {}, How::Item},

        // The tools, the select tool last, as it is current.
        {"BtnComRect", Chooses("BtnComRect")},
        {"BtnComRope", Chooses("BtnComRope")},
        {"BtnComScale", Chooses("BtnComScale")},
        {"BtnComRotate", Chooses("BtnComRotate")},
        {"BtnComMapping", Chooses("BtnComMapping")},
        {"BtnComPrimitive", Chooses("BtnComPrimitive")},
        {"BtnComCreate", Chooses("BtnComCreate")},
        {"BtnComDeleteFace", Chooses("BtnComDeleteFace")},
        {"BtnComInvert", Chooses("BtnComInvert")},
        {"BtnComExtrude", Chooses("BtnComExtrude")},
        {"BtnComMaterial", Chooses("BtnComMaterial")},
        {"BtnComPullFace", Chooses("BtnComPullFace")},
        {"BtnComBevel", Chooses("BtnComBevel")},
        {"BtnComMagnet", Chooses("BtnComMagnet")},
        {"BtnComTwist", Chooses("BtnComTwist")},
        {"BtnComWire", Chooses("BtnComWire")},
        {"BtnComKnife", Chooses("BtnComKnife")},
        {"BtnComSculpt", Chooses("BtnComSculpt")},
        {"BtnComMapPaint", Chooses("BtnComMapPaint")},
        {"BtnComBlob", Chooses("BtnComBlob")},
        {"BtnComView", Chooses("BtnComView")},
        {"BtnComBackImage", Chooses("BtnComBackImage")},
        // The move tool lets the axis and coordinate switches work.
        {"BtnComMove", Chooses("BtnComMove")},
        {"BtnSnapX", Flips(&EditOption::axisX)},
        {"BtnSnapY", Flips(&EditOption::axisY)},
        {"BtnSnapZ", Flips(&EditOption::axisZ)},
        {"BtnSnapWorld", Flips(&EditOption::coordWorld)},
        {"BtnSnapScreen", Flips(&EditOption::coordScreen)},
        {"BtnEditPoint", Flips(&EditOption::editVertex)},
        {"BtnEditLine", Flips(&EditOption::editEdge)},
        {"BtnEditFace", Flips(&EditOption::editFace)},
        {"BtnEditRect", Flips(&EditOption::rectSelect)},
        {"BtnEditRope", Flips(&EditOption::ropeSelect)},
        {"BtnEditCurObj", Flips(&EditOption::currentObjectOnly)},
        {"BtnEditGrid", Flips(&EditOption::gridAxes)},
        {"BtnEditSymmetry", Flips(&EditOption::symmetry)},

        {"BtnComSelect", Chooses("BtnComSelect")},

        {"BtnUndo", Changes(undoSteps)},
        {"BtnRedo", Changes(undoSteps)},
        {"BtnSave", Changes([this] { return window->IsDocumentModified(); })},
        {"BtnSaveAs", {}, {"QFileDialog"}},
        {"BtnOpen", {}, {"QFileDialog"}},
        {"BtnInsert", {}, {"QFileDialog"}},
        {"BtnConfig", {}, {"DlgConfig"}},
        {"BtnNew", Changes([this] { return Document()->fileName; })},
    };
    rows.insert(rows.end(), more.begin(), more.end());
    Run(rows);

    // Pictures are taken when the variable names a folder; without it the test ends with the
    // table.
    if (const char* out = std::getenv("ZR_SCREENSHOT_DIR")) {
        window->PanelCommandBase->grab().save(QString(out) + "/command_panel_ja.png");
        // The language changes after the run, since the option panel's rows are keyed by their
        // Japanese captions.
        window->ApplyLanguage(L"English");
        window->PanelCommandBase->grab().save(QString(out) + "/command_panel_en.png");
    }
}

// Starts from the opened model with the back light on, so that there is a state for the new
// document to replace.
TEST_F(FormMainCommandPanel, ANewDocumentTurnsTheBackLightCheckOff)
{
    // A question asked on the way to the new document is answered with No.
    ui.answer = MBoxAnswer::No;
    auto* check = window->findChild<TMaxCheck*>("CheckBackLight");
    Click(check);
    ASSERT_TRUE(check->GetChecked());
    // A negative z means light from behind. This makes sure that the click reached the document
    // and not the check alone.
    ASSERT_LT(Document()->lightDirections[0].z, 0.0f);
    // The check goes off as the new document comes, and the panes it
    // redraws are drawn with the new document.
    Click(window->FindButton("BtnNew"));
    // The empty file name tells that the new document is in place, so the two lines below speak of
    // it and not of the old one.
    EXPECT_TRUE(Document()->fileName.empty());
    EXPECT_FALSE(check->GetChecked());
    EXPECT_GT(Document()->lightDirections[0].z, 0.0f);
}

} // namespace
