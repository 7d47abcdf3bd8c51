// Every window of the program, shown offscreen in Japanese and in English as
// its caller shows it (the main window's UI font applied), with every page
// and every tool's option panel: no label, button, check box, radio button,
// group box title, list header or panel caption cuts its text. The window
// classes are enumerated from the sources, so that a new one without a row
// in the table of every window (or here) fails.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "app/gui/form_logo.h"
#include "formats/gui/dlg_file_option.h"
#include "tests/app/gui/every_window.h"
#include "tests/app/gui/main_window_fixture.h"
#include "tests/app/gui/text_fit.h"
#include "ui/gui/dlg_choose_lang.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_speed_button.h"

namespace fs = std::filesystem;

namespace {

// Shows windows and collects what they cut.
class WindowChecker {
public:
    WindowChecker(TFormMain& main, std::string language) : main(main), language(std::move(language)) {}

    // Shows the window as it is (a state names a page or a tool), looks
    // for cut texts and, when ZR_SCREENSHOT_DIR names a folder, leaves a
    // picture in its <language>/text-fit folder.
    void Check(QWidget& window, const std::string& state = {})
    {
        if (!window.isVisible())
            window.show();
        QApplication::processEvents();
        const std::string name = ClassNameOf(window);
        checked.insert(name);
        const std::string where = name + (state.empty() ? "" : " (" + state + ")");
        for (const MCutText& cut : FindCutTexts(window))
            failures.push_back(where + ": " + cut.control + " \"" + cut.text.toStdString() + "\" " +
                               cut.reason.toStdString());
        if (const char* out = std::getenv("ZR_SCREENSHOT_DIR")) {
            const fs::path folder = fs::path(out) / (language.empty() ? "Japanese" : language) / "text-fit";
            fs::create_directories(folder);
            std::string file = where;
            for (char& c : file)
                if (!std::isalnum(static_cast<unsigned char>(c)))
                    c = '_';
            window.grab().save(QString::fromStdString((folder / (file + ".png")).string()));
        }
    }

    TFormMain& main;
    std::string language;
    std::set<std::string> checked;
    std::vector<std::string> failures;
};

std::set<QWidget*> ShownWindows()
{
    std::set<QWidget*> shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && !qobject_cast<QMenu*>(window))
            shown.insert(window);
    return shown;
}

// Clicks a button as a user does and checks the windows it brings up.
void ClickAndCheckNewWindows(WindowChecker& checker, QWidget& button, const std::string& state)
{
    const std::set<QWidget*> before = ShownWindows();
    QTest::mouseClick(&button, Qt::LeftButton);
    QApplication::processEvents();
    for (QWidget* window : ShownWindows())
        if (!before.count(window))
            checker.Check(*window, state);
}

// The tools whose option panel opens a window of theirs: the option
// panel's speed button that opens it.
const std::map<std::string, int> kToolWindowButtons = {{"BtnComScale", 5}, {"BtnComPrimitive", 9}};

// Every tool button of the command panel, clicked as a user does, with the
// option panel and the windows of the tool.
void CheckToolPanels(WindowChecker& checker)
{
    TFormMain& main = checker.main;
    for (TMaxButton* button : main.findChildren<TMaxButton*>()) {
        if (!button->objectName().startsWith("BtnCom") || !button->isVisible() || !button->isEnabled())
            continue;
        const std::string tool = button->objectName().toStdString();
        ClickAndCheckNewWindows(checker, *button, tool);
        if (main.FormOptionPanel->isVisible())
            checker.Check(*main.FormOptionPanel, tool);
        if (const auto opener = kToolWindowButtons.find(tool); opener != kToolWindowButtons.end())
            ClickAndCheckNewWindows(
                checker, *dynamic_cast<QWidget*>(main.FormOptionPanel->GetSpeedButton(opener->second)), tool);
    }
    QTest::mouseClick(main.FindButton("BtnComSelect"), Qt::LeftButton);
}

// Every page of the configuration, chosen in its list.
void CheckConfigPages(WindowChecker& checker, TDlgConfig& dialog)
{
    QListWidget& list = *dialog.ListPage;
    for (int page = 0; page < list.count(); ++page) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(page)).center());
        checker.Check(dialog, "page " + std::to_string(page));
    }
}

