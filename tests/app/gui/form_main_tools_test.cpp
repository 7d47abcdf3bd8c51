// The real main window's tool handlers offscreen: the axis and element
// buttons, the axis modes, the tool switch with the real option panel, the
// edit options, the result shown on the window and the view memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QToolButton>

#include "app/gui/form_main.h"
#include "app/gui/form_option_panel.h"
#include "app/gui/pane_overlay.h"
#include "app/tool_protocol.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "settings/settings_record.h"
#include "tests/app/gui/program_folder.h"
#include "tests/platform/fake_ui_services.h"
#include "tools/command_basis.h"
#include "tools/command_edit_process.h"
#include "tools/edit_option.h"
#include "tools/modelling/command_magnet_process.h"
#include "tools/modelling/command_move_process.h"
#include "tools/modelling/command_rotate_process.h"
#include "tools/modelling/command_scale_process.h"
#include "tools/modelling/gui/dlg_scale.h"
#include "tools/option_panel.h"
#include "ui/gui/form_edit_panel.h"
#include "ui/gui/max_button.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_button.h"

namespace fs = std::filesystem;

namespace {

// Builds a check on the option panel that fires while the panel is built.
class PanelTool : public CommandBasis {
public:
    // Init attaches the callback before the check is added, so SetChecked(true) can already raise
    // an event in the middle of the tool switch. The check is stored anew at each activation
    // because the panel is built again.
    void Activate(const MOptionChangeHandler& callback) override
    {
        calls.push_back("Activate");
        optionPanel->Init(L"Tool", callback);
        check = optionPanel->AddCheck(L"Option");
        check->SetChecked(true);
        optionPanel->FitToControls();
        // Asks for the edit panel's buttons, which the test reads back through GetButtonsEnabled
        // after the switch.
        result.editPanel = true;
    }
    void Deactivate() override { calls.push_back("Deactivate"); }
    // Leaves a message and an error in result without showing either. The window picks both up
    // afterwards: the message goes to its message panel, the error flag becomes a warning box.
    void OnOptionPanelEvent(MOptionControl* control) override
    {
        calls.push_back(control == check ? "Option" : "Other");
        result.SetMessage(L"option changed");
        result.errorFlags = EditCallbackInfo::kErrorNoFace;
    }
    std::vector<std::string> calls;
    MOptionCheck* check = nullptr;
};

class FormMainTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder is made before the window is constructed. The window is not shown
        // here, so tests that compare pixels or click on a pane show it themselves.
        folder = MakeProgramFolder("tools");
        window = std::make_unique<TFormMain>(nullptr);
    }
    void TearDown() override
    {
        window.reset();
        fs::remove_all(folder);
    }
    TMaxButton* Button(const char* name) const { return window->FindButton(name); }
    void RightClick(const char* name) { QTest::mouseClick(Button(name), Qt::RightButton); }
    // Packs button states into a number, the first name as bit 1, the second as 2, the third as 4.
    // With only the middle one of three down the result is 2, with all three down it is 7.
    int Down(std::initializer_list<const char*> names) const
    {
        int bits = 0, bit = 1;
        for (const char* name : names) {
            if (Button(name)->GetDown())
                bits |= bit;
            bit <<= 1;
        }
        return bits;
    }
    int Axes() const { return Down({"BtnSnapX", "BtnSnapY", "BtnSnapZ"}); }

    fs::path folder;
    FakeUiServices ui;
    std::unique_ptr<TFormMain> window;
};

TEST_F(FormMainTools, RightClicksTakeOneAxisOrElementAndThenAllAgain)
{
    // The select tool, current from the start, edits along no axis.
    EXPECT_EQ(window->GetEditAxisMode(), 0);
    window->SetEditAxisMode(3);
    EXPECT_TRUE(Button("BtnSnapScreen")->GetDown());
    ASSERT_EQ(Axes(), 7);
    // A right click on one of several pressed buttons leaves it alone, so 7 becomes 2. The same
    // click on the only pressed one brings all back, so 2 becomes 7.
    RightClick("BtnSnapY");
    EXPECT_EQ(Axes(), 2);
    RightClick("BtnSnapY");
    EXPECT_EQ(Axes(), 7);

    RightClick("BtnEditLine");
    EXPECT_EQ(Down({"BtnEditPoint", "BtnEditLine", "BtnEditFace"}), 2);
    RightClick("BtnEditLine");
    EXPECT_EQ(Down({"BtnEditPoint", "BtnEditLine", "BtnEditFace"}), 7);
}

