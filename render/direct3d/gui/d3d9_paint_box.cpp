/*
 * Joins a Qt paint box to a Direct3D device that draws in the box's OpenGL context. The surface
 * format is chosen at construction, a resize makes the device, and loss of the window or
 * destruction releases it.
 */
#include "render/direct3d/gui/d3d9_paint_box.h"

#include <QOpenGLContext>
#include <QSurfaceFormat>

#include "render/direct3d/gui/d3d9_qt_platform.h"
#include "settings/settings_record.h"

TD3D9PaintBox::TD3D9PaintBox(QWidget* owner, D3D9CompilerSource& compiler)
    : TRendPaintBox(owner), D3D9BoxDevice(QtDirect3D9Platform(), compiler)
{
    D3D9AdapterInfo info;
    // The setting is tested first, so no probe runs here with antialiasing off, and info is read
    // only after a successful probe.
    setFormat(Format(gIniInfo.Direct3DAntiAlias && QtDirect3D9Platform().Probe(info) && info.twoSamples));
}

TD3D9PaintBox::~TD3D9PaintBox()
{
    // The device's objects go in the context that made them, while it lives.
    const bool current = context() && context()->isValid();
    if (current)
        makeCurrent();
    // This body runs before the base destructors, so the widget's context still exists here.
    DeleteShaders();
    ReleaseDevice();
    if (current)
        doneCurrent();
}

QSurfaceFormat TD3D9PaintBox::Format(bool twoSamples)
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setVersion(3, 3);
    format.setDepthBufferSize(24);
    format.setSamples(twoSamples ? 2 : 0);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    return format;
}

void TD3D9PaintBox::GetClientSize(int& width, int& height) const
{
    const qreal ratio = devicePixelRatioF();
    // Sizes are in device pixels, cut to whole ones: 101 at a ratio of 1.5 gives 151.
    width = static_cast<int>(this->width() * ratio);
    height = static_cast<int>(this->height() * ratio);
}

// A zero-sized or minimised window keeps its device.
void TD3D9PaintBox::WMSize(int width, int height)
{
    if (width > 0 && height > 0)
        CreateDevice();
}

void TD3D9PaintBox::DestroyWindowHandle()
{
    ReleaseDevice();
}

TD3D9PaintBox* CreateD3D9PaintBox(QWidget* owner)
{
    return new TD3D9PaintBox(owner);
}

int CheckDirect3D9()
{
    return CheckDirect3D9(QtDirect3D9Platform());
}