// Beyond the table of every window: the windows it leaves out and the
// states in which a window shows other controls.
struct MoreWindows {
    std::vector<std::string> classNames;
    std::function<void(WindowChecker&)> show;
};

template <class Dialog>
void CheckPlain(WindowChecker& checker)
{
    Dialog dialog(qApp);
    SetFormFont(&dialog);
    checker.Check(dialog);
}

const std::vector<MoreWindows>& More()
{
    static const std::vector<MoreWindows> more = {
        {{"TFormOptionPanel", "TDlgScale", "TDlgPrimitive", "TFormPaint"}, CheckToolPanels},
        {{"TFormLogo"}, CheckPlain<TFormLogo>},
        {{"TDlgChooseLang"}, CheckPlain<TDlgChooseLang>},
        {{"TDlgFileOption"}, CheckPlain<TDlgFileOption>},
    };
    return more;
}

// Every window of the table, then the more.
void CheckEveryWindow(WindowChecker& checker)
{
    for (const MEveryWindow& entry : EveryWindow()) {
        const MOpenedWindow opened = entry.open(checker.main);
        ASSERT_NE(opened.window, nullptr) << entry.name;
        const bool shown = opened.window->isVisible();
        if (auto* config = qobject_cast<TDlgConfig*>(opened.window))
            CheckConfigPages(checker, *config);
        else
            checker.Check(*opened.window);
        if (!shown && opened.window != &checker.main)
            opened.window->hide();
    }
    for (const MoreWindows& row : More())
        row.show(checker);
}

// Shown only through the windows derived from them.
const std::set<std::string> kBaseClasses = {"TDlgOK", "TDlgBlobGrid", "TExportDlg", "TImportDlg",
                                            "TFormSnap", "TFormListPanel"};

// The window classes of the program's sources: every class that derives,
// through the classes of the sources, from a Qt dialog, main window or dock
// widget, and every TDlg or TForm class that derives from a Qt widget.
std::set<std::string> WindowClassesOfTheSources()
{
    static const char* const kFolders[] = {"foundation", "platform", "model",     "settings",  "ui",
                                           "image",      "app",      "rasterizer", "render",    "tools",
                                           "viewinput",  "operations", "paint",   "slrender", "formats",
                                           "plugin"};
    const std::regex declaration(R"(class\s+(\w+)\s*(?:final\s*)?:\s*(?:public|protected|private)\s+([\w:<>]+))");
    std::map<std::string, std::string> base;
    for (const char* folder : kFolders)
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(ZR_SOURCE_DIR) / folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".h" && extension != ".cpp")
                continue;
            std::ifstream in(entry.path());
            std::smatch match;
            for (std::string line; std::getline(in, line);)
                if (line.rfind("class ", 0) == 0 && std::regex_search(line, match, declaration))
                    base[match[1]] = match[2];
        }
    std::set<std::string> windows;
    for (const auto& [name, first] : base) {
        std::string root = first;
        while (base.count(root))
            root = base[root];
        const bool window = root == "QDialog" || root == "QMainWindow" || root == "QDockWidget";
        const bool named = (name.rfind("TDlg", 0) == 0 || name.rfind("TForm", 0) == 0) && root.rfind("Q", 0) == 0;
        if (window || named)
            windows.insert(name);
    }
    return windows;
}

// One control on a small window, cut or not: each kind the check knows.
struct CutCase {
    const char* name;
    std::function<void(QWidget& window)> build;
    bool cut;
};

template <class Control>
Control* Placed(Control* control, int x, int y, int w, int h)
{
    control->setGeometry(x, y, w, h);
    return control;
}

const QString kLongText = QStringLiteral("A text of some length");

