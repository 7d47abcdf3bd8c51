// The document commands through the real main window, offscreen: menus
// clicked, the file dialogs and questions scripted, the files read back.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <sys/mount.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "app/document_dialogs.h"
#include "app/document_insert.h"
#include "app/gui/form_main.h"
#include "formats/export/export_dialog.h"
#include "formats/gui/export_dlg.h"
#include "model/document.h"
#include "model/fileio/document_reader.h"
#include "model/fileio/zro_format.h"
#include "model/object.h"
#include "model/scene.h"
#include "model/undo_buffer.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "tests/app/gui/menu_choice.h"
#include "tests/platform/fake_ui_services.h"
#include "ui/gui/max_button.h"
#include "ui/gui/vcl_button.h"

namespace fs = std::filesystem;

namespace {

// Objects "a" (a triangle) and "b" (a quad), material "m".
const char kTwoObjects[] = "Zorvane Document\nFormat Text Ver 1.0\n\n"
                           "Material 1 {\n\t\"m\" dif(0.5)\n}\n"
                           "Object \"a\" {\n\tvertex 3 {\n\t\t0 0 0\n\t\t1 0 0\n\t\t0 1 0\n\t}\n"
                           "\tface 1 {\n\t\t3 V(0 1 2) M(0)\n\t}\n}\n"
                           "Object \"b\" {\n\tvertex 4 {\n\t\t0 0 1\n\t\t1 0 1\n\t\t1 1 1\n\t\t0 1 1\n\t}\n"
                           "\tface 1 {\n\t\t4 V(0 1 2 3)\n\t}\n}\n";
// Object "c" (a triangle).
const char kOneObject[] = "Zorvane Document\nFormat Text Ver 1.0\n\n"
                          "Object \"c\" {\n\tvertex 3 {\n\t\t5 0 0\n\t\t6 0 0\n\t\t5 1 0\n\t}\n"
                          "\tface 1 {\n\t\t3 V(0 1 2)\n\t}\n}\n";

// Stands in for the user at the file dialogs and the same-name question. Answers come from a queue
// filled beforehand, and what the window passed in is kept, so a test can check both sides after
// the click returns.
class ScriptedDocumentDialogs : public MDocumentDialogs {
public:
    // Open and insert both come through here and differ only in the title, so the titles tell
    // afterwards which of the two asked.
    MFileChoice ChooseOpenFile(const std::wstring& title) override
    {
        titles.push_back(title);
        return Next();
    }
    // Takes from the same queue as ChooseOpenFile, so choices must be queued in the order the
    // dialogs will come up, whichever kind they are.
    MFileChoice ChooseSaveFile(const std::wstring& folder) override
    {
        folders.push_back(folder);
        return Next();
    }
    // A name clash gets the same reply each time, so an insert never stops at this question; the
    // names go into asked.
    int AskSameNameObject(const std::string& name) override
    {
        asked.push_back(name);
        return kInsertMergeThis;
    }

    // Queues one accepted choice. The filter counts the file types from 1: in these tests 1 is the
    // native form, 2 the compatible one and 3 to 9 the export writers.
    void Choose(const fs::path& path, int filter) { files.push_back({true, path.wstring(), filter}); }

