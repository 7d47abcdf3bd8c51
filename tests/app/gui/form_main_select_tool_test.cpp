// The select tool end to end on the real main window offscreen: a fixture
// with a grid and a cylinder opened, the perspective pane orthographic, the
// tool's button clicked, and mouse drags and clicks in the pane.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <QApplication>
#include <QTest>

#include "app/gui/form_main.h"
#include "app/file_kind.h"
#include "app/gui/form_option_panel.h"
#include "app/tool_protocol.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "tests/app/gui/program_folder.h"
#include "tests/platform/fake_ui_services.h"
#include "tools/command_process.h"
#include "tools/command_rope_process.h"
#include "tools/command_select_process.h"
#include "tools/command_view_process.h"
#include "tools/option_panel.h"
#include "ui/gui/max_button.h"
#include "ui/gui/text_panel.h"

namespace fs = std::filesystem;

namespace {

// Opens a fixture scene in the real main window and works the select, view, rectangle and rope
// tools with synthetic mouse and key events. SetUp ends with the select tool picked and the point
// and rectangle buttons down; the tests then set the edit buttons they depend on. PixelOf projects
// world points through the first scene, Drag and Click send such pixels to pane 0 and run the
// pending events, and Selected reads the outcome from the document. Object 0 is the grid and
// object 1 the cylinder. The tools come from global functions, so their modes live outside the
// fixture.
class FormMainSelectTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = MakeProgramFolder("select");
        window = std::make_unique<TFormMain>(nullptr);
        window->resize(800, 600);
        window->show();
        QApplication::processEvents();
        int kind = kFileKindBySuffix;
        // A fatal failure here leaves SetUp at once; gtest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(window->OpenFile((fs::path(ZR_SOURCE_DIR) / "tests/fixtures/zro/select_grid.zro").wstring(), kind));
        ASSERT_TRUE(Doc().scenes[0]->ortho);
        for (const char* name : {"BtnEditPoint", "BtnEditRect"})
            window->FindButton(name)->SetDown(true);
        QTest::mouseClick(window->FindButton("BtnComSelect"), Qt::LeftButton);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes before the folder it was started with.
        window.reset();
        fs::remove_all(folder);
    }

    MDocument& Doc() const { return *window->GetCurrentDocument(); }
    QWidget* Pane() const { return window->panes[0].clientPanel; }
    // The pane pixel of a world point.
    QPoint PixelOf(const MPoint& world) const
    {
        const MScene* scene = Doc().scenes[0];
        MPoint s;
        scene->WorldToScreen(world, nullptr, &s);
        // The y offset is subtracted because screen y grows upwards from the centre while widget
        // pixels grow downwards.
        return QPoint(scene->centerX + int(std::lround(s.x)), scene->centerY - int(std::lround(s.y)));
    }
    // Passes through the midpoint, so the tool sees a move on the way as well as one at the end.
    // The keys go with the press and the release only, as mouseMove takes none.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QTest::mousePress(Pane(), Qt::LeftButton, keys, from);
        QTest::mouseMove(Pane(), (from + to) / 2);
        QTest::mouseMove(Pane(), to);
        QTest::mouseRelease(Pane(), Qt::LeftButton, keys, to);
        QApplication::processEvents();
    }
    void Click(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QTest::mouseClick(Pane(), Qt::LeftButton, keys, at);
        QApplication::processEvents();
    }
    // The selected vertices of the grid (object 0).
    std::vector<int> Selected() const
    {
        std::vector<int> out;
        for (int v = 0; v < Doc().objects[0]->vertexSlots; ++v)
            if (Doc().isSelectVertex(MSelectVertex{0, v}))
                out.push_back(v);
        return out;
    }
    // The grid vertices whose pixel lies in the rectangle of a and b.
    std::vector<int> Inside(QPoint a, QPoint b) const
    {
        // A drag towards larger world y runs up the pane, so b can lie above a; normalized puts
        // the corners in order, without which contains would not work on a plain rectangle.
        const QRect r = QRect(a, b).normalized();
        std::vector<int> out;
        const MObject* grid = Doc().objects[0];
        for (int v = 0; v < grid->vertexSlots; ++v)
            if (r.contains(PixelOf(grid->vertices[v].pos)))
                out.push_back(v);
        return out;
    }

    fs::path folder;
    FakeUiServices ui;
    std::unique_ptr<TFormMain> window;
};

