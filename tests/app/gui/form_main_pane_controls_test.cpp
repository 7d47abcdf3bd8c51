// The controls of the pane headers and the panes' popup menus, used with the
// mouse on the real main window: every enabled one has a row of what it
// must do, so a control added without its effect fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "app/gui/form_main.h"
#include "model/document.h"
#include "model/scene.h"
#include "paint/gui/dlg_set_bk_image.h"
#include "tests/app/gui/main_window_fixture.h"
#include "tests/app/gui/menu_choice.h"
#include "tools/edit_option.h"
#include "ui/gui/max_button.h"
#include "ui/gui/vcl_button.h"

namespace {

// Finds the enabled header buttons and popup items by walking the live window, looks up each one's
// expected effect in a table of lambdas and runs it. A control with no row is reported as a
// failure. A per-draw callback notes the active pane at each draw, and the tests compare that list
// with the panes that should have been redrawn, so it has to be cleared just before each action.
// The checks share one window, so most of them put a button back as they found it before the next
// one runs.
class FormMainPaneControls : public MainWindowFixture {
protected:
    FormMainPaneControls() : MainWindowFixture("pane_controls") {}

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The lambda captures nothing, so that it converts to a function pointer, and gets the
        // test back through self.
        window->SetPerDrawCallback(
            [](const EditOption*, int*, void* self) {
                auto* test = static_cast<FormMainPaneControls*>(self);
                test->drawn.push_back(test->window->activePane);
            },
            this);
    }
    void TearDown() override
    {
        // Removed before the base tears down the window, because the callback writes into this
        // object.
        window->SetPerDrawCallback(nullptr, nullptr);
        MainWindowFixture::TearDown();
    }

    // Pane alone shown, as the layout shows pane 0.
    void ShowOnly(int pane)
    {
        for (int i = 0; i < TFormMain::kPaneCount; ++i)
            window->panes[i].basePanel->setVisible(i == pane);
        // Lets the layout and its repaints finish, so they are not counted as draws caused by the
        // next click.
        QApplication::processEvents();
    }
    // The modal dialog a press opens, closed again; its class name or "".
    std::string DialogOf(const std::function<void()>& press)
    {
        std::string name;
        // Queued before the press, because a modal dialog keeps press from returning; the timer
        // runs in the dialog's own loop, notes the class and cancels it.
        QTimer::singleShot(0, window.get(), [&name] {
            if (auto* dialog = qobject_cast<TDlgOK*>(QApplication::activeModalWidget())) {
                name = dialog->metaObject()->className();
                QTest::mouseClick(dialog->BtnCancel, Qt::LeftButton);
            }
        });
        press();
        // Stays empty when the active modal widget is not a TDlgOK, so the caller's comparison
        // with a class name fails.
        return name;
    }
    // One entry per draw in the order they happened; a pane drawn twice appears twice.
    std::vector<int> drawn;
};

// What a left click and a right press on a header control must do.
struct HeaderRow {
    std::function<void(int pane, TMaxButton* button)> left;
    std::function<void(int pane, TMaxButton* button)> right;
};