const CutCase kCutCases[] = {
    {"a label of its own size", [](QWidget& w) { (new TLabel(&w))->SetCaption(kLongText.toStdWString()); }, false},
    {"a fixed label narrower than its text",
     [](QWidget& w) {
         auto* label = new TLabel(&w);
         label->SetAutoSize(false);
         label->SetCaption(kLongText.toStdWString());
         label->setGeometry(0, 0, 40, 16);
     },
     true},
    {"a label running out of its panel",
     [](QWidget& w) {
         auto* panel = Placed(new QWidget(&w), 0, 0, 60, 30);
         (new TLabel(panel))->SetCaption(kLongText.toStdWString());
     },
     true},
    {"a label running under an edit",
     [](QWidget& w) {
         (new TLabel(&w))->SetCaption(kLongText.toStdWString());
         Placed(new QLineEdit(&w), 40, 0, 60, 20);
     },
     true},
    {"a label against an edit",
     [](QWidget& w) {
         auto* label = new TLabel(&w);
         label->SetCaption(kLongText.toStdWString());
         Placed(new QLineEdit(&w), label->width() + 1, 0, 60, 20);
     },
     true},
    {"a label clear of an edit",
     [](QWidget& w) {
         auto* label = new TLabel(&w);
         label->SetCaption(kLongText.toStdWString());
         Placed(new QLineEdit(&w), label->width() + 3, 0, 60, 20);
     },
     false},
    {"a label across a group box's top line",
     [](QWidget& w) {
         auto* group = Placed(new QGroupBox("Group", &w), 0, 0, 300, 100);
         Placed(new TLabel(group), 10, 14, 10, 10)->SetCaption(kLongText.toStdWString());
     },
     true},
    {"a label on a group box", [](QWidget& w) {
         Placed(new QGroupBox(&w), 0, 0, 300, 100);
         Placed(new TLabel(&w), 10, 30, 10, 10)->SetCaption(kLongText.toStdWString());
     }, false},
    {"a wide button", [](QWidget& w) { Placed(new TButton(&w), 0, 0, 200, 25)->SetCaption(kLongText.toStdWString()); },
     false},
    {"a narrow button", [](QWidget& w) { Placed(new TButton(&w), 0, 0, 60, 25)->SetCaption(kLongText.toStdWString()); },
     true},
    {"a narrow check box", [](QWidget& w) { Placed(new QCheckBox(kLongText, &w), 0, 0, 60, 17); }, true},
    {"a narrow radio button", [](QWidget& w) { Placed(new QRadioButton(kLongText, &w), 0, 0, 60, 17); }, true},
    {"a wide check box", [](QWidget& w) { Placed(new QCheckBox(kLongText, &w), 0, 0, 200, 17); }, false},
    {"a narrow group box title", [](QWidget& w) { Placed(new QGroupBox(kLongText, &w), 0, 0, 50, 60); }, true},
    {"a narrow list header",
     [](QWidget& w) {
         auto* list = Placed(new QTreeWidget(&w), 0, 0, 300, 100);
         list->setHeaderLabels({kLongText, "B"});
         list->header()->resizeSection(0, 40);
     },
     true},
    {"a narrow speed button", [](QWidget& w) {
         Placed(new TSpeedButton(&w), 0, 0, 50, 17)->SetCaption(kLongText.toStdWString());
     }, true},
    {"a narrow panel button",
     [](QWidget& w) { Placed(new TMaxButton(&w), 0, 0, 60, 20)->SetCaption(kLongText.toStdWString()); }, true},
    {"a narrow panel check",
     [](QWidget& w) { Placed(new TMaxCheck(&w), 0, 0, 60, 13)->SetCaption(kLongText.toStdWString()); }, true},
    {"a narrow folding group",
     [](QWidget& w) { Placed(new TMaxGroupBox(&w), 0, 0, 60, 40)->SetCaption(kLongText.toStdWString()); }, true},
    {"a narrow text panel",
     [](QWidget& w) { Placed(new TTextPanel(&w), 0, 0, 60, 17)->SetCaption(kLongText.toStdWString()); }, true},
    {"a wide text panel",
     [](QWidget& w) { Placed(new TTextPanel(&w), 0, 0, 200, 17)->SetCaption(kLongText.toStdWString()); }, false},
};