    std::deque<MFileChoice> files;
    std::vector<std::wstring> titles, folders;
    std::vector<std::string> asked;

private:
    // An empty queue gives a default MFileChoice, since front() on an empty deque is undefined.
    // The choice is copied out before pop_front destroys the element it came from.
    MFileChoice Next()
    {
        if (files.empty())
            return {};
        MFileChoice next = files.front();
        files.pop_front();
        return next;
    }
};

// A file that is missing or can't be opened reads as an empty string, not as an error. A check
// that some text is absent, or that two files differ, therefore needs its own proof that the file
// exists.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

fs::path Fixture(const char* name)
{
    return fs::path(ZR_FIXTURES) / name;
}

// Bytes of no format, the same in every run.
std::string Noise(size_t size)
{
    std::string bytes(size, '\0');
    // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on each platform. The
    // first step leaves 3554416254, whose top byte is 211. The top byte is taken because the low
    // bits of such a generator repeat after short periods.
    uint32_t x = 12345;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    return bytes;
}

const wchar_t kReadFailed[] = L"ファイルの読み込みに失敗しました";
const wchar_t kSaveFailed[] = L"ファイルの保存に失敗しました";

// The box of a file that gave no document: what, the file, why.
std::wstring ReadError(const fs::path& path, const wchar_t* why)
{
    return std::wstring(kReadFailed) + L"\n" + path.wstring() + L"\n" + why;
}

// The text of a failed save: the message and the path, without the third line with a reason that
// ReadError has.
std::wstring SaveError(const fs::path& path)
{
    return std::wstring(kSaveFailed) + L"\n" + path.wstring();
}

// Gives each test a program folder of its own, with data, settings and models, and a real main
// window whose dialogs and message boxes are scripted. The usual order is WriteIni and Write, then
// Open, then clicks, then checks on the window, on ui.boxes and on the files.
class FormMainDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The counter separates the tests of one process, the process id separates test processes
        // running side by side.
        static std::atomic<int> counter{0};
        folder = fs::temp_directory_path() /
                 ("zorva_document_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        // A process id can come round again, so a folder left by an earlier aborted run is cleared
        // before use.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // A full copy, so that a test may change or delete data files without touching the source
        // tree.
        fs::copy(fs::path(ZR_SOURCE_DIR) / "data", folder / "Data", fs::copy_options::recursive);
        // No update check leaves the machine.
        fs::remove(folder / "Data" / "web.dat");
        SetLanguageChoiceDialogFactory({});
    }
    void TearDown() override
    {
        // The hook points at the member dialogs, which dies with the fixture, so it is taken back
        // here.
        SetDocumentDialogs(nullptr);
        window.reset();
        std::error_code error;
        // FailedSavesKeepTheFileTheEditsAndTheWindow takes the write permission from this folder,
        // and without it remove_all could not delete the file inside. The other tests have no such
        // folder; the error_code form keeps that from throwing.
        fs::permissions(folder / "ro", fs::perms::owner_all, error);
        fs::remove_all(folder);
    }

    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk when the following Open starts the program.
    void WriteIni(const std::string& text) { std::ofstream(folder / "Zorva.ini") << text; }
    // Makes missing parent folders, replaces an existing file and hands the path back, so a model
    // can be written and named in one line. The stream is closed before the return, so the bytes
    // can be read at once.
    fs::path Write(const fs::path& path, const std::string& bytes)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Starts the program afresh from the test's folder. The arguments are those of a command line,
    // with the program's name first, so a document comes second. An earlier window is destroyed
    // first, which ends the life of the reference its Open returned.
    TFormMain& Open(const std::vector<std::wstring>& arguments = {})
    {
        window.reset();
        InitPathsAndLanguage((folder / "zorva").wstring());
        window = std::make_unique<TFormMain>(nullptr, arguments);
        SetDocumentDialogs(&dialogs);
        // Shown as a user has it, every item in its menu.
        window->SetBasicMode(false);
        // Shown and its pending events handled before the return, so the mouse clicks and keys of
        // the tests reach a window that is already laid out.
        window->show();
        QApplication::processEvents();
        return *window;
    }
    // A failing ASSERT leaves only this helper. The test is marked failed but goes on after the
    // call, so later failures may just follow from an item that could not be chosen.
    void Click(const char* item) { ASSERT_TRUE(ChooseMenuItem(*window, item)); }
    // Looks for a menu action first and for a button second, so one call serves "MenuSave" and
    // "BtnSave". The name must belong to one of them, as the button is used without a null check.
    bool Enabled(const char* name) const
    {
        if (QAction* action = window->FindAction(name))
            return action->isEnabled();
        return window->FindButton(name)->isEnabled();
    }
    // Asked anew on each call, so it follows the window to whatever document is current. A
    // reference kept across an open may refer to the one before.
    MDocument& Doc() const { return *window->GetCurrentDocument(); }
    // An edit as a tool reports it: the result handling records its step.
    void Edit(const wchar_t* name)
    {
        // In kTwoObjects this vertex starts at x = 0, so one edit leaves 1. Tests use that value
        // to tell whether the edit was saved, undone or kept.
        Doc().objects[0]->vertices[0].pos.x += 1.0f;
        window->SetEditsSinceLastUndo(true);
        window->RecordUndo(0, name, false);
    }
    // The choice must be queued before the click, because the dialog is asked for while the click
    // is being handled. With unsaved edits the window asks about them first, so ui needs an answer
    // ready too.
    void OpenByMenu(const fs::path& path)
    {
        dialogs.Choose(path, 1);
        Click("MenuOpen");
    }
    std::wstring Title() const { return window->windowTitle().toStdWString(); }

    fs::path folder;
    // Answers the message boxes and keeps each in boxes. answers is used up one by one, answer is
    // a single standing reply. Boxes add up over a test, so they are cleared before a stage that
    // counts them.
    FakeUiServices ui;
    ScriptedDocumentDialogs dialogs;
    // Declared last and so destroyed first: the window goes before the dialogs and the ui it may
    // still call.
    std::unique_ptr<TFormMain> window;
};

} // namespace

