// The map-paint tool against a recording stroke sink: the pieces a pointer
// move becomes across faces, seams, repeats and objects, the two kinds of
// UV interpolation, the colour pick with Shift, and how a drag ends.
#include "paint/command_map_paint_process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "image/dib_stream.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "tests/tools/recording_option_panel.h"
#include "tests/tools/tool_scene.h"

namespace {

using Pixel = std::pair<int, int>;

// Records the stroke calls. Like the paint window, it begins no stroke
// while one is still open, and paints only inside a begun one.
class RecordingStrokeSink : public MPaintStrokeTarget {
public:
    struct Call {
        char kind = 0;  // 'B' begin, 'P' segments, 'E' end
        int button = -1;
        unsigned shift = 0;
        std::vector<Pixel> points;
    };

    DibStream* GetEditedImage() const override { return image; }
    void BeginStroke(int button, unsigned shift, const ImagePoint& point) override
    {
        calls.push_back(Call{'B', button, shift, {Take(point)}});
        if (open)
            ++refusedBegins;
        else
            open = true;
    }
    void PaintSegments(unsigned shift, const MVector<ImagePoint>& points) override
    {
        Call call{'P', -1, shift, {}};
        for (int i = 0; i < points.GetCount(); ++i)
            call.points.push_back(Take(points[i]));
        if (open)
            painted.insert(painted.end(), call.points.begin(), call.points.end());
        calls.push_back(std::move(call));
    }
    void EndStroke(int button, unsigned shift, const ImagePoint& point) override
    {
        calls.push_back(Call{'E', button, shift, {Take(point)}});
        open = false;
    }

    std::vector<char> Kinds() const
    {
        std::vector<char> kinds;
        for (const Call& c : calls)
            kinds.push_back(c.kind);
        return kinds;
    }

    DibStream* image = nullptr;
    std::vector<Call> calls;
    std::vector<Pixel> painted;
    bool open = false;
    int refusedBegins = 0;

private:
    static Pixel Take(const ImagePoint& p)
    {
        EXPECT_EQ(p.xRemainder, 0);
        EXPECT_EQ(p.yRemainder, 0);
        return {p.x, p.y};
    }
};

using UVMap = std::function<MCoordinate(const MPoint&)>;

// The tool in a pane where a world unit is a pixel, painting a 256 x 256
// texture; pointer positions are given as world points of the plane z = 0.
struct Rig {
    explicit Rig(int pane = 2) : scene(pane)
    {
        // 250 pixels to the shorter half at zoom 4: a scale of exactly 1.
        scene.Scene()->SetZoom(4.0f);
        scene.document->initSceneSize(640, 500);
        scene.Attach(tool);
        tool.optionPanel = &panel;
        image.Create(256, 256, 24);
        sink.image = &image;
        tool.strokeTarget = &sink;
    }

    MPixelPoint At(float x, float y, float z = 0.0f) const { return scene.PixelOf(MPoint{x, y, z}); }
    MObject* Object(int k)
    {
        while (scene.document->countObject() <= k)
            scene.document->addObject(new MObject(scene.document.get()), nullptr, false);
        return scene.document->getObject(k);
    }
    static void MapFace(MObject* object, int face, const UVMap& map)
    {
        MFace& f = object->faces[face];
        for (int i = 0; i < f.numVertex; ++i)
            f.uv[i] = map(object->vertices[f.index[i]].pos);
    }
    // A triangle of object's vertices a, b, c, wound to face the camera at
    // probe (a pixel inside it); its index.
    int AddFacingTriangle(MObject* object, int a, int b, int c, MPixelPoint probe, const UVMap& map)
    {
        for (const std::vector<int>& corners : {std::vector<int>{a, b, c}, std::vector<int>{a, c, b}}) {
            const int face = object->AddFace(3, corners.data());
            MapFace(object, face, map);
            float uv[2];
            int objectFace[2];
            object->InvalidateGeometry();
            if (tool.PickUV(probe, uv, objectFace) && objectFace[1] == face)
                return face;
            object->DeleteFace(face, false);
            object->InvalidateGeometry();
        }
        ADD_FAILURE() << "no winding of " << a << ' ' << b << ' ' << c << " faces the camera";
        return -1;
    }
    // The segments of the move's PaintSegments call.
    std::vector<Pixel> MoveSegments(MPixelPoint to)
    {
        const size_t before = sink.calls.size();
        drag.Move(to);
        EXPECT_EQ(sink.calls.size(), before + 1);
        if (sink.calls.size() != before + 1 || sink.calls.back().kind != 'P')
            return {};
        return sink.calls.back().points;
    }

