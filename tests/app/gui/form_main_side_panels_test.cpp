// The side panels on the real main window offscreen: shown by their keys
// and buttons, docked at the right edge, their edits recorded as undo
// steps, the picks with Shift, material files between documents, and the
// edit panel's drags.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include "app/command_scroll.h"
#include "app/gui/dlg_mat_overwrite.h"
#include "app/gui/form_mat_panel.h"
#include "app/gui/form_main.h"
#include "app/gui/form_obj_panel.h"
#include "app/tool_protocol.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/undo_buffer.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "tests/app/gui/menu_choice.h"
#include "tests/platform/fake_ui_services.h"
#include "ui/gui/form_edit_panel.h"
#include "ui/gui/max_button.h"
#include "ui/gui/max_group_box.h"
#include "ui/gui/max_list_box.h"
#include "ui/gui/max_panel.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/vcl_qt.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_speed_button.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a real TFormMain over its own temporary copy of the data folder, with
// FakeUiServices collecting the message boxes. SetUp prepares the folder, a test may then write an
// ini, and Open builds the window, so an ini has to be written before Open. The tests drive the
// window with keys, clicks, wheel events and menu choices, and read the effect back from the
// document, the panels, the files and gIniInfo. Doc and Checked go through the window pointer and
// need Open to have run. Modal dialogs are answered by timers armed before the command that opens
// them.
class SidePanelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side apart, and the static counter
        // does the same for the tests of one process: the first gets a name ending in _0, the next
        // _1.
        static std::atomic<int> counter{0};
        folder = fs::temp_directory_path() /
                 ("zorva_side_panels_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        // A folder left by an earlier process with the same id would make the recursive copy fail
        // on files that exist. Removing a path that is not there is no error.
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy(fs::path(ZR_SOURCE_DIR) / "data", folder / "Data", fs::copy_options::recursive);
        // Without this file no update check leaves the machine. It is removed from the copy; the
        // source folder keeps its own.
        fs::remove(folder / "Data" / "web.dat");
        SetLanguageChoiceDialogFactory({});
    }
    void TearDown() override
    {
        // The window goes first, while the folder it was opened over still exists.
        window.reset();
        fs::remove_all(folder);
    }
    // Binary mode keeps the \r\n of the texts as written. The temporary stream closes at the end
    // of the statement, so the file is complete when Open runs.
    void WriteIni(const std::string& text) { std::ofstream(folder / "Zorva.ini", std::ios::binary) << text; }
    TFormMain& Open()
    {
        // Without this reset the assignment below would build the new window while the old one
        // still lived, with the paths already set anew.
        window.reset();
        InitPathsAndLanguage((folder / "zorva").wstring());
        window = std::make_unique<TFormMain>(nullptr);
        window->resize(900, 700);
        window->show();
        // Lets the show and layout events run, so that sizes and visibility are settled when the
        // caller reads them.
        QApplication::processEvents();
        return *window;
    }
    // Asks the window anew at each call, so after MenuNew it gives the document that is current
    // then. Don't hold the reference across such a command.
    MDocument& Doc() const { return *window->GetCurrentDocument(); }
    bool Checked(const char* item) const { return window->FindAction(item)->isChecked(); }
    // Puts the material straight into the model, past the panel's commands. Tests that look at the
    // list open the panel afterwards or call RefreshList. The document is handed the raw pointer,
    // and the tests never delete it.
    void AddMaterial(const char* name, float red)
    {
        auto* material = new MMaterial();
        material->SetName(name);
        material->color[0] = red;
        Doc().addMaterial(material);
    }

    fs::path folder;
    FakeUiServices ui;
    // Declared after ui and therefore destroyed before it, so the fake services outlive the
    // window. It is null until Open.
    std::unique_ptr<TFormMain> window;
};

