// The real main window, built offscreen over a temporary copy of the
// program folder: its controls, the first start, the style file and
// beginner mode, the languages, the settings stored at close and restored
// by the next window, the shortcut labels and keys of several layouts; and
// on a display server, where the first start puts its windows.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include <unistd.h>

#include <QAction>
#include <QDockWidget>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include "app/beginner_mode.h"
#include "app/gui/form_list_panel.h"
#include "app/gui/form_main.h"
#include "app/gui/form_mat_panel.h"
#include "app/gui/form_obj_panel.h"
#include "app/gui/form_option_panel.h"
#include "ui/gui/form_edit_panel.h"
#include "app/selection_menus.h"
#include "app/shortcut_labels.h"
#include "app/start_log.h"
#include "app/window_places.h"
#include "image/image_library_adapter.h"
#include "model/document.h"
#include "model/mapping.h"
#include "operations/gui/dlg_primitive.h"
#include "paint/gui/form_brush.h"
#include "paint/gui/form_paint.h"
#include "render/opengl/gl_lib.h"
#include "render/opengl/gui/gl_paint_box.h"
#include "settings/localize.h"
#include "settings/machine_facts.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "settings/version_info.h"
#include "tests/app/gui/menu_choice.h"
#include "tests/platform/fake_ui_services.h"
#include "ui/gui/control_tree.h"
#include "ui/gui/file_dialogs.h"
#include "ui/gui/form_color.h"
#include "ui/gui/form_color_palette.h"
#include "ui/gui/form_debug.h"
#include "ui/gui/form_snap.h"
#include "ui/gui/max_button.h"
#include "ui/gui/max_check.h"
#include "ui/gui/max_edit.h"
#include "ui/gui/max_group_box.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_panel.h"
#include "ui/panel_layout.h"

namespace fs = std::filesystem;

namespace {

// Every test runs the real TFormMain over its own temporary program folder, with the system
// services replaced by FakeUiServices. The usual path is to write an ini or copy a fixture file,
// call Open, act through actions, buttons or sent events, and then check controls, gIniInfo or the
// ini written at close. Files must be in place before Open, because the window reads them while it
// is built. Calling Open again destroys the former window, which is how a restart is played;
// references to the old form are dead from then on. Some settings under test are static and are
// put back at the end of their test.
class FormMainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Shared by all tests of the process, so that no two of them use the same folder, even if
        // a test ended without its TearDown clearing it.
        static std::atomic<int> counter{0};
        folder = fs::temp_directory_path() /
                 ("zorva_form_main_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The source folder data arrives under the name Data, which CopyFixture and the tests use
        // for the files they change.
        fs::copy(fs::path(ZR_SOURCE_DIR) / "data", folder / "Data", fs::copy_options::recursive);
        // No update check leaves the machine.
        fs::remove(folder / "Data" / "web.dat");
        SetLanguageChoiceDialogFactory({});
    }
    void TearDown() override
    {
        // The window is destroyed before the folder, so nothing it does on its way out meets a
        // missing folder.
        window.reset();
        fs::remove_all(folder);
    }

    void WriteIni(const std::string& text) { std::ofstream(folder / "Zorva.ini") << text; }
    // Gives the whole file as text. The tests look for lines such as Render3=0 in it, so they
    // depend neither on the order of the keys nor on keys they don't name.
    std::string ReadIni() const
    {
        std::ifstream in(folder / "Zorva.ini");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Replaces a file that is there already, so a test can also change a data file under a living
    // window and have it read again, as the shortcut test does.
    void CopyFixture(const char* name, const char* to)
    {
        fs::copy_file(fs::path(ZR_FIXTURES) / "app" / name, folder / "Data" / to,
                      fs::copy_options::overwrite_existing);
    }

    // Builds the window but does not show it; a test that measures geometry calls show and lets
    // the events run. The arguments are a command line whose first entry is the program's name, so
    // a document to open is the second.
    TFormMain& Open(const std::vector<std::wstring>& arguments = {})
    {
        // Frees the old window before the paths and the language are set for the new one.
        window.reset();
        InitPathsAndLanguage((folder / "zorva").wstring());
        window = std::make_unique<TFormMain>(nullptr, arguments);
        return *window;
    }

    QAction* Action(const char* name) const { return window->FindAction(name); }
    TMaxButton* Button(const char* name) const { return window->FindButton(name); }

    fs::path folder;
    FakeUiServices ui;
    std::unique_ptr<TFormMain> window;
};

// The menu items and popup entries that work already.
const std::set<std::string> kWorkingItems = {
    "MenuBasicMode", "MenuExit", "MenuDebug", "MenuAbout", "MenuCommandPanel", "MenuPreciseView",
    "MenuShowTexture", "MenuFaceCurrent", "MenuShowSelect", "MenuSmooth", "MenuOverwriteFace",
    "MenuLineUncurrentNormal", "MenuLineUncurrentDark", "MenuLineUncurrentHidden", "BtnZRR", "Menu3GDI",
    "Menu3ZRR", "MenuSimplePatch", "MenuSimpleMirror", "MenuSimpleLathe", "MenuSimpleBlob", "MenuNew", "MenuOpen", "MenuInsert", "MenuSaveAs", "MenuLockSelect", "MenuStoreSelect1", "MenuStoreSelect2",
    "MenuStoreSelect3", "MenuStoreSelect4", "MenuRestoreSelect1", "MenuRestoreSelect2", "MenuRestoreSelect3",
    "MenuRestoreSelect4", "MenuHomepage", "MenuUpdateCheck", "MenuRendering", "MenuHelpIndex", "MenuGrid",
    "MenuDocInfo", "MenuExportDoga", "MenuConfig", "MenuSelectAll", "MenuUnselectAll", "MenuSelectVertexInvert", "MenuSelectFaceInvert",
    "MenuSelObjAll", "MenuUnselObjAll", "MenuSelObjVertexInvert", "MenuSelObjFaceInvert", "MenuSelMatAll",
    "MenuUnselMatAll", "MenuHide", "MenuHideUnsel", "MenuShowHided", "MenuFixSelect", "MenuFix", "MenuUnfix",
    "MenuRotateCenter", "MenuFitView", "MenuCut", "MenuCopy", "MenuPaste", "MenuSetView",
    "MenuDelete", "MenuInvertFace", "MenuDoubleSideFace", "MenuFaceMaterial", "MenuMirrorFace", "MenuFaceToNewObj",
    "MenuMergeFace3", "MenuTriangulateSelected", "MenuSymmetryVertex", "MenuJoinVertex", "MenuAlignVertex",
    "MenuFlatten", "MenuRound", "MenuFreeze", "MenuShiftPos", "MenuJoinNear", "MenuDeletePiledFace",
    "MenuUnifyFace", "MenuNoMatFace",
    "MenuLandscape", "MenuReducePolygon", "MenuMeshSmooth", "MenuAlignFace", "MenuObjectPanel", "MenuMaterialPanel",
    "MenuEditPanel", "MenuPaintPanel", "MenuPushFace",
    "MenuSetBkImage",
};

std::wstring Caption(const TMaxButton* button)
{
    return button->GetCaption();
}

std::wstring Hint(const QWidget* widget)
{
    return widget->toolTip().toStdWString();
}

// The names of the lines of the sections of the English main.txt.
std::set<std::string> EnglishNames(std::initializer_list<const char*> sections)
{
    // Collects the first column of every line in the wanted sections. The file is read from the
    // source tree, not from the test's copy. If it cannot be opened the set is empty, so the
    // caller's look-ups fail as well.
    std::set<std::string> names;
    FILE* file = std::fopen((std::string(ZR_SOURCE_DIR) + "/data/English/main.txt").c_str(), "rb");
    EXPECT_NE(file, nullptr);
    if (!file)
        return names;
    std::vector<const char*> wanted(sections);
    std::vector<MLanguageSection> found;
    EXPECT_TRUE(ReadLanguageSections(file, wanted, found));
    std::fclose(file);
    for (const MLanguageSection& section : found)
        for (const auto& line : section.lines)
            names.insert(line[0]);
    return names;
}

// The key, the native scan code and the printed text are given separately, since the layout tests
// need combinations that a real keyboard of one layout would not send.
QKeyEvent KeyPress(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode, const QString& text)
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers, scanCode, 0, 0, text);
}

