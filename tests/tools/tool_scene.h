#pragma once
// Sized scenes for the tool tests: a document whose panes have a known size,
// objects built by hand, a pane overlay that records what a tool drew, and
// the press, move and release of one drag played as the main window plays
// them (pointer positions, button state and the held buttons).
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "settings/settings_record.h"
#include "tools/command_basis.h"
#include "tools/pane_overlay.h"

// Toggled marks cancel in pairs; plain lines stay until Render.
class RecordingOverlay : public MPaneOverlay {
public:
    using Bar = std::tuple<int, int, int, int>;
    void ToggleBar(int x, int y, int width, int height) override { Toggle(bars, Bar{x, y, width, height}); }
    void ToggleLine(int x0, int y0, int x1, int y1) override { Toggle(lines, Bar{x0, y0, x1, y1}); }
    void DrawLine(int x0, int y0, int x1, int y1, uint32_t) override { plainLines.push_back(Bar{x0, y0, x1, y1}); }
    // What a re-render of the pane leaves: the toggled marks only.
    void Render() { plainLines.clear(); }
    bool IsClear() const { return bars.empty() && lines.empty() && plainLines.empty(); }

    std::map<Bar, int> bars;
    std::map<Bar, int> lines;
    std::vector<Bar> plainLines;

private:
    static void Toggle(std::map<Bar, int>& marks, const Bar& bar)
    {
        if (marks.erase(bar) == 0)
            marks[bar] = 1;
    }
};

// Quads of the columns xs by the rows ys at z = 0, facing the front pane.
inline void AddQuads(MObject* object, const std::vector<float>& xs, const std::vector<float>& ys)
{
    const int first = object->vertexSlots, cols = int(xs.size());
    for (float y : ys)
        for (float x : xs)
            object->AddVertex(MPoint{x, y, 0.0f});
    for (int r = 0; r + 1 < int(ys.size()); ++r)
        for (int c = 0; c + 1 < cols; ++c) {
            const int a = first + r * cols + c;
            object->AddFace4(4, a, a + cols, a + cols + 1, a + 1);
        }
}

class ToolScene {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    // Fresh defaults, the given pane current and sized.
    explicit ToolScene(int pane = 2) : document(std::make_unique<MDocument>())
    {
        gIniInfo.SetDefaults();
        for (int v = 0; v < MDocument::kViewCount; ++v) {
            document->setCurrentView(v);
            document->initSceneSize(kWidth, kHeight);
        }
        document->setCurrentView(pane);
    }

    MScene* Scene() const { return document->currentScene; }

    // The pixel of a world point in the current pane.
    MPixelPoint PixelOf(const MPoint& world) const
    {
        MPoint s;
        Scene()->WorldToScreen(world, nullptr, &s);
        return MPixelPoint{Scene()->centerX + int(std::lround(s.x)), Scene()->centerY - int(std::lround(s.y))};
    }

    // The document's first object with the given vertices and faces
    // (corner lists of 2 to 4).
    MObject* Build(const std::vector<MPoint>& vertices, const std::vector<std::vector<int>>& faces)
    {
        MObject* object = document->getObject(0);
        for (const MPoint& p : vertices)
            object->AddVertex(p);
        for (const std::vector<int>& f : faces)
            object->AddFace(int(f.size()), f.data());
        return object;
    }

    // After an edit, as the panes' drawing would: projections stale.
    void InvalidateGeometry()
    {
        for (int i = 0; i < document->objectCount; ++i)
            if (MObject* o = document->getObject(i))
                o->InvalidateGeometry();
    }

    // The tool's inputs as the main window gives them.
    void Attach(CommandBasis& tool)
    {
        tool.document = document.get();
        tool.view.dc = &overlay;
        for (int i = 0; i < 4; ++i)
            tool.view.panes[i] = {i == 0, kWidth, kHeight};
    }

    std::unique_ptr<MDocument> document;
    RecordingOverlay overlay;
};

// One drag of the left button under the protocol's order.
struct LeftDrag {
    CommandBasis& tool;

    void Press(MPixelPoint p)
    {
        tool.view.buttonState = 0;
        tool.view.pressPoint = tool.view.prevPoint = tool.view.curPoint = p;
        tool.option.leftButton = 1;
        tool.result.Clear();
        tool.OnLeftButtonDown();
        tool.view.buttonState = 1;
    }
    void Move(MPixelPoint p)
    {
        tool.view.prevPoint = tool.view.curPoint;
        tool.view.curPoint = p;
        tool.OnLeftButtonMove();
    }
    void Release(MPixelPoint p)
    {
        tool.view.prevPoint = tool.view.curPoint;
        tool.view.curPoint = p;
        tool.option.leftButton = 0;
        tool.OnLeftButtonUp();
        tool.view.buttonState = 0;
    }
};

// The screen depth of a world point in the current pane: larger is deeper.
inline float DepthOf(const ToolScene& scene, const MPoint& world)
{
    MPoint s;
    scene.Scene()->WorldToScreen(world, nullptr, &s);
    return s.z;
}

// A grid of (n + 1) x (n + 1) vertices step apart in the X-Y plane at z,
// with n x n quads turned towards the front view.
inline MObject* BuildGrid(ToolScene& scene, int n, float step, float z = 0.0f)
{
    std::vector<MPoint> vertices;
    std::vector<std::vector<int>> faces;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            vertices.push_back(MPoint{float(i) * step, float(j) * step, z});
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i;
            faces.push_back({a, a + n + 1, a + n + 2, a + 1});
        }
    return scene.Build(vertices, faces);
}
