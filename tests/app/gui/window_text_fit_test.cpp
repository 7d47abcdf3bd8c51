// Every window of the program, shown offscreen in Japanese and in English as
// its caller shows it (the main window's UI font applied): no label, button,
// check box, radio button, group box title, list header or panel caption
// cuts its text. The windows are enumerated from the sources, so that a new
// one without a row here fails.
#include <gtest/gtest.h>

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

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include "app/gui/dlg_grid.h"
#include "app/gui/dlg_mat_overwrite.h"
#include "app/gui/dlg_material.h"
#include "app/gui/dlg_object.h"
#include "app/gui/dlg_object_clone.h"
#include "app/gui/dlg_overwrite_obj.h"
#include "app/gui/dlg_set_view.h"
#include "app/gui/form_logo.h"
#include "app/gui/form_main.h"
#include "app/gui/form_mat_panel.h"
#include "app/gui/form_obj_panel.h"
#include "app/gui/form_option_panel.h"
#include "formats/gui/dlg_doga_config.h"
#include "formats/gui/dlg_doga_new_folder.h"
#include "formats/gui/dlg_exp_doga.h"
#include "formats/gui/export_dlg.h"
#include "formats/gui/import_dlg.h"
#include "image/gui/dlg_bmp_view.h"
#include "model/document.h"
#include "model/object.h"
#include "operations/gui/dlg_flatten.h"
#include "operations/gui/dlg_freeze.h"
#include "operations/gui/dlg_join_near_vertex.h"
#include "operations/gui/dlg_landscape.h"
#include "operations/gui/dlg_mesh_smooth.h"
#include "operations/gui/dlg_mirror.h"
#include "operations/gui/dlg_reduce_polygon.h"
#include "operations/gui/dlg_round.h"
#include "operations/gui/dlg_shift_pos.h"
#include "paint/gui/dlg_effect.h"
#include "paint/gui/dlg_map_property.h"
#include "paint/gui/dlg_set_bk_image.h"
#include "paint/gui/form_brush.h"
#include "paint/gui/form_paint.h"
#include "render/direct3d/gui/dlg_d3d_info.h"
#include "settings/gui/dlg_config.h"
#include "settings/settings_record.h"
#include "slrender/gui/dlg_render.h"
#include "tests/app/gui/program_folder.h"
#include "tests/app/gui/text_fit.h"
#include "tests/platform/fake_ui_services.h"
#include "tools/modelling/gui/dlg_blob_grid.h"
#include "tools/modelling/gui/dlg_blob_property.h"
#include "tools/modelling/gui/dlg_extrude_face.h"
#include "tools/modelling/gui/dlg_rotate.h"
#include "tools/modelling/gui/dlg_twist.h"
#include "ui/gui/dlg_about.h"
#include "ui/gui/dlg_align_vertex.h"
#include "ui/gui/dlg_choose_lang.h"
#include "ui/gui/dlg_color.h"
#include "ui/gui/dlg_color_templete.h"
#include "ui/gui/dlg_doc_info.h"
#include "ui/gui/dlg_drop_file.h"
#include "ui/gui/dlg_scroll.h"
#include "ui/gui/dlg_shortcut_editor.h"
#include "ui/gui/dlg_tex_size.h"
#include "ui/gui/form_color.h"
#include "ui/gui/form_color_palette.h"
#include "ui/gui/form_debug.h"
#include "ui/gui/form_edit_panel.h"
#include "ui/gui/form_progress.h"
#include "ui/gui/ui_font.h"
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
    // for cut texts and takes a screenshot when ZR_SCREENSHOT_DIR is set.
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
        if (const char* folder = std::getenv("ZR_SCREENSHOT_DIR")) {
            std::string file = where + (language.empty() ? "" : "_" + language);
            for (char& c : file)
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
                    c = '_';
            window.grab().save(QString(folder) + "/fit_" + QString::fromStdString(file) + ".png");
        }
    }
    // A dialog built as its callers build it: the UI font, then its fill.
    template <class Dialog>
    void CheckMade(Dialog& dialog, const std::string& state = {})
    {
        Check(dialog, state);
        dialog.close();
    }

    TFormMain& main;
    std::string language;
    std::set<std::string> checked;
    std::vector<std::string> failures;
};

