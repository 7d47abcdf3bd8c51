/*
 * Checks the scale tool by simulated left drags, by button events from a fake scale window and by
 * direct calls to its scaling functions, comparing vertex positions with results worked out by
 * hand. The fixture connects the tool to a scene, a recording option panel and a window factory,
 * so a test can follow one factor from the pointer to the vertices, the panel and the window.
 * Tests that scale the same vertices more than once put them back first, since each scaling works
 * on the positions it finds.
 */
#include "tools/modelling/command_scale_process.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "tests/tools/recording_option_panel.h"
#include "tests/tools/tool_scene.h"

namespace {

// The setters store what the tool sends and the getters hand the same fields back, so a test can
// write to scale or centre as a user would and let the tool read it.
class FakeScaleWindow : public MScaleWindow {
public:
    void ShowWindow() override { shown = true; }
    void HideWindow() override { shown = false; }
    void SetScale(const MPoint& f) override { scale = f; }
    void SetCentre(const MPoint& c) override { centre = c; }
    void SetSize(const MPoint& s, bool) override { size = s; }
    MPoint GetScale() const override { return scale; }
    MPoint GetCentre() const override { return centre; }

    bool shown = false;
    MPoint scale{1, 1, 1}, centre, size;
};

// The front pane at one pixel per world unit; a selected square of side 40
// from (0, 0) to (40, 40).
class ScaleTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Attach(tool);
        scene.Scene()->SetZoom(4.0f);
        scene.document->initSceneSize(500, 500);
        gIniInfo.SelectVertexDistance = 4.5f;
        gIniInfo.SymmetryDistance = 0.5f;
        gIniInfo.SnapSymmetryCenter = false;
        EditOption& o = tool.option;
        o.editVertex = o.editEdge = o.editFace = 1;
        o.showVertex = o.showEdge = o.showFace = 1;
        o.axisX = o.axisY = o.axisZ = 1;
        o.coordScreen = 1;
        tool.optionPanel = &panel;
        // The tool receives ownership through the returned pointer, and the fixture keeps only a
        // raw one. It is null until the tool asks for a window, so a test must activate the tool
        // before using it.
        tool.makeScaleWindow = [this] {
            auto w = std::make_unique<FakeScaleWindow>();
            window = w.get();
            return w;
        };
    }
    void Square()
    {
        scene.Build({{0, 0, 0}, {0, 40, 0}, {40, 40, 0}, {40, 0, 0}}, {{0, 1, 2, 3}});
        for (int i = 0; i < 4; ++i)
            scene.document->addSelectVertex(MSelectVertex{0, i}, false);
    }
    MPoint At(int vertex) const { return scene.document->getObject(0)->vertices[vertex].pos; }
    // The previous move may have changed the vertices, so the scene's geometry is invalidated
    // before the tool sees the next position.
    void Step(MPixelPoint p)
    {
        scene.InvalidateGeometry();
        drag.Move(p);
    }

    ToolScene scene{2};
    CommandScaleProcess tool;
    RecordingOptionPanel panel;
    LeftDrag drag{tool};
    FakeScaleWindow* window = nullptr;
};

TEST_F(ScaleTool, AUniformDragScalesByTheStepPerPixelOnTheAllowedAxes)
{
    Square();
    tool.Activate(nullptr);
    EXPECT_EQ(tool.result.cursor, 4);
    tool.showHandle = false;
    for (bool yAllowed : {true, false}) {
        SCOPED_TRACE(yAllowed);
        // Restores the square that the previous pass enlarged. The two conditions give (0, 0), (0,
        // 40), (40, 40) and (40, 0) for vertices 0 to 3, in the order Square() builds them.
        for (int i = 0; i < 4; ++i)
            scene.document->getObject(0)->SetVertexPos(
                i, MPoint{i >= 2 ? 40.0f : 0.0f, i == 1 || i == 2 ? 40.0f : 0.0f, 0.0f});
        tool.option.axisY = yAllowed;
        const MPixelPoint p = scene.PixelOf(At(0));
        drag.Press(p);
        // Ten moves of 10 pixels must compound to the same factor as 100 single pixels: 1.005 to
        // the power 100 is about 1.647, so a side of 40 grows to about 65.9.
        for (int x = 10; x <= 100; x += 10)
            Step(MPixelPoint{p.x + x, p.y});
        EXPECT_NEAR(tool.total, std::pow(1.005f, 100.0f), 1e-4f);
        EXPECT_NEAR(panel.GetNumberEdit(0)->GetPosition(), std::pow(1.005, 100.0), 1e-4);
        // The difference between two corners gives the side length whatever centre the tool scaled
        // about.
        EXPECT_NEAR(At(2).x - At(0).x, 40.0f * std::pow(1.005f, 100.0f), 1e-2f);
        EXPECT_NEAR(At(2).y - At(0).y, yAllowed ? 40.0f * std::pow(1.005f, 100.0f) : 40.0f, 1e-2f);
        // The window is sent the total on all three axes, even in the pass where y is locked and
        // the vertices keep their height.
        EXPECT_EQ(window->scale, (MPoint{tool.total, tool.total, tool.total}));
        drag.Release(MPixelPoint{p.x + 100, p.y});
        EXPECT_TRUE(tool.result.updateUndo);
    }
}

