#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "tests/tools/recording_option_panel.h"
#include "tests/tools/tool_scene.h"
#include "tools/modelling/command_knife_process.h"
#include "tools/tool_services.h"

namespace {

constexpr float kRadius = 20.0f;
constexpr float kHeight = 20.0f;

// Eight quads round the Y axis facing outwards, the first one towards the
// front pane; every corner has its own UV and colour.
MObject* BuildRing(ToolScene& scene)
{
    std::vector<MPoint> vertices;
    for (int i = 0; i < 8; ++i) {
        const float a = (float(i) * 45.0f - 22.5f) * std::numbers::pi_v<float> / 180.0f;
        vertices.push_back(MPoint{kRadius * std::sin(a), 0.0f, kRadius * std::cos(a)});
        vertices.push_back(MPoint{kRadius * std::sin(a), kHeight, kRadius * std::cos(a)});
    }
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < 8; ++i) {
        const int b = 2 * i, n = 2 * ((i + 1) % 8);
        faces.push_back({b, b + 1, n + 1, n});
    }
    MObject* o = scene.Build(vertices, faces);
    for (int f = 0; f < 8; ++f)
        for (int c = 0; c < 4; ++c) {
            o->faces[f].uv[c] = MCoordinate{float(f) + (c >= 2 ? 1.0f : 0.0f), (c == 1 || c == 2) ? 1.0f : 0.0f};
            o->faces[f].color[c] = 0x10203040u * uint32_t(c + 1) + uint32_t(f);
        }
    return o;
}

class BeltDivide : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Attach(tool);
        scene.Scene()->SetZoom(4.0f);
        scene.document->initSceneSize(ToolScene::kWidth, ToolScene::kHeight);
        gIniInfo.SelectLineDistance = 4.0f;
        tool.optionPanel = &panel;
        tool.option.frontOnly = 1;
        tool.mode = CommandKnifeProcess::kModeStraight;
        previousBeep = SetToolBeep([this] { ++beeps; });
    }
    void TearDown() override { SetToolBeep(previousBeep); }
    MObject* Object() const { return scene.document->getObject(0); }
    MPoint At(int v) const { return Object()->vertices[v].pos; }
    MPoint Lerp(int a, int b, float f) const { return At(a) * (1.0f - f) + At(b) * f; }
    MPoint LineEnd() const { return scene.document->findTemp("TempKnife")->vertices[1].pos; }
    // A straight-mode drag from a point on an edge to another point; the
    // start fraction is fixed after the press when given.
    void Divide(const MPoint& from, const MPoint& to, float fraction = -1.0f)
    {
        drag.Press(scene.PixelOf(from));
        ASSERT_GE(tool.view.pickEdge.face, 0);
        if (fraction >= 0.0f)
            tool.startFraction = fraction;
        drag.Move(scene.PixelOf(to));
        drag.Release(scene.PixelOf(to));
        scene.InvalidateGeometry();
    }

    ToolScene scene{2};
    CommandKnifeProcess tool;
    RecordingOptionPanel panel;
    LeftDrag drag{tool};
    MBeepHandler previousBeep;
    int beeps = 0;
};

// A strip of n quads along x, 10 wide and 10 high, facing the front pane.
MObject* BuildStrip(ToolScene& scene, int n)
{
    std::vector<MPoint> vertices;
    for (int i = 0; i <= n; ++i) {
        vertices.push_back(MPoint{10.0f * float(i), 0, 0});
        vertices.push_back(MPoint{10.0f * float(i), 10, 0});
    }
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < n; ++i)
        faces.push_back({2 * i, 2 * i + 1, 2 * i + 3, 2 * i + 2});
    return scene.Build(vertices, faces);
}