TEST_F(SidePanelsTest, CtrlQShowsTheObjectPanelAndNewIsOneUndoStep)
{
    TFormMain& form = Open();
    TFormObjPanel& panel = *form.FormObjPanel;
    EXPECT_TRUE(panel.isHidden());
    QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_FALSE(panel.isHidden());
    EXPECT_TRUE(Checked("MenuObjectPanel"));
    EXPECT_TRUE(form.FindButton("BtnObjectPanel")->GetDown());
    ASSERT_EQ(panel.ListBoxPalette->count(), 1);

    // The level count is compared with this baseline, so the test does not depend on how many
    // levels a new document starts with.
    const int levels = Doc().undoBuffer->GetUndoCount();
    QTest::mouseClick(panel.BtnCreate, Qt::LeftButton);
    EXPECT_EQ(panel.ListBoxPalette->count(), 2);
    EXPECT_EQ(Doc().countObject(), 2);
    EXPECT_EQ(Doc().undoBuffer->GetUndoCount(), levels + 1);
    ASSERT_TRUE(ChooseMenuItem(form, "MenuUndo"));
    EXPECT_EQ(Doc().countObject(), 1);
    EXPECT_EQ(panel.ListBoxPalette->count(), 1);

    // Its close box unchecks the menu item and lifts the button.
    panel.close();
    EXPECT_FALSE(Checked("MenuObjectPanel"));
    EXPECT_FALSE(form.FindButton("BtnObjectPanel")->GetDown());
}

