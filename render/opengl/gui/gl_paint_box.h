#pragma once
// TGLPaintBox: the paint box of OpenGL panes. It owns the pane's GLLib and
// is the window GLLib draws in: a compatibility-profile context (the
// renderer uses the fixed-function pipeline) with a 24-bit depth buffer.
#include "render/gui/rend_paint_box.h"
#include "render/opengl/gl_lib.h"

class TGLPaintBox : public TRendPaintBox, public GLContextHost {
public:
    // Loads OpenGL; the box is made whether or not the library is there.
    explicit TGLPaintBox(QWidget* owner);
    ~TGLPaintBox() override;

    // True whatever the argument: GLLib::loaded tells whether OpenGL draws.
    bool CheckDevice(int deviceType) override;
    // The main window's test before every OpenGL draw of the pane.
    bool EnsureContext();
    void DisableGL();

    // The surface format every box asks for.
    static QSurfaceFormat Format();
    // Whether the display gives contexts of that format at all; where it
    // does not (the offscreen platform) no box is made.
    static bool CanMakeContext();

    bool IsContextValid() const override;
    bool IsContextCurrent() const override;
    void GetClientSize(int& width, int& height) const override;

    GLLib* FGLLib;

protected:
    void WMSize(int width, int height) override;
    // The context is about to go (the box is re-parented or torn down):
    // its textures go with it.
    void DestroyWindowHandle() override;
};