TEST_F(FormMainPaneControls, EveryEnabledHeaderButtonOfEveryPaneHasItsEffect)
{
    // Comparing with a one-element list demands exactly one draw: a missing redraw, a repeated one
    // or one of another pane fails.
    const auto only = [this](int pane) { return std::vector<int>{pane}; };
    const auto toggles = [&](int pane, TMaxButton* button) {
        // Two rounds test both directions and leave the button as it was found.
        for (int round = 0; round < 2; ++round) {
            const bool was = button->GetDown();
            drawn.clear();
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_NE(button->GetDown(), was);
            EXPECT_EQ(drawn, only(pane));
            EXPECT_EQ(window->activePane, pane);
        }
    };
    // Right: that one of point, line and face alone; again: all three.
    const auto solos = [&](int pane, TMaxButton* button) {
        // The first three entries of the pane's buttons are the point, line and face buttons.
        TMaxButton* const* trio = window->panes[pane].buttons;
        drawn.clear();
        QTest::mouseClick(button, Qt::RightButton);
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(trio[b]->GetDown(), trio[b] == button);
        EXPECT_EQ(drawn, only(pane));
        // The second press on the button now shown alone brings back the other two, so the next
        // control starts with the three down.
        QTest::mouseClick(button, Qt::RightButton);
        for (int b = 0; b < 3; ++b)
            EXPECT_TRUE(trio[b]->GetDown());
    };
    // For controls without a right-button action: neither the pressed state nor the picture may
    // change.
    const auto nothing = [&](int, TMaxButton* button) {
        const bool was = button->GetDown();
        drawn.clear();
        QTest::mouseClick(button, Qt::RightButton);
        EXPECT_EQ(button->GetDown(), was);
        EXPECT_TRUE(drawn.empty());
    };
    // Keyed by a button's role without its pane, so one row serves the four panes. The lambdas
    // hold locals by reference and are valid only inside this test.
    const std::map<std::string, HeaderRow> rows = {
        {"Label",
         {[&](int pane, TMaxButton* label) {
              MScene* scene = Document()->scenes[pane];
              // Two clicks flip the projection and flip it back, with the caption following each
              // time.
              for (int round = 0; round < 2; ++round) {
                  const bool ortho = scene->ortho;
                  drawn.clear();
                  QTest::mouseClick(label, Qt::LeftButton);
                  EXPECT_NE(scene->ortho, ortho);
                  EXPECT_EQ(label->GetCaption(), scene->ortho ? L"Ortho" : L"Pers");
                  EXPECT_EQ(drawn, only(pane));
              }
          },
          nothing}},
        {"Point", {toggles, solos}},
        {"Line", {toggles, solos}},
        {"Face", {toggles, solos}},
        {"Simple",
         {toggles,
          [&](int, TMaxButton* button) {
              drawn.clear();
              QTest::mouseClick(button, Qt::RightButton);
              EXPECT_TRUE(window->PopupSimple->isVisible());
              EXPECT_TRUE(drawn.empty());
              // Closed here, since a popup left open would take the mouse events meant for the
              // next button.
              window->PopupSimple->close();
          }}},
        {"Front", {toggles, nothing}},
        {"Image",
         {[&](int pane, TMaxButton* button) {
              toggles(pane, button);
              EXPECT_EQ(Document()->currentView, pane);
          },
          [&](int, TMaxButton* button) {
              EXPECT_EQ(DialogOf([button] { QTest::mouseClick(button, Qt::RightButton); }), "TDlgSetBkImage");
          }}},
    };
    // In pane order: the index is the pane number.
    const char* const suffixes[] = {"Pers", "Top", "Front", "Left"};
    // Guards against a walk that finds too few buttons and passes without testing them: the floor
    // at the end is 7 + 15 = 22.
    int checked = 0;
    for (int pane = 0; pane < TFormMain::kPaneCount; ++pane) {
        ShowOnly(pane);
        const QString suffix = suffixes[pane];
        for (TMaxButton* button : window->panes[pane].basePanel->findChildren<TMaxButton*>(
                 QString(), Qt::FindDirectChildrenOnly)) {
            if (!button->isEnabled())
                continue;
            QString role = button->objectName();
            // In pane 1, BtnTopLine would become Line, and LabelTop would become empty and be
            // looked up as Label.
            role.remove(role.startsWith("Label") ? "Label" + suffix : "Btn" + suffix);
            if (role.isEmpty())
                role = "Label";
            const auto row = rows.find(role.toStdString());
            if (row == rows.end()) {
                // Recorded without stopping, so one run names every unlisted button.
                ADD_FAILURE() << "no effect listed for " << button->objectName().toStdString();
                continue;
            }
            // The row lambdas are shared, so a failure inside one needs the button's name to be
            // traceable.
            SCOPED_TRACE(button->objectName().toStdString());
            row->second.left(pane, button);
            row->second.right(pane, button);
            ++checked;
        }
    }
    // Pane 0's seven, the other panes' six display buttons at least.
    EXPECT_GE(checked, 7 + 3 * 5);
    ShowOnly(0);
}