TEST_F(SidePanelsTest, DockingHalvesAllOrNothing)
{
    TFormMain& form = Open();
    TFormObjPanel& objects = *form.FormObjPanel;
    TFormMatPanel& materials = *form.FormMatPanel;
    // The casts give both panels one pointer type, which the braced list needs for its element
    // type to be deduced.
    for (TFormListPanel* panel : {static_cast<TFormListPanel*>(&objects), static_cast<TFormListPanel*>(&materials)}) {
        panel->show();
        panel->setFloating(false);
    }
    QApplication::processEvents();
    // The docked panels get their places here, after their own show events have run; the second
    // round of events applies the new sizes before they are measured.
    form.LayoutDockPanels();
    QApplication::processEvents();
    EXPECT_TRUE(form.IsPanelDocked(&objects));
    EXPECT_TRUE(form.IsPanelDocked(&materials));
    EXPECT_LT(objects.y(), materials.y());
    // The halves may differ by a few pixels, for instance when the height does not divide evenly.
    EXPECT_NEAR(objects.height(), materials.height(), 8);

    // A wheel over either docked list scrolls it: the window hands it on.
    for (int i = 0; i < 40; ++i) {
        // Forty rows in each list, one material and one object per turn, make both longer than
        // their half of the dock. The maximum above 0 checked below proves there is something to
        // scroll.
        AddMaterial(("m" + std::to_string(i)).c_str(), 0.5f);
        Doc().addObject(new MObject(), nullptr, true);
    }
    for (TFormListPanel* panel : {static_cast<TFormListPanel*>(&objects), static_cast<TFormListPanel*>(&materials)}) {
        panel->RefreshList();
        QApplication::processEvents();
        QWidget* rows = panel->ListBoxPalette->viewport();
        QScrollBar* bar = panel->ListBoxPalette->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        bar->setValue(0);
        const QPointF at(rows->width() / 2, rows->height() / 2);
        // An angle delta of -120 is one notch of a common wheel turned towards the user, which
        // scrolls down. From position 0 the bar must therefore end above 0.
        QWheelEvent wheel(at, rows->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(rows, &wheel);
        QApplication::processEvents();
        EXPECT_GT(bar->value(), 0) << panel->objectName().toStdString();
    }
    // The picture is saved just when the variable is set; the checks don't depend on it.
    if (const char* out = std::getenv("ZR_SCREENSHOT_DIR"))
        form.grab().save(QString(out) + "/mainwindow_docked.png");
    // One docked: it takes the whole dock.
    materials.close();
    QApplication::processEvents();
    EXPECT_FALSE(form.IsPanelDocked(&materials));
    // A closed panel still reports its last height, half the dock. With halves of 300 the
    // remaining panel must be higher than 580, which only a panel filling the dock reaches.
    EXPECT_GT(objects.height(), 2 * materials.height() - 20);
    EXPECT_FALSE(Checked("MenuMaterialPanel"));
    objects.close();
    EXPECT_FALSE(form.IsPanelDocked(&objects));
}

TEST_F(SidePanelsTest, FirstPlacementFromTheIni)
{
    // One panel is docked and the other floats with its own rectangle, so the two ways of placing
    // a panel are both taken in a single start.
    WriteIni("[ObjectPanel]\r\nVisible=1\r\nDocking=1\r\n[MaterialPanel]\r\nVisible=1\r\nDocking=0\r\n"
             "Left=30\r\nTop=40\r\nWidth=150\r\nHeight=260\r\n");
    TFormMain& form = Open();
    EXPECT_TRUE(form.IsPanelDocked(form.FormObjPanel));
    EXPECT_FALSE(form.FormMatPanel->isHidden());
    EXPECT_TRUE(form.FormMatPanel->isFloating());
    EXPECT_EQ(form.FormMatPanel->size(), QSize(150, 260));
    EXPECT_TRUE(Checked("MenuObjectPanel"));
    EXPECT_TRUE(Checked("MenuMaterialPanel"));
    // Written back at the end.
    form.StoreSettings(false);
    EXPECT_TRUE(gIniInfo.ObjectPanelDocking);
    EXPECT_FALSE(gIniInfo.MaterialPanelDocking);
    EXPECT_TRUE(gIniInfo.MaterialPanelVisible);
}

TEST_F(SidePanelsTest, ShiftClickOnAMaterialSelectsItsFaces)
{
    TFormMain& form = Open();
    AddMaterial("red", 1.0f);
    AddMaterial("blue", 0.0f);
    MObject* object = Doc().objects[0];
    for (int m = 0; m < 2; ++m) {
        // AddVertex returns the index that AddFace takes as a corner. Face 0 gets material 0 and
        // face 1 material 1, so a pick by material 1 can be told from one that takes everything.
        const int corners[3] = {object->AddVertex({float(m), 0, 0}), object->AddVertex({float(m) + 1, 0, 0}),
                                object->AddVertex({float(m), 1, 0})};
        object->faces[object->AddFace(3, corners)].material = m;
    }
    ASSERT_TRUE(ChooseMenuItem(form, "MenuMaterialPanel"));
    TFormMatPanel& panel = *form.FormMatPanel;
    ASSERT_EQ(panel.ListBoxPalette->count(), 2);
    QWidget* viewport = panel.ListBoxPalette->viewport();
    // Ten pixels below the top of row 1 lies inside that row. Without Shift the click would not
    // test the selection of faces.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(60, panel.ListBoxPalette->ItemRect(1).Top + 10));
    EXPECT_EQ(Doc().currentMaterial, 1);
    EXPECT_FALSE(object->faces[0].select);
    EXPECT_TRUE(object->faces[1].select);
}

TEST_F(SidePanelsTest, MaterialFileIntoAnotherDocument)
{
    TFormMain& form = Open();
    AddMaterial("red", 0.9f);
    AddMaterial("blue", 0.8f);
    const fs::path file = folder / "colours.zrm";
    ASSERT_TRUE(form.SaveMaterialFile(file.wstring(), 1));
    // A file written by hand reads the same way.
    const fs::path byHand = folder / "hand.zrm";
    std::ofstream(byHand, std::ios::binary)
        << "Zorvane Document\r\nFormat Text Ver 1.0\r\n\r\nMaterial 1 {\r\n\t\"green\" col(0.000 1.000 0.000 1.000)\r\n}\r\nEof\r\n";

    ASSERT_TRUE(ChooseMenuItem(form, "MenuNew"));
    // The names differ from those in the file by case alone. They still count as the same
    // materials: the count stays 2 and the red values go from 0.1 to 0.9 and 0.8.
    AddMaterial("Red", 0.1f);
    AddMaterial("BLUE", 0.1f);
    // Replace all at the first question: asked once.
    int asked = 0;
    // Runs inside the dialog's own event loop, because LoadMaterialFile does not return while the
    // question is open. If no dialog is up yet it tries again after 10 ms. The function refers to
    // itself by reference, so it must live as long as one of its timers is pending.
    std::function<void()> answer = [&] {
        if (auto* dialog = qobject_cast<TDlgMatOverwrite*>(QApplication::activeModalWidget())) {
            ++asked;
            QTest::mouseClick(dialog->BtnOverwriteAll, Qt::LeftButton);
        } else {
            QTimer::singleShot(10, answer);
        }
    };
    QTimer::singleShot(0, answer);
    ASSERT_TRUE(form.LoadMaterialFile(file.wstring(), 2));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Doc().countMaterial(false), 2);
    EXPECT_FLOAT_EQ(Doc().materials[0]->color[0], 0.9f);
    EXPECT_FLOAT_EQ(Doc().materials[1]->color[0], 0.8f);
    EXPECT_EQ(form.FormMatPanel->ListBoxPalette->count(), 2);
    // No timer is armed for this load: green clashes with neither name, so no question comes up
    // and the count goes from 2 to 3.
    ASSERT_TRUE(form.LoadMaterialFile(byHand.wstring(), 2));
    EXPECT_EQ(Doc().countMaterial(false), 3);
    // An unreadable file says so and changes nothing.
    ui.boxes.clear();
    EXPECT_FALSE(form.LoadMaterialFile((folder / "none.zrm").wstring(), 2));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              L"ファイルの読み込みに失敗しました\n" + (folder / "none.zrm").wstring() + L"\nファイルが見つかりません。");
    EXPECT_EQ(Doc().countMaterial(false), 3);
    // A save that cannot be written says so too.
    EXPECT_FALSE(form.SaveMaterialFile((folder / "no" / "such" / "x.zrm").wstring(), 1));
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[1].text, L"ファイルの保存に失敗しました\n" + (folder / "no" / "such" / "x.zrm").wstring());
}