    ToolScene scene;
    CommandMapPaintProcess tool;
    RecordingOptionPanel panel;
    RecordingStrokeSink sink;
    DibStream image;
    LeftDrag drag{tool};
};

MCoordinate Over256(const MPoint& p)
{
    return MCoordinate{p.x / 256.0f, p.y / 256.0f};
}

// Two quads side by side, x 0..128 and 128..256, y 0..128; the right one
// mapped by right.
void BuildPair(Rig& rig, const UVMap& left, const UVMap& right)
{
    MObject* object = rig.Object(0);
    AddQuads(object, {0, 128, 256}, {0, 128});
    Rig::MapFace(object, 0, left);
    Rig::MapFace(object, 1, right);
}

TEST(MapPaintTool, APaneWorldUnitIsOnePixel)
{
    Rig rig;
    const MPixelPoint o = rig.At(0, 0), p = rig.At(100, 50);
    EXPECT_EQ(p.x - o.x, 100);
    EXPECT_EQ(o.y - p.y, 50);
}

TEST(MapPaintTool, AMoveBecomesOnePieceForEveryFaceItCrossesInThatFacesUVs)
{
    struct Case {
        const char* name;
        std::function<void(Rig&)> build;
        MPoint press, move;
        bool begins;
        Pixel begin;
        std::vector<Pixel> segments;
    };
    const UVMap seamed = [](const MPoint& p) { return MCoordinate{p.x / 256.0f + 0.25f, p.y / 256.0f}; };
    const auto pair = [](Rig& rig) { BuildPair(rig, Over256, Over256); };
    const Case cases[] = {
        {"inside one face", pair, {40, 64, 0}, {90, 64, 0}, true, {40, 64}, {{40, 64}, {90, 64}}},
        {"across a shared edge", pair, {40, 30, 0}, {200, 90, 0}, true, {40, 30},
         {{40, 30}, {128, 63}, {128, 63}, {200, 90}}},
        {"across a UV seam", [&](Rig& rig) { BuildPair(rig, Over256, seamed); }, {40, 30, 0}, {200, 90, 0},
         true, {40, 30},
         // The second piece starts at the edge's u of 0.75 in the right face.
         {{40, 30}, {128, 63}, {192, 63}, {264, 90}}},
        {"u 1.2 to 1.4 of a texture repeated twice",
         [](Rig& rig) {
             MObject* object = rig.Object(0);
             AddQuads(object, {0, 200}, {0, 100});
             Rig::MapFace(object, 0, [](const MPoint& p) { return MCoordinate{p.x / 100.0f, p.y / 100.0f}; });
         },
         {120, 50, 0}, {140, 50, 0}, true,
         // The press is not wrapped; the piece is moved into the first repeat.
         {307, 128}, {{51, 128}, {102, 128}}},
        {"onto a separate object",
         [](Rig& rig) {
             MObject* first = rig.Object(0);
             AddQuads(first, {0, 100}, {0, 128});
             Rig::MapFace(first, 0, Over256);
             MObject* second = rig.Object(1);
             AddQuads(second, {150, 250}, {0, 128});
             Rig::MapFace(second, 0, Over256);
         },
         {40, 64, 0}, {200, 64, 0}, true, {40, 64},
         // To the first object's open border, then from the border of the
         // face under the pointer.
         {{40, 64}, {100, 64}, {150, 64}, {200, 64}}},
        {"off the model", pair, {40, 64, 0}, {-50, 64, 0}, true, {40, 64}, {{40, 64}, {0, 64}}},
        {"onto the model from outside", pair, {-50, 64, 0}, {40, 64, 0}, false, {}, {{0, 64}, {40, 64}}},
        {"over nothing", pair, {-50, 64, 0}, {-20, 64, 0}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        c.build(rig);
        rig.drag.Press(rig.At(c.press.x, c.press.y));
        if (c.begins) {
            ASSERT_EQ(rig.sink.Kinds(), std::vector<char>{'B'});
            EXPECT_EQ(rig.sink.calls[0].button, MPaintStrokeTarget::kButtonLeft);
            EXPECT_EQ(rig.sink.calls[0].shift, unsigned(kPaintLeftButton));
            EXPECT_EQ(rig.sink.calls[0].points, std::vector<Pixel>{c.begin});
        } else {
            EXPECT_TRUE(rig.sink.calls.empty());
        }
        EXPECT_EQ(rig.MoveSegments(rig.At(c.move.x, c.move.y)), c.segments);
        EXPECT_EQ(rig.sink.calls.back().shift, unsigned(kPaintLeftButton));
    }
}

TEST(MapPaintTool, APathThroughACornerGoesRoundItIntoTheFaceItEnters)
{
    // Quads of 50 on a grid; the pointer runs from the first quad exactly
    // through the inner corner (50, 50) to a quad that does not touch it.
    Rig rig;
    MObject* grid = BuildGrid(rig.scene, 4, 50.0f);
    for (int f = 0; f < grid->faceSlots; ++f)
        Rig::MapFace(grid, f, Over256);
    rig.drag.Press(rig.At(40, 45));
    const std::vector<Pixel> pieces = rig.MoveSegments(rig.At(130, 90));
    ASSERT_GE(pieces.size(), 6u);
    ASSERT_EQ(pieces.size() % 2, 0u);
    EXPECT_EQ(pieces[0], (Pixel{40, 45}));
    EXPECT_EQ(pieces[1], (Pixel{50, 50}));
    // Only empty pieces at the corner in the faces the path merely touches.
    for (size_t i = 2; i + 4 < pieces.size(); ++i)
        EXPECT_EQ(pieces[i], (Pixel{50, 50})) << i;
    const std::vector<Pixel> tail(pieces.end() - 4, pieces.end());
    EXPECT_EQ(tail, (std::vector<Pixel>{{50, 50}, {100, 75}, {100, 75}, {130, 90}}));
    EXPECT_LE(pieces.size(), 12u);
}

TEST(MapPaintTool, AWalkRoundACornerTakesEachFaceOnce)
{
    // The path runs through the inner corner (50, 50) and ends in the quad
    // beyond it, but under a second object in front: the walk never meets
    // the face under the pointer and has to give up going round the corner.
    Rig rig;
    MObject* grid = BuildGrid(rig.scene, 2, 50.0f);
    for (int f = 0; f < grid->faceSlots; ++f)
        Rig::MapFace(grid, f, Over256);
    const float front = DepthOf(rig.scene, {0, 0, 10}) < DepthOf(rig.scene, {0, 0, 0}) ? 10.0f : -10.0f;
    MObject* cover = rig.Object(1);
    AddQuads(cover, {60, 80}, {55, 65});
    for (int k = 0; k < cover->vertexSlots; ++k)
        cover->vertices[k].pos.z = front;
    Rig::MapFace(cover, 0, Over256);
    rig.drag.Press(rig.At(30, 40));
    const std::vector<Pixel> pieces = rig.MoveSegments(rig.At(70, 60));
    ASSERT_GE(pieces.size(), 4u);
    EXPECT_LE(pieces.size(), 12u);
    EXPECT_EQ(pieces[0], (Pixel{30, 40}));
    EXPECT_EQ(pieces[1], (Pixel{50, 50}));
    const std::vector<Pixel> tail(pieces.end() - 2, pieces.end());
    EXPECT_EQ(tail, (std::vector<Pixel>{{60, 55}, {70, 60}}));
    EXPECT_EQ(rig.tool.lastObject, 1);
}

TEST(MapPaintTool, OnlyTheCurrentObjectsFacesCountWhenTheViewSaysSo)
{
    Rig rig;
    MObject* first = rig.Object(0);
    AddQuads(first, {0, 100}, {0, 128});
    Rig::MapFace(first, 0, Over256);
    MObject* second = rig.Object(1);
    AddQuads(second, {150, 250}, {0, 128});
    Rig::MapFace(second, 0, Over256);
    rig.scene.document->setCurrentObjectIndex(0);
    rig.tool.option.faceCurrentOnly = 1;
    float uv[2];
    int objectFace[2];
    EXPECT_TRUE(rig.tool.PickUV(rig.At(40, 64), uv, objectFace));
    EXPECT_EQ(objectFace[0], 0);
    EXPECT_FALSE(rig.tool.PickUV(rig.At(200, 64), uv, objectFace));
    rig.drag.Press(rig.At(200, 64));
    EXPECT_TRUE(rig.sink.calls.empty());
    rig.tool.option.faceCurrentOnly = 0;
    ASSERT_TRUE(rig.tool.PickUV(rig.At(200, 64), uv, objectFace));
    EXPECT_EQ(objectFace[0], 1);
    EXPECT_EQ(objectFace[1], 0);
    EXPECT_FLOAT_EQ(uv[0], 200.0f / 256.0f);
    EXPECT_FLOAT_EQ(uv[1], 64.0f / 256.0f);
}

TEST(MapPaintTool, MovesCarryTheStrokeFromPointToPointAndRestartAfterAGap)
{
    Rig rig;
    BuildPair(rig, Over256, Over256);
    rig.drag.Press(rig.At(10, 20));
    EXPECT_EQ(rig.MoveSegments(rig.At(30, 20)), (std::vector<Pixel>{{10, 20}, {30, 20}}));
    EXPECT_EQ(rig.MoveSegments(rig.At(30, 60)), (std::vector<Pixel>{{30, 20}, {30, 60}}));
    // Off the model and back: no piece joins across the gap.
    EXPECT_EQ(rig.MoveSegments(rig.At(-40, 60)), (std::vector<Pixel>{{30, 60}, {0, 60}}));
    EXPECT_EQ(rig.MoveSegments(rig.At(-40, 100)), std::vector<Pixel>{});
    EXPECT_EQ(rig.MoveSegments(rig.At(20, 100)), (std::vector<Pixel>{{0, 100}, {20, 100}}));
    EXPECT_EQ(rig.tool.lastObject, 0);
    EXPECT_EQ(rig.tool.lastFace, 0);
}

// Weights of a, b, c for p in screen x, y.
void Barycentric(const MPoint& p, const MPoint& a, const MPoint& b, const MPoint& c, double w[3])
{
    const double d = double(b.y - c.y) * (a.x - c.x) + double(c.x - b.x) * (a.y - c.y);
    w[0] = (double(b.y - c.y) * (p.x - c.x) + double(c.x - b.x) * (p.y - c.y)) / d;
    w[1] = (double(c.y - a.y) * (p.x - c.x) + double(a.x - c.x) * (p.y - c.y)) / d;
    w[2] = 1.0 - w[0] - w[1];
}

TEST(MapPaintTool, AGraphicsCardPaneInterpolatesWithDepthOthersOnTheScreen)
{
    // A triangle in the plane z = 0.75 x, receding from the camera, mapped
    // by x; P lies in it.
    const MPoint corners[3] = {{-400, -200, -300}, {-400, 200, -300}, {400, 0, 300}};
    const MPoint p{200, 0, 150};
    const auto uOf = [](const MPoint& q) { return (q.x + 400.0f) / 800.0f; };
    struct Case {
        bool hardware, ortho;
    };
    for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "hardware " << c.hardware << " ortho " << c.ortho);
        Rig rig(0);
        MScene* scene = rig.scene.Scene();
        if (c.ortho)
            scene->SetOrtho(true, false);
        scene->SetZoom(1.0f);
        rig.scene.document->initSceneSize(640, 500);
        rig.tool.view.hardwareRenderer = c.hardware;
        MObject* object = rig.Object(0);
        for (const MPoint& q : corners)
            object->AddVertex(q);
        const MPixelPoint at = rig.At(p.x, p.y, p.z);
        ASSERT_GE(rig.AddFacingTriangle(object, 0, 1, 2, at,
                                        [&](const MPoint& q) { return MCoordinate{uOf(q), 0.5f}; }),
                  0);
        float uv[2];
        int objectFace[2];
        ASSERT_TRUE(rig.tool.PickUV(at, uv, objectFace));
        // The u the screen-space weights give, worked out here in double.
        MPoint s[3];
        for (int k = 0; k < 3; ++k)
            scene->WorldToScreen(corners[k], nullptr, &s[k]);
        const MPoint pointer = scene->PixelToScreen(at.x, at.y, 0.0f);
        double w[3];
        Barycentric(pointer, s[0], s[1], s[2], w);
        const double linear = w[0] * uOf(corners[0]) + w[1] * uOf(corners[1]) + w[2] * uOf(corners[2]);
        if (c.hardware && !c.ortho) {
            EXPECT_NEAR(uv[0], uOf(p), 0.004);
            EXPECT_GT(std::fabs(linear - uOf(p)), 0.03);
        } else {
            EXPECT_NEAR(uv[0], linear, 1e-4);
        }
        EXPECT_FLOAT_EQ(uv[1], 0.5f);
    }
}