// Follows one document through open, insert, undo, redo, save, edit and second save. Save is
// enabled exactly while the document differs from the file, and each of the two saves leaves a
// numbered backup.
TEST_F(FormMainDocumentTest, OpenInsertAndSaveTwiceWithNumberedBackups)
{
    const fs::path backup = folder / "backup";
    // The backup folder is not made here, so finding files in it later shows that the save created
    // it.
    WriteIni("[System]\nAutoBackup=1\nBackupDir=" + backup.string() + "/\n");
    const fs::path model = Write(folder / "models" / "robot.zro", kTwoObjects);
    // The capital extension checks that the native type is recognised whatever the case of its
    // letters.
    const fs::path part = Write(folder / "models" / "part.ZRO", kOneObject);
    TFormMain& form = Open();
    EXPECT_FALSE(Enabled("MenuSave"));
    EXPECT_FALSE(Enabled("MenuUndo"));

    OpenByMenu(model);
    ASSERT_TRUE(ui.boxes.empty());
    EXPECT_EQ(Title(), L"Zorvane [" + model.wstring() + L"]");
    EXPECT_EQ(Doc().countObject(), 2);
    EXPECT_FALSE(Enabled("MenuSave"));
    EXPECT_FALSE(Enabled("BtnSave"));
    // An ASSERT, since the next line indexes the first entry.
    ASSERT_EQ(form.MenuLoadLatest->actions().size(), 1);
    EXPECT_EQ(form.MenuLoadLatest->actions()[0]->objectName(), "MenuLoadLatest0");

    dialogs.Choose(part, 1);
    QTest::mouseClick(form.FindButton("BtnInsert"), Qt::LeftButton);
    EXPECT_EQ(dialogs.titles.back(), L"オブジェクトの挿入");
    // Two objects from robot.zro and one from the part; the new one is appended, so it stands at
    // index 2.
    ASSERT_EQ(Doc().countObject(), 3);
    EXPECT_STREQ(Doc().objects[2]->name, "c");
    EXPECT_EQ(Doc().undoBuffer->GetCurrent()->name, L"Insert");
    EXPECT_TRUE(Enabled("MenuUndo"));
    EXPECT_TRUE(Enabled("MenuSave"));
    EXPECT_TRUE(Enabled("BtnSave"));
    EXPECT_EQ(Title(), L"Zorvane [" + model.wstring() + L"]");
    // Imported into the recent list only as native files: the insert is not.
    EXPECT_EQ(form.MenuLoadLatest->actions().size(), 1);
    // Undoing the insert is the opened state again.
    Click("MenuUndo");
    EXPECT_FALSE(Enabled("MenuSave"));
    EXPECT_EQ(Doc().countObject(), 2);
    Click("MenuRedo");
    EXPECT_TRUE(Enabled("MenuSave"));

    Click("MenuSave");
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_FALSE(Enabled("MenuSave"));
    Edit(L"Move");
    EXPECT_TRUE(Enabled("MenuSave"));
    // The second save, after the vertex has moved, so that the two backups must differ.
    Click("MenuSave");
    EXPECT_FALSE(Enabled("MenuSave"));

    // Read back by the loader without the window, so the comparison is with what is on disk and
    // not with the document in memory.
    std::unique_ptr<MDocument> back(LoadDocumentFile(model.wstring(), kZroAllChunks, nullptr));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->countObject(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(back->objects[i]->name, Doc().objects[i]->name);
        EXPECT_EQ(back->objects[i]->CountVertex(), Doc().objects[i]->CountVertex());
    }
    // One Edit on a vertex at 0 gives 1: the file holds the second save, not the first.
    EXPECT_EQ(back->objects[0]->vertices[0].pos.x, 1.0f);
    // Checked by itself because a missing backup would read as empty and pass the "not equal"
    // check below.
    EXPECT_EQ(ReadBytes(backup / "robot.0.zro").empty(), false);
    // A backup is a copy of what was just saved, not of what the save replaced: number 1, from the
    // second save, equals the model, and number 0 still has the unmoved vertex.
    EXPECT_EQ(ReadBytes(backup / "robot.1.zro"), ReadBytes(model));
    EXPECT_NE(ReadBytes(backup / "robot.0.zro"), ReadBytes(model));
}

TEST_F(FormMainDocumentTest, AnOpenedDocumentKeepsThePanesViewKindsAndItsOwnProjection)
{
    const fs::path model = Write(folder / "models" / "robot.zro", kTwoObjects);
    const fs::path ortho = fs::path(ZR_SOURCE_DIR) / "tests/fixtures/zro/select_grid.zro";
    TFormMain& form = Open();
    // View kind 5 is the bottom view, as the caption of pane 1 confirms further down.
    form.SetPaneViewKind(1, 5);
    TMaxButton* label = form.panes[0].label;
    // A click on the label switches the projection. The ASSERT below matters: had pane 0 stayed in
    // perspective, finding "Pers" after the open would prove nothing.
    QTest::mouseClick(label, Qt::LeftButton);
    ASSERT_EQ(label->GetCaption(), L"Ortho");
    // A document saved in perspective is shown so, whatever pane 0 showed;
    // the bottom view goes on in pane 1.
    OpenByMenu(model);
    ASSERT_TRUE(ui.boxes.empty());
    EXPECT_FALSE(Doc().scenes[0]->ortho);
    EXPECT_EQ(label->GetCaption(), L"Pers");
    EXPECT_EQ(Doc().scenes[1]->GetSceneType(), 5);
    EXPECT_EQ(form.panes[1].label->GetCaption(), L"Bottom");
    EXPECT_EQ(Doc().currentView, 0);
    // Nothing was edited, so this second open asks no question. The fixture was saved in parallel
    // projection, so pane 0 must now change the other way while pane 1 keeps its kind.
    OpenByMenu(ortho);
    EXPECT_TRUE(Doc().scenes[0]->ortho);
    EXPECT_EQ(label->GetCaption(), L"Ortho");
    EXPECT_EQ(Doc().scenes[1]->GetSceneType(), 5);
}

TEST_F(FormMainDocumentTest, CompatibleSaveAndManualNumbers)
{
    const fs::path backup = folder / "backup";
    // ManualFileNumber takes the backup away from the ordinary save although AutoBackup is on.
    WriteIni("[System]\nAutoBackup=1\nManualFileNumber=1\nBackupDir=" + backup.string() + "/\n");
    const fs::path model = Write(folder / "m.zro", kTwoObjects);
    TFormMain& form = Open();
    OpenByMenu(model);
    Edit(L"Move");

    // The compatible form: written elsewhere, no backup, the document still
    // named and changed as before.
    dialogs.Choose(folder / "old.zro", 2);
    Click("MenuSaveAs");
    EXPECT_EQ(dialogs.folders.back(), folder.wstring());
    // Must hold for the next check to mean anything: a file that was never written would contain
    // no "IncludeXml" either.
    EXPECT_TRUE(fs::exists(folder / "old.zro"));
    EXPECT_EQ(ReadBytes(folder / "old.zro").find("IncludeXml"), std::string::npos);
    EXPECT_EQ(Title(), L"Zorvane [" + model.wstring() + L"]");
    EXPECT_TRUE(Enabled("MenuSave"));
    // The absence of the whole folder shows that no backup was tried, as the first backup would
    // create it.
    EXPECT_FALSE(fs::exists(backup));

    // With ManualFileNumber only the numbered save backs up.
    Click("MenuSave");
    EXPECT_FALSE(fs::exists(backup));
    // The save above left the document unchanged, so a new edit gives the numbered save something
    // to write.
    Edit(L"Move");
    ASSERT_TRUE(form.FindAction("MenuSaveIncerment")->isVisible());
    Click("MenuSaveIncerment");
    // Numbering starts at 0 and one save takes one number, so m.1.zro must not exist.
    EXPECT_TRUE(fs::exists(backup / "m.0.zro"));
    EXPECT_FALSE(fs::exists(backup / "m.1.zro"));
    EXPECT_TRUE(ui.boxes.empty());
}