TEST_F(BeltDivide, TheLineEndSnapsToTheFacingPointAlsoOverTheTwinEdge)
{
    BuildStrip(scene, 2);
    // From the right border of the second quad over the shared edge, which
    // the pick finds as the first quad's edge.
    drag.Press(scene.PixelOf(MPoint{20, 3, 0}));
    ASSERT_EQ(tool.view.pickEdge.face, 1);
    EXPECT_NEAR(Lerp(5, 4, tool.startFraction).y, 3.0f, 0.2f);
    EXPECT_EQ(tool.result.message, L"Ｌ：ワイヤーの終点を決定");
    drag.Move(scene.PixelOf(MPoint{10, 7, 0}));
    EXPECT_NEAR(LineEnd().x, 10.0f, 1e-4f);
    EXPECT_NEAR(LineEnd().y, Lerp(5, 4, tool.startFraction).y, 1e-4f);
    // Over an edge of another direction the end follows the pointer.
    drag.Move(scene.PixelOf(MPoint{15, 10, 0}));
    EXPECT_NEAR(LineEnd().x, 15.0f, 0.5f);
    EXPECT_NEAR(LineEnd().y, 10.0f, 0.5f);
    drag.Release(scene.PixelOf(MPoint{15, 10, 0}));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(tool.result.message, L"面を切断できませんでした");
    EXPECT_EQ(Object()->CountFace(15), 2);

    // A press on the shared edge reaches the second quad through its twin.
    tool.option.shiftKey = 1;
    drag.Press(scene.PixelOf(MPoint{10, 3, 0}));
    tool.option.shiftKey = 0;
    EXPECT_EQ(tool.startFraction, 0.5f);
    EXPECT_NEAR(scene.document->findTemp("TempKnife")->vertices[0].pos.y, 5.0f, 1e-4f);
    drag.Move(scene.PixelOf(MPoint{20, 8, 0}));
    EXPECT_NEAR(LineEnd().x, 20.0f, 1e-4f);
    EXPECT_NEAR(LineEnd().y, 5.0f, 1e-4f);
}

TEST_F(BeltDivide, ARingGetsOneClosedLoopAtTheSameFraction)
{
    MObject* o = BuildRing(scene);
    Divide(Lerp(0, 1, 0.5f), Lerp(2, 3, 0.5f), 0.25f);
    ASSERT_EQ(tool.view.pickEdge.face, 0);
    EXPECT_TRUE(tool.result.updateUndo);
    EXPECT_EQ(tool.result.redrawMask, EditCallbackInfo::kRedrawAll);
    EXPECT_EQ(scene.document->findTemp("TempKnife"), nullptr);
    ASSERT_EQ(o->vertexSlots, 24);
    for (int v = 16; v < 24; ++v) {
        const MPoint p = At(v);
        EXPECT_NEAR(p.y, 0.25f * kHeight, 1e-3f) << v;
        EXPECT_NEAR(std::hypot(p.x, p.z), kRadius, 1e-3f) << v;
    }
    EXPECT_EQ(o->CountFace(8), 16);
    // Each new vertex joins four faces: the loop is closed.
    for (int v = 16; v < 24; ++v)
        EXPECT_EQ(o->vertices[v].refCount, 5) << v;

    // The chain mode on a loop edge takes the loop out again.
    tool.mode = CommandKnifeProcess::kModeChain;
    const MPoint mid = (At(16) + At(17)) * 0.5f;
    drag.Press(scene.PixelOf(mid));
    ASSERT_GE(tool.chainFace, 0);
    // Without hardware drawing the edge is drawn straight onto the pane.
    EXPECT_EQ(scene.document->findTemp("TempKnife"), nullptr);
    EXPECT_EQ(scene.overlay.plainLines.size(), 1u);
    drag.Release(scene.PixelOf(mid));
    EXPECT_TRUE(tool.result.updateUndo);
    EXPECT_EQ(o->CountFace(8), 8);
    EXPECT_EQ(o->CountVertex(), 16);
    // The merged quads hold the ring's corners with their UVs and colours.
    ToolScene fresh{2};
    const MObject* ring = BuildRing(fresh);
    int matched = 0;
    for (int f = 0; f < o->faceSlots; ++f) {
        const MFace& face = o->faces[f];
        if (face.numVertex != 4)
            continue;
        for (int g = 0; g < 8; ++g) {
            const MFace& old = ring->faces[g];
            for (int shift = 0; shift < 4; ++shift) {
                bool same = true;
                for (int c = 0; c < 4 && same; ++c)
                    same = face.index[c] == old.index[(c + shift) % 4] && face.uv[c] == old.uv[(c + shift) % 4] &&
                           face.color[c] == old.color[(c + shift) % 4];
                matched += same;
            }
        }
    }
    EXPECT_EQ(matched, 8);
}