// The side panels' menus are theirs, with texts of their own sections.
bool OnSidePanel(const QObject* object)
{
    // Walks up from the object itself to the root, so an action deep in a panel's popup is
    // recognised by the dock widget above it.
    for (; object; object = object->parent())
        if (qobject_cast<const QDockWidget*>(object))
            return true;
    return false;
}

} // namespace

TEST_F(FormMainTest, ControlsInPlaceAndLaterCommandsDisabled)
{
    TFormMain& form = Open();
    for (const char* name : kBeginnerControls)
        EXPECT_NE(form.findChild<QObject*>(name), nullptr) << name;
    for (const MShortcutLabelButton& button : kShortcutLabelButtons)
        EXPECT_NE(form.FindButton(button.name), nullptr) << button.name;

    // The titles are compared as one ordered list, so a menu that is missing, added or moved
    // fails.
    QStringList titles;
    for (QAction* top : form.MenuMain->actions())
        titles << top->menu()->objectName();
    EXPECT_EQ(titles, QStringList({"MenuFile", "MenuEdit", "MenuSelectAttr", "MenuSelectProc", "MenuObject",
                                   "MenuView", "MenuPanel", "MenuHelp"}));

    // Every enabled item works; the commands of the later parts wait. (Qt
    // disables hidden items, so the full mode shows them all.)
    form.SetBasicMode(false);
    int items = 0;
    for (QAction* action : form.findChildren<QAction*>()) {
        // Unnamed actions, such as separators, and actions that open a submenu are no commands and
        // are passed over.
        const std::string name = action->objectName().toStdString();
        if (name.empty() || action->menu() || OnSidePanel(action))
            continue;
        ++items;
        // These two depend on the machine: the library must load and the display must give
        // contexts. They are compared with the same probe instead of a fixed answer.
        if (name == "BtnOpenGL" || name == "Menu3GL")
            EXPECT_EQ(action->isEnabled(), GLLib().loaded && TGLPaintBox::CanMakeContext()) << name;
        else
            EXPECT_EQ(action->isEnabled(), kWorkingItems.count(name) != 0) << name;
    }
    // Guards the loop itself: had the search found no actions, every check in it would have passed
    // unseen.
    EXPECT_GT(items, 100);
    // The select tool, current from the start, edits along no axis.
    for (const char* name : {"BtnUndo", "BtnSave", "BtnSnapX"})
        EXPECT_FALSE(Button(name)->isEnabled()) << name;
    for (const char* name : {"BtnSelectAll", "BtnHideFace", "BtnFix", "BtnEditPoint", "BtnMeshZX",
                             "BtnPersPoint", "BtnPersView", "BtnLightAdd", "BtnComMove", "BtnComRotate",
                             "BtnComScale", "BtnComMagnet", "BtnComCreate", "BtnComExtrude", "BtnComPullFace",
                             "BtnComBevel", "BtnComSelect", "BtnComRect", "BtnComRope", "BtnComView", "BtnConfig"})
        EXPECT_TRUE(Button(name)->isEnabled()) << name;
    EXPECT_TRUE(Button("BtnComSelect")->GetDown());
    EXPECT_FALSE(Action("MenuScriptEditor")->isVisible());

    // Four pane frames; the perspective one is shown alone.
    const char* const panes[] = {"Pers", "Top", "Front", "Left"};
    // The index doubles as the pane number. The Tag of the client panel and of the six header
    // buttons must equal it, for example 2 for everything of Front.
    for (int i = 0; i < 4; ++i) {
        const QString pane = panes[i];
        auto* base = form.findChild<TPanel*>("PanelBase" + pane);
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->isHidden(), i != 0) << i;
        auto* client = form.findChild<TPanel*>("PanelClient" + pane);
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->parentWidget(), base);
        EXPECT_EQ(client->Tag, i);
        EXPECT_NE(form.findChild<TMaxButton*>("Label" + pane), nullptr);
        for (const char* button : {"Point", "Line", "Face", "Simple", "Front", "Image"})
            EXPECT_EQ(form.FindButton("Btn" + pane + button)->Tag, i) << button;
    }
    for (const char* name : {"PanelStatusBar", "PanelMessage", "PanelSelV", "PanelSelF", "PanelLock",
                             "PanelCommandBase", "PaintScrollCommand", "PanelCommand", "FormObjPanel",
                             "FormMatPanel"})
        EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
    // The list panels dock at the right edge only; nothing is docked at start.
    for (QDockWidget* panel : form.findChildren<QDockWidget*>()) {
        EXPECT_EQ(panel->allowedAreas(), Qt::RightDockWidgetArea);
        EXPECT_FALSE(form.IsPanelDocked(static_cast<TFormListPanel*>(panel)));
    }
    EXPECT_EQ(form.windowTitle().toStdWString(), L"Zorvane [名称未設定]");
}