TEST(MapPaintTool, AGraphicsCardPaneTakesTheEdgeCrossingWithDepthToo)
{
    // Two triangles of the plane z = 0.75 x sharing the receding edge y = 0;
    // u runs with x. The pointer crosses the edge at P, u 0.75.
    const MPoint corners[4] = {{-400, 0, -300}, {400, 0, 300}, {0, -200, 0}, {0, 200, 0}};
    const UVMap byX = [](const MPoint& q) { return MCoordinate{(q.x + 400.0f) / 800.0f, (q.y + 200.0f) / 400.0f}; };
    for (const bool hardware : {true, false}) {
        SCOPED_TRACE(testing::Message() << "hardware " << hardware);
        Rig rig(0);
        rig.scene.Scene()->SetZoom(1.0f);
        rig.scene.document->initSceneSize(640, 500);
        rig.tool.view.hardwareRenderer = hardware;
        MObject* object = rig.Object(0);
        for (const MPoint& q : corners)
            object->AddVertex(q);
        const MPixelPoint below = rig.At(200, -50, 150), above = rig.At(200, 50, 150);
        ASSERT_GE(rig.AddFacingTriangle(object, 0, 1, 2, below, byX), 0);
        ASSERT_GE(rig.AddFacingTriangle(object, 0, 1, 3, above, byX), 0);
        rig.drag.Press(below);
        const std::vector<Pixel> pieces = rig.MoveSegments(above);
        ASSERT_EQ(pieces.size(), 4u);
        // Both faces agree on the crossing.
        EXPECT_EQ(pieces[1], pieces[2]);
        EXPECT_NEAR(pieces[1].second, 128, 1);
        if (hardware)
            EXPECT_NEAR(pieces[1].first, 192, 1);
        else
            EXPECT_GT(std::abs(pieces[1].first - 192), 5);
    }
}