template <class Dialog, class... Args>
std::unique_ptr<Dialog> Made(Args&&... args)
{
    auto dialog = std::make_unique<Dialog>(std::forward<Args>(args)...);
    SetFormFont(dialog.get());
    return dialog;
}

template <class Dialog>
void CheckPlain(WindowChecker& checker)
{
    auto dialog = Made<Dialog>(qApp);
    checker.CheckMade(*dialog);
}

// The classes a row shows: a window, or the windows that one use shows.
struct WindowRow {
    std::vector<std::string> classNames;
    std::function<void(WindowChecker&)> show;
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

void CheckConfigPages(WindowChecker& checker)
{
    auto dialog = Made<TDlgConfig>(qApp);
    dialog->SettingsToControls(&gIniInfo, false);
    dialog->show();
    for (int page = 0; page < dialog->ListPage->count(); ++page) {
        QListWidget& list = *dialog->ListPage;
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(page)).center());
        checker.Check(*dialog, "page " + std::to_string(page));
    }
    dialog->close();
}

const std::vector<WindowRow>& Rows()
{
    static const std::vector<WindowRow> rows = {
        // The main window and what it owns.
        {{"TFormMain"}, [](WindowChecker& c) { c.Check(c.main); }},
        {{"TFormOptionPanel", "TDlgScale", "TDlgPrimitive"}, CheckToolPanels},
        {{"TFormEditPanel"}, [](WindowChecker& c) { c.Check(*c.main.FormEditPanel); }},
        {{"TFormObjPanel"}, [](WindowChecker& c) { c.Check(*c.main.FormObjPanel); }},
        {{"TFormMatPanel"}, [](WindowChecker& c) { c.Check(*c.main.FormMatPanel); }},
        {{"TFormDebug"},
         [](WindowChecker& c) {
             c.main.FindAction("MenuDebug")->trigger();
             c.Check(*FormDebug);
             c.main.FindAction("MenuDebug")->trigger();
         }},
        {{"TFormPaint"},
         [](WindowChecker& c) {
             c.main.FindAction("MenuPaintPanel")->trigger();
             c.Check(*c.main.FormPaint);
         }},
        {{"TFormBrush"}, [](WindowChecker& c) { c.Check(c.main.FormPaint->GetFormBrush()); }},
        {{"TFormColor"}, [](WindowChecker& c) { c.Check(c.main.FormPaint->GetFormColor()); }},
        {{"TFormColorPalette"},
         [](WindowChecker& c) {
             c.Check(c.main.FormPaint->GetFormColorPalette());
             c.main.FindAction("MenuPaintPanel")->trigger();
         }},
        // The program's own small windows.
        {{"TFormLogo"},
         [](WindowChecker& c) {
             TFormLogo logo(qApp);
             c.Check(logo);
         }},
        {{"TFormProgress"},
         [](WindowChecker& c) {
             auto form = Made<TFormProgress>(qApp);
             static_cast<MProgress&>(*form).SetText(L"100%");
             c.CheckMade(*form);
         }},
        {{"TDlgAbout"},
         [](WindowChecker& c) {
             auto dialog = Made<TDlgAbout>(qApp, QImage(48, 48, QImage::Format_RGB32));
             c.CheckMade(*dialog);
         }},
        {{"TDlgChooseLang"}, CheckPlain<TDlgChooseLang>},
        {{"TDlgDropFile"}, CheckPlain<TDlgDropFile>},
        {{"TDlgConfig"}, CheckConfigPages},
        {{"TDlgShortcutEditor"}, CheckPlain<TDlgShortcutEditor>},
        {{"TDlgD3DInfo"}, CheckPlain<TDlgD3DInfo>},
        {{"TDlgDocInfo"},
         [](WindowChecker& c) {
             auto dialog = Made<TDlgDocInfo>(qApp);
             dialog->SetDocument(c.main.GetCurrentDocument());
             c.CheckMade(*dialog);
         }},
        {{"TDlgGrid"}, CheckPlain<TDlgGrid>},
        {{"TDlgSetView"},
         [](WindowChecker& c) {
             auto dialog = Made<TDlgSetView>(qApp);
             dialog->SetScene(c.main.GetCurrentDocument()->scenes[0]);
             c.CheckMade(*dialog);
         }},
        {{"TDlgColor"}, CheckPlain<TDlgColor>},
        {{"TDlgColorTemplete"}, CheckPlain<TDlgColorTemplete>},
        {{"TDlgMaterial"}, CheckPlain<TDlgMaterial>},
        {{"TDlgMatOverwrite"}, CheckPlain<TDlgMatOverwrite>},
        {{"TDlgOverwriteObj"},
         [](WindowChecker& c) {
             auto dialog = Made<TDlgOverwriteObj>(qApp);
             dialog->SetObjectName("obj1");
             c.CheckMade(*dialog);
         }},
        {{"TDlgObject"},
         [](WindowChecker& c) {
             MDocument& doc = *c.main.GetCurrentDocument();
             auto dialog = Made<TDlgObject>(qApp);
             dialog->LoadObjects(doc.objects, doc.objectCount, 0);
             c.CheckMade(*dialog);
         }},
        {{"TDlgObjectClone"}, CheckPlain<TDlgObjectClone>},
        {{"TDlgBmpView"}, CheckPlain<TDlgBmpView>},
        {{"TDlgRender"},
         [](WindowChecker& c) {
             auto dialog = Made<TDlgRender>(qApp);
             dialog->SetDocument(c.main.GetCurrentDocument(), 0);
             c.CheckMade(*dialog);
         }},
        // Menu operations.
        {{"TDlgAlignVertex"}, CheckPlain<TDlgAlignVertex>},
        {{"TDlgFlatten"},
         [](WindowChecker& c) {
             auto dialog = Made<TDlgFlatten>(qApp, nullptr, 0.5f);
             c.CheckMade(*dialog);
         }},
        {{"TDlgRound"},
         [](WindowChecker& c) {
             auto dialog = Made<TDlgRound>(qApp, nullptr, 10.0f);
             c.CheckMade(*dialog);
         }},
        {{"TDlgFreeze"},
         [](WindowChecker& c) {
             auto dialog = Made<TDlgFreeze>(qApp, 3, false);
             c.CheckMade(*dialog);
         }},
        {{"TDlgMirror"},
         [](WindowChecker& c) {
             auto dialog = Made<TDlgMirror>(qApp, 0);
             c.CheckMade(*dialog);
         }},
        {{"TDlgShiftPos"},
         [](WindowChecker& c) {
             auto dialog = Made<TDlgShiftPos>(qApp, MPoint{-1, -1, -1}, MPoint{1, 1, 1});
             c.CheckMade(*dialog);
         }},
        {{"TDlgJoinNearVertex"}, CheckPlain<TDlgJoinNearVertex>},
        {{"TDlgLandscape"}, CheckPlain<TDlgLandscape>},
        {{"TDlgMeshSmooth"}, CheckPlain<TDlgMeshSmooth>},
        {{"TDlgReducePolygon"}, CheckPlain<TDlgReducePolygon>},
        // Tools' dialogs.
        {{"TDlgBlobConfig"}, CheckPlain<TDlgBlobConfig>},
        {{"TDlgBlobPolygonise"}, CheckPlain<TDlgBlobPolygonise>},
        {{"TDlgBlobProperty"}, CheckPlain<TDlgBlobProperty>},
        {{"TDlgExtrudeFace"}, CheckPlain<TDlgExtrudeFace>},
        {{"TDlgRotate"}, CheckPlain<TDlgRotate>},
        {{"TDlgTwist"}, CheckPlain<TDlgTwist>},
        {{"TDlgMapProperty"}, CheckPlain<TDlgMapProperty>},
        // Paint.
        {{"TDlgEffect"}, CheckPlain<TDlgEffect>},
        {{"TDlgSetBkImage"}, CheckPlain<TDlgSetBkImage>},
        {{"TDlgScroll"}, CheckPlain<TDlgScroll>},
        {{"TDlgTexSize"}, CheckPlain<TDlgTexSize>},
        // File formats.
        {{"TDlgFileOption"}, CheckPlain<TDlgFileOption>},
        {{"TImpCobDlg"}, CheckPlain<TImpCobDlg>},
        {{"TImpDxfDlg"}, CheckPlain<TImpDxfDlg>},
        {{"TImpLwoDlg"}, CheckPlain<TImpLwoDlg>},
        {{"TImpObjDlg"}, CheckPlain<TImpObjDlg>},
        {{"TImpRokDlg"}, CheckPlain<TImpRokDlg>},
        {{"TImpSufDlg"}, CheckPlain<TImpSufDlg>},
        {{"TExpCobDlg"}, CheckPlain<TExpCobDlg>},
        {{"TExpDxfDlg"}, CheckPlain<TExpDxfDlg>},
        {{"TExpPovDlg"}, CheckPlain<TExpPovDlg>},
        {{"TExpRdsDlg"}, CheckPlain<TExpRdsDlg>},
        {{"TExpSceDlg"}, CheckPlain<TExpSceDlg>},
        {{"TExpSufDlg"}, CheckPlain<TExpSufDlg>},
        {{"TExpXDlg"}, CheckPlain<TExpXDlg>},
        {{"TDlgExpDoga"},
         [](WindowChecker& c) {
             auto dialog = Made<TDlgExpDoga>(qApp);
             dialog->SetDocument(c.main.GetCurrentDocument());
             c.CheckMade(*dialog);
         }},
        {{"TDlgDogaConfig"}, CheckPlain<TDlgDogaConfig>},
        {{"TDlgDogaNewFolder"}, CheckPlain<TDlgDogaNewFolder>},
    };
    return rows;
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
    for (const WindowRow& row : Rows())
        rows.insert(row.classNames.begin(), row.classNames.end());
    const std::set<std::string> sources = WindowClassesOfTheSources();
    ASSERT_GT(sources.size(), 60u);
    for (const std::string& name : sources)
        EXPECT_TRUE(rows.count(name) || kBaseClasses.count(name)) << name << " has no row";
    for (const std::string& name : rows)
        EXPECT_TRUE(sources.count(name)) << name << " is not a window class of the sources";
}