TEST_F(FormMainTools, EachModeFamilyKeepsItsOwnAxisButtons)
{
    window->SetEditAxisMode(1);
    // A left click toggles just this button: 7 without the 2 of Y leaves 5.
    QTest::mouseClick(Button("BtnSnapY"), Qt::LeftButton);
    ASSERT_EQ(Axes(), 5);
    window->SetEditAxisMode(5);
    EXPECT_EQ(Button("BtnSnapX")->GetCaption(), L"H");
    EXPECT_EQ(Axes(), 7);
    // Leaves only the third button down in this family. Were the memory shared, the return to mode
    // 1 would find 4 instead of the 5 set there.
    RightClick("BtnSnapZ");
    EXPECT_FALSE(Button("BtnSnapWorld")->isEnabled());
    window->SetEditAxisMode(1);
    EXPECT_EQ(Axes(), 5);
    EXPECT_EQ(Button("BtnSnapX")->GetCaption(), L"X");

    window->SetEditAxisMode(6);
    EXPECT_FALSE(Button("BtnSnapZ")->isEnabled());
    EXPECT_EQ(Button("BtnSnapZ")->toolTip(), QString());
    EXPECT_EQ(Axes() & 4, 0);
    // The first click leaves X alone, the second brings back every button that is enabled. With Z
    // disabled that gives 1 + 2 = 3, not 7.
    RightClick("BtnSnapX");
    RightClick("BtnSnapX");
    EXPECT_EQ(Axes(), 3);  // the third button stays up and disabled

    EditOption o;
    // The options carry both memories at once, whichever mode is current. Mode 6 is on, yet axisX
    // to axisZ still read 1, 0 and 1 from mode 1, and axisU and axisV read 1 and 1.
    window->BuildEditOption(&o, 0);
    EXPECT_EQ(o.axisX + o.axisY * 2 + o.axisZ * 4, 5);  // the XYZ memory of mode 1
    EXPECT_EQ(o.axisU + o.axisV * 2, 3);
}

TEST_F(FormMainTools, EditOptionsOfTheGridAndAnEmptyModifierSet)
{
    gIniInfo.GridAxis = 5;
    gIniInfo.GridSize = 2.5f;
    EditOption o;
    window->BuildEditOption(&o, 0);
    EXPECT_EQ(o.gridAxes, 0);
    // The size is passed on even with the grid button up. Only the axes tell a tool whether the
    // grid applies: 0 here, and the 5 from the settings once the button is down.
    EXPECT_EQ(o.gridSize, 2.5f);
    EXPECT_EQ(o.shiftKey + o.ctrlKey + o.altKey + o.leftButton + o.middleButton + o.rightButton, 0);
    EXPECT_EQ(o.editVertex + o.editEdge + o.editFace, 3);
    EXPECT_EQ(o.pressure, 1.0f);
    QTest::mouseClick(Button("BtnEditGrid"), Qt::LeftButton);
    window->FindAction("MenuLockSelect")->setChecked(true);
    // The same record is filled a second time, so its old values must be overwritten: gridAxes
    // goes from 0 to 5.
    window->BuildEditOption(&o, 0);
    EXPECT_EQ(o.gridAxes, 5);
    EXPECT_EQ(o.lockSelect, 1);
    EXPECT_EQ(o.lineUncurrent, 0);
}

TEST_F(FormMainTools, ReclickingAToolReactivatesItAndOptionEventsDuringASwitchReachNobody)
{
    PanelTool tool;
    window->SwitchTool(&tool);
    // Choosing the current tool again is no shortcut. It runs the full Deactivate and Activate,
    // and the list below holds no "Option" although each activation sets the check.
    window->SwitchTool(&tool);
    EXPECT_EQ(tool.calls, (std::vector<std::string>{"Activate", "Deactivate", "Activate"}));
    EXPECT_EQ(window->GetCurrentTool(), &tool);
    EXPECT_TRUE(window->FormEditPanel->GetButtonsEnabled());

    // The activation left the check on, so switching it off is a real change and raises the event
    // that was held back during the switch.
    tool.check->SetChecked(false);  // the user's click, after the switch
    EXPECT_EQ(tool.calls.back(), "Option");
    EXPECT_EQ(window->PanelMessage->GetCaption(), L"option changed");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, L"面が選択されていません");
    EXPECT_EQ(ui.boxes[0].icon, MBoxIcon::Warning);

    // A button without a tool of its own changes nothing.
    TMaxButton stray(nullptr);
    window->BtnComEditClick(&stray);
    EXPECT_EQ(window->GetCurrentTool(), &tool);

    // A new document deactivates and activates the tool around it.
    window->SetDocument(new MDocument());
    // Three calls from the two switches, one option event and now two more around the new document
    // make six, so the new pair sits at 4 and 5.
    EXPECT_EQ(tool.calls.size(), 6u);
    EXPECT_EQ(tool.calls[4], "Deactivate");
    EXPECT_EQ(tool.calls[5], "Activate");
}