TEST_F(FormMainSelectTool, RectangleDragsModifiersAndClicksSelectAsTheHeadlessSelection)
{
    ASSERT_EQ(window->GetCurrentTool(), GetCommandSelectProcess());
    EXPECT_EQ(window->panes[0].rendererKind, 2);
    // Vertices only: a press inside a face would pick it and drag it.
    for (const char* name : {"BtnEditLine", "BtnEditFace"})
        window->FindButton(name)->SetDown(false);
    // From between the first two columns and rows to between the third and
    // fourth: vertices 6, 7, 8, 11, 12, 13, 16, 17, 18 (x, y from -40 to 40).
    const QPoint a = PixelOf(MPoint{-60, -60, 0}), b = PixelOf(MPoint{60, 60, 0});
    // The grid has five columns and five rows, 40 apart from -80 to 80, numbered along x first:
    // vertex = 5 * row + column. (-40, -40) is thus 5 * 1 + 1 = 6, and (40, 40) is 5 * 3 + 3 = 18.
    Drag(a, b);
    const std::vector<int> inside = Inside(a, b);
    // Inside is held to a literal list first; otherwise an empty result could match an empty
    // selection and prove nothing.
    ASSERT_EQ(inside, (std::vector<int>{6, 7, 8, 11, 12, 13, 16, 17, 18}));
    EXPECT_EQ(Selected(), inside);
    EXPECT_EQ(window->PanelMessage->GetCaption(), L"Ｌ：選択  Shift+Ｌ：連続選択");

    // The headless rectangle of the same pixels gives the same set.
    Doc().clearSelect(15);
    // A bare CommandProcess does the same job without mouse events. It needs the document, the
    // option filled from the window's settings and both drag corners before SelectRect; the
    // selection was cleared first, so nothing of the drag can be left to pass for its result.
    CommandProcess headless;
    headless.document = &Doc();
    window->BuildEditOption(&headless.option, 0);
    headless.view.pressPoint = MPixelPoint{a.x(), a.y()};
    headless.view.curPoint = MPixelPoint{b.x(), b.y()};
    headless.SelectRect();
    EXPECT_EQ(Selected(), inside);

    // Shift adds, Ctrl removes.
    const QPoint c = PixelOf(MPoint{50, -100, 0}), d = PixelOf(MPoint{100, -20, 0});
    // The box covers x = 80 in the rows y = -80 and y = -40, which adds 5 * 0 + 4 = 4 and 5 * 1 +
    // 4 = 9.
    Drag(c, d, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{4, 6, 7, 8, 9, 11, 12, 13, 16, 17, 18}));
    // The box covers the columns 0, 40, 80 and the rows -80, -40, 0. Of the vertices selected so
    // far it takes out 4, 7, 8, 9, 12 and 13; 6 and 11 lie left of it, 16 to 18 above.
    Drag(PixelOf(MPoint{-20, -100, 0}), PixelOf(MPoint{100, 20, 0}), Qt::ControlModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{6, 11, 16, 17, 18}));

    // A click on a vertex selects it alone; one on empty space clears.
    Click(PixelOf(MPoint{80, 80, 0}));
    // (80, 80) is the last column of the last row: 5 * 4 + 4 = 24.
    EXPECT_EQ(Selected(), (std::vector<int>{24}));
    Click(PixelOf(MPoint{-140, 100, 0}));
    EXPECT_TRUE(Selected().empty());
}

TEST_F(FormMainSelectTool, TheBeltButtonThenAClickOnACylinderEdgeSelectsItsRing)
{
    window->FindButton("BtnEditFace")->SetDown(true);
    MOptionPanel* panel = GetCommandSelectProcess()->optionPanel;
    ASSERT_NE(panel, nullptr);
    // The option panel hands out its own button type; the cast gets to the widget behind it, which
    // QTest needs for a real click.
    auto* belt = dynamic_cast<QWidget*>(panel->GetSpeedButton(CommandSelectProcess::kModeBelt));
    ASSERT_NE(belt, nullptr);
    QTest::mouseClick(belt, Qt::LeftButton);
    EXPECT_EQ(GetCommandSelectProcess()->mode, CommandSelectProcess::kModeBelt);
    EXPECT_EQ(window->PanelMessage->GetCaption(), L"Ｌ：辺の指定");
    // The cylinder's silhouette edge at angle 0 in the middle ring.
    Click(PixelOf(MPoint{250, 0, 0}));
    std::vector<int> faces;
    const MObject* cylinder = Doc().objects[1];
    for (int f = 0; f < cylinder->faceSlots; ++f)
        if (Doc().isSelectFace(MSelectFace{1, f}))
            faces.push_back(f);
    // The ring has eight faces, so the result is one unbroken run of eight numbers, from 8 to 15.
    // The click was on a single edge.
    EXPECT_EQ(faces, (std::vector<int>{8, 9, 10, 11, 12, 13, 14, 15}));
    // The loop looked at the cylinder only; the document's own count shows that no face of the
    // grid came along.
    EXPECT_EQ(Doc().countSelectFace(), 8);
    // Pictures are written only when ZR_SCREENSHOT holds a path. The panel's name is appended to
    // the full path, so out.png is joined by out.png.panel.png.
    if (const char* path = std::getenv("ZR_SCREENSHOT")) {
        window->grab().save(QString::fromUtf8(path));
        window->FormOptionPanel->grab().save(QString::fromUtf8(path) + ".panel.png");
    }
}

