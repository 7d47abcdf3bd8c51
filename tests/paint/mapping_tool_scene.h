#pragma once
// The UV-mapping tool on a sized scene: a document with one material that
// is current, a recording option panel, a fake property window, fake
// glyphs, and the pixels of the handle's parts found by hovering.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "image/dib_stream.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "paint/command_mapping_process.h"
#include "paint/map_property_window.h"
#include "tests/platform/fake_ui_services.h"
#include "tests/tools/glyph_source_dialog.h"
#include "tests/tools/recording_option_panel.h"
#include "tests/tools/tool_scene.h"
#include "tools/handle_info.h"
#include "tools/modelling/command_primitive_process.h"
#include "tools/modelling/primitive_tool_dialog.h"
#include "tools/tool_services.h"

// Shows what it is given and hands back what a user typed; notes the order
// in which the tool reads it.
class FakeMapWindow : public MMapPropertyWindow {
public:
    MPoint GetPosition() const override { return Read("position", typedPosition); }
    MPoint GetSize() const override { return Read("size", typedSize); }
    ZRAngle GetAngle() const override { return Read("angle", typedAngle); }
    MPoint2 GetRepeat() const override { return Read("repeat", typedRepeat); }
    void SetPosition(const MPoint& p) override { shownPosition = p; }
    void SetSize(const MPoint& s) override
    {
        shownSize = s;
        ++refreshes;
    }
    void SetAngle(const ZRAngle& a) override { shownAngle = a; }
    void SetRepeat(const MPoint2& r) override { shownRepeat = r; }
    void SetApplyHandler(std::function<void()> handler) override { apply = std::move(handler); }
    void ShowWindow() override { ++shows; }

    MPoint typedPosition, typedSize{1, 1, 1};
    ZRAngle typedAngle;
    MPoint2 typedRepeat{1, 1};
    MPoint shownPosition, shownSize;
    ZRAngle shownAngle;
    MPoint2 shownRepeat;
    std::function<void()> apply;
    int shows = 0;
    int refreshes = 0;
    mutable std::vector<std::string> reads;

private:
    template <class T>
    T Read(const char* what, const T& value) const
    {
        reads.push_back(what);
        return value;
    }
};

class MappingToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Attach(tool);
        scene.Scene()->SetZoom(1.0f);
        scene.document->initSceneSize(ToolScene::kWidth, ToolScene::kHeight);
        tool.optionPanel = &panel;
        tool.option.axisX = tool.option.axisY = tool.option.axisZ = 1;
        tool.makePropertyDialog = [this] {
            auto made = std::make_unique<FakeMapWindow>();
            window = made.get();
            return std::unique_ptr<MMapPropertyWindow>(std::move(made));
        };
        material = new MMaterial;
        Doc()->setCurrentMaterialIndex(Doc()->addMaterial(material));
        material->projectionType = MMaterial::kPlanar;
        material->UpdateTransforms();
        previousDialog = GetCommandPrimitiveProcess()->dialog;
        GetCommandPrimitiveProcess()->dialog = &glyphDialog;
        previousGlyphs = SetToolGlyphSource([this](const char* name) {
            return std::string(name) == "BMP_MAPPING_UV" ? &uvGlyph : nullptr;
        });
    }
    void TearDown() override
    {
        GetCommandPrimitiveProcess()->dialog = previousDialog;
        SetToolGlyphSource(previousGlyphs);
    }

    MDocument* Doc() const { return scene.document.get(); }
    MOptionSpeedButton* Button(int k) const { return panel.GetSpeedButton(k); }
    // A press of the user: a group button goes down, then the tool hears it.
    void Click(int k)
    {
        auto* b = static_cast<RecordedSpeedButton*>(Button(k));
        if (b->groupIndex != 0)
            b->SetDown(true);
        tool.result.Clear();
        tool.OnOptionPanelEvent(b);
    }
    // A fresh call's result, as the main window prepares it.
    void Call(const std::function<void()>& call)
    {
        tool.result.Clear();
        call();
    }
    void SetAngle(const ZRAngle& angle)
    {
        material->projectionAngle = angle;
        material->UpdateTransforms();
    }
    HandleInfo Handle() const
    {
        HandleInfo info;
        InitHandleInfo(&info, scene.document.get(), material->projectionPosition);
        return info;
    }
    // The first pixel on the way from the handle centre towards the end of
    // axis (0 X, 1 Y, 2 Z; 3 the diagonal to the ring) where the pointer
    // hovers over part.
    MPixelPoint PartPixel(int part, int axis)
    {
        const HandleInfo info = Handle();
        MPoint direction{0, 0, 0};
        if (axis < 3) {
            ZRMatrix m = material->projectionMatrix;
            m.RemoveScaling();
            direction = tool.mode == CommandMappingProcess::kModeMove
                            ? MPoint{axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f}
                            : MPoint{m(axis, 0), m(axis, 1), m(axis, 2)};
            direction = direction * info.axisLength[axis];
        } else {
            direction = MPoint{0.72f, 0.72f, 0.0f} * info.axisLength[0];
        }
        const MPixelPoint c = scene.PixelOf(info.center), e = scene.PixelOf(info.center + direction * 1.4f);
        for (int i = 0; i <= 200; ++i) {
            const MPixelPoint p{c.x + (e.x - c.x) * i / 200, c.y + (e.y - c.y) * i / 200};
            tool.view.curPoint = p;
            Call([&] { tool.OnMouseMove(); });
            if (tool.hoveredPart == part)
                return p;
        }
        ADD_FAILURE() << "no pixel of part " << part;
        return c;
    }

    ToolScene scene{2};
    CommandMappingProcess tool;
    RecordingOptionPanel panel;
    FakeUiServices ui;
    GlyphSourceDialog glyphDialog;
    DibStream uvGlyph;
    FakeMapWindow* window = nullptr;
    MMaterial* material = nullptr;
    LeftDrag drag{tool};

private:
    MPrimitiveToolDialog* previousDialog = nullptr;
    MGlyphSource previousGlyphs;
};

// Both matrices are those of the material's own values.
inline void ExpectMapMatricesRebuilt(const MMaterial& m)
{
    ZRMatrix forward, inverse;
    forward.SetTransform(m.projectionScale, m.projectionAngle, m.projectionPosition);
    inverse.SetInverseTransform(m.projectionScale, m.projectionAngle, m.projectionPosition);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m.projectionMatrix.m[i], forward.m[i]) << i;
        EXPECT_EQ(m.projectionInverse.m[i], inverse.m[i]) << i;
    }
}