// The material panel's file commands through the real dialogs: the typed
// name gets the chosen type's extension, an existing file is asked about,
// DoGA attribute files are written and read, and a file that gives no
// material says why and changes nothing.
TEST_F(SidePanelsTest, MaterialFilesThroughThePanelsDialogs)
{
    TFormMain& form = Open();
    ui.boxes.clear();  // the beginner-mode note of the first showing
    AddMaterial("red", 0.9f);
    AddMaterial("blue", 0.8f);
    TFormMatPanel& panel = *form.FormMatPanel;
    ASSERT_TRUE(ChooseMenuItem(form, "MenuMaterialPanel"));
    // Runs step in the file dialog that command of the panel's menu opens,
    // after putting in the name as the file list does and picking the type
    // (0: as it is) with the keyboard; then Enter.
    const auto inDialog = [&panel](QAction* command, const fs::path& typed, int typeMoves,
                                   std::function<void(QFileDialog&, QLineEdit&)> step = {}) {
        // The timer has to be armed before the menu is opened, since choosing the item blocks
        // until the file dialog closes. The lambda copies its values because it runs later, from
        // the dialog's event loop. A failed ASSERT in it leaves the lambda, not the test.
        QTimer::singleShot(0, [=] {
            auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(files, nullptr);
            // fileTypeCombo and fileNameEdit are the object names inside Qt's own file dialog, so
            // these look-ups work with that dialog and not with a native one.
            auto* types = files->findChild<QComboBox*>("fileTypeCombo");
            // The sign gives the direction and the size the number of key presses: 1 is one Down,
            // -1 one Up, and 0 leaves the type alone.
            for (int k = 0; k < std::abs(typeMoves); ++k)
                QTest::keyClick(types, typeMoves > 0 ? Qt::Key_Down : Qt::Key_Up);
            files->selectFile(QString::fromStdString(typed.string()));
            QLineEdit& name = *files->findChild<QLineEdit*>("fileNameEdit");
            if (step)
                step(*files, name);
            else
                QTest::keyClick(&name, Qt::Key_Return);
        });
        QTest::mouseClick(panel.BtnMisc, Qt::LeftButton);
        EXPECT_TRUE(ChoosePopupItem(*panel.PopupMisc, *command));
    };
    const auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    // The same bare name is saved twice. One Down gives mats.atr and one Up mats.zrm, and no file
    // called just mats may appear beside them.
    inDialog(panel.MenuSave, folder / "mats", 1);
    EXPECT_NE(read(folder / "mats.atr").find("atr red {"), std::string::npos);
    inDialog(panel.MenuSave, folder / "mats", -1);
    EXPECT_EQ(read(folder / "mats.zrm").rfind("Zorvane Document", 0), 0u);
    EXPECT_FALSE(fs::exists(folder / "mats"));
    // The typed extension names the type; replacing is asked about, No
    // keeps the file and the dialog.
    std::ofstream(folder / "mats.atr") << "old";
    bool openAfterNo = false, keptAfterNo = false;
    // No and Yes are given in one dialog session. After No the old text must still be in the file
    // and the dialog still open, and the second Return then replaces it. The captured locals are
    // still alive, since inDialog returns after the dialog has closed.
    inDialog(panel.MenuSave, folder / "mats.atr", 0, [&](QFileDialog& files, QLineEdit& name) {
        ui.answer = MBoxAnswer::No;
        QTest::keyClick(&name, Qt::Key_Return);
        openAfterNo = files.isVisible();
        keptAfterNo = read(folder / "mats.atr") == "old";
        ui.answer = MBoxAnswer::Yes;
        QTest::keyClick(&name, Qt::Key_Return);
    });
    EXPECT_TRUE(openAfterNo);
    EXPECT_TRUE(keptAfterNo);
    EXPECT_NE(read(folder / "mats.atr").find("atr blue {"), std::string::npos);
    // One box for each Return above; the two saves under new names asked nothing.
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, (folder / "mats.atr").wstring() + L" は既に存在します。\n置き換えますか？");
    ui.boxes.clear();

    // Into a new document: the attribute file's materials.
    ASSERT_TRUE(ChooseMenuItem(form, "MenuNew"));
    ASSERT_EQ(Doc().countMaterial(false), 0);
    inDialog(panel.MenuLoad, folder / "mats.atr", 0);
    ASSERT_EQ(Doc().countMaterial(false), 2);
    EXPECT_STREQ(Doc().materials[0]->name, "red");
    // The colour has been through the text of the attribute file, so it is compared with a
    // tolerance.
    EXPECT_NEAR(Doc().materials[1]->color[0], 0.8f, 0.005f);
    const int levels = Doc().undoBuffer->GetUndoCount();
    EXPECT_TRUE(ui.boxes.empty());

    // The first file holds attribute text under a foreign extension, so the refusal comes from its
    // name. The second lacks the document header, the third is well formed but lists 0 materials,
    // and the fourth has a block that is never closed.
    const struct {
        fs::path file;
        const wchar_t* why;
    } failures[] = {
        {folder / "notes.txt", L"この種類のファイルは読み込めません。"},
        {folder / "damaged.zrm", L"ゾルヴェインのドキュメントではありません。"},
        {folder / "empty.zrm", L"ファイルには材質がありません。"},
        {folder / "empty.atr", L"ファイルには材質がありません。"},
    };
    std::ofstream(folder / "notes.txt") << "atr green {\n}\n";
    std::ofstream(folder / "damaged.zrm") << "not a material file";
    std::ofstream(folder / "empty.zrm") << "Zorvane Document\nFormat Text Ver 1.0\n\nMaterial 0 {\n}\n";
    std::ofstream(folder / "empty.atr") << "atr unclosed {\n";
    for (const auto& f : failures) {
        SCOPED_TRACE(f.file.filename().string());
        ui.boxes.clear();
        inDialog(panel.MenuLoad, f.file, 0);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, L"ファイルの読み込みに失敗しました\n" + f.file.wstring() + L"\n" + f.why);
        EXPECT_EQ(ui.boxes[0].caption, L"読み込みエラー");
        EXPECT_EQ(Doc().countMaterial(false), 2);
        // A refused load must leave no undo level behind, or the next undo would appear to do
        // nothing.
        EXPECT_EQ(Doc().undoBuffer->GetUndoCount(), levels);
    }
}

