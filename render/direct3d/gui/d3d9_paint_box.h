#pragma once
// TD3D9PaintBox: the paint box of Direct3D panes. Its OpenGL 3.3 core
// context is the window its Direct3D device draws in; the device is made at
// each resize to a positive size and goes with the context.
#include "render/direct3d/d3d9_box_device.h"
#include "render/gui/rend_paint_box.h"

class QSurfaceFormat;

class TD3D9PaintBox : public TRendPaintBox, public D3D9BoxDevice {
public:
    // compiler: where the shader compiler library comes from.
    explicit TD3D9PaintBox(QWidget* owner, D3D9CompilerSource& compiler = ProgramCompilerSource());
    ~TD3D9PaintBox() override;

    bool CheckDevice(int deviceType) override { return D3D9BoxDevice::CheckDevice(deviceType); }
    void GetClientSize(int& width, int& height) const override;

    // A 3.3 core context with a 24-bit depth buffer; two samples when asked.
    static QSurfaceFormat Format(bool twoSamples);

protected:
    void WMSize(int width, int height) override;
    void DestroyWindowHandle() override;
};

TD3D9PaintBox* CreateD3D9PaintBox(QWidget* owner);
// The start-up probe over Qt's contexts.
int CheckDirect3D9();