TEST(MapPaintTool, ShiftPicksTheColourThroughTheRightButton)
{
    Rig rig;
    BuildPair(rig, Over256, Over256);
    rig.tool.option.shiftKey = 1;
    rig.drag.Press(rig.At(40, 64));
    rig.drag.Move(rig.At(60, 70));
    rig.drag.Release(rig.At(60, 70));
    ASSERT_EQ(rig.sink.Kinds(), (std::vector<char>{'B', 'P', 'E'}));
    const unsigned pick = kPaintLeftButton | kPaintRightButton;
    EXPECT_EQ(rig.sink.calls[0].button, MPaintStrokeTarget::kButtonRight);
    EXPECT_EQ(rig.sink.calls[0].shift, pick);
    // The paint window picks at the last point of the list: the pointer.
    EXPECT_EQ(rig.sink.calls[1].shift, pick);
    EXPECT_EQ(rig.sink.calls[1].points.back(), (Pixel{60, 70}));
    EXPECT_EQ(rig.sink.calls[2].button, MPaintStrokeTarget::kButtonRight);
    EXPECT_EQ(rig.sink.calls[2].points, std::vector<Pixel>{(Pixel{60, 70})});
}

TEST(MapPaintTool, TheShiftStateHoldsTheButtonsAndKeys)
{
    struct Case {
        uint8_t left, middle, shift, ctrl, alt;
        unsigned bits;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 0, 8}, {1, 1, 0, 0, 0, 0x28}, {1, 0, 1, 0, 0, 0x18},
        {1, 0, 0, 1, 0, 0xC}, {1, 0, 0, 0, 1, 0xA}, {1, 1, 1, 1, 1, 0x3E},
    };
    for (const Case& c : cases) {
        Rig rig;
        BuildPair(rig, Over256, Over256);
        rig.tool.option.middleButton = c.middle;
        rig.tool.option.shiftKey = c.shift;
        rig.tool.option.ctrlKey = c.ctrl;
        rig.tool.option.altKey = c.alt;
        rig.drag.Press(rig.At(40, 64));
        rig.drag.Move(rig.At(50, 64));
        ASSERT_EQ(rig.sink.calls.size(), 2u);
        EXPECT_EQ(rig.sink.calls[0].shift, c.bits);
        EXPECT_EQ(rig.sink.calls[1].shift, c.bits);
    }
}

