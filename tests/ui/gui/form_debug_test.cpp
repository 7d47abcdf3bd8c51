/*
 * Tests the debug window that collects the lines sent to DebugPrint. A line printed with 1 is
 * appended quietly, while one printed with 0 also opens the window and raises a notice that stays
 * until the list is cleared. Lines printed while no window exists are kept and delivered to the
 * next one, so each test chooses when to call Make, and TearDown empties that store. Saving, the
 * memory report and the language texts are checked through the window's buttons and menus.
 */
#include "ui/gui/form_debug.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

#include "foundation/debug_print.h"
#include "platform/codepage.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "ui/gui/file_dialogs.h"
#include "ui/gui/vcl_button.h"

namespace fs = std::filesystem;

namespace {

struct FormDebugTest : testing::Test {
    std::unique_ptr<TFormDebug> form;
    int shows = 0;

    void Make()
    {
        form = std::make_unique<TFormDebug>(nullptr);
        // The global is set here by hand; destroying the form clears it again, which TearDown
        // checks.
        FormDebug = form.get();
        form->OnShow = [this](QObject*) { ++shows; };
    }
    void TearDown() override
    {
        form.reset();
        EXPECT_EQ(FormDebug, nullptr);
        // Drop what was kept for a next window.
        SetDebugPrintSink([](const wchar_t*, int) {});
        // Takes the swallowing sink away again; if it stayed, lines that a later test prints
        // before its window exists would be lost.
        SetDebugPrintSink(nullptr);
        gProgramFolder.clear();
        gIniInfo.Language[0] = L'\0';
    }
};

TEST_F(FormDebugTest, QuietLinesOnlyAppend)
{
    Make();
    DebugPrint(L"MObject::AddVertex() : not enough memory.\r\n", 1);
    DebugPrint(L"second", 1);
    EXPECT_EQ(form->GetLines(), (std::vector<std::wstring>{L"MObject::AddVertex() : not enough memory.\r\n", L"second"}));
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->IsNoticeShown());
    EXPECT_EQ(shows, 0);
    // GetLines keeps the line break, and the list item drops it.
    EXPECT_EQ(form->ListDebug->item(0)->text(), QString("MObject::AddVertex() : not enough memory."))
        << "shown on one line";
}

TEST_F(FormDebugTest, AnErrorLineShowsTheWindowAndTheNoticeUntilCleared)
{
    Make();
    DebugPrint(L"MDocument::getObject() : Illegal index of object.\r\n", 0);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->IsNoticeShown());
    // The window is shown once for the error; closing and reopening come after this count.
    EXPECT_EQ(shows, 1);

    form->close();  // closing hides and keeps the notice
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->IsNoticeShown());
    form->show();

    form->MenuClear->trigger();
    EXPECT_TRUE(form->GetLines().empty());
    // Clearing lowers the notice but does not hide the window.
    EXPECT_FALSE(form->IsNoticeShown());
    EXPECT_TRUE(form->isVisible());
    DebugPrint(L"quiet again", 1);
    EXPECT_FALSE(form->IsNoticeShown());
    EXPECT_EQ(form->GetLines().size(), 1u);
}

TEST_F(FormDebugTest, LinesFromBeforeTheWindowAreShownWhenItOpens)
{
    DebugPrint(L"LoadIniSettings() : cannot read the ini file.\r\n", 1);
    DebugPrint(L"SetLanguage() : missing folder.\r\n", 0);
    Make();
    EXPECT_EQ(form->GetLines(), (std::vector<std::wstring>{L"LoadIniSettings() : cannot read the ini file.\r\n",
                                                           L"SetLanguage() : missing folder.\r\n"}));
    // The second stored line was printed with 0, and it raises the notice on delivery just as a
    // live one would.
    EXPECT_TRUE(form->IsNoticeShown());

    form.reset();
    // Printed with 0 on purpose: even an error line must not reach the destroyed window.
    DebugPrint(L"after the window", 0);  // kept for a next window, nothing here
    EXPECT_EQ(FormDebug, nullptr);
}

TEST_F(FormDebugTest, SaveWritesEveryItemWithCrLfInTheAnsiCodePage)
{
    // The code page is global, so the old name is kept here and set again at the end.
    const std::string previous = GetAnsiCodePageName();
    ASSERT_TRUE(SetAnsiCodePage("CP932"));
    const fs::path file = fs::temp_directory_path() / "zr_debug_log_test.txt";
    fs::remove(file);
    Make();
    form->AddLine(L"first\r\n", true);
    form->AddLine(L"\u30bd\u30d5\u30c8", true);  // ソフト
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(file.string()));
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    // The click blocks until the file dialog closes, so the file is written by the time it is read
    // back.
    form->BtnSave->click();
    // Read in binary, so that the line ends are compared byte for byte.
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Each item gets its own CR LF, so the first, which already ends in one, is followed by an
    // empty line. The three characters take two bytes each in CP932.
    EXPECT_EQ(bytes.str(), "first\r\n\r\n\x83\x5c\x83\x74\x83\x67\r\n");
    fs::remove(file);

    // A file that cannot be written: an error box, the list as it was.
    const fs::path bad = fs::temp_directory_path() / "zr_no_such_folder" / "log.txt";
    bool errorShown = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(bad.string()));
        // The box comes up inside the accepted dialog's caller.
        QTimer::singleShot(0, [&] {
            // This timer was queued before the accept below, so it fires in the message box's own
            // loop. Closing the box there lets the trigger return.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                errorShown = true;
                box->accept();
            }
        });
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    form->MenuSave->trigger();
    EXPECT_TRUE(errorShown);
    EXPECT_EQ(form->GetLines().size(), 2u);
    SetAnsiCodePage(previous.c_str());
}

TEST_F(FormDebugTest, MemoryUsageAppendsTheReportEveryTime)
{
    Make();
    // The report goes through DebugPrint and so arrives as ordinary lines. The argument must be
    // false on both triggers.
    form->OnLogMemoryStatus = [](bool once) {
        EXPECT_FALSE(once);
        DebugPrint(L"Memory status\n", 1);
        DebugPrint(L" Total used : 12 KB\n", 1);
    };
    form->MenuMemory->trigger();
    form->MenuMemory->trigger();
    EXPECT_EQ(form->GetLines().size(), 4u);
    // Two lines per report, so index 2 is the start of the second one.
    EXPECT_EQ(form->GetLines()[2], L"Memory status\n");
}

TEST_F(FormDebugTest, EnglishTexts)
{
    // Uses the language files of the source tree instead of the fixtures. Folder and language are
    // set before Make because the texts are read while the window is built.
    gProgramFolder = L"" ZR_SOURCE_DIR;
    std::wcscpy(gIniInfo.Language, L"English");
    Make();
    EXPECT_EQ(form->windowTitle(), QString("Error information"));
    EXPECT_EQ(form->BtnSave->GetCaption(), L"Save to file");
    EXPECT_EQ(form->MenuEdit->title(), QString("&Edit"));
    EXPECT_EQ(form->MenuClear->text(), QString("&Clear"));
    EXPECT_TRUE(form->MemoError->toPlainText().startsWith("An error has occurred."));
    EXPECT_EQ(form->SaveDlg->GetFilter(), L"Text files (*.txt)|*.txt");
}

} // namespace