TEST_F(ScaleTool, SizeModeGivesOneForTheShownSizeAndForAZeroBase)
{
    EXPECT_EQ(ScaleFromSizes(MPoint{40, 40, 0}, MPoint{40, 40, 0}), (MPoint{1, 1, 1}));
    // Each axis is new size over base size: 80 / 40 is 2 and 10 / 40 is 0.25. A base of zero, or a
    // negative one as in the next line, gives 1 in place of a quotient.
    EXPECT_EQ(ScaleFromSizes(MPoint{80, 10, 5}, MPoint{40, 40, 0}), (MPoint{2, 0.25f, 1}));
    EXPECT_EQ(ScaleFromSizes(MPoint{80, 10, 5}, MPoint{40, -1, 0}), (MPoint{2, 1, 1}));
}

TEST_F(ScaleTool, TheCentreButtonsSetTheCentreTheWindowAppliesAbout)
{
    Square();
    auto* object = new MObject(scene.document.get());
    object->AddVertex({0, 0, 0});
    scene.document->addObject(object, nullptr, false);
    // Set after the second object is added, because the expected local centre below comes from the
    // matrix of object 0.
    scene.document->currentObject = 0;
    tool.Activate(nullptr);
    struct Case {
        MScaleWindowButton button;
        MPoint centre;
    };
    double m[16];
    scene.document->getGlobalMatrixDouble(m, scene.document->getObject(0));
    // Elements 12 to 14 of the matrix hold the translation, which is the object's origin in world
    // space.
    const MPoint local{float(m[12]), float(m[13]), float(m[14])};
    for (const Case& c : {Case{MScaleWindowButton::CentreZero, {0, 0, 0}},
                          Case{MScaleWindowButton::CentreSelect, {20, 20, 0}},
                          Case{MScaleWindowButton::CentreLocal, local}}) {
        for (int i = 0; i < 4; ++i)
            scene.document->getObject(0)->SetVertexPos(
                i, MPoint{i >= 2 ? 40.0f : 0.0f, i == 1 || i == 2 ? 40.0f : 0.0f, 0.0f});
        // Starts from a centre that none of the buttons should produce, so a button that left the
        // old offset in place would be noticed.
        tool.centreOffset = MPoint{5, 5, 5};
        tool.OnScaleWindowEvent(c.button);
        EXPECT_EQ(window->centre, c.centre);
        // Written straight into the fake, as if typed by the user. About (20, 20, 0) a factor of 2
        // takes vertex 2 from (40, 40) to (60, 60); about the origin it goes to (80, 80).
        window->scale = MPoint{2, 2, 2};
        tool.result.Clear();
        tool.OnScaleWindowEvent(MScaleWindowButton::Apply);
        EXPECT_TRUE(tool.result.updateUndo);
        // Vertex 2 at (40, 40) doubles its distance from the centre.
        EXPECT_NEAR((At(2) - (c.centre + (MPoint{40, 40, 0} - c.centre) * 2.0f)).Length(), 0.0f, 1e-3f);
    }
}

TEST_F(ScaleTool, WithSymmetryOneSelectedHalfMirrorsAndBothHalvesScaleAsTheyAre)
{
    MObject* o = scene.document->getObject(0);
    // Vertices 0 and 1 mirror each other across x = 0, as do 2 and 3; vertex 4 lies on the plane
    // itself.
    const std::vector<MPoint> start{{10, 0, 0}, {-10, 0, 0}, {20, 6, 0}, {-20, 6, 0}, {0, 10, 0}};
    for (const MPoint& p : start)
        o->AddVertex(p);
    tool.option.symmetry = 1;
    gIniInfo.SnapSymmetryCenter = true;
    struct Case {
        std::vector<int> selected;
        MPoint centre;
        std::vector<MPoint> after;
    };
    // In the first case vertex 0 goes to 15 + 2 * (10 - 15) = 5 in x and 3 + 2 * (0 - 3) = -3 in
    // y, and its unselected partner lands at x = -5.
    const Case cases[] = {
        // The right half about its middle (15, 3): the left half follows.
        {{0, 2}, {15, 3, 0}, {{5, -3, 0}, {-5, -3, 0}, {25, 9, 0}, {-25, 9, 0}, {0, 10, 0}}},
        // Everything about (0, 5): each half scales as it is, the plane
        // vertex stays on the plane.
        {{0, 1, 2, 3, 4}, {0, 5, 0}, {{20, -5, 0}, {-20, -5, 0}, {40, 7, 0}, {-40, 7, 0}, {0, 15, 0}}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 5; ++i)
            o->SetVertexPos(i, start[size_t(i)]);
        scene.document->clearSelect(15);
        for (int v : c.selected)
            scene.document->addSelectVertex(MSelectVertex{0, v}, false);
        tool.ScaleAboutCentre(c.centre, MPoint{2, 2, 2});
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(At(i), c.after[size_t(i)]) << c.selected.size() << " " << i;
    }
}

TEST_F(ScaleTool, TheEditPanelScalesAboutThePivotAndMultipliesTheTotal)
{
    Square();
    float total = 1.0f;
    // Begin comes once, before the steps. Two steps of 10 then multiply the caller's total to
    // 1.005 to the power 20, about 1.105, so a corner 20 from the middle of the square ends about
    // 22.1 from it.
    EditPanelScaleBegin(scene.document.get(), scene.Scene(), tool.option, tool.result);
    for (int k = 0; k < 2; ++k)
        EditPanelScale(scene.document.get(), scene.Scene(), tool.option, tool.result, MPoint{10, 10, 10}, &total);
    EXPECT_NEAR(total, std::pow(1.005f, 20.0f), 1e-5f);
    EXPECT_NEAR(At(2).x - 20.0f, 20.0f * std::pow(1.005f, 20.0f), 1e-3f);
    EXPECT_NEAR(At(2).y - 20.0f, 20.0f * std::pow(1.005f, 20.0f), 1e-3f);
}

} // namespace