TEST(MapPaintTool, AReleaseOverNoFaceEndsTheStrokeSoTheNextDragPaints)
{
    Rig rig;
    BuildPair(rig, Over256, Over256);
    rig.drag.Press(rig.At(40, 64));
    rig.drag.Move(rig.At(-30, 64));
    rig.drag.Release(rig.At(-30, 64));
    ASSERT_EQ(rig.sink.Kinds(), (std::vector<char>{'B', 'P', 'E'}));
    // At the last picked point.
    EXPECT_EQ(rig.sink.calls[2].points, std::vector<Pixel>{(Pixel{40, 64})});
    EXPECT_EQ(rig.sink.calls[2].button, MPaintStrokeTarget::kButtonLeft);

    rig.sink.painted.clear();
    rig.drag.Press(rig.At(10, 10));
    rig.drag.Move(rig.At(20, 10));
    rig.drag.Release(rig.At(20, 10));
    EXPECT_EQ(rig.sink.refusedBegins, 0);
    EXPECT_EQ(rig.sink.painted, (std::vector<Pixel>{{10, 10}, {20, 10}}));
    EXPECT_FALSE(rig.sink.open);

    // A drag that began nothing ends nothing.
    rig.sink.calls.clear();
    rig.drag.Press(rig.At(-30, 10));
    rig.drag.Release(rig.At(-30, 10));
    EXPECT_TRUE(rig.sink.calls.empty());
}

