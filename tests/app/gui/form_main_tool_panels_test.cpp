// The main window's option and edit panels offscreen: inside the window or
// floating by PanelsInMainWindow, snapping in the client area, files
// dropped on the edit panel reaching the window, places kept over a restart.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "app/dropped_files.h"
#include "app/gui/form_main.h"
#include "app/gui/form_option_panel.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "tests/platform/fake_ui_services.h"
#include "ui/gui/dlg_drop_file.h"
#include "ui/gui/form_edit_panel.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/max_edit.h"
#include "app/gui/option_panel_controls.h"

namespace fs = std::filesystem;

namespace {

// Records which of the two routes each dropped path takes, in the order of arrival. Every question
// is answered in a fixed way, and AskDrop says Skip, so an entry in inserted cannot stem from an
// Insert answer given here.
class RecordingDropTarget : public MDropTarget {
public:
    bool ConfirmSaveModified() override { return true; }
    bool OpenFile(const std::wstring& path) override
    {
        opened.push_back(path);
        return true;
    }
    bool InsertFile(const std::wstring& path) override
    {
        inserted.push_back(path);
        return true;
    }
    MDropChoice AskDrop(const std::wstring&) override { return MDropChoice::Skip; }

    std::vector<std::wstring> opened;
    std::vector<std::wstring> inserted;
};

class ToolPanelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static std::atomic<int> counter{0};
        // The process id keeps test programs that run side by side apart, and the counter does the
        // same for the tests within one process.
        folder = fs::temp_directory_path() /
                 ("zorva_tool_panels_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The tests work on a copy because they delete and overwrite files in it: web.dat goes
        // here, and the shortcut test replaces shortcut.dat.
        fs::copy(fs::path(ZR_SOURCE_DIR) / "data", folder / "Data", fs::copy_options::recursive);
        // No update check leaves the machine.
        fs::remove(folder / "Data" / "web.dat");
        // An empty factory takes the place of one that an earlier test in the same process may
        // have set.
        SetLanguageChoiceDialogFactory({});
    }
    void TearDown() override
    {
        // The window is destroyed while its folder still exists. Swapping the two lines would
        // leave a live window whose program folder is gone.
        window.reset();
        fs::remove_all(folder);
    }

    // Replaces the whole settings file, so a test lists every key it needs in one call. The
    // temporary stream closes at the end of the statement, which puts the text on disk before
    // OpenShown runs.
    void WriteIni(const std::string& text) { std::ofstream(folder / "Zorva.ini") << text; }

    // Starts the program's window afresh, also as a restart within one test. The old window goes
    // first, so a reference from an earlier call is dead once this is called again. The paths are
    // set up before the constructor runs, and they derive from a program path inside the test
    // folder.
    TFormMain& OpenShown()
    {
        window.reset();
        InitPathsAndLanguage((folder / "zorva").wstring());
        window = std::make_unique<TFormMain>(nullptr);
        window->resize(800, 600);
        window->show();
        // Delivers the events that show() has queued, so that sizes and places are settled before
        // a test reads them.
        QApplication::processEvents();
        return *window;
    }

    fs::path folder;
    // Declared before window, and members are destroyed in reverse order, so the services outlive
    // a window that is still open.
    FakeUiServices ui;
    std::unique_ptr<TFormMain> window;
};

// Drags a tool window by its caption from its place by delta.
void DragCaption(TFormSnap& form, QPoint delta)
{
    // The point serves twice: here in the form's coordinates to find the caption, then as the
    // place of the press in the caption's own. A failed ASSERT leaves only this helper, not the
    // calling test.
    QWidget* caption = form.childAt(10, 5);
    ASSERT_NE(caption, nullptr);
    const QPoint from(10, 5);
    QTest::mousePress(caption, Qt::LeftButton, {}, from);
    // A move event changes no button, hence NoButton, but it carries the left one as held, which
    // makes it a drag. sendEvent handles it at once, so the release below finds the form already
    // moved.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + delta), caption->mapToGlobal(QPointF(from + delta)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(caption, &move);
    QTest::mouseRelease(caption, Qt::LeftButton, {}, from + delta);
}

// Fills the panel the way a tool does: Init comes first, then the controls, and the fitting waits
// until the last control is there so that it can count them all. The panel is shown only when its
// size is final.
void BuildScriptedOptions(MOptionPanel& panel, const wchar_t* caption)
{
    panel.Init(caption, nullptr);
    for (const wchar_t* axis : {L"X", L"Y", L"Z"})
        panel.AddLabeledNumberEdit(axis, nullptr, nullptr);
    MOptionSpeedButton* first = panel.AddSpeedButton(L"A", nullptr, -1, -1, -1, -1, 0);
    panel.AddSpeedButton(L"B", first, -1, -1, -1, -1, 1);
    panel.AddCheck(L"C");
    panel.AddOKButton();
    panel.FitToControls();
    panel.ShowPanel();
}

} // namespace