TEST_F(FormMainPaneControls, EveryEnabledPopupItemWorksThroughItsMenuAndTheMeshButtonsSolo)
{
    MDocument* doc = Document();
    // The renderers of panes 1 to 3 as one list, which leaves out pane 0, as it has its own menu.
    const auto kinds = [&] {
        return std::vector<int>{window->panes[1].rendererKind, window->panes[2].rendererKind,
                                window->panes[3].rendererKind};
    };
    const auto pers = [&](int kind) {
        // kind is captured by value because the returned lambda runs after the parameter is gone.
        return [&, kind](QAction* item) {
            // Emptied first, so the caption check proves that the choice wrote it even when that
            // renderer was already in use.
            window->BtnPersView->SetCaption(L"");
            drawn.clear();
            EXPECT_TRUE(ChoosePopupItem(*window->PopupPersView, *item));
            EXPECT_EQ(window->panes[0].rendererKind, kind);
            EXPECT_TRUE(item->isChecked());
            EXPECT_EQ(window->BtnPersView->GetCaption(), item->text().toStdWString());
        };
    };
    const auto others = [&](int kind) {
        return [&, kind](QAction* item) {
            EXPECT_TRUE(ChoosePopupItem(*window->Popup3View, *item));
            // One choice must reach the three panes together: others(2) expects {2, 2, 2}.
            EXPECT_EQ(kinds(), std::vector<int>(3, kind));
            EXPECT_TRUE(item->isChecked());
        };
    };
    // Each of these items is a switch of its own, so the test expects its check mark to flip and
    // pane 0 to be drawn once.
    const auto simple = [&](QAction* item) {
        const bool was = item->isChecked();
        drawn.clear();
        EXPECT_TRUE(ChoosePopupItem(*window->PopupSimple, *item));
        EXPECT_NE(item->isChecked(), was);
        EXPECT_EQ(drawn, std::vector<int>{0});
    };
    const std::map<std::string, std::function<void(QAction*)>> rows = {
        {"BtnZRR", pers(2)},       {"BtnD3D", pers(8)},         {"BtnOpenGL", pers(5)},
        {"Menu3GDI", others(1)},   {"Menu3ZRR", others(2)},     {"Menu3D3D", others(8)},
        {"Menu3GL", others(5)},    {"MenuSimplePatch", simple}, {"MenuSimpleMirror", simple},
        {"MenuSimpleLathe", simple}, {"MenuSimpleBlob", simple},
    };
    // Each popup as its control shows it; nothing shows the other panes'
    // renderer menu, which the settings and the fallback use.
    const std::vector<std::pair<QMenu*, std::function<void()>>> popups = {
        {window->PopupPersView, [&] { QTest::mouseClick(window->BtnPersView, Qt::LeftButton); }},
        {window->Popup3View, [&] { window->Popup3View->popup(window->mapToGlobal(QPoint(200, 200))); }},
        {window->PopupSimple, [&] { QTest::mouseClick(window->panes[0].buttons[3], Qt::RightButton); }},
    };
    int chosen = 0;
    for (const auto& [menu, show] : popups)
        for (QAction* item : menu->actions()) {
            // Which renderers are enabled may differ between machines, so only items a user could
            // choose are tried.
            if (item->isSeparator() || !item->isVisible() || !item->isEnabled())
                continue;
            SCOPED_TRACE(item->objectName().toStdString());
            const auto row = rows.find(item->objectName().toStdString());
            if (row == rows.end()) {
                ADD_FAILURE() << "no effect listed for " << item->objectName().toStdString();
                continue;
            }
            // The popup is opened anew for each item, since choosing one closes it.
            show();
            row->second(item);
            ++chosen;
        }
    // Software for pane 0, lines and software for the others, four checks.
    EXPECT_GE(chosen, 1 + 2 + 4);
    // The loop flipped each of these items once, so unchecked here means that they started out
    // checked.
    for (const char* name : {"MenuSimplePatch", "MenuSimpleMirror", "MenuSimpleLathe", "MenuSimpleBlob"})
        EXPECT_FALSE(window->FindAction(name)->isChecked()) << name;

    // A right press on a mesh-plane button shows that plane alone, again
    // all three; the left click still toggles it.
    TMaxButton* mesh[3] = {window->FindButton("BtnMeshYZ"), window->FindButton("BtnMeshZX"),
                           window->FindButton("BtnMeshXY")};
    // From the second round on, another plane is shown alone when the press comes; the press must
    // switch to the new plane and not bring back the three.
    for (int s = 0; s < 3; ++s) {
        drawn.clear();
        QTest::mouseClick(mesh[s], Qt::RightButton);
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(mesh[b]->GetDown(), b == s) << s << b;
        EXPECT_EQ(drawn, std::vector<int>{0});
    }
    // The loop ended with this plane alone, so this is the repeated press that shows the three
    // again.
    QTest::mouseClick(mesh[2], Qt::RightButton);
    EXPECT_TRUE(mesh[0]->GetDown() && mesh[1]->GetDown() && mesh[2]->GetDown());
    QTest::mouseClick(mesh[1], Qt::LeftButton);
    EXPECT_FALSE(mesh[1]->GetDown());

    // With all four panes shown and another one active, a grid plane is
    // the perspective pane's, the axes every pane's.
    for (int i = 0; i < TFormMain::kPaneCount; ++i)
        window->panes[i].basePanel->setVisible(true);
    // The new layout's resizes and paints are over before the clicks.
    QTest::qWait(100);
    // Set to a pane other than 0, so that the 0 expected below can only come from the click.
    window->activePane = 2;
    drawn.clear();
    QTest::mouseClick(mesh[1], Qt::LeftButton);
    EXPECT_EQ(drawn, std::vector<int>{0});
    EXPECT_EQ(window->activePane, 0);
    drawn.clear();
    QTest::mouseClick(window->FindButton("BtnAxis"), Qt::LeftButton);
    // Sorted because the order of the redraws is not part of the rule; what counts is that each
    // pane is drawn exactly once.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2, 3}));
    // The checks above went through the document taken at the start, so it must still be the
    // window's current one.
    EXPECT_EQ(doc, Document());
}

} // namespace