TEST_F(FormMainTools, TheViewMemoryRestoresScenesAndButtonsButNotTheLasso)
{
    MDocument* document = window->GetCurrentDocument();
    const float zoom = document->scenes[0]->zoom;
    window->StoreViewMemory(1);
    // Everything changed from here on comes after the store. The zoom and the element buttons must
    // go back, while the lasso button pressed below must stay.
    document->scenes[0]->SetZoom(zoom * 3.0f);
    QTest::mouseClick(Button("BtnEditRope"), Qt::LeftButton);
    RightClick("BtnEditFace");
    ASSERT_TRUE(Button("BtnEditRope")->GetDown());
    window->RestoreViewMemory(1);
    // The document is asked for again, so the test does not depend on the restore keeping the same
    // object.
    document = window->GetCurrentDocument();
    EXPECT_EQ(document->scenes[0]->zoom, zoom);
    EXPECT_EQ(Down({"BtnEditPoint", "BtnEditLine", "BtnEditFace"}), 7);
    EXPECT_TRUE(Button("BtnEditRope")->GetDown());
}

TEST_F(FormMainTools, ARubberBandOnThePaneOverlayGoesWithTheRelease)
{
    window->resize(800, 600);
    window->show();
    QApplication::processEvents();
    CommandEditProcess tool;  // the pick-and-drag machine with no tool of its own
    window->SwitchTool(&tool);
    QTest::mouseClick(Button("BtnEditRect"), Qt::LeftButton);
    window->SetActivePane(0);
    MToolProtocol& protocol = window->GetToolProtocol();
    // Plays one mouse event by hand: the last point becomes the previous one, then the handler
    // runs through the protocol, as it would for a real event. The slot is a pointer to a member
    // of CommandBasis, so one lambda serves down, move and up.
    const auto event = [&](QPoint p, uint16_t buttons, void (CommandBasis::*slot)()) {
        protocol.view.prevPoint = protocol.view.curPoint;
        protocol.view.curPoint = MPixelPoint{p.x(), p.y()};
        protocol.CallCurrentTool(buttons, [slot](CommandBasis& t) { (t.*slot)(); });
    };
    // Press and current point start out equal, so the first event sees no movement.
    protocol.view.pressPoint = protocol.view.curPoint = MPixelPoint{40, 40};
    event({40, 40}, kShiftLeft, &CommandBasis::OnLeftButtonDown);
    // The button counts as held only after its down event has been handled and until its up event
    // has, so this line stands between the press and the first move.
    protocol.view.buttonState = 1;
    event({120, 90}, kShiftLeft, &CommandBasis::OnLeftButtonMove);
    event({200, 150}, kShiftLeft, &CommandBasis::OnLeftButtonMove);
    TPaneOverlay* overlay = window->GetPaneOverlay(0);
    EXPECT_FALSE(overlay->IsEmpty());
    QApplication::processEvents();
    const QImage shot = window->panes[0].clientPanel->grab().toImage();
    if (const char* path = std::getenv("ZR_SCREENSHOT"))
        shot.save(path);
    // The band's top edge shows over the pane, its inside does not.
    int marked = 0;
    // Looks at the 161 pixels of the row where the band's top edge lies and counts those that
    // differ from a pixel inside. More than 40 are enough, so the edge need not be a solid line.
    for (int x = 40; x <= 200; ++x)
        marked += shot.pixelColor(x, 40) != shot.pixelColor(100, 100) ? 1 : 0;
    EXPECT_GT(marked, 40);
    EXPECT_EQ(shot.pixelColor(100, 100), shot.pixelColor(300, 300));
    event({200, 150}, 0, &CommandBasis::OnLeftButtonUp);
    protocol.view.buttonState = 0;
    EXPECT_TRUE(overlay->IsEmpty());
}

} // namespace

TEST_F(FormMainTools, TheScaleToolKeepsItsWindowWhileCurrentAndItsApplyRunsUnderTheProtocol)
{
    QTest::mouseClick(Button("BtnComScale"), Qt::LeftButton);
    CommandScaleProcess* scale = GetCommandScaleProcess();
    ASSERT_EQ(window->GetCurrentTool(), scale);
    ASSERT_NE(scale->scaleWindow, nullptr);
    // Compares only the first four characters, which leaves the rest of the message free to
    // change.
    EXPECT_EQ(window->PanelMessage->GetCaption().substr(0, 4), L"Ｌ：選択");
    // Nothing selected: apply scales nothing and the protocol carries on.
    auto* dialog = dynamic_cast<TDlgScale*>(scale->scaleWindow.get());
    ASSERT_NE(dialog, nullptr);
    dialog->SetScale(MPoint{2, 2, 2});
    QTest::mouseClick(dialog->BtnApply, Qt::LeftButton);
    // Applying sets the entered factors back to 1, so a second click would not scale by 2 again.
    // It does so even with nothing selected.
    EXPECT_EQ(dialog->GetScale(), (MPoint{1, 1, 1}));
    QTest::mouseClick(Button("BtnComMove"), Qt::LeftButton);
    EXPECT_EQ(window->GetCurrentTool(), GetCommandMoveProcess());
    // The scale window goes as soon as another tool is current. The rotate dialog checked next
    // follows a different rule: it exists although this test never chose that tool.
    EXPECT_EQ(scale->scaleWindow, nullptr);
    EXPECT_NE(GetCommandRotateProcess()->rotateDialog, nullptr);
}