// Save As with the types of the DoGA, SoftF/X and Ray Dream writers exports
// the document; it keeps its name and stays changed.
TEST_F(FormMainDocumentTest, SaveAsExportsThroughEachWriter)
{
    // Confirms each export with the option values as they were passed in, so no real dialog waits
    // for a user.
    class OkExportDialog : public MExportDialogHost {
    public:
        bool RunExportOptionDialog(MExportOptionValues&) override { return true; }
    } options;
    const fs::path model = Write(folder / "m.zro", kTwoObjects);
    Open();
    OpenByMenu(model);
    // The host is held by pointer and options is a local, so it has to be taken back before the
    // test ends.
    SetExportDialogHost(&options);
    Edit(L"Move");
    // The filter to choose, the file name, and a piece of text that the writer of that type puts
    // into its file.
    const struct {
        int filter;
        const char* name;
        std::string head;
    } cases[] = {
        {3, "m.suf", "obj suf a"},
        {7, "m.sce", "FORM"},
        {8, "m.rds", "3DC {"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.Choose(folder / c.name, c.filter);
        Click("MenuSaveAs");
        const std::string bytes = ReadBytes(folder / c.name);
        // The text may stand anywhere in the file. An export that wrote nothing reads as empty and
        // fails here.
        EXPECT_NE(bytes.find(c.head), std::string::npos);
        EXPECT_EQ(Title(), L"Zorvane [" + model.wstring() + L"]");
        EXPECT_TRUE(Enabled("MenuSave"));
    }
    SetExportDialogHost(nullptr);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(FormMainDocumentTest, FailedSavesKeepTheFileTheEditsAndTheWindow)
{
    // In a folder of its own, so that its permissions can be taken away while the settings beside
    // it stay writable.
    const fs::path model = Write(folder / "ro" / "m.zro", kTwoObjects);
    const std::string before = ReadBytes(model);
    TFormMain& form = Open();
    OpenByMenu(model);
    Edit(L"Move");
    const std::wstring title = Title();
    // Both are needed: the read-only file stops writing in place, and the folder without write
    // permission stops creating a new file and renaming it over the old one.
    fs::permissions(model, fs::perms::owner_read);
    fs::permissions(folder / "ro", fs::perms::owner_read | fs::perms::owner_exec);

    Click("MenuSave");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, SaveError(model));
    EXPECT_EQ(ui.boxes[0].caption, L"保存エラー");
    EXPECT_EQ(ReadBytes(model), before);
    EXPECT_EQ(Title(), title);
    EXPECT_TRUE(Enabled("MenuSave"));
    EXPECT_TRUE(form.IsDocumentModified());

    // Close asks; Yes with a failing save keeps the window, so does Cancel;
    // No closes.
    ui.boxes.clear();
    // Used in order: Yes to the question and Ok to the error box that follows make up the first
    // close, Cancel belongs to the second.
    ui.answers = {MBoxAnswer::Yes, MBoxAnswer::Ok, MBoxAnswer::Cancel};
    EXPECT_FALSE(form.close());
    // The question, then the failed save. A save that fails counts as not saved, so close() is
    // refused and the edits stay.
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, L"ドキュメントは変更されています。保存しますか？");
    EXPECT_EQ(ui.boxes[0].caption, L"確認");
    EXPECT_EQ(ui.boxes[0].buttons, MBoxButtons::YesNoCancel);
    EXPECT_EQ(ui.boxes[1].text, SaveError(model));
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(ReadBytes(model), before);
    // No drops the edits without trying to save, so the unwritable file is no obstacle to closing.
    ui.answers = {MBoxAnswer::No};
    EXPECT_TRUE(form.close());
}

TEST_F(FormMainDocumentTest, SaveOntoAFullDiskKeepsTheOldFile)
{
    // A small file system where mounting is allowed, else the replacing
    // writer fails its commit as a full disk would.
    const fs::path disk = folder / "disk";
    fs::create_directories(disk);
    // Mounting usually needs privileges. The result picks one of two ways to run out of room, and
    // both must end in the same checks.
    const bool mounted = ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k") == 0;
    const fs::path model = Write(disk / "m.zro", kTwoObjects);
    const std::string before = ReadBytes(model);
    Open();
    OpenByMenu(model);
    // Enough faces to overflow 16 KiB.
    MObject* object = Doc().objects[0];
    // 3000 rounds add 9000 vertices and 3000 faces. Even at two bytes a vertex that is 18000
    // bytes, more than the 16384 of the file system.
    for (int i = 0; i < 3000; ++i) {
        const int corners[3] = {object->AddVertex({float(i), 0.5f, 1.25f}), object->AddVertex({float(i), 1.5f, 0}),
                                object->AddVertex({float(i), 0, 2})};
        object->AddFace(3, corners);
    }
    // The same report that Edit makes, written out here because the change is not a moved vertex.
    window->SetEditsSinceLastUndo(true);
    window->RecordUndo(0, L"Add", false);
    if (!mounted)
        FailNextReplacingCommits(1);
    Click("MenuSave");
    // Back to 0, in case the save never reached a commit, so that a failure left over can't hit a
    // later write.
    FailNextReplacingCommits(0);
    // Read while the disk is still mounted, as its files vanish with it.
    const std::string after = ReadBytes(model);
    // Unmounted before the first ASSERT. An early return would leave the mount behind, and
    // TearDown could not remove the folder.
    if (mounted)
        ::umount(disk.c_str());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, SaveError(model));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(Enabled("MenuSave"));
    EXPECT_TRUE(window->IsDocumentModified());

    // A commit failing as on a full disk, in any folder.
    const fs::path other = Write(folder / "other.zro", kTwoObjects);
    const std::string otherBefore = ReadBytes(other);
    ui.boxes.clear();
    dialogs.Choose(other, 1);
    FailNextReplacingCommits(1);
    Click("MenuSaveAs");
    FailNextReplacingCommits(0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ReadBytes(other), otherBefore);
    EXPECT_TRUE(window->IsDocumentModified());
    // The document takes the chosen name although the write failed: the title shows other.zro, the
    // file there is untouched, and the document still counts as changed.
    EXPECT_EQ(Title(), L"Zorvane [" + other.wstring() + L"]");
}

