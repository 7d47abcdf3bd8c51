/*
 * Passes an OpenGL widget's paint, resize and mouse callbacks on as VCL-style events and
 * overridable handlers. It also watches the widget's current context, so that a derived box can
 * release its device resources while that context still exists.
 */
#include "render/gui/rend_paint_box.h"

#include <QMouseEvent>
#include <QOpenGLContext>

TRendPaintBox::TRendPaintBox(QWidget* owner) : QOpenGLWidget(owner), TVclComponent(this, nullptr)
{
    setMouseTracking(true);
}

TRendPaintBox::~TRendPaintBox()
{
    // The base widget drops its context after this destructor, when the derived part is already
    // gone, so the handler must not run then.
    QObject::disconnect(contextGone);
}

void TRendPaintBox::WMSize(int, int) {}

void TRendPaintBox::DestroyWindowHandle() {}

void TRendPaintBox::initializeGL()
{
    // A context replaced by re-parenting comes through here again.
    QObject::disconnect(contextGone);
    contextGone = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        // OpenGL objects can be released only while their context is current.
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

void TRendPaintBox::mousePressEvent(QMouseEvent* event)
{
    // Qt gives fractional positions; the VCL events take whole pixels.
    const QPoint p = event->position().toPoint();
    OnMouseDown(this, MouseButtonOf(event->button()), ShiftStateOf(event->modifiers(), event->buttons()), p.x(),
                p.y());
}

void TRendPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    OnMouseMove(this, ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TRendPaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    OnMouseUp(this, MouseButtonOf(event->button()), ShiftStateOf(event->modifiers(), event->buttons()), p.x(),
              p.y());
}
