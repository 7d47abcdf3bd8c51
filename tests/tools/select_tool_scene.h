#pragma once
// The select tool on the front pane at one pixel per world unit, its inputs
// as the main window fills them (every element kind editable and shown,
// the rectangle switch on) and a recording option panel.
#include <gtest/gtest.h>

#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "tests/tools/recording_option_panel.h"
#include "tests/tools/tool_scene.h"
#include "tools/command_select_process.h"

class SelectToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Attach(tool);
        scene.Scene()->SetZoom(4.0f);
        scene.document->initSceneSize(500, 500);
        gIniInfo.SelectVertexDistance = 4.5f;
        gIniInfo.SelectLineDistance = 4.0f;
        gIniInfo.HighlightOver = true;
        EditOption& o = tool.option;
        o.editVertex = o.editEdge = o.editFace = 1;
        o.showVertex = o.showEdge = o.showFace = 1;
        o.rectSelect = 1;
        tool.optionPanel = &panel;
    }

    MDocument* Doc() const { return scene.document.get(); }
    MObject* Object(int i) const { return scene.document->getObject(i); }
    MObject* AddObject()
    {
        auto* object = new MObject(scene.document.get());
        scene.document->addObject(object, nullptr, false);
        return object;
    }
    MPixelPoint At(float x, float y, float z = 0.0f) const { return scene.PixelOf(MPoint{x, y, z}); }
    static MPixelPoint Plus(MPixelPoint p, int dx, int dy) { return MPixelPoint{p.x + dx, p.y + dy}; }
    void Click(MPixelPoint p)
    {
        drag.Press(p);
        drag.Release(p);
    }
    // One pointer step; the drawing in between leaves the projections stale.
    void Step(MPixelPoint p)
    {
        scene.InvalidateGeometry();
        drag.Move(p);
    }
    bool Vertex(int v, int object = 0) const { return Doc()->isSelectVertex(MSelectVertex{object, v}); }
    bool Face(int f, int object = 0) const { return Doc()->isSelectFace(MSelectFace{object, f}); }
    bool Line(int f, int corner, int object = 0) const
    {
        return Doc()->isSelectLine(MSelectLine{object, f, corner});
    }
    // The selected vertices (faces) of object 0 by index.
    std::vector<int> Vertices() const
    {
        std::vector<int> out;
        for (int i = 0; i < Object(0)->vertexSlots; ++i)
            if (Vertex(i))
                out.push_back(i);
        return out;
    }
    std::vector<int> Faces() const
    {
        std::vector<int> out;
        for (int i = 0; i < Object(0)->faceSlots; ++i)
            if (Face(i))
                out.push_back(i);
        return out;
    }

    ToolScene scene{2};
    CommandSelectProcess tool;
    RecordingOptionPanel panel;
    LeftDrag drag{tool};
};