TEST_F(FormMainDocumentTest, SaveStateFollowsUndoInBothLanguages)
{
    // The settings text of each language and the question the window must then ask; the empty
    // settings give Japanese.
    struct Case {
        const char* ini;
        const wchar_t* question;
    } const cases[] = {
        {"", L"ドキュメントは変更されています。保存しますか？"},
        {"[Interface]\nLanguage=English\n", L"The document has been changed. Save it?"},
    };
    for (const Case& c : cases) {
        WriteIni(c.ini);
        // Written again in each round, because the round before saved its edit into the file.
        const fs::path model = Write(folder / "m.zro", kTwoObjects);
        TFormMain& form = Open();
        OpenByMenu(model);
        Edit(L"Move");
        Click("MenuSave");
        ASSERT_FALSE(Enabled("MenuSave"));

        // Undo past the save and back: changed, then the saved state again.
        Click("MenuUndo");
        EXPECT_TRUE(Enabled("MenuSave"));
        EXPECT_TRUE(Enabled("MenuRedo"));
        Click("MenuRedo");
        EXPECT_FALSE(Enabled("MenuSave"));
        // True means the caller may go on. An unchanged document gets there without a question,
        // hence no box.
        EXPECT_TRUE(form.ConfirmSaveModified());
        EXPECT_TRUE(ui.boxes.empty());

        // An edit after undoing past the save: the saved state is gone, the
        // count of edits back at 0 notwithstanding.
        Click("MenuUndo");
        Edit(L"Other");
        // The count is 0 at the save, -1 after the undo and 0 again after the other edit. So 0
        // alone can't mean "as saved": the step that led to the saved state has been replaced.
        EXPECT_EQ(Doc().editCount, 0);
        EXPECT_TRUE(Enabled("MenuSave"));
        ui.answer = MBoxAnswer::Cancel;
        EXPECT_FALSE(form.ConfirmSaveModified());
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, c.question);
        // This reaches the document as opened, but the file now holds the moved vertex, so there
        // is still something to save.
        Click("MenuUndo");
        EXPECT_TRUE(Enabled("MenuSave"));
        ui.boxes.clear();
        ui.answer = MBoxAnswer::Ok;
        // Ends the round as TearDown would, so the next Open starts with the other language.
        // Destroying the window does not go through close(), so the unsaved edit raises no
        // question.
        SetDocumentDialogs(nullptr);
        window.reset();
    }
}

TEST_F(FormMainDocumentTest, UndoAndRedo)
{
    const fs::path model = Write(folder / "m.zro", kTwoObjects);
    Open();
    OpenByMenu(model);
    // Empty buffers: nothing at all. The items are disabled then, as they
    // are while a drag's edit is not recorded yet: the handlers' own cases.
    window->MenuUndoClick();
    // Called directly because a disabled item can't be clicked; the handlers have to cope with an
    // empty history themselves.
    window->MenuRedoClick();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(Doc().editCount, 0);

    // An edit whose step is not recorded yet is undone and comes back.
    Doc().objects[0]->vertices[0].pos.x = 7.0f;
    // The flag without RecordUndo is the state in the middle of a drag. The undo must first take
    // the pending edit as a step, or the redo below could not bring back 7.
    window->SetEditsSinceLastUndo(true);
    window->MenuUndoClick();
    EXPECT_EQ(Doc().objects[0]->vertices[0].pos.x, 0.0f);
    EXPECT_FALSE(window->GetEditsSinceLastUndo());
    Click("MenuRedo");
    EXPECT_EQ(Doc().objects[0]->vertices[0].pos.x, 7.0f);

    // Memory short for the restore.
    FailAllocationsAfter(0, 1000000);
    Click("MenuUndo");
    // Ended before anything is checked, so that the shortage meets the undo and not the test's own
    // work.
    StopFailingAllocations();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, L"メモリ不足のためアンドゥできません。");
    EXPECT_EQ(ui.boxes[0].caption, L"Zorvane");
    // An undo that can't get its memory changes nothing: the vertex keeps 7 and does not go back
    // to 0.
    EXPECT_EQ(Doc().objects[0]->vertices[0].pos.x, 7.0f);
}