// OpenGL is offered when the setting allows it, the library loads and the
// display gives contexts; the reserved library stays loaded while the window
// lives.
TEST_F(FormMainTest, OpenGLItemsFollowTheProbe)
{
    // The probe is asked before any window exists, and the three cases are measured against it. On
    // a machine without OpenGL the test therefore still runs and expects the items disabled.
    const bool offered = GLLib().loaded && TGLPaintBox::CanMakeContext();
    const bool loadable = GLLib().loaded;
    const int before = GLLib::InstanceCount();
    struct Case {
        const char* ini;
        bool offered;
        // How many library instances the living window adds to the count: one, and that only when
        // the library is enabled, reserved and able to load.
        int kept;
    };
    const Case cases[] = {
        {"[OpenGL]\nEnable=0\nReserveDLL=1\n", false, 0},
        {"[OpenGL]\nEnable=1\nReserveDLL=0\n", offered, 0},
        {"[OpenGL]\nEnable=1\nReserveDLL=1\n", offered, loadable ? 1 : 0},
    };
    for (const Case& c : cases) {
        WriteIni(c.ini);
        Open();
        EXPECT_EQ(Action("BtnOpenGL")->isEnabled(), c.offered) << c.ini;
        EXPECT_EQ(Action("Menu3GL")->isEnabled(), c.offered) << c.ini;
        // Compared as a difference, because instances made elsewhere in the process may already be
        // counted.
        EXPECT_EQ(GLLib::InstanceCount() - before, c.kept) << c.ini;
        // Destroying the window must bring the count back to where it began, so that nothing is
        // carried into the next case.
        window.reset();
        EXPECT_EQ(GLLib::InstanceCount(), before) << c.ini;
    }
}

// The mouse-over focus switch reaches the edits made after the settings.
TEST_F(FormMainTest, EnterSelectFollowsTheSetting)
{
    // The switch is static and outlives each window. Going off, on and off again shows that a
    // start both sets and clears it.
    for (const bool on : {false, true, false}) {
        WriteIni(std::string("[Mouse]\nEnableEnterSelect=") + (on ? "1" : "0") + "\n");
        Open();
        EXPECT_EQ(TMaxEdit::IsEnableAllEnterSelect(), on);
    }
    // The last case left the switch off for the whole process; the tests after this one get it
    // back on.
    TMaxEdit::EnableAllEnterSelect();
}

// Stands in for a renderer's release function and notes the handles it is given. The list is
// static because the function is registered as a plain pointer and has no object to write to.
struct ReleasedTexture {
    static inline std::vector<uintptr_t> released;
    static void Release(MMapping::TextureHandleObject& entry) { released.push_back(entry.textureHandle); }
};

// A display change or an image file changed on disk drops the textures the
// renderers made, so that they upload the images again.
TEST_F(FormMainTest, DeviceTexturesDroppedOnDisplayChangeAndChangedImages)
{
    InstallImageLibrary();
    MMapping::RegisterDeviceTextureRelease(MMapping::kApiDirect3D9, &ReleasedTexture::Release);
    // The static list may still hold handles from an earlier run of the test in the same process.
    ReleasedTexture::released.clear();
    TFormMain& form = Open();
    const fs::path image = folder / "Data" / "zorva.png";
    auto* mapping = new MTexture;
    ASSERT_TRUE(mapping->Load(image.wstring().c_str()));
    ASSERT_TRUE(form.GetCurrentDocument()->mappings.Add(mapping));
    // Just its address is used, as the identity of the device the textures belong to.
    int device = 0;

    // The handles 5 and 6 are mere numbers. They tell in the list which of the two textures was
    // released, and when.
    mapping->AddDeviceTexture(MMapping::kApiDirect3D9, &device)->textureHandle = 5;
    // The signal is emitted by hand, so the window's reaction is tested without a real change of
    // display.
    emit qApp->primaryScreenChanged(QGuiApplication::primaryScreen());
    EXPECT_EQ(ReleasedTexture::released, std::vector<uintptr_t>({5}));
    EXPECT_TRUE(mapping->deviceTextures.empty());

    // Activation with the file unchanged keeps the texture; a changed file
    // is read again and its texture dropped.
    mapping->AddDeviceTexture(MMapping::kApiDirect3D9, &device)->textureHandle = 6;
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(ReleasedTexture::released.size(), 1u);
    // Moving the write time on by an hour marks the file as changed without touching its contents,
    // and is far more than the resolution of any file clock.
    fs::last_write_time(image, fs::last_write_time(image) + std::chrono::hours(1));
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(ReleasedTexture::released, std::vector<uintptr_t>({5, 6}));

    // The window and its document go while the function is still registered. Then the
    // registration, which belongs to the whole process, is taken back.
    window.reset();
    MMapping::RegisterDeviceTextureRelease(MMapping::kApiDirect3D9, nullptr);
}