TEST_F(SidePanelsTest, EditPanelDragIsOneUndoLevel)
{
    TFormMain& form = Open();
    MObject* object = Doc().objects[0];
    const int corners[3] = {object->AddVertex({0, 0, 0}), object->AddVertex({1, 0, 0}), object->AddVertex({0, 1, 0})};
    object->AddFace(3, corners);
    for (int i = 0; i < 3; ++i)
        object->vertices[i].select = 1;
    // The vertices and the face were put in directly. Resetting here makes the state with the
    // selected triangle the one the drag starts from.
    Doc().ResetUndo();
    const int levels = Doc().undoBuffer->GetUndoCount();
    form.EditPanelDragBegin(0, QPoint(10, 10), 0);
    EXPECT_EQ(form.GetToolProtocol().GetActivePane(), 0);
    for (int step = 0; step < 5; ++step) {
        // The total is passed by address and starts at 0 in each step, so every step hands over
        // its own movement of 3. The mouse goes through x 13, 16, 19, 22 and 25, where the drag
        // ends.
        float total = 0;
        form.EditPanelDragStep(0, &total, MPoint{3, 0, 0}, 0, QPoint(13 + 3 * step, 10));
    }
    // The steps alone add no level; the single one appears when the drag ends.
    EXPECT_EQ(Doc().undoBuffer->GetUndoCount(), levels);
    form.EditPanelDragEnd(QPoint(25, 10));
    EXPECT_EQ(Doc().undoBuffer->GetUndoCount(), levels + 1);
    EXPECT_GT(object->vertices[0].pos.x, 0.0f);
    // A press and release without a step records nothing.
    form.EditPanelDragBegin(1, QPoint(10, 10), 0);
    form.EditPanelDragEnd(QPoint(10, 10));
    EXPECT_EQ(Doc().undoBuffer->GetUndoCount(), levels + 1);

    // The menu item, which beginner mode hides, and the panel's own close box.
    form.SetBasicMode(false);
    ASSERT_TRUE(ChooseMenuItem(form, "MenuEditPanel"));
    EXPECT_FALSE(form.FormEditPanel->isHidden());
    EXPECT_TRUE(Checked("MenuEditPanel"));
    form.FormEditPanel->close();
    EXPECT_FALSE(Checked("MenuEditPanel"));
}

} // namespace