TEST(WindowTextFit, NoWindowCutsATextInJapaneseOrEnglish)
{
    FakeUiServices ui;
    for (const std::string language : {"", "English"}) {
        const fs::path folder = MakeProgramFolder("text_fit");
        // Every group open, every command shown, the panels as windows.
        std::ofstream(folder / "Zorva.ini")
            << "[Interface]\nLanguage=" << language
            << "\nBasicMode=0\nPanelsInMainWindow=0\nGroupSystem=0\nGroupEdit=0\nGroupCommand=0\nGroupOption=0\n"
               "GroupView=0\nGroupLight=0\n";
        InitPathsAndLanguage((folder / "zorva").wstring());
        {
            auto main = std::make_unique<TFormMain>(nullptr);
            main->resize(1000, 1000);
            main->show();
            QApplication::processEvents();
            // The settings' Tahoma is missing: its stand-in at the layouts' size.
            EXPECT_EQ(std::wstring(gIniInfo.UiFont.FaceName), L"Liberation Sans");
            EXPECT_EQ(gIniInfo.UiFont.PixelHeight, 11);
            WindowChecker checker(*main, language);
            std::set<std::string> rows;
            for (const WindowRow& row : Rows()) {
                row.show(checker);
                rows.insert(row.classNames.begin(), row.classNames.end());
            }
            for (const std::string& name : rows)
                EXPECT_TRUE(checker.checked.count(name)) << name << " was not shown by its row";
            std::string list;
            for (const std::string& failure : checker.failures)
                list += "\n  " + failure;
            EXPECT_TRUE(checker.failures.empty())
                << checker.failures.size() << " cut texts in " << (language.empty() ? "Japanese" : language) << ":"
                << list;
        }
        fs::remove_all(folder);
    }
}

} // namespace