// A chosen renderer shows in the view button and is stored at close.
TEST_F(FormMainTest, RendererChoicesStoredAtClose)
{
    WriteIni("[Interface]\nRender=1\nRender3=1\n[OpenGL]\nEnable=1\n");
    TFormMain& form = Open();
    // Without a working OpenGL the choices below are skipped. The stored value is then the 1 from
    // the ini instead of the 3 that stands for the last choice made.
    const bool loadable = GLLib().loaded && TGLPaintBox::CanMakeContext();
    if (loadable) {
        ASSERT_TRUE(ChoosePersRenderer(form, "BtnOpenGL"));
        EXPECT_EQ(Caption(form.BtnPersView), L"OpenGL");
        ASSERT_TRUE(ChoosePersRenderer(form, "BtnZRR"));
        EXPECT_EQ(Caption(form.BtnPersView), L"ソフトウェア");
        ASSERT_TRUE(ChoosePersRenderer(form, "BtnOpenGL"));
    }
    // No control opens the other panes' renderer menu: the settings and the
    // fallback choose its items.
    Action("Menu3GDI")->trigger();
    EXPECT_FALSE(Button("BtnTopFace")->isEnabled());
    Action("Menu3ZRR")->trigger();
    EXPECT_TRUE(Button("BtnTopFace")->isEnabled());
    Action("Menu3GDI")->trigger();
    form.close();
    const std::string ini = ReadIni();
    EXPECT_NE(ini.find(loadable ? "Render=3" : "Render=1"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Render3=0"), std::string::npos) << ini;
}

TEST_F(FormMainTest, HintsStaySevenAndAHalfSeconds)
{
    Open();
    for (QWidget* widget : {static_cast<QWidget*>(Button("BtnSnapX")), static_cast<QWidget*>(Button("BtnComMove"))}) {
        // The duration is set when the widget handles the tool tip event. Sending that event
        // directly lets the test read it at once, without waiting for a hint to appear.
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(widget, &help);
        EXPECT_EQ(widget->toolTipDuration(), 7500) << widget->objectName().toStdString();
    }
}

TEST_F(FormMainTest, EmptyIniGivesTheFirstStart)
{
    // An ini that exists but says nothing: all the states checked below are the defaults.
    WriteIni("");
    TFormMain& form = Open();
    EXPECT_TRUE(Action("MenuBasicMode")->isChecked());
    EXPECT_EQ(form.GroupSystem->GetMinimized(), true);
    EXPECT_EQ(form.GroupEdit->GetMinimized(), true);
    EXPECT_EQ(form.GroupCommand->GetMinimized(), false);
    EXPECT_EQ(form.GroupOption->GetMinimized(), false);
    EXPECT_EQ(form.GroupView->GetMinimized(), false);
    EXPECT_EQ(form.GroupLight->GetMinimized(), true);
    for (const char* name : {"MenuPreciseView", "MenuShowTexture", "MenuSmooth", "MenuLineUncurrentNormal"})
        EXPECT_TRUE(Action(name)->isChecked()) << name;
    for (const char* name : {"MenuFaceCurrent", "MenuLineUncurrentHidden", "MenuLineUncurrentDark",
                             "MenuOverwriteFace"})
        EXPECT_FALSE(Action(name)->isChecked()) << name;
    for (const char* name : {"BtnPersPoint", "BtnPersLine", "BtnPersFace", "BtnPersImage"})
        EXPECT_TRUE(Button(name)->GetDown()) << name;
    EXPECT_FALSE(Button("BtnPersSimple")->GetDown());
    EXPECT_FALSE(Button("BtnPersFront")->GetDown());
    // A modern system: both renderer choices Direct3D, where the display
    // gives it; else the software renderer.
    const bool direct3D = Action("BtnD3D")->isEnabled();
    EXPECT_EQ(Action("BtnD3D")->isChecked(), direct3D);
    EXPECT_EQ(Action("BtnZRR")->isChecked(), !direct3D);
    EXPECT_EQ(Action(direct3D ? "Menu3D3D" : "Menu3ZRR")->isChecked(), true);
    EXPECT_EQ(Caption(form.BtnPersView), direct3D ? L"Direct3D" : L"ソフトウェア");

    // A size made for the screen, centred on it; the status bar at the top,
    // the command panel left with its scroll strip.
    form.show();
    QApplication::processEvents();
    const QRect area = form.screen()->availableGeometry();
    // The right and bottom edges are exclusive here. They are computed from the width and height
    // because QRect::right() gives the last column inside: for 100 pixels from 0 it is 99, where
    // 100 is needed.
    const MRect work{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    // The expected place comes from the function that plans the first window. The test thus checks
    // that the window follows the plan, while the three-quarter check on the width tests the size
    // itself.
    const MRect first = FirstWindowRect(work, form.minimumWidth(), form.minimumHeight());
    EXPECT_EQ(form.geometry(), QRect(first.left, first.top, first.right - first.left, first.bottom - first.top));
    EXPECT_GE(form.width(), area.width() * 3 / 4);
    EXPECT_EQ(form.PanelStatusBar->geometry().top(), 0);
    EXPECT_EQ(form.PanelCommandBase->geometry().top(), form.PanelStatusBar->height());
    EXPECT_EQ(form.PanelCommandBase->geometry().left(), 0);
    EXPECT_FALSE(form.PaintScrollCommand->isHidden());
    EXPECT_EQ(form.PanelPanes->geometry().left(), form.PanelCommandBase->width());

    // Four quiet lines in the log, and the beginner notice once shown.
    const std::vector<std::wstring> lines = FormDebug->GetLines();
    const std::vector<std::wstring> expected = StartLogLines(gIniInfo, GetExeProductVersion(), MeasureSystemName());
    // Looks for the expected lines as one unbroken run anywhere in the log, so other lines before
    // or after them do no harm.
    auto at = std::search(lines.begin(), lines.end(), expected.begin(), expected.end());
    EXPECT_NE(at, lines.end());
    EXPECT_FALSE(FormDebug->isVisible());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, L"Zorvane");
    EXPECT_EQ(ui.boxes[0].icon, MBoxIcon::Information);
    EXPECT_EQ(ui.boxes[0].text.rfind(L"現在は入門モードになっています。", 0), 0u);
    // Hiding and showing again must not bring the notice back: the count of boxes stays 1.
    form.hide();
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(FormMainTest, BeginnerModeHidesTheFiftyTwo)
{
    TFormMain& form = Open();
    // Starts from the full mode, where every one of the controls must be visible. The check after
    // the switch then proves that the mode hid them, not that they were never shown.
    form.SetBasicMode(false);
    form.show();
    QApplication::processEvents();
    EXPECT_FALSE(gIniInfo.BasicMode);
    EXPECT_FALSE(Action("MenuBasicMode")->isChecked());
    for (const char* name : kBeginnerControls)
        EXPECT_TRUE(form.IsNamedVisible(name)) << name;
    ASSERT_TRUE(ChooseMenuItem(form, "MenuBasicMode"));
    EXPECT_TRUE(gIniInfo.BasicMode);
    for (const char* name : kBeginnerControls)
        EXPECT_FALSE(form.IsNamedVisible(name)) << name;
    // The item that switches the mode must stay in reach, or there would be no way back to the
    // full mode.
    EXPECT_TRUE(form.IsNamedVisible("MenuBasicMode"));
    // ChooseMenuItem reports a hidden item as a test failure of its own. The macro expects exactly
    // one such failure with this text, so here the failure is the passing result.
    EXPECT_NONFATAL_FAILURE(ChooseMenuItem(form, "MenuEditPanel"), "MenuEditPanel in MenuPanel is hidden");
    // Hidden items keep their checks.
    EXPECT_TRUE(Action("MenuShowTexture")->isChecked());
}

TEST_F(FormMainTest, StyleFileHidesForBothModes)
{
    CopyFixture("hides_blob.style", "Test.style");
    WriteIni("[Interface]\nStyleFile=Test.style\nBasicMode=0\n");
    TFormMain& form = Open();
    EXPECT_EQ(form.StyleHiddenNames, (std::set<std::wstring>{L"BtnComBlob"}));
    EXPECT_TRUE(Button("BtnComBlob")->isHidden());
    EXPECT_FALSE(Button("BtnEditGrid")->isHidden());
    // The rectangle shows that the file's layout was applied as well, not just its hiding.
    EXPECT_EQ(Button("BtnEditGrid")->geometry(), QRect(4, 100, 60, 20));
    // Leaving beginner mode shows controls again. Going in and out checks that this does not bring
    // back the button that the style file hides.
    form.SetBasicMode(true);
    form.SetBasicMode(false);
    EXPECT_TRUE(Button("BtnComBlob")->isHidden());
    EXPECT_FALSE(Button("BtnComTwist")->isHidden());
}

TEST_F(FormMainTest, ShippedStyleFileNamesOnlyControlsOfTheWindow)
{
    TFormMain& form = Open();
    FILE* file = std::fopen((std::string(ZR_SOURCE_DIR) + "/data/DefSmall.style").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<MPanelLayoutLine> lines;
    ReadPanelLayout(file, lines);
    std::fclose(file);
    const MControlTree tree(form);
    int controls = 0;
    for (const MPanelLayoutLine& line : lines) {
        // Other kinds of line in the layout name no control, so they are not looked up.
        if (line.kind != MPanelLayoutLine::Control)
            continue;
        ++controls;
        EXPECT_NE(tree.FindByName(line.name), nullptr) << QString::fromStdWString(line.name).toStdString();
    }
    // More than 20 names must have been compared; an empty or unread file would otherwise pass.
    EXPECT_GT(controls, 20);
    EXPECT_TRUE(form.StyleHiddenNames.empty());
    EXPECT_FALSE(Button("BtnPersPoint")->GetGlyph().isNull());
}

TEST_F(FormMainTest, LanguagesGiveTheirCaptions)
{
    WriteIni("[Interface]\nLanguage=English\n");
    TFormMain& english = Open();
    EXPECT_EQ(english.MenuFile->title(), "&File");
    EXPECT_EQ(Action("MenuExit")->text(), "E&xit");
    EXPECT_EQ(Action("BtnD3D")->text(), "Direct3D");
    EXPECT_EQ(english.GroupCommand->GetCaption(), L"Command");
    EXPECT_EQ(Caption(Button("BtnSnapWorld")), L"World");
    EXPECT_EQ(english.windowTitle(), "Zorvane [Untitled]");
    // The shortcut editor's categories too.
    EXPECT_EQ(english.KeyInfo.GetKeyList(0)->caption, L"Menu|File");
    EXPECT_EQ(english.OpenDlg->GetFilters()[0], L"All supported formats|*.zro;*.suf;*.dxf;*.lwo;*.rok;*.cob;*.obj");

    // Every named item and captioned control has its English line.
    const std::set<std::string> menuNames = EnglishNames({"Menu", "PopupSimple", "PopupPersView", "Popup3View"});
    for (QAction* action : english.findChildren<QAction*>()) {
        const std::string name =
            (action->menu() ? action->menu()->objectName() : action->objectName()).toStdString();
        if (!name.empty() && !name.starts_with("Popup") && !OnSidePanel(action)) {
            EXPECT_EQ(menuNames.count(name), 1u) << name;
        }
    }
    const std::set<std::string> panelNames = EnglishNames({"CommandPanel"});
    // The view labels name the view kind; the counts and the light number
    // are values.
    const std::set<std::string> values = {"LabelPers", "LabelTop", "LabelFront", "LabelLeft",
                                          "PanelSelV", "PanelSelF", "PanelLightNum", "PanelMessage"};
    int controls = 0;
    for (QWidget* widget : english.findChildren<QWidget*>()) {
        const std::string name = widget->objectName().toStdString();
        // Just these four classes carry a translated caption. Other widgets may have names without
        // a line in the file.
        const bool captioned = qobject_cast<TMaxButton*>(widget) || qobject_cast<TMaxGroupBox*>(widget) ||
                               qobject_cast<TTextPanel*>(widget) || qobject_cast<TMaxCheck*>(widget);
        // The tool windows lying in the window have sections of their own.
        if (!captioned || name.empty() || values.count(name) || IsOnToolWindow(widget))
            continue;
        ++controls;
        EXPECT_EQ(panelNames.count(name), 1u) << name;
    }
    EXPECT_GT(controls, 100);

    // An empty language gives the Japanese texts. Opening again destroys the English window, so
    // its reference must not be used below.
    WriteIni("[Interface]\nLanguage=\n");
    TFormMain& japanese = Open();
    EXPECT_EQ(japanese.MenuFile->title(), QString::fromWCharArray(L"ファイル(&F)"));
    EXPECT_EQ(Action("MenuBasicMode")->text(), QString::fromWCharArray(L"入門モード (&B)"));
    EXPECT_EQ(japanese.GroupCommand->GetCaption(), L"コマンド");
}

TEST_F(FormMainTest, WindowStateStoredAtCloseAndRestored)
{
    WriteIni("");
    {
        TFormMain& form = Open();
        form.show();
        QApplication::processEvents();
        // Set before maximizing: this is the rectangle that must be stored, not the one of the
        // maximized window.
        form.setGeometry(60, 50, 600, 400);
        Action("MenuSmooth")->setChecked(false);
        Action("MenuPreciseView")->setChecked(false);
        Action("MenuLineUncurrentDark")->setChecked(true);
        Button("BtnEditGrid")->SetDown(true);
        Button("BtnMeshXY")->SetDown(true);
        Button("BtnPersSimple")->SetDown(true);
        Button("BtnPersImage")->SetDown(false);
        form.GroupCommand->SetMinimized(true);
        form.GroupLight->SetMinimized(false);
        form.SetBasicMode(false);
        // Now the window fills the screen, and the ini must hold both facts: WindowMaximize=1 and
        // the 600 x 400 rectangle at 60, 50.
        form.setWindowState(Qt::WindowMaximized);
        QApplication::processEvents();
        EXPECT_TRUE(form.close());
    }
    const std::string ini = ReadIni();
    // The values are the opposite of the first start's, for example GroupCommand=1 and
    // GroupLight=0, so defaults written back by mistake would be noticed.
    for (const char* line : {"WindowMaximize=1", "WindowLeft=60", "WindowTop=50", "WindowWidth=600",
                             "WindowHeight=400", "BasicMode=0", "Gouraud=0", "PreciousView=0",
                             "LineCurrentHighlight=1", "EditGrid=1", "PersMeshXY=1", "GroupCommand=1",
                             "GroupLight=0", "VisibleFlag0=15"})
        EXPECT_NE(ini.find(line), std::string::npos) << line;
    EXPECT_TRUE(fs::exists(folder / "Zorva.setting.xml"));

    TFormMain& again = Open();
    EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);
    // While maximized, the stored rectangle shows as the normal geometry. It must be there before
    // the window is shown.
    EXPECT_EQ(again.normalGeometry(), QRect(60, 50, 600, 400));
    EXPECT_FALSE(Action("MenuSmooth")->isChecked());
    EXPECT_FALSE(Action("MenuPreciseView")->isChecked());
    EXPECT_TRUE(Action("MenuLineUncurrentDark")->isChecked());
    EXPECT_FALSE(Action("MenuBasicMode")->isChecked());
    EXPECT_TRUE(Button("BtnEditGrid")->GetDown());
    EXPECT_TRUE(Button("BtnMeshXY")->GetDown());
    EXPECT_TRUE(Button("BtnPersSimple")->GetDown());
    EXPECT_FALSE(Button("BtnPersImage")->GetDown());
    EXPECT_TRUE(again.GroupCommand->GetMinimized());
    EXPECT_FALSE(again.GroupLight->GetMinimized());
    EXPECT_FALSE(Button("BtnComBlob")->isHidden());
    // Un-maximizing returns to the stored rectangle.
    again.show();
    again.setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    EXPECT_EQ(again.geometry(), QRect(60, 50, 600, 400));
}

TEST_F(FormMainTest, ShortcutLabelsFollowTheBindings)
{
    WriteIni("[Interface]\nLanguage=English\n");
    CopyFixture("labels_shortcut.dat", "shortcut.dat");
    TFormMain& form = Open();
    // The key is appended after a space, and a Ctrl binding as ^K without one. K and k are
    // different bindings and keep their case. In the hint the key stands in front, followed by a
    // colon.
    EXPECT_EQ(Caption(Button("BtnComMove")), L"Move K");
    EXPECT_EQ(Hint(Button("BtnComMove")), L"K: Move the selection");
    EXPECT_EQ(Caption(Button("BtnComScale")), L"Scale k");
    EXPECT_EQ(Hint(Button("BtnComScale")), L"k: Scale the selection");
    EXPECT_EQ(Caption(Button("BtnComRotate")), L"Rotate^K");
    EXPECT_EQ(Hint(Button("BtnComRotate")), L"^K: Rotate the selection");
    // With no key to show, the caption and the hint stay the plain texts of the language file.
    EXPECT_EQ(Caption(Button("BtnComSelect")), L"Select");
    EXPECT_EQ(Hint(Button("BtnComSelect")), L"Select vertices and faces");

    // Repeating the update must give the same result. If it built on the label already shown, the
    // caption would grow to Move K K.
    form.UpdateShortcutLabels();
    form.UpdateShortcutLabels();
    EXPECT_EQ(Caption(Button("BtnComMove")), L"Move K");
    EXPECT_EQ(Hint(Button("BtnComMove")), L"K: Move the selection");

    // Rebound to F5: neither caption nor hint keeps the letter.
    CopyFixture("rebound_shortcut.dat", "shortcut.dat");
    // Reads the replaced file into the living window and renews the labels, so the old K must
    // vanish from both texts.
    form.LoadShortcuts();
    EXPECT_EQ(Caption(Button("BtnComMove")), L"Move");
    EXPECT_EQ(Hint(Button("BtnComMove")), L"Move the selection");
}

TEST_F(FormMainTest, KeysOfSeveralLayoutsTriggerTheirItems)
{
    CopyFixture("layouts_shortcut.dat", "shortcut.dat");
    TFormMain& form = Open();
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers, quint32 scanCode, const char* text) {
        // The event goes to the pane area directly, as a key press would while the panes have the
        // focus. The scan code is what tells the position of the key.
        QKeyEvent event = KeyPress(key, modifiers, scanCode, QString::fromUtf8(text));
        QApplication::sendEvent(form.PanelClient, &event);
    };
    QAction* debug = Action("MenuDebug");
    ASSERT_FALSE(debug->isChecked());
    // German layout: the key that prints z lies where US keyboards have Y.
    press(Qt::Key_Z, Qt::NoModifier, 29, "z");
    EXPECT_TRUE(debug->isChecked());
    press(Qt::Key_Y, Qt::NoModifier, 52, "y");
    EXPECT_TRUE(debug->isChecked());
    // Russian layout: the Z key prints я.
    press(0x042F, Qt::NoModifier, 52, "я");
    EXPECT_FALSE(debug->isChecked());

    // French layout: the digit row prints & and é unshifted.
    QAction* precise = Action("MenuPreciseView");
    const bool wasPrecise = precise->isChecked();
    // The key prints an ampersand, yet the item responds, as the position 10 stands for the digit.
    // The check is compared with its earlier state because the item starts out checked.
    press(Qt::Key_Ampersand, Qt::NoModifier, 10, "&");
    EXPECT_NE(precise->isChecked(), wasPrecise);
    QAction* faceCurrent = Action("MenuFaceCurrent");
    press(Qt::Key_2, Qt::ShiftModifier, 11, "2");
    EXPECT_TRUE(faceCurrent->isChecked());
    press(Qt::Key_Eacute, Qt::NoModifier, 11, "é");  // the same key without Shift
    EXPECT_TRUE(faceCurrent->isChecked());
    // French layout: Q lies where US keyboards have A.
    press(Qt::Key_Q, Qt::NoModifier, 38, "q");
    // Scan code 38 is the place of A, but the printed q decides, as with the z above.
    EXPECT_TRUE(Action("MenuShowSelect")->isChecked());

    // A disabled item's key does nothing.
    press(Qt::Key_N, Qt::ControlModifier, 57, "\x0e");
    EXPECT_EQ(ui.boxes.size(), 0u);
}

TEST_F(FormMainTest, SelectionMenuItemsWaitForTheirOperations)
{
    TFormMain& form = Open();
    form.SetBasicMode(false);
    // Opening and closing each menu once, by its signals alone, shows that the items come back to
    // their resting state afterwards.
    for (QMenu* menu : {form.MenuSelectAttr, form.MenuSelectProc}) {
        emit menu->aboutToShow();
        emit menu->aboutToHide();
    }
    for (const char* name : kSelectAttrOperationItems) {
        ASSERT_NE(Action(name), nullptr) << name;
        EXPECT_EQ(Action(name)->parent(), form.MenuSelectAttr) << name;
        EXPECT_EQ(Action(name)->isEnabled(), kWorkingItems.count(name) != 0) << name;
    }
    for (const char* name : kSelectProcOperationItems) {
        ASSERT_NE(Action(name), nullptr) << name;
        EXPECT_EQ(Action(name)->parent(), form.MenuSelectProc) << name;
        EXPECT_EQ(Action(name)->isEnabled(), kWorkingItems.count(name) != 0) << name;
    }
    // While open, the items with an operation follow its rule: nothing is
    // selected.
    emit form.MenuSelectAttr->aboutToShow();
    // With nothing selected there is nothing to hide, so the item is off while the menu is open;
    // showing what is hidden needs no selection and stays on.
    EXPECT_FALSE(Action("MenuHide")->isEnabled());
    EXPECT_TRUE(Action("MenuShowHided")->isEnabled());
    emit form.MenuSelectAttr->aboutToHide();
    emit form.MenuSelectProc->aboutToShow();
    EXPECT_FALSE(Action("MenuCopy")->isEnabled());
    emit form.MenuSelectProc->aboutToHide();
    // Closing enables the item again. A shortcut does not open the menu, so a state left over from
    // the last opening would block the key even after something has been selected.
    EXPECT_TRUE(Action("MenuCopy")->isEnabled());
}

TEST_F(FormMainTest, CommandLineDocumentOpensOrLeavesTheNewOne)
{
    const std::wstring model = (fs::path(ZR_FIXTURES) / "zro" / "vertex_uids.zro").wstring();
    TFormMain& form = Open({L"zorva", model});
    EXPECT_EQ(form.GetCurrentDocument()->fileName, model);
    EXPECT_EQ(form.GetCurrentDocument()->countObject(), 1);
    EXPECT_EQ(form.windowTitle().toStdWString(), L"Zorvane [" + model + L"]");

    // The first line of a document and nothing more: the file is recognised but cannot be read to
    // its end.
    std::ofstream(folder / "broken.zro") << "Zorvane Document\n";
    // The fake services live through both windows, so the box of the failed load is counted from
    // here.
    const size_t boxes = ui.boxes.size();
    TFormMain& fresh = Open({L"zorva", (folder / "broken.zro").wstring()});
    ASSERT_EQ(ui.boxes.size(), boxes + 1);
    EXPECT_EQ(ui.boxes.back().caption, L"読み込みエラー");
    // The failed file must not leave its name on the document, or a later save would go to that
    // path.
    EXPECT_TRUE(fresh.GetCurrentDocument()->fileName.empty());
    EXPECT_EQ(fresh.windowTitle().toStdWString(), L"Zorvane [名称未設定]");
}

namespace {

// The first start on a display server without a window manager, where a
// window stands exactly where the program puts it.
class FormMainFirstStartOnDisplay : public FormMainTest {};

// A window's rectangle on the screen: its frame while it floats.
QRect ScreenRect(const QWidget* widget)
{
    return widget->isWindow() ? widget->frameGeometry() : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// The visible controls of the command panel, the status bar and the view
// pane's header, on the screen.
std::vector<const QWidget*> MainWindowControls(const TFormMain& form)
{
    // Keeps visible widgets without children, since a container's rectangle would also take in the
    // empty room between its controls. The client area of the pane, what it lies in and what lies
    // in it are left out, because the tool panels are meant to stand over that area.
    std::vector<const QWidget*> controls;
    for (const QWidget* part : {static_cast<const QWidget*>(form.PanelCommandBase),
                                static_cast<const QWidget*>(form.PanelStatusBar),
                                static_cast<const QWidget*>(form.panes[0].basePanel)})
        for (const QWidget* control : part->findChildren<QWidget*>())
            if (control->isVisible() && control->findChildren<QWidget*>().empty() &&
                !control->isAncestorOf(form.panes[0].clientPanel) && control != form.panes[0].clientPanel &&
                !form.panes[0].clientPanel->isAncestorOf(control))
                controls.push_back(control);
    return controls;
}

std::string Describe(const QWidget* widget)
{
    // Gives the name and the rectangle, for example FormEditPanel (10, 20, 200 x 300), so that a
    // failed overlap check can be understood from its message.
    const QRect r = ScreenRect(widget);
    return widget->objectName().toStdString() + " (" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ", " +
           std::to_string(r.width()) + " x " + std::to_string(r.height()) + ")";
}

} // namespace

TEST_F(FormMainFirstStartOnDisplay, WindowsCoverNoControlAndComeBackWhereTheyWere)
{
    // Full mode keeps the beginner notice and the hidden controls out of the way, and the edit
    // panel is open from the start.
    WriteIni("[Interface]\nBasicMode=0\n[EditPanel]\nVisible=1\n");
    TFormMain& form = Open();
    form.show();
    // Positions on the display are settled once the window is really exposed; reading them earlier
    // could give places that still change.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::processEvents();
    const QRect area = form.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(form.frameGeometry())) << Describe(&form);
    EXPECT_GE(form.width(), area.width() * 3 / 4);
    EXPECT_GE(form.height(), area.height() * 3 / 4);

    // A start without the Direct3D library shows the debug window; closed,
    // it leaves its place to the others.
    FormDebug->close();
    // The floating windows: the list panels and the paint window by their
    // keys, the paint window's three companions by its buttons, the
    // primitive tool's window with the tool, the debug window by its item.
    for (int key : {Qt::Key_Q, Qt::Key_M, Qt::Key_P}) {
        QTest::keyClick(form.PanelClient, Qt::Key(key), Qt::ControlModifier);
        QApplication::processEvents();
    }
    TFormPaint* paint = form.FormPaint;
    ASSERT_TRUE(paint->isVisible());
    // The buttons are toggles, so one that is already down is left alone; a click would close its
    // window again.
    for (TMaxButton* button : {paint->BtnBrush, paint->BtnPalette, paint->BtnColor})
        if (!button->GetDown())
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QTest::mouseClick(Button("BtnComPrimitive"), Qt::LeftButton, {}, Button("BtnComPrimitive")->rect().center());
    QApplication::processEvents();
    // The primitive tool's window opens from its option panel's details button.
    auto* details = dynamic_cast<QWidget*>(form.FormOptionPanel->GetSpeedButton(9));
    ASSERT_NE(details, nullptr);
    QTest::mouseClick(details, Qt::LeftButton, {}, details->rect().center());
    ASSERT_TRUE(ChooseMenuItem(form, "MenuDebug"));
    QApplication::processEvents();
    const std::vector<const QWidget*> floating = {
        form.FormObjPanel,          form.FormMatPanel,
        paint,                      &paint->GetFormBrush(),
        &paint->GetFormColorPalette(), &paint->GetFormColor(),
        GetDlgPrimitive(),          FormDebug};
    for (const QWidget* window : floating) {
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible()) << Describe(window);
    }

    // The tool windows in the window cover none of its controls; the
    // floating ones lie on the screen, clear of the menu bar and the
    // command panel.
    const std::vector<const QWidget*> controls = MainWindowControls(form);
    // Makes sure the overlap checks have something to compare with: an empty list would let every
    // panel pass.
    EXPECT_GT(controls.size(), 50u);
    for (const QWidget* panel : {static_cast<const QWidget*>(form.FormOptionPanel),
                                 static_cast<const QWidget*>(form.FormEditPanel)}) {
        ASSERT_TRUE(panel->isVisible()) << Describe(panel);
        // Grown for the last tool, still wholly in the window.
        EXPECT_TRUE(ScreenRect(form.PanelClient).contains(ScreenRect(panel))) << Describe(panel);
        for (const QWidget* control : controls)
            EXPECT_FALSE(ScreenRect(panel).intersects(ScreenRect(control)))
                << Describe(panel) << " covers " << Describe(control);
    }
    for (const QWidget* window : floating) {
        // The whole frame must lie in the available area, so a title bar pushed off the screen
        // fails as well.
        EXPECT_TRUE(area.contains(ScreenRect(window))) << Describe(window);
        for (const QWidget* part :
             {static_cast<const QWidget*>(form.MenuMain), static_cast<const QWidget*>(form.PanelCommandBase)})
            EXPECT_FALSE(ScreenRect(window).intersects(ScreenRect(part)))
                << Describe(window) << " covers " << Describe(part);
    }
    // The small windows are clear of each other and of the tool panels; the
    // large ones, where the screen has no room left, at least of the tool
    // panels. The debug window alone is centred.
    const std::vector<const QWidget*> panels = {form.FormOptionPanel, form.FormEditPanel};
    std::vector<const QWidget*> small = {form.FormObjPanel, form.FormMatPanel, &paint->GetFormBrush(),
                                         &paint->GetFormColorPalette(), &paint->GetFormColor()};
    // The two tool panels join the five small windows, which makes seven.
    small.insert(small.end(), panels.begin(), panels.end());
    // Starting j at i + 1 compares each pair once and no window with itself: seven windows give 21
    // pairs.
    for (size_t i = 0; i < small.size(); ++i)
        for (size_t j = i + 1; j < small.size(); ++j)
            EXPECT_FALSE(ScreenRect(small[i]).intersects(ScreenRect(small[j])))
                << Describe(small[i]) << " and " << Describe(small[j]);
    for (const QWidget* large : {static_cast<const QWidget*>(paint), static_cast<const QWidget*>(GetDlgPrimitive())})
        for (const QWidget* panel : panels)
            EXPECT_FALSE(ScreenRect(large).intersects(ScreenRect(panel)))
                << Describe(large) << " and " << Describe(panel);

    // The next start puts the windows back where this one left them.
    const QPoint edit = form.FormEditPanel->pos();
    const QPoint option = form.FormOptionPanel->pos();
    const QPoint objects = form.FormObjPanel->pos();
    const QRect window = form.geometry();
    // Closing stores the places; the second Open then reads the ini that this wrote, not the one
    // from the start of the test.
    ASSERT_TRUE(form.close());
    TFormMain& again = Open();
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    QApplication::processEvents();
    // The object panel is called up by its key, as in the first run, before its place is compared.
    QTest::keyClick(again.PanelClient, Qt::Key_Q, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(again.geometry(), window);
    EXPECT_EQ(again.FormEditPanel->pos(), edit);
    EXPECT_EQ(again.FormOptionPanel->pos(), option);
    EXPECT_EQ(again.FormObjPanel->pos(), objects);
}
