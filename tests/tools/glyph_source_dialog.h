#pragma once
// A primitive window that only hands out glyphs, one distinct bitmap per
// index, for the tools that take their buttons' pictures from it.
#include <functional>

#include "image/dib_stream.h"
#include "tools/modelling/primitive_tool_dialog.h"

class GlyphSourceDialog : public MPrimitiveToolDialog {
public:
    static constexpr int kGlyphs = 10;

    PrimitiveCreator* GetCreator(int) override { return nullptr; }
    void SetControlsFromCreator(int) override {}
    MObject* CreatePrimitive(const MPoint&, int) override { return nullptr; }
    int GetPrimitiveType() const override { return 0; }
    void SetPrimitiveType(int) override {}
    MPoint GetPrimitiveSize() const override { return {}; }
    void SetPrimitiveSize(const MPoint&) override {}
    void SetChangeCallback(std::function<void()>) override {}
    bool GetCheckNewObject() const override { return true; }
    bool GetCheckMaterial() const override { return false; }
    bool GetCheckLocal() const override { return false; }
    DibStream* GetGlyph(int index) override { return index >= 0 && index < kGlyphs ? &glyphs[index] : nullptr; }
    void ShowWindow() override {}
    void HideWindow() override {}

    DibStream glyphs[kGlyphs];
};
