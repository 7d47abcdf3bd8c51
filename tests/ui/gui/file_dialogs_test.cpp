/*
 * Runs the open, save and folder dialogs for real and operates the Qt window they open. Execute
 * blocks in a modal loop, so each test first queues a step with WhileModal and then calls Execute;
 * the step types names, picks types and accepts or rejects. The results are read from the dialog
 * object afterwards, while the state of the window has to be captured inside the step. Files live
 * in a temporary folder made for the test.
 */
#include "ui/gui/file_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "tests/platform/fake_ui_services.h"

namespace fs = std::filesystem;

namespace {

// Runs step inside the modal loop of the dialog that Execute opens.
void WhileModal(std::function<void(QFileDialog&)> step)
{
    // The step is copied into the timer because it runs after WhileModal has returned. Locals it
    // refers to must live until Execute is done, and it must close the window or Execute does not
    // return.
    QTimer::singleShot(0, [step] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(*dialog);
    });
}

QLineEdit& NameEdit(QFileDialog& dialog)
{
    // This is the object name of the line edit inside Qt's own file dialog.
    return *dialog.findChild<QLineEdit*>("fileNameEdit");
}

// The dialog's OK, also when its button is disabled.
void Accept(QFileDialog& dialog)
{
    // QFileDialog makes accept protected, so it is called by name. The direct connection runs it
    // at once, and the caller can check the outcome on its next line.
    QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection);
}

// Picks the next file type as the user does, with the keyboard.
void PickNextType(QFileDialog& dialog)
{
    QComboBox* combo = dialog.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(combo, nullptr);
    // A key press makes the combo box emit activated, which setting the index from code would not.
    QTest::keyClick(combo, Qt::Key_Down);
}

struct FileDialogTest : testing::Test {
    fs::path folder;