// Uses the buttons and keys a user would, not the menus, and judges by the file on disk as well as
// by the document in memory.
TEST_F(FormMainDocumentTest, TheUndoButtonBringsTheDeletedFacesBackForTheNextSave)
{
    const fs::path model = Write(folder / "m.zro", kTwoObjects);
    TFormMain& form = Open({L"zorva", model.wstring()});
    // Copes with a null document, which a failed load gives, and with empty object slots; both
    // count as no faces.
    const auto faces = [](const MDocument* doc) {
        int n = 0;
        for (int i = 0; doc && i < doc->objectCount; ++i)
            if (doc->objects[i])
                n += doc->objects[i]->CountFace(15);
        return n;
    };
    // Loads the file anew on each call, so it sees what the latest save wrote. The document read
    // is freed on return.
    const auto savedFaces = [&] {
        const std::unique_ptr<MDocument> back(LoadDocumentFile(model.wstring(), kZroAllChunks, nullptr));
        return faces(back.get());
    };
    // One triangle in "a" and one quad in "b". Checked first, so that the 0 after the delete is
    // known to be a change.
    ASSERT_EQ(savedFaces(), 2);

    QTest::mouseClick(form.FindButton("BtnSelectAll"), Qt::LeftButton);
    // Without this a selection that caught nothing would only show up as a delete that did
    // nothing.
    ASSERT_EQ(Doc().countSelectFace(), 2);
    QTest::keyClick(form.PanelClient, Qt::Key_Delete);
    ASSERT_EQ(faces(&Doc()), 0);
    QTest::keyClick(form.PanelClient, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(savedFaces(), 0);

    QTest::mouseClick(form.FindButton("BtnUndo"), Qt::LeftButton);
    EXPECT_EQ(faces(&Doc()), 2);
    // The undo goes back past the save of the emptied document, so the document differs from the
    // file again and the next save must really write.
    EXPECT_TRUE(Enabled("BtnSave"));
    QTest::keyClick(form.PanelClient, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(savedFaces(), 2);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(FormMainDocumentTest, ReadFailuresAndRecentFiles)
{
    const fs::path model = Write(folder / "m.zro", kTwoObjects);
    TFormMain& form = Open();
    OpenByMenu(model);
    ui.boxes.clear();

    // A native file without objects inserts nothing, its materials neither.
    const fs::path empty = Write(folder / "empty.zro", "Zorvane Document\nFormat Text Ver 1.0\n\n"
                                                         "Material 1 {\n\t\"extra\" dif(0.5)\n}\n");
    dialogs.Choose(empty, 1);
    Click("MenuInsert");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, L"ファイルには有効なオブジェクトがありません。\n" + empty.wstring());
    EXPECT_EQ(ui.boxes[0].caption, L"挿入エラー");
    // Only "m" of the opened model: "extra" must not slip in when the insert is refused, and no
    // undo step may appear for it.
    EXPECT_EQ(Doc().materialCount, 1);
    EXPECT_FALSE(Enabled("MenuUndo"));
    ui.boxes.clear();

    // A recent entry opens with the native reader whatever its name says.
    const fs::path renamed = Write(folder / "copy.obj", kOneObject);
    int kind = 2;
    // Native text under a foreign name. Opening it puts it at the top of the recent list and moves
    // m.zro to index 1.
    ASSERT_TRUE(form.OpenFile(renamed.wstring(), kind));
    ASSERT_EQ(form.MenuLoadLatest->actions().size(), 2);
    EXPECT_EQ(form.MenuLoadLatest->actions()[1]->text().toStdWString(), model.wstring());
    ASSERT_TRUE(ChooseMenuItem(form, *form.MenuLoadLatest->actions()[1]));
    EXPECT_EQ(Doc().countObject(), 2);
    // Opening an entry moves it to the top and does not add it twice: m.zro is now 0 and copy.obj
    // is 1.
    EXPECT_EQ(gIniInfo.LatestFile[0], model.wstring());
    fs::remove(renamed);
    // Index 1 is now the deleted copy.obj. The entry stays in the list after the failed open,
    // hence still two.
    ASSERT_TRUE(ChooseMenuItem(form, *form.MenuLoadLatest->actions()[1]));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, ReadError(renamed, L"ファイルが見つかりません。"));
    EXPECT_EQ(form.MenuLoadLatest->actions().size(), 2);
}

TEST_F(FormMainDocumentTest, TheCommandLineDocumentOpensAsTheOpenCommandDoes)
{
    const fs::path model = Write(folder / "m.zro", kTwoObjects);
    // The arguments are the program's name and then the document, as a command line has them.
    TFormMain& form = Open({L"zorva", model.wstring()});
    EXPECT_EQ(Doc().countObject(), 2);
    EXPECT_EQ(Doc().fileName, model.wstring());
    EXPECT_FALSE(form.IsDocumentModified());
    EXPECT_FALSE(Enabled("MenuUndo"));
    ASSERT_EQ(form.MenuLoadLatest->actions().size(), 1);
    EXPECT_EQ(form.MenuLoadLatest->actions()[0]->text().toStdWString(), model.wstring());
    EXPECT_TRUE(ui.boxes.empty());

    // A foreign model is imported, unnamed; a damaged file leaves the new document.
    const fs::path obj = Write(folder / "tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    // Its import dialog confirmed.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    // Replaces the window that form refers to, so from here on the test goes through the member
    // window only.
    Open({L"zorva", obj.wstring()});
    EXPECT_EQ(Doc().countObject(), 1);
    // An import leaves no name behind, so the foreign file can't be overwritten by a plain save.
    EXPECT_TRUE(Doc().fileName.empty());
    EXPECT_TRUE(ui.boxes.empty());
    const fs::path damaged = Write(folder / "damaged.zro", "not a model");
    Open({L"zorva", damaged.wstring()});
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, ReadError(damaged, L"ゾルヴェインのドキュメントではありません。"));
    EXPECT_TRUE(Doc().fileName.empty());
    // Bytes of no model under a model's name say so too; the window starts
    // with its new document of one empty object.
    const fs::path noise = Write(folder / "noise.obj", Noise(4096));
    ui.boxes.clear();
    Open({L"zorva", noise.wstring()});
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, ReadError(noise, L"ファイルには有効なオブジェクトがありません。"));
    EXPECT_EQ(ui.boxes[0].caption, L"読み込みエラー");
    EXPECT_TRUE(Doc().fileName.empty());
    EXPECT_EQ(Doc().countObject(), 1);
    EXPECT_FALSE(window->IsDocumentModified());
}