TEST_F(BeltDivide, AnOpenStripStopsAtItsBordersAndATriangleEndsIt)
{
    MObject* strip = BuildStrip(scene, 3);
    Divide(MPoint{0, 5, 0}, MPoint{10, 5, 0}, 0.25f);
    EXPECT_EQ(strip->vertexSlots, 12);
    for (int v = 8; v < 12; ++v) {
        EXPECT_NEAR(At(v).y, 2.5f, 1e-4f);
        EXPECT_NEAR(At(v).x, 10.0f * float(v - 8), 1e-4f);
    }
    EXPECT_EQ(strip->CountFace(8), 6);

    ToolScene other{2};
    other.Attach(tool);
    other.Scene()->SetZoom(4.0f);
    other.document->initSceneSize(ToolScene::kWidth, ToolScene::kHeight);
    MObject* o = other.Build({{0, 0, 0}, {0, 10, 0}, {10, 0, 0}, {10, 10, 0}, {20, 5, 0}},
                             {{0, 1, 3, 2}, {2, 3, 4}});
    drag.Press(other.PixelOf(MPoint{0, 5, 0}));
    tool.startFraction = 0.5f;
    drag.Move(other.PixelOf(MPoint{10, 5, 0}));
    drag.Release(other.PixelOf(MPoint{10, 5, 0}));
    EXPECT_EQ(o->vertexSlots, 7);
    EXPECT_EQ(o->CountFace(8), 2);
    EXPECT_EQ(o->CountFace(4), 2);
    // The triangle is halved from its entry point to its far corner.
    for (int f = 0; f < o->faceSlots; ++f) {
        const MFace& face = o->faces[f];
        if (face.numVertex != 3)
            continue;
        bool entry = false, tip = false;
        for (int c = 0; c < 3; ++c) {
            entry |= face.index[c] == 6;
            tip |= face.index[c] == 4;
        }
        EXPECT_TRUE(entry && tip);
    }
    scene.Attach(tool);
}

TEST_F(BeltDivide, TheRightButtonCancelsAJoin)
{
    MObject* o = BuildStrip(scene, 3);
    tool.mode = CommandKnifeProcess::kModeChain;
    drag.Press(scene.PixelOf(MPoint{10, 5, 0}));
    ASSERT_EQ(tool.chainFace, 0);
    ASSERT_EQ(tool.chainPartner, 1);
    tool.option.rightButton = 1;
    drag.Move(scene.PixelOf(MPoint{12, 5, 0}));
    EXPECT_TRUE(tool.cancelled);
    EXPECT_EQ(scene.document->findTemp("TempKnife"), nullptr);
    drag.Release(scene.PixelOf(MPoint{12, 5, 0}));
    EXPECT_FALSE(tool.result.updateUndo);
    EXPECT_EQ(o->CountFace(8), 3);

    // Without the cancel the pair merges; a border edge joins nothing.
    tool.option.rightButton = 0;
    drag.Press(scene.PixelOf(MPoint{0, 5, 0}));
    EXPECT_EQ(tool.chainPartner, -1);
    drag.Release(scene.PixelOf(MPoint{0, 5, 0}));
    EXPECT_EQ(o->CountFace(8), 3);
    drag.Press(scene.PixelOf(MPoint{10, 5, 0}));
    drag.Release(scene.PixelOf(MPoint{10, 5, 0}));
    EXPECT_EQ(o->CountFace(8), 2);
    EXPECT_EQ(o->CountVertex(), 6);
}

} // namespace
