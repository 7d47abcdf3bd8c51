/*
 * Ties a GLLib to the context of a paint box. The GLLib is made with the box but enabled only when
 * EnsureContext finds a valid context; from then on it asks the box for context state and pixel
 * size. Before the context goes, ContextLost must run ahead of Disable, which clears the window
 * pointer it needs.
 */
#include "render/opengl/gui/gl_paint_box.h"

#include <QOpenGLContext>
#include <QSurfaceFormat>

TGLPaintBox::TGLPaintBox(QWidget* owner) : TRendPaintBox(owner), FGLLib(new GLLib)
{
    setFormat(Format());
}

TGLPaintBox::~TGLPaintBox()
{
    // The base lets the context go after this body, when the GLLib is gone:
    // its pending deletions run here, in the context that made the names.
    if (context() && context()->isValid()) {
        makeCurrent();
        FGLLib->ContextLost();
        doneCurrent();
    }
    FGLLib->Disable();
    delete FGLLib;
    FGLLib = nullptr;
}

QSurfaceFormat TGLPaintBox::Format()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(24);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    return format;
}

bool TGLPaintBox::CanMakeContext()
{
    // The trial context is made once; later calls return the stored answer.
    static const bool usable = [] {
        QOpenGLContext context;
        context.setFormat(Format());
        return context.create();
    }();
    return usable;
}

bool TGLPaintBox::CheckDevice(int)
{
    return true;
}

bool TGLPaintBox::EnsureContext()
{
    // Enable is skipped when already enabled, as it would detach the window and end a running
    // paint.
    return FGLLib->loaded && (FGLLib->enabled || FGLLib->Enable(this));
}

void TGLPaintBox::DisableGL()
{
    FGLLib->Disable();
}

bool TGLPaintBox::IsContextValid() const
{
    return context() && context()->isValid();
}

bool TGLPaintBox::IsContextCurrent() const
{
    return IsContextValid() && QOpenGLContext::currentContext() == context();
}

void TGLPaintBox::GetClientSize(int& width, int& height) const
{
    const qreal ratio = devicePixelRatioF();
    // The cast truncates: 333 units at ratio 1.5 give 499 pixels.
    width = static_cast<int>(this->width() * ratio);
    height = static_cast<int>(this->height() * ratio);
}

void TGLPaintBox::WMSize(int, int)
{
    FGLLib->UpdateViewport();
}

void TGLPaintBox::DestroyWindowHandle()
{
    FGLLib->ContextLost();
    FGLLib->Disable();
}