// Every file that gives no document, opened and inserted through the menus
// while the document holds an unsaved edit: the box names the file and why,
// and the document, its history, its name and the files stay as they were.
TEST_F(FormMainDocumentTest, ReadFailuresNameTheFileAndWhyAndKeepTheDocument)
{
    const fs::path model = Write(folder / "m.zro", kTwoObjects);
    // A file and the reason its box must give. Two are fixtures read where they lie in the source
    // tree, and missing.obj is deliberately never written.
    const struct {
        fs::path file;
        const wchar_t* why;
    } cases[] = {
        {Write(folder / "noise.obj", Noise(4096)), L"ファイルには有効なオブジェクトがありません。"},
        {Fixture("dxf/polyface_mesh_only.dxf"), L"3D面 (3DFACE) が見つかりません。読み込めるのは3D面だけです。"},
        {Fixture("app/vertex_count_too_large.zro"),
         L"ファイルが壊れています。ブロックの個数がファイルに収まる数を超えています。"},
        {Write(folder / "damaged.zro", "not a model"), L"ゾルヴェインのドキュメントではありません。"},
        {Write(folder / "cut.zro", "Zorvane Document\nFormat Text Ver 1.0\n\nObject \"a\" {\n"),
         L"ファイルがブロックの途中で終わっています。"},
        {Write(folder / "cut.rok", "POINT\n1\n"), L"ファイルの形式が正しくないか、壊れています。"},
        {Write(folder / "x.3ds", "not read"), L"この種類のファイルは読み込めません。"},
        {Write(folder / "x.txt", "not read"), L"この種類のファイルは読み込めません。"},
        {folder / "missing.obj", L"ファイルが見つかりません。"},
    };
    TFormMain& form = Open();
    OpenByMenu(model);
    Edit(L"Move");
    const std::wstring title = Title();
    // Taken after the edit, so that both a step added and a step lost by a failed read would show.
    const int undoLevels = Doc().undoBuffer->GetUndoCount();
    const auto faces = [this] {
        int total = 0;
        for (int i = 0; i < Doc().objectCount; ++i)
            total += Doc().objects[i]->CountFace(15);
        return total;
    };
    // Only EXPECTs, so one failure doesn't hide the others, and the command in the message tells
    // whether open or insert broke the document. The x of 1 is the unsaved edit itself.
    const auto expectUnchanged = [&](const char* command) {
        EXPECT_EQ(Doc().countObject(), 2) << command;
        EXPECT_EQ(faces(), 2) << command;
        EXPECT_EQ(Doc().objects[0]->vertices[0].pos.x, 1.0f) << command;
        EXPECT_EQ(Doc().fileName, model.wstring()) << command;
        EXPECT_EQ(Title(), title) << command;
        EXPECT_EQ(Doc().undoBuffer->GetUndoCount(), undoLevels) << command;
        EXPECT_TRUE(form.IsDocumentModified()) << command;
        EXPECT_TRUE(Enabled("MenuUndo")) << command;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        // For missing.obj this is empty, and the comparison at the end of the round is then
        // between two empty strings.
        const std::string bytes = ReadBytes(c.file);
        // Open asks about the unsaved edit first; No lets it go on.
        ui.boxes.clear();
        ui.answers = {MBoxAnswer::No};
        OpenByMenu(c.file);
        // The question about the edit is box 0, the error is box 1.
        ASSERT_EQ(ui.boxes.size(), 2u);
        EXPECT_EQ(ui.boxes[1].text, ReadError(c.file, c.why));
        EXPECT_EQ(ui.boxes[1].caption, L"読み込みエラー");
        EXPECT_EQ(ui.boxes[1].icon, MBoxIcon::Warning);
        expectUnchanged("open");

        ui.boxes.clear();
        // An insert keeps the current document, so nothing is asked first and the error is the
        // only box.
        dialogs.Choose(c.file, 1);
        Click("MenuInsert");
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, ReadError(c.file, c.why));
        EXPECT_EQ(ui.boxes[0].caption, L"挿入エラー");
        expectUnchanged("insert");
        EXPECT_EQ(ReadBytes(c.file), bytes);
    }
    // Still the text the test wrote: answering No never saved the edit.
    EXPECT_EQ(ReadBytes(model), kTwoObjects);
    // Just m.zro. Files that failed to open did not enter the recent list.
    EXPECT_EQ(form.MenuLoadLatest->actions().size(), 1);
}

