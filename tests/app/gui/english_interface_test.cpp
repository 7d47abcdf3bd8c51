// The English interface as a whole: every window, dialog and panel made in
// English shows no Japanese text and no Japanese-style accelerator, and
// neither do the option panels of the tools or the notices of the start.
// And pictures of every window and menu in both languages, on request.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>

#include "app/shortcut_labels.h"
#include "tests/app/gui/every_window.h"
#include "tests/app/gui/main_window_fixture.h"

namespace {

// Kana, kanji, the CJK punctuation and the full- and half-width forms.
bool IsJapanese(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3000 && u <= 0x30FF) || (u >= 0x31F0 && u <= 0x31FF) || (u >= 0x3400 && u <= 0x4DBF) ||
           (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF);
}

bool HasJapanese(const QString& text)
{
    return std::any_of(text.begin(), text.end(), IsJapanese);
}

// "Caption (&X)": the accelerator in brackets after the caption, as the
// Japanese texts place it.
bool HasBracketedAccelerator(const QString& text)
{
    static const QRegularExpression pattern(R"(\(&.\))");
    return pattern.match(text).hasMatch();
}

class EnglishInterfaceTest : public MainWindowFixture {
protected:
    EnglishInterfaceTest() : MainWindowFixture("english", QSize(1000, 750), "[Interface]\nLanguage=English\n") {}

    // Every text of the window that is Japanese or has a bracketed
    // accelerator, one line each.
    void ExpectEnglish(const char* name, QWidget* window)
    {
        ASSERT_NE(window, nullptr) << name;
        const std::vector<MShownText> texts = WindowTexts(window);
        EXPECT_FALSE(texts.empty()) << name;
        for (const MShownText& shown : texts) {
            EXPECT_FALSE(HasJapanese(shown.text)) << name << ": " << shown.where << ": " << shown.text.toStdString();
            EXPECT_FALSE(HasBracketedAccelerator(shown.text))
                << name << ": " << shown.where << ": " << shown.text.toStdString();
        }
    }
};

} // namespace

TEST_F(EnglishInterfaceTest, NoWindowShowsJapanese)
{
    ASSERT_EQ(window->windowTitle(), "Zorvane [Untitled]");
    window->SetBasicMode(false);
    for (const MEveryWindow& entry : EveryWindow()) {
        const MOpenedWindow opened = entry.open(*window);
        ExpectEnglish(entry.name, opened.window);
    }

    // Each tool's option panel.
    int tools = 0;
    for (const MShortcutLabelButton& button : kShortcutLabelButtons) {
        if (!button.withCaption)
            continue;
        TMaxButton* tool = window->FindButton(button.name);
        ASSERT_NE(tool, nullptr) << button.name;
        QTest::mouseClick(tool, Qt::LeftButton, {}, tool->rect().center());
        QApplication::processEvents();
        ++tools;
        if (!window->FormOptionPanel->isHidden())
            ExpectEnglish(button.name, window->FormOptionPanel);
    }
    EXPECT_EQ(tools, 23);

    // The notices of the start and of the tools.
    ASSERT_FALSE(ui.boxes.empty());
    for (const FakeMessageBox& box : ui.boxes) {
        EXPECT_FALSE(HasJapanese(QString::fromStdWString(box.text))) << QString::fromStdWString(box.text).toStdString();
        EXPECT_FALSE(HasJapanese(QString::fromStdWString(box.caption)));
    }
}

namespace {

// Pictures of every window in one language, for a person to look at: run
// by scripts/screenshots with ZR_SCREENSHOT_DIR set, skipped without it.
class EveryWindowScreenshots : public MainWindowFixture, public testing::WithParamInterface<const char*> {
protected:
    EveryWindowScreenshots()
        : MainWindowFixture("screenshots", QSize(1000, 750),
                            std::string("[Interface]\nBasicMode=0\nLanguage=") + GetParam() + "\n")
    {
    }

    void Save(QWidget* widget, const std::string& name)
    {
        const QString file = QString::fromStdString(folderOut + "/" + name + ".png");
        EXPECT_TRUE(widget->grab().save(file)) << file.toStdString();
    }

    std::string folderOut;
};

} // namespace

TEST_P(EveryWindowScreenshots, EveryWindowAndMenu)
{
    const char* out = std::getenv("ZR_SCREENSHOT_DIR");
    if (!out)
        GTEST_SKIP() << "ZR_SCREENSHOT_DIR names the folder for the pictures";
    folderOut = std::string(out) + "/" + (GetParam()[0] ? GetParam() : "Japanese") + "/windows";
    std::filesystem::create_directories(folderOut);
    for (const MEveryWindow& entry : EveryWindow()) {
        const MOpenedWindow opened = entry.open(*window);
        ASSERT_NE(opened.window, nullptr) << entry.name;
        const bool shown = opened.window->isVisible();
        opened.window->show();
        QApplication::processEvents();
        Save(opened.window, entry.name);
        if (!shown && opened.window != window.get())
            opened.window->hide();
    }
    int index = 0;
    for (QAction* item : window->MenuMain->actions()) {
        QMenu* menu = item->menu();
        if (!menu || !item->isVisible())
            continue;
        menu->popup(QPoint(0, 0));
        QApplication::processEvents();
        Save(menu, "menu-" + std::to_string(++index));
        menu->hide();
    }
    EXPECT_GT(index, 5);
}

INSTANTIATE_TEST_SUITE_P(OnDisplay, EveryWindowScreenshots, testing::Values("", "English"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param[0] ? info.param : "Japanese");
                         });
