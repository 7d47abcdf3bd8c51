#pragma once
// The sculpt tool on a sized front pane, its panel on the recording fake,
// subdivision off, and grids about the origin to brush.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "tests/tools/recording_option_panel.h"
#include "tests/tools/tool_scene.h"
#include "tools/modelling/command_sculpt_process.h"

class SculptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Attach(tool);
        scene.Scene()->SetZoom(4.0f);
        scene.document->initSceneSize(500, 500);
        gIniInfo.SymmetryDistance = 0.5f;
        EditOption& o = tool.option;
        o.axisX = o.axisY = o.axisZ = 1;
        o.coordScreen = 1;
        tool.optionPanel = &panel;
        tool.autoSubdivide = false;
    }

    MObject* Object(int i = 0) const { return scene.document->getObject(i); }
    MPoint At(int v, int object = 0) const { return Object(object)->vertices[v].pos; }
    float UnitsPerPixel() const
    {
        return 100.0f / float(scene.PixelOf(MPoint{100, 0, 0}).x - scene.PixelOf(MPoint{0, 0, 0}).x);
    }
    // A brush radius of about world units.
    void SetWorldRadius(float world) { tool.radius = world / UnitsPerPixel(); }

    // (2 cols + 1) x (2 rows + 1) vertices step apart about the origin, at
    // the height lift(x, y), quads facing the front pane; into object.
    static void AddCentredGrid(MObject* object, int cols, int rows, float step,
                               const std::function<float(float, float)>& lift = nullptr)
    {
        const int first = object->vertexSlots, across = 2 * cols + 1;
        for (int j = -rows; j <= rows; ++j)
            for (int i = -cols; i <= cols; ++i) {
                const float x = float(i) * step, y = float(j) * step;
                object->AddVertex(MPoint{x, y, lift ? lift(x, y) : 0.0f});
            }
        for (int j = 0; j < 2 * rows; ++j)
            for (int i = 0; i < 2 * cols; ++i) {
                const int a = first + j * across + i;
                object->AddFace4(4, a, a + across, a + across + 1, a + 1);
            }
    }
    // The slot of the vertex at x, y of a centred grid.
    static int GridVertex(int cols, int rows, int i, int j) { return (j + rows) * (2 * cols + 1) + (i + cols); }

    // Empty, with no octree of the old vertices.
    void ClearObject(int i = 0)
    {
        Object(i)->ClearAll();
        Object(i)->FreeOctree();
        scene.InvalidateGeometry();
    }

    std::vector<MPoint> Positions(int object = 0) const
    {
        std::vector<MPoint> out;
        for (int v = 0; v < Object(object)->vertexSlots; ++v)
            out.push_back(At(v, object));
        return out;
    }

    ToolScene scene{2};
    CommandSculptProcess tool;
    RecordingOptionPanel panel;
    LeftDrag drag{tool};
};