TEST(MapPaintTool, AStrokeIsEndedWithItsOwnButtonEvenWhenItsReleaseIsLost)
{
    Rig rig;
    BuildPair(rig, Over256, Over256);
    // Shift let go during a pick: the end still names the right button.
    rig.tool.option.shiftKey = 1;
    rig.drag.Press(rig.At(40, 64));
    rig.tool.option.shiftKey = 0;
    rig.drag.Release(rig.At(50, 64));
    ASSERT_EQ(rig.sink.Kinds(), (std::vector<char>{'B', 'E'}));
    EXPECT_EQ(rig.sink.calls[1].button, MPaintStrokeTarget::kButtonRight);
    EXPECT_EQ(rig.sink.calls[1].points, std::vector<Pixel>{(Pixel{50, 64})});

    // A release that never came: the next press ends the stroke first, at
    // the last picked point.
    rig.sink.calls.clear();
    rig.drag.Press(rig.At(40, 64));
    rig.drag.Move(rig.At(60, 64));
    rig.drag.Press(rig.At(80, 64));
    ASSERT_EQ(rig.sink.Kinds(), (std::vector<char>{'B', 'P', 'E', 'B'}));
    EXPECT_EQ(rig.sink.calls[2].points, std::vector<Pixel>{(Pixel{60, 64})});
    EXPECT_EQ(rig.sink.refusedBegins, 0);

    // Another tool chosen in the middle of the drag.
    rig.tool.result.Clear();
    rig.tool.Deactivate();
    ASSERT_EQ(rig.sink.Kinds(), (std::vector<char>{'B', 'P', 'E', 'B', 'E'}));
    EXPECT_EQ(rig.sink.calls[4].button, MPaintStrokeTarget::kButtonLeft);
    EXPECT_EQ(rig.sink.calls[4].points, std::vector<Pixel>{(Pixel{80, 64})});
    rig.tool.Deactivate();
    EXPECT_EQ(rig.sink.calls.size(), 5u);
}