// Save As writes the type the typed name's extension names, whatever type
// is chosen; a name without a known extension gets the chosen type's.
TEST_F(FormMainDocumentTest, SaveAsWritesTheTypeTheTypedNameNames)
{
    // Confirms with the values given, so what the test varies is only the name and the chosen
    // type.
    class OkExportDialog : public MExportDialogHost {
    public:
        bool RunExportOptionDialog(MExportOptionValues&) override { return true; }
    } options;
    const fs::path model = Write(folder / "m.zro", kTwoObjects);
    // A folder with a dot in its name: for "v1.0/out" the ".0/out" must not be taken as an
    // extension, so the result is "v1.0/out.cob".
    fs::create_directories(folder / "v1.0");
    Open();
    OpenByMenu(model);
    SetExportDialogHost(&options);
    Edit(L"Move");
    // Numbers of the file types in the dialog: DXF, COB and X follow from SUF as 4, 5 and 6.
    enum Type { SUF = 3, DXF, COB, X, POV = 9 };
    // Order matters: the two native saves come last because they rename the document, while the
    // rows before them expect m.zro in the title. An unknown extension is kept, so "scene.txt"
    // gives "scene.txt.x", but a lone final dot is not doubled: "shape." gives "shape.pov".
    const struct {
        const char* typed;
        int filter;
        const char* written;
        const char* head;
        // The document's name afterwards (empty: m.zro as it was).
        const char* named;
    } cases[] = {
        {"scene.pov", X, "scene.pov", "#declare", ""},
        {"scene.txt", X, "scene.txt.x", "xof 0302txt", ""},
        {"scene", SUF, "scene.suf", "obj suf a", ""},
        {"shape.suf", DXF, "shape.suf", "obj suf a", ""},
        {"shape.", POV, "shape.pov", "#declare", ""},
        {"part.DXF", 1, "part.DXF", "3DFACE", ""},
        {"v1.0/out", COB, "v1.0/out.cob", "Caligari", ""},
        {"old", 2, "old.zro", "Zorvane Document", ""},
        {"model.Zro", DXF, "model.Zro", "Zorvane Document", "model.Zro"},
        {"again", 1, "again.zro", "Zorvane Document", "again.zro"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.Choose(folder / c.typed, c.filter);
        Click("MenuSaveAs");
        EXPECT_TRUE(ui.boxes.empty());
        EXPECT_NE(ReadBytes(folder / c.written).find(c.head), std::string::npos);
        // Where an extension was added, no file may be left under the name as typed.
        if (std::string(c.typed) != c.written) {
            EXPECT_FALSE(fs::exists(folder / c.typed));
        }
        // An empty string starts with its terminating zero, so the test is false and the title
        // must still name m.zro.
        const fs::path named = *c.named ? folder / c.named : model;
        EXPECT_EQ(Title(), L"Zorvane [" + named.wstring() + L"]");
    }
    // The attribute file lies beside each shape file.
    for (const char* atr : {"scene.atr", "shape.atr"})
        EXPECT_NE(ReadBytes(folder / atr).find("atr m {"), std::string::npos) << atr;
    // options is a local of this test, so the host must not outlive it.
    SetExportDialogHost(nullptr);
}

// Cancel in each export option dialog, the real one, clicked: no box, no
// file, nothing changed. A dialog confirmed for a folder that takes no file
// names the file in its box.
TEST_F(FormMainDocumentTest, CancelledExportDialogsShowNothingAndChangeNothing)
{
    const fs::path model = Write(folder / "m.zro", kTwoObjects);
    TFormMain& form = Open();
    OpenByMenu(model);
    Edit(L"Move");
    const int undoLevels = Doc().undoBuffer->GetUndoCount();
    const std::wstring title = Title();
    // Arranges the click on a dialog that isn't open yet, so it must be called before the menu
    // command. The caption is written later through the reference, so the caller's variable has to
    // live until the command returns.
    const auto answer = [](bool ok, std::wstring& caption) {
        // ok is captured by value because this call has ended by the time the timer fires inside
        // the dialog's event loop.
        QTimer::singleShot(0, [ok, &caption] {
            auto* dialog = dynamic_cast<TExportDlg*>(QApplication::activeModalWidget());
            // Leaves only the timer's function. The caption then stays empty, and the comparison
            // after the click reports it too.
            ASSERT_NE(dialog, nullptr);
            caption = dialog->windowTitle().toStdWString();
            QTest::mouseClick(ok ? dialog->OkBtn : dialog->BtnCancel, Qt::LeftButton);
        });
    };
    const struct {
        int filter;
        const char* name;
        const wchar_t* caption;
    } cases[] = {
        {3, "c.suf", L"SUF Export"}, {4, "c.dxf", L"DXF Export"}, {5, "c.cob", L"COB Export"},
        {6, "c.x", L"X Export"},     {7, "c.sce", L"SCE Export"}, {8, "c.rds", L"RDS Export"},
        {9, "c.pov", L"POV Export"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring caption;
        answer(false, caption);
        dialogs.Choose(folder / c.name, c.filter);
        Click("MenuSaveAs");
        // Shows that the dialog really came up and was the right one, as without it the checks for
        // no box and no file would pass by themselves.
        EXPECT_EQ(caption, c.caption);
        EXPECT_TRUE(ui.boxes.empty());
        EXPECT_FALSE(fs::exists(folder / c.name));
        EXPECT_EQ(Title(), title);
        EXPECT_EQ(Doc().undoBuffer->GetUndoCount(), undoLevels);
        EXPECT_TRUE(form.IsDocumentModified());
        EXPECT_EQ(Doc().countObject(), 2);
    }
    // Cancelling must not write the pending edit into the document's own file either.
    EXPECT_EQ(ReadBytes(model), kTwoObjects);

    std::wstring caption;
    answer(true, caption);
    // The folder "none" doesn't exist, so the dialog is confirmed normally and the export fails
    // only when it tries to create its file.
    dialogs.Choose(folder / "none" / "c.x", 6);
    Click("MenuSaveAs");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, SaveError(folder / "none" / "c.x"));
    EXPECT_TRUE(form.IsDocumentModified());
}