TEST_F(FormMainTools, ClosingTheWindowWithTheScaleToolCurrentLeavesTheToolNoWindow)
{
    QTest::mouseClick(Button("BtnComScale"), Qt::LeftButton);
    ASSERT_NE(GetCommandScaleProcess()->scaleWindow, nullptr);
    // The tool is reached through a global function and outlives the main window, so it must not
    // keep a window of its own once the main one is gone.
    window.reset();
    EXPECT_EQ(GetCommandScaleProcess()->scaleWindow, nullptr);
}

TEST_F(FormMainTools, TheMagnetsHandleGoesWhenAnotherToolIsChosen)
{
    window->SetBasicMode(false);
    window->resize(800, 600);
    window->show();
    QApplication::processEvents();
    MDocument* doc = window->GetCurrentDocument();
    MObject* triangle = doc->objects[0];
    // C++ leaves open which AddVertex call runs first, so the vertex numbers are not fixed. The
    // face is the same either way, and the click below finds its vertex by position.
    triangle->AddFace4(3, triangle->AddVertex(MPoint{0, 0, 0}), triangle->AddVertex(MPoint{0, 100, 0}),
                       triangle->AddVertex(MPoint{100, 0, 0}), 0);
    window->RedrawView(0);
    QTest::mouseClick(Button("BtnComMagnet"), Qt::LeftButton);
    ASSERT_EQ(window->GetCurrentTool(), GetCommandMagnetProcess());
    const MScene* scene = doc->scenes[0];
    MPoint s;
    ASSERT_TRUE(scene->WorldToScreen(MPoint{0, 0, 0}, nullptr, &s));
    // WorldToScreen counts from the pane's centre with y upwards, while widget pixels count y
    // downwards, hence the minus. With a centre at y 300 and s.y at 20 the click lands on 280.
    const QPoint vertex(scene->centerX + int(std::lround(s.x)), scene->centerY - int(std::lround(s.y)));
    QWidget* pane = window->panes[0].clientPanel;
    QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, vertex);
    // The grabbed vertex keeps the handle: temporary objects with vertices.
    const auto shown = [doc] {
        int vertices = 0;
        // Summing vertices instead of counting objects lets an empty temporary object remain
        // without being taken for a handle.
        for (const MObject* t : doc->tempObjects)
            vertices += t->vertexSlots;
        return vertices;
    };
    ASSERT_GT(shown(), 0);
    const QImage withHandle = pane->grab().toImage();
    QTest::mouseClick(Button("BtnComSelect"), Qt::LeftButton);
    window->RedrawView(0);
    EXPECT_EQ(shown(), 0);
    EXPECT_NE(pane->grab().toImage(), withHandle);
}

TEST_F(FormMainTools, TheMagnetsFalloffButtonsShowTheirCurves)
{
    QTest::mouseClick(Button("BtnComMagnet"), Qt::LeftButton);
    ASSERT_EQ(window->GetCurrentTool(), GetCommandMagnetProcess());
    for (int k = 0; k < 4; ++k) {
        // The panel hands out its own button interface, so the cast is needed to reach the icon
        // and the checked state of the Qt widget behind it.
        auto* button = dynamic_cast<QToolButton*>(window->FormOptionPanel->GetSpeedButton(k));
        ASSERT_NE(button, nullptr) << k;
        EXPECT_FALSE(button->icon().isNull()) << k;
        EXPECT_EQ(button->iconSize(), QSize(28, 28)) << k;
        // The curve's background lets the button's face show, and the chosen
        // curve, the first at start, is down.
        const QImage glyph = button->icon().pixmap(28, 28).toImage();
        // Pixel (0, 27) is the bottom left corner of the 28 pixel glyph, and an alpha of 0 there
        // means the background is transparent.
        EXPECT_EQ(qAlpha(glyph.pixel(0, 27)), 0) << k;
        EXPECT_EQ(button->isChecked(), k == GetCommandMagnetProcess()->falloff) << k;
    }
}