TEST(MapPaintTool, AReleaseEndsInTheRepeatOfTheLastPoint)
{
    Rig rig;
    // u 0.8 to 0.9 on the left, the next repeat's 0.0 to 0.1 on the right.
    BuildPair(
        rig, [](const MPoint& p) { return MCoordinate{0.8f + p.x / 1280.0f, p.y / 256.0f}; },
        [](const MPoint& p) { return MCoordinate{(p.x - 128.0f) / 1280.0f, p.y / 256.0f}; });
    rig.drag.Press(rig.At(120, 64));
    rig.drag.Release(rig.At(140, 64));
    ASSERT_EQ(rig.sink.Kinds(), (std::vector<char>{'B', 'E'}));
    // u 0.009375 taken as 1.009375, next to the last u of 0.89375.
    EXPECT_EQ(rig.sink.calls[1].points, std::vector<Pixel>{(Pixel{258, 64})});
}

TEST(MapPaintTool, WithoutAnImageOrAWindowOrTheObjectNothingGoesAmiss)
{
    {
        Rig rig;
        BuildPair(rig, Over256, Over256);
        rig.sink.image = nullptr;
        rig.drag.Press(rig.At(40, 64));
        rig.drag.Move(rig.At(200, 64));
        rig.drag.Release(rig.At(200, 64));
        ASSERT_EQ(rig.sink.Kinds(), (std::vector<char>{'B', 'P', 'E'}));
        for (const RecordingStrokeSink::Call& c : rig.sink.calls)
            for (const Pixel& p : c.points)
                EXPECT_EQ(p, (Pixel{0, 0}));
        EXPECT_EQ(rig.sink.calls[1].points.size(), 4u);
    }
    {
        Rig rig;
        BuildPair(rig, Over256, Over256);
        rig.tool.strokeTarget = nullptr;
        rig.drag.Press(rig.At(40, 64));
        rig.drag.Move(rig.At(200, 64));
        rig.drag.Release(rig.At(200, 64));
        EXPECT_TRUE(rig.sink.calls.empty());
    }
    {
        // The object deleted between two events: the move paints nothing and
        // the last point stays.
        Rig rig;
        BuildPair(rig, Over256, Over256);
        rig.drag.Press(rig.At(40, 64));
        ASSERT_TRUE(rig.scene.document->deleteObject(0));
        rig.drag.Move(rig.At(60, 64));
        EXPECT_EQ(rig.sink.Kinds(), std::vector<char>{'B'});
        EXPECT_EQ(rig.tool.lastObject, 0);
        EXPECT_EQ(rig.tool.lastFace, 0);
        EXPECT_FLOAT_EQ(rig.tool.lastU, 40.0f / 256.0f);
    }
}

TEST(MapPaintTool, ActivationClosesThePanelAndShowsThePaintCursorAndHelp)
{
    Rig rig;
    CommandMapPaintProcess* tool = GetCommandMapPaintProcess();
    EXPECT_EQ(tool, GetCommandMapPaintProcess());
    rig.scene.Attach(*tool);
    tool->optionPanel = &rig.panel;
    rig.panel.shown = true;
    tool->result.Clear();
    tool->Activate(nullptr);
    EXPECT_FALSE(rig.panel.shown);
    EXPECT_EQ(tool->result.axisMode, 0);
    EXPECT_EQ(tool->result.symmetryButton, 0);
    EXPECT_EQ(tool->result.cursor, 16);
    EXPECT_TRUE(tool->result.editPanel);
    EXPECT_EQ(tool->result.message, L"Ｌ：ペイント  Shift+Ｌ：色を取得");
    tool->optionPanel = nullptr;
    tool->document = nullptr;
    tool->view.dc = nullptr;
}

} // namespace