namespace {

TEST_F(SidePanelsTest, TheScrollIndicatorDrawsItsThumb)
{
    WriteIni("[Screen]\r\nCommandPanelScroll=1\r\n");
    TFormMain& form = Open();
    // A height of 400 is too small for the command groups, so the indicator has a thumb to draw.
    form.resize(900, 400);
    QApplication::processEvents();
    TPaintPanel* indicator = form.PaintScrollCommand;
    ASSERT_FALSE(indicator->isHidden());
    TRect area;
    form.PanelCommand->GetScrollableArea(area);
    const int h = indicator->height(), w = indicator->width();
    // The expected thumb comes from the same function and the same scroll area, in the indicator's
    // pixels. Its end is exclusive: the last row drawn is thumb.to - 1.
    const MScrollThumb thumb = CommandScrollThumb(area.Top, area.Bottom, h);
    ASSERT_FALSE(thumb.empty);
    // The thumb has edges of two pixels, so more than 6 rows leave the middle row clear of the top
    // and bottom ones.
    ASSERT_GT(thumb.to - thumb.from, 6);
    const QImage image = indicator->grab().toImage();
    const auto at = [&](int x, int y) { return image.pixelColor(x, y); };
    const int mid = (thumb.from + thumb.to) / 2;
    EXPECT_EQ(at(0, mid), ToQColor(clBtnHighlight));
    // The face fills over the inner highlight line.
    EXPECT_EQ(at(1, mid), ToQColor(clBtnFace));
    EXPECT_EQ(at(w - 2, mid), ToQColor(clBtnShadow));
    EXPECT_EQ(at(w - 1, mid), ToQColor(cl3DDkShadow));
    EXPECT_EQ(at(3, mid), ToQColor(clBtnFace));
    EXPECT_EQ(at(3, thumb.to - 1), ToQColor(cl3DDkShadow));
    EXPECT_EQ(at(3, thumb.to - 2), ToQColor(clBtnShadow));
    // A thumb that reaches the bottom leaves no track there to look at.
    if (thumb.to < h) {
        EXPECT_EQ(at(3, h - 1), ToQColor(clScrollBar));
    }
    // Dragging it down moves the groups up.
    const int before = form.GroupSystem->y();
    QTest::mousePress(indicator, Qt::LeftButton, {}, QPoint(4, mid));
    // Built by hand so that the left button counts as held during the move: the event's own button
    // is none, and the left one stands in the state of the buttons.
    QMouseEvent move(QEvent::MouseMove, QPointF(4, mid + 30), indicator->mapToGlobal(QPointF(4, mid + 30)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(indicator, &move);
    QTest::mouseRelease(indicator, Qt::LeftButton, {}, QPoint(4, mid + 30));
    EXPECT_LT(form.GroupSystem->y(), before);
}

} // namespace