TEST_F(ToolPanelsTest, InsideTheWindowBothPanelsAreChildrenAndTheEditPanelSnaps)
{
    // Settings written by a close: the window's size with the places.
    WriteIni("[Interface]\nPanelsInMainWindow=1\nWindowWidth=800\nWindowHeight=600\n"
             "[EditPanel]\nVisible=1\nLeft=40\nTop=30\n"
             "[OptionPanel]\nLeft=200\nTop=30\n");
    TFormMain& form = OpenShown();
    TFormEditPanel& edit = *form.FormEditPanel;
    TFormOptionPanel& option = *form.FormOptionPanel;
    EXPECT_EQ(edit.GetParentWindow(), form.PanelClient);
    EXPECT_EQ(option.GetParentWindow(), form.PanelClient);
    EXPECT_TRUE(form.isAncestorOf(&edit));
    EXPECT_TRUE(form.isAncestorOf(&option));
    EXPECT_EQ(edit.GetOwner(), &form);
    EXPECT_EQ(option.GetKeyTarget(), &form);
    EXPECT_TRUE(option.IsShowEnabled());
    EXPECT_TRUE(edit.isVisible());
    EXPECT_EQ(edit.pos(), QPoint(40, 30));

    // Dragged to 2 pixels from the client's left edge it lands on it.
    DragCaption(edit, {-38, 0});
    // Only x snaps. The drag had no vertical part, and 30 pixels from the top is beyond the
    // snapping reach, so y stays as it was.
    EXPECT_EQ(edit.pos(), QPoint(0, 30));
    // Dragged to 2 pixels from the option panel's left edge: flush with it.
    BuildScriptedOptions(option, L"移動");
    // Measured only now, with the option panel filled and the edit panel at x 0, because the drag
    // must start from the places in force. Moving by gap - 2 leaves two pixels, which the snapping
    // has to close.
    const int gap = option.x() - (edit.x() + edit.width());
    DragCaption(edit, {gap - 2, 0});
    EXPECT_EQ(edit.x() + edit.width(), option.x());
}

TEST_F(ToolPanelsTest, ShrinkingTheWindowKeepsTheToolWindowsInside)
{
    WriteIni("[Interface]\nPanelsInMainWindow=1\nWindowWidth=800\nWindowHeight=600\n"
             "[EditPanel]\nVisible=1\nLeft=500\nTop=400\n");
    TFormMain& form = OpenShown();
    TFormEditPanel& edit = *form.FormEditPanel;
    ASSERT_EQ(edit.pos(), QPoint(500, 400));
    // The panel's left edge at 500 lies beyond the new width of 450. The checks below want it
    // pushed back just far enough to touch the client's right and bottom edges.
    form.resize(450, 340);
    QApplication::processEvents();
    EXPECT_EQ(edit.x() + edit.width(), form.PanelClient->width());
    EXPECT_EQ(edit.y() + edit.height(), form.PanelClient->height());
    // Smaller than the window: its left and top edges stay in view.
    edit.SetClientSize(800, 800);
    // The size differs from the 450 by 340 before, since Qt sends no resize event for an unchanged
    // size. At 800 pixels the panel cannot fit, and a plain alignment to the right edge would give
    // it a negative x, so the left and top edges take precedence.
    form.resize(460, 350);
    QApplication::processEvents();
    EXPECT_EQ(edit.pos(), QPoint(0, 0));
}

TEST_F(ToolPanelsTest, FloatingWithoutPanelsInMainWindow)
{
    WriteIni("[Interface]\nPanelsInMainWindow=0\n");
    TFormMain& form = OpenShown();
    EXPECT_TRUE(form.FormEditPanel->isWindow());
    EXPECT_TRUE(form.FormOptionPanel->isWindow());
    EXPECT_EQ(form.FormEditPanel->GetParentWindow(), nullptr);
    EXPECT_FALSE(form.FormEditPanel->isVisible());  // EditPanel Visible is off at first
}

TEST_F(ToolPanelsTest, FilesDroppedOnTheEditPanelReachTheWindow)
{
    WriteIni("[System]\nDropFile=2\n[EditPanel]\nVisible=1\n");
    TFormMain& form = OpenShown();
    RecordingDropTarget target;
    form.SetDropTarget(&target);
    QMimeData data;
    // The two files need not exist, as the recording target only notes their paths.
    data.setUrls({QUrl::fromLocalFile("/tmp/a.zro"), QUrl::fromLocalFile("/tmp/b.obj")});
    // Qt's drag events keep a plain pointer to the mime data, so data has to live as long as all
    // the events built on it. They are sent straight to the panel, with no real drag going on.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.FormEditPanel, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.FormEditPanel, &drop);
    EXPECT_EQ(target.inserted, (std::vector<std::wstring>{L"/tmp/a.zro", L"/tmp/b.obj"}));
    // The target is a local of this test while the window lives on until TearDown, so the pointer
    // is withdrawn here. This also sets the scene for the refusal below.
    form.SetDropTarget(nullptr);

    // Without a target the window takes no drop.
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST(DropQuestion, ButtonsAnswerOpenInsertOrSkip)
{
    struct Case {
        TButton* TDlgDropFile::*button;
        MDropChoice choice;
    };
    const Case cases[] = {{&TDlgDropFile::BtnOpen, MDropChoice::Open},
                          {&TDlgDropFile::BtnInsert, MDropChoice::Insert},
                          {&TDlgDropFile::BtnCancel, MDropChoice::Skip}};
    for (const Case& c : cases) {
        // AskDropFile does not return until the dialog is answered, so the click is queued
        // beforehand and runs in the dialog's own event loop. Capturing c by reference works
        // because the call returns within the same round of the loop.
        QTimer::singleShot(0, [&c] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<TDlgDropFile*>(w); dialog && dialog->isVisible())
                    QTest::mouseClick(dialog->*c.button, Qt::LeftButton);
        });
        EXPECT_EQ(TFormMain::AskDropFile(), c.choice);
    }
}

