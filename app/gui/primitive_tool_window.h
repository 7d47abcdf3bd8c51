#pragma once
// The primitive dialog as the primitive tool sees it: the shared window of
// the nine shapes behind the tool's dialog interface, its pictures made
// into the option panel's bitmaps once.
#include <array>
#include <memory>

#include "tools/modelling/primitive_tool_dialog.h"

class MPrimitiveToolWindow : public MPrimitiveToolDialog {
public:
    MPrimitiveToolWindow();
    ~MPrimitiveToolWindow() override;

    PrimitiveCreator* GetCreator(int type) override;
    void SetControlsFromCreator(int type) override;
    MObject* CreatePrimitive(const MPoint& position, int type) override;
    int GetPrimitiveType() const override;
    void SetPrimitiveType(int type) override;
    MPoint GetPrimitiveSize() const override;
    void SetPrimitiveSize(const MPoint& size) override;
    void SetChangeCallback(std::function<void()> notify) override;
    bool GetCheckNewObject() const override;
    bool GetCheckMaterial() const override;
    bool GetCheckLocal() const override;
    DibStream* GetGlyph(int index) override;
    void ShowWindow() override;
    void HideWindow() override;

private:
    std::array<std::unique_ptr<DibStream>, 10> glyphs;
};
