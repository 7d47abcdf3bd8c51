#include "render/gui/rend_paint_box.h"

#include <QOpenGLContext>

TRendPaintBox::TRendPaintBox(QWidget* owner) : QOpenGLWidget(owner) {}

TRendPaintBox::~TRendPaintBox()
{
    QObject::disconnect(contextGone);
}

void TRendPaintBox::WMSize(int, int) {}

void TRendPaintBox::DestroyWindowHandle() {}

void TRendPaintBox::initializeGL()
{
    // A context replaced by re-parenting comes through here again.
    QObject::disconnect(contextGone);
    contextGone = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        makeCurrent();
        DestroyWindowHandle();
        doneCurrent();
    });
}

void TRendPaintBox::paintGL()
{
    OnPaint(this);
}

void TRendPaintBox::resizeGL(int width, int height)
{
    WMSize(width, height);
}