TEST_F(ToolPanelsTest, CloseAndRestartKeepBothPlaces)
{
    WriteIni("[Interface]\nPanelsInMainWindow=1\n");
    {
        TFormMain& form = OpenShown();
        EXPECT_FALSE(form.FormEditPanel->isVisible());
        form.FormEditPanel->show();
        form.FormEditPanel->move(70, 90);
        form.FormOptionPanel->move(150, 20);
        // The close has to be accepted for the places to be kept. The braces end the reference to
        // this window before OpenShown destroys it.
        EXPECT_TRUE(form.close());
    }
    TFormMain& again = OpenShown();
    EXPECT_TRUE(again.FormEditPanel->isVisible());
    EXPECT_EQ(again.FormEditPanel->pos(), QPoint(70, 90));
    EXPECT_EQ(again.FormOptionPanel->pos(), QPoint(150, 20));
    EXPECT_TRUE(gIniInfo.EditPanelVisible);
    EXPECT_EQ(gIniInfo.OptionPanelLeft, 150);
}

TEST_F(ToolPanelsTest, KeysTypedInTheOptionPanelRunShortcutsOnlyWhenTheEditLeavesThem)
{
    // The fixture binds the digit 1 to MenuPreciseView and Z to MenuDebug.
    fs::copy_file(fs::path(ZR_FIXTURES) / "app" / "layouts_shortcut.dat", folder / "Data" / "shortcut.dat",
                  fs::copy_options::overwrite_existing);
    // Both layouts are tried: with 1 the edit sits inside the main window, with 0 in a floating
    // panel, from which the key must still reach the main window's shortcuts.
    for (const char* inside : {"1", "0"}) {
        WriteIni(std::string("[Interface]\nPanelsInMainWindow=") + inside + "\n");
        TFormMain& form = OpenShown();
        TFormOptionPanel& option = *form.FormOptionPanel;
        option.Init(L"", nullptr);
        MOptionNumberEdit* edit = option.AddNumberEdit(nullptr);
        edit->SetMax(100);
        option.ShowPanel();
        TMaxEdit* text = static_cast<TOptionNumberEdit*>(edit)->GetEdit();
        text->setFocus();
        // With the old text selected, the typed digit replaces it, so the field must read exactly
        // "1".
        text->selectAll();
        QAction* precise = form.FindAction("MenuPreciseView");
        QAction* debug = form.FindAction("MenuDebug");
        // The state is noted rather than assumed, since the check is only that the digit leaves it
        // alone.
        const bool wasPrecise = precise->isChecked();
        QTest::keyClick(text, Qt::Key_1, Qt::NoModifier);
        QApplication::processEvents();
        EXPECT_EQ(precise->isChecked(), wasPrecise) << inside;
        EXPECT_EQ(text->text(), QString("1")) << inside;
        // Z toggles the action, so a start from the checked state would end unchecked and the
        // check below would fail for the wrong reason.
        ASSERT_FALSE(debug->isChecked());
        QTest::keyClick(text, Qt::Key_Z, Qt::NoModifier);
        QApplication::processEvents();
        EXPECT_TRUE(debug->isChecked()) << inside;  // once: it toggles
        window.reset();
    }
}

TEST_F(ToolPanelsTest, ScreenshotsInJapaneseAndEnglish)
{
    for (const char* language : {"", "English"}) {
        WriteIni(std::string("[Interface]\nPanelsInMainWindow=1\nLanguage=") + language +
                 "\n[EditPanel]\nVisible=1\nLeft=8\nTop=8\n[OptionPanel]\nLeft=120\nTop=8\n");
        TFormMain& form = OpenShown();
        BuildScriptedOptions(*form.FormOptionPanel, *language ? L"Move" : L"移動");
        QApplication::processEvents();
        EXPECT_TRUE(form.FormOptionPanel->isVisible());
        const QImage shot = form.grab().toImage();
        // The picture is grabbed in every run, which exercises the painting, but files are written
        // only when the variable names a folder. The language becomes part of the name, as in
        // main_panelsEnglish.png.
        if (const char* out = std::getenv("ZR_SCREENSHOT_DIR")) {
            shot.save(QString(out) + "/main_panels" + language + ".png");
            form.FormOptionPanel->grab().save(QString(out) + "/option_panel_child" + language + ".png");
        }
        window.reset();
    }
}