TEST(WindowTextFit, TheCheckFindsEachKindOfCutText)
{
    for (const CutCase& c : kCutCases) {
        QWidget window;
        window.resize(320, 120);
        SetFont(window, TFont{});
        c.build(window);
        window.show();
        QApplication::processEvents();
        const std::vector<MCutText> cuts = FindCutTexts(window);
        EXPECT_EQ(cuts.size(), c.cut ? 1u : 0u) << c.name << (cuts.empty() ? "" : ": " + cuts[0].reason.toStdString());
        if (!cuts.empty()) {
            EXPECT_EQ(cuts[0].text, kLongText) << c.name;
        }
    }
}

// Japanese glyphs come from a taller fallback face: Qt's own label sets them
// lower than a box of the font's height holds, the project's label keeps
// them on the font's baseline.
TEST(WindowTextFit, TheCheckFindsJapaneseInkSunkBelowALabel)
{
    const QString japanese = QString::fromStdWString(L"開始位置");
    QWidget window;
    window.resize(200, 60);
    SetFont(window, TFont{});
    auto* qtLabel = Placed(new QLabel(japanese, &window), 0, 0, 100, 12);
    qtLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* label = new TLabel(&window);
    label->SetAutoSize(false);
    label->SetCaption(japanese.toStdWString());
    label->setGeometry(0, 30, 100, 12);
    window.show();
    QApplication::processEvents();
    const std::vector<MCutText> cuts = FindCutTexts(window);
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0].control, "QLabel");
    // And the label draws its glyphs on the font's baseline, all of them.
    const auto inkedRows = [](const QImage& image) {
        int first = -1;
        int last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 192) {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
        return std::make_pair(first, last);
    };
    QImage drawn(label->size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    label->render(&drawn);
    QImage expected(label->size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        painter.setFont(label->font());
        painter.setPen(Qt::black);
        painter.drawText(QPointF(0, QFontMetricsF(label->font()).ascent()), japanese);
    }
    EXPECT_EQ(inkedRows(drawn), inkedRows(expected));
}

TEST(WindowTextFit, EveryWindowClassOfTheSourcesHasARow)
{
    std::set<std::string> rows;
    for (const MEveryWindow& entry : EveryWindow())
        rows.insert(entry.name);
    for (const MoreWindows& row : More())
        rows.insert(row.classNames.begin(), row.classNames.end());
    const std::set<std::string> sources = WindowClassesOfTheSources();
    ASSERT_GT(sources.size(), 60u);
    for (const std::string& name : sources)
        EXPECT_TRUE(rows.count(name) || kBaseClasses.count(name)) << name << " has no row";
    for (const std::string& name : rows)
        EXPECT_TRUE(sources.count(name)) << name << " is not a window class of the sources";
}

// Every group of the command panel open, every command shown, the panels as
// windows of their own.
class EveryWindowTextFits : public MainWindowFixture, public testing::WithParamInterface<const char*> {
protected:
    EveryWindowTextFits()
        : MainWindowFixture("text_fit", QSize(1000, 1000),
                            std::string("[Interface]\nLanguage=") + GetParam() +
                                "\nBasicMode=0\nPanelsInMainWindow=0\nGroupSystem=0\nGroupEdit=0\nGroupCommand=0\n"
                                "GroupOption=0\nGroupView=0\nGroupLight=0\n")
    {
    }
};

TEST_P(EveryWindowTextFits, NoWindowCutsAText)
{
    // The settings' Tahoma is missing: its stand-in at the layouts' size.
    EXPECT_EQ(std::wstring(gIniInfo.UiFont.FaceName), L"Liberation Sans");
    EXPECT_EQ(gIniInfo.UiFont.PixelHeight, 11);
    WindowChecker checker(*window, GetParam());
    CheckEveryWindow(checker);
    for (const MEveryWindow& entry : EveryWindow())
        EXPECT_TRUE(checker.checked.count(entry.name)) << entry.name << " was not shown";
    for (const MoreWindows& row : More())
        for (const std::string& name : row.classNames)
            EXPECT_TRUE(checker.checked.count(name)) << name << " was not shown by its row";
    std::string list;
    for (const std::string& failure : checker.failures)
        list += "\n  " + failure;
    EXPECT_TRUE(checker.failures.empty()) << checker.failures.size() << " cut texts:" << list;
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, EveryWindowTextFits, testing::Values("", "English"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param[0] ? info.param : "Japanese");
                         });

} // namespace