    void SetUp() override
    {
        // The test's name in the path keeps tests apart, and the removal clears what an
        // interrupted run may have left.
        folder = fs::temp_directory_path() /
                 ("zr_dialogs_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
};

TEST(FilterLines, RebuildTheFilterStringOnEveryChange)
{
    TMaxOpenDialog dialog;
    dialog.AddFilter(L"Text files (*.txt)|*.txt");
    dialog.AddFilter(L"All files (*.*)|*.*");
    EXPECT_EQ(dialog.GetFilter(), L"Text files (*.txt)|*.txt|All files (*.*)|*.*");
    // Indices count from 1 here: with two filters, 0 and 3 are out of range and give an empty
    // string.
    EXPECT_EQ(dialog.GetFilterByIndex(1), L"*.txt");
    EXPECT_EQ(dialog.GetFilterByIndex(2), L"*.*");
    EXPECT_EQ(dialog.GetFilterByIndex(0), L"");
    EXPECT_EQ(dialog.GetFilterByIndex(3), L"");

    // The language files replace the lines in order.
    MLocalizedFileDialog& localized = dialog;
    EXPECT_EQ(localized.GetFilterCount(), 2);
    // SetFilter counts from 0, unlike GetFilterByIndex, so index 2 lies beyond the two lines and
    // is ignored.
    localized.SetFilter(0, L"Texte (*.txt)|*.txt");
    localized.SetFilter(2, L"beyond the list|*.x");
    EXPECT_EQ(dialog.GetFilter(), L"Texte (*.txt)|*.txt|All files (*.*)|*.*");

    dialog.ClearFilters();
    EXPECT_EQ(dialog.GetFilter(), L"");
    TMaxSaveDialog save;
    save.SetFilters({L"Bitmaps|*.bmp"});
    EXPECT_EQ(save.GetFilter(), L"Bitmaps|*.bmp");
    EXPECT_TRUE(save.AutoExtension);
}

TEST_F(FileDialogTest, PickingATypeGivesTheTypedNameItsExtension)
{
    // Each case starts on the text type and moves to secondType. A typed extension is replaced, as
    // scene.txt becomes scene.bmp; of several patterns the last one counts, so *.bmp;*.jpg gives
    // scene.jpg. A wildcard type, an empty name or autoExtension off leaves the name alone.
    const struct {
        bool autoExtension;
        const char* typed;
        const char* secondType;
        const char* after;
    } cases[] = {
        {true, "scene.txt", "Bitmaps (*.bmp)|*.bmp", "scene.bmp"},
        {false, "scene.txt", "Bitmaps (*.bmp)|*.bmp", "scene.txt"},
        {true, "scene", "Pictures|*.bmp;*.jpg", "scene.jpg"},
        {true, "report", "All files (*.*)|*.*", "report"},
        {true, "report.txt", "All files (*.*)|*.*", "report.txt"},
        {true, "", "Bitmaps (*.bmp)|*.bmp", ""},
    };
    for (const auto& c : cases) {
        TMaxSaveDialog dialog;
        dialog.InitialDir = folder.wstring();
        dialog.AutoExtension = c.autoExtension;
        dialog.SetFilters({L"Text files (*.txt)|*.txt", QString(c.secondType).toStdWString()});
        int typeChanges = 0;
        dialog.OnTypeChange = [&](QObject*) { ++typeChanges; };
        QString after;
        WhileModal([&](QFileDialog& window) {
            NameEdit(window).setText(c.typed);
            PickNextType(window);
            // Read before reject, while the window still exists.
            after = NameEdit(window).text();
            window.reject();
        });
        EXPECT_FALSE(dialog.Execute());
        EXPECT_EQ(after, QString(c.after)) << c.typed << " -> " << c.secondType;
        // The handler runs once per pick, also in the cases where the name stays as typed.
        EXPECT_EQ(typeChanges, 1);
        // The picked type is reported back even though the dialog was cancelled.
        EXPECT_EQ(dialog.FilterIndex, 2);
    }
}

TEST_F(FileDialogTest, ConfirmedNameAndTypeComeBack)
{
    // With DefaultExt set, a name typed without extension gets the chosen
    // type's, or DefaultExt for a type of wildcards.
    const struct {
        // Filter 2 turns log into log.bmp. Filter 3 is *.*, which has no extension to offer, so
        // DefaultExt gives log.txt. The name log.old already has an extension and is kept.
        int filterIndex;
        const char* typed;
        const char* saved;
    } cases[] = {
        {2, "log", "log.bmp"},
        {1, "log", "log.txt"},
        {3, "log", "log.txt"},
        {2, "log.old", "log.old"},
    };
    for (const auto& c : cases) {
        TMaxSaveDialog dialog;
        dialog.InitialDir = folder.wstring();
        dialog.DefaultExt = L"txt";
        dialog.SetFilters({L"Text files (*.txt)|*.txt", L"Bitmaps (*.bmp)|*.bmp", L"All files (*.*)|*.*"});
        dialog.FilterIndex = c.filterIndex;
        WhileModal([&](QFileDialog& window) {
            NameEdit(window).setText(c.typed);
            Accept(window);
        });
        ASSERT_TRUE(dialog.Execute()) << c.typed;
        EXPECT_EQ(fs::path(dialog.FileName), folder / c.saved) << c.filterIndex << " " << c.typed;
        EXPECT_EQ(dialog.FilterIndex, c.filterIndex);
    }
    // Picking a type follows too; without DefaultExt nothing is added.
    TMaxSaveDialog dialog;
    dialog.InitialDir = folder.wstring();
    dialog.DefaultExt = L"txt";
    // With AutoExtension off the pick does not touch the name; the extension is added on
    // confirming, because DefaultExt is set.
    dialog.AutoExtension = false;
    dialog.SetFilters({L"Text files (*.txt)|*.txt", L"Bitmaps (*.bmp)|*.bmp"});
    WhileModal([&](QFileDialog& window) {
        NameEdit(window).setText("picked");
        PickNextType(window);
        Accept(window);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(fs::path(dialog.FileName), folder / "picked.bmp");
    dialog.DefaultExt.clear();
    WhileModal([&](QFileDialog& window) {
        NameEdit(window).setText("plain");
        Accept(window);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(fs::path(dialog.FileName), folder / "plain");

    // OnCanClose keeps the dialog open.
    TMaxOpenDialog open;
    open.InitialDir = folder.wstring();
    int asked = 0;
    // The handler refuses each time, so the window can be left only through reject.
    open.OnCanClose = [&](QObject*, bool& canClose) {
        ++asked;
        canClose = false;
    };
    bool stillOpen = false;
    WhileModal([&](QFileDialog& window) {
        Accept(window);
        // Checked between accept and reject, the one moment that shows whether the refusal held.
        stillOpen = window.isVisible();
        window.reject();
    });
    EXPECT_FALSE(open.Execute());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(stillOpen);
}

// ofOverwritePrompt asks, in the program's words, about the name as it
// will be saved; No keeps the dialog open. Without it nobody asks.
TEST_F(FileDialogTest, OverwritePromptAsksBeforeAnExistingFile)
{
    FakeUiServices ui;
    // The temporary stream is closed at the end of this statement, so the file exists before the
    // dialog opens.
    std::ofstream(folder / "scene.txt") << "old";
    TMaxSaveDialog dialog;
    dialog.InitialDir = folder.wstring();
    dialog.DefaultExt = L"txt";
    dialog.Options |= ofOverwritePrompt;
    dialog.SetFilters({L"Text files (*.txt)|*.txt"});
    bool openAfterNo = false;
    WhileModal([&](QFileDialog& window) {
        NameEdit(window).setText("scene");
        // The key click returns after the question was answered, so the answer can be switched
        // between the two presses.
        ui.answer = MBoxAnswer::No;
        QTest::keyClick(&NameEdit(window), Qt::Key_Return);
        openAfterNo = window.isVisible();
        ui.answer = MBoxAnswer::Yes;
        QTest::keyClick(&NameEdit(window), Qt::Key_Return);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(fs::path(dialog.FileName), folder / "scene.txt");
    ASSERT_EQ(ui.boxes.size(), 2u);
    // The user typed scene, but the question names scene.txt: the extension is added before the
    // check for an existing file.
    EXPECT_EQ(ui.boxes[0].text, (folder / "scene.txt").wstring() + L" は既に存在します。\n置き換えますか？");
    EXPECT_EQ(ui.boxes[0].buttons, MBoxButtons::YesNo);

    // A new name, and a dialog without the option: no question.
    ui.boxes.clear();
    // Cleared so that the name from the previous run does not carry over into this one.
    dialog.FileName.clear();
    WhileModal([&](QFileDialog& window) {
        NameEdit(window).setText("new");
        Accept(window);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(fs::path(dialog.FileName), folder / "new.txt");
    // scene.txt still exists, so the missing question comes from the option being off and not from
    // a free name.
    dialog.Options &= ~ofOverwritePrompt;
    dialog.FileName.clear();
    WhileModal([&](QFileDialog& window) {
        NameEdit(window).setText("scene");
        Accept(window);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(FileDialogTest, FolderDialogLetsTheOwnerVetoOk)
{
    fs::create_directories(folder / "good");
    fs::create_directories(folder / "bad");
    TMaxFolderDialog dialog;
    dialog.Folder = folder.wstring();
    // Folder already holds the new selection when the handler is called, so the owner can judge it
    // from there.
    dialog.OnChangeFolder = [&](QObject* sender, bool& canClose) {
        EXPECT_EQ(sender, &dialog);
        canClose = fs::path(dialog.Folder).filename() != "bad";
    };
    // Finds the button by its role, which does not depend on its label. The cast on the null
    // return gives both returns the same type, as the lambda's deduction needs.
    const auto okButton = [](QFileDialog& window) {
        QDialogButtonBox* box = window.findChild<QDialogButtonBox*>("buttonBox");
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                return button;
        return static_cast<QAbstractButton*>(nullptr);
    };
    // Both start at the opposite of what is expected, so a step that did not run fails the test.
    bool okForBad = true, okForGood = false;
    WhileModal([&](QFileDialog& window) {
        window.selectFile(QString::fromStdString((folder / "bad").string()));
        okForBad = okButton(window)->isEnabled();
        Accept(window);  // refused
        window.selectFile(QString::fromStdString((folder / "good").string()));
        okForGood = okButton(window)->isEnabled();
        Accept(window);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_FALSE(okForBad);
    EXPECT_TRUE(okForGood);
    EXPECT_EQ(fs::path(dialog.Folder), folder / "good");

    // Cancelled: false, Folder at the folder last selected.
    WhileModal([&](QFileDialog& window) {
        // The veto governs OK alone: the refused folder can still be selected, and Folder keeps it
        // after a cancel.
        window.selectFile(QString::fromStdString((folder / "bad").string()));
        window.reject();
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(fs::path(dialog.Folder), folder / "bad");
}

} // namespace