TEST_F(FormMainSelectTool, TheViewRectangleAndRopeButtonsPickTheirTools)
{
    QTest::mouseClick(window->FindButton("BtnComView"), Qt::LeftButton);
    EXPECT_EQ(window->GetCurrentTool(), GetCommandViewProcess());
    EXPECT_TRUE(window->FormOptionPanel->isVisible());
    EXPECT_NE(window->FormOptionPanel->GetSpeedButton(4), nullptr);
    // GetSpeedButton gives null for a number without a button, so this pair of checks fixes 4 as
    // present and 5 as absent.
    EXPECT_EQ(window->FormOptionPanel->GetSpeedButton(5), nullptr);
    EXPECT_EQ(window->PanelMessage->GetCaption(), L"Ｌ+上下移動：ズーム");
    if (const char* path = std::getenv("ZR_SCREENSHOT"))
        window->FormOptionPanel->grab().save(QString::fromUtf8(path) + ".view.png");
    // The mode keys choose the mode and its hint with it.
    const struct {
        Qt::Key key;
        int mode;
        const wchar_t* hint;
    } keys[] = {
        {Qt::Key_X, 1, L"Ｌ：視点の移動"},
        {Qt::Key_A, 2, L"Ｌ：視点の回転  Shift+Ｌ：ゆっくりと回転"},
        {Qt::Key_Z, 0, L"Ｌ+上下移動：ズーム"},
    };
    // The zoom hint above belongs to mode 0, so X comes first and Z last: the mode goes from 0 to
    // 1, 2 and back to 0, and no key can pass by finding its mode already set.
    for (const auto& k : keys) {
        QTest::keyClick(window.get(), k.key);
        EXPECT_EQ(GetCommandViewProcess()->mode, k.mode) << k.mode;
        EXPECT_TRUE(window->FormOptionPanel->GetSpeedButton(k.mode)->GetDown()) << k.mode;
        EXPECT_EQ(window->PanelMessage->GetCaption(), k.hint) << k.mode;
    }
    // Both tools hide the option panel and share one hint. The rope comes last and so stays the
    // current tool for the drag below.
    for (const char* name : {"BtnComRect", "BtnComRope"}) {
        QTest::mouseClick(window->FindButton(name), Qt::LeftButton);
        EXPECT_FALSE(window->FormOptionPanel->isVisible()) << name;
        EXPECT_EQ(window->PanelMessage->GetCaption(),
                  L"Ｌ：範囲指定  Shift+Ｌ：追加選択  Ctrl+Ｌ：選択解除  Alt+Ｌ：インクルード選択")
            << name;
    }
    EXPECT_EQ(window->GetCurrentTool(), GetCommandRopeProcess());
    // The rope tool selects by rope whatever the edit buttons say.
    window->FindButton("BtnEditRect")->SetDown(true);
    // The square from -100 to 20 holds the columns and rows at -80, -40 and 0, nine vertices in
    // all. The press and the release both have x = -100, so a rectangle between them would have no
    // width and catch none of these; only the path through all four corners gives the nine.
    const QPoint corners[] = {PixelOf(MPoint{-100, -100, 0}), PixelOf(MPoint{20, -100, 0}),
                              PixelOf(MPoint{20, 20, 0}), PixelOf(MPoint{-100, 20, 0})};
    QTest::mousePress(Pane(), Qt::LeftButton, Qt::NoModifier, corners[0]);
    for (int i = 1; i < 4; ++i)
        QTest::mouseMove(Pane(), corners[i]);
    QTest::mouseRelease(Pane(), Qt::LeftButton, Qt::NoModifier, corners[3]);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2, 5, 6, 7, 10, 11, 12}));
}

} // namespace
