#pragma once
// TRendPaintBox: the control a hardware view pane draws on, laid over the
// pane's panel by the main window. Its paint request becomes OnPaint, so the
// main window's ordinary pane painting draws into it as into the panel. Both
// hardware boxes draw through OpenGL here: the base is an OpenGL widget, a
// resize reaches WMSize and the context's destruction DestroyWindowHandle,
// where a box releases what belongs to its device. Like the panel it lies
// on it carries a Tag and raises the VCL's mouse events.
#include <QOpenGLWidget>

#include "ui/gui/vcl_events.h"

class TRendPaintBox : public QOpenGLWidget, public TVclComponent {
    Q_OBJECT

public:
    explicit TRendPaintBox(QWidget* owner);
    ~TRendPaintBox() override;

    // Whether the box's device can draw for deviceType.
    virtual bool CheckDevice(int deviceType) = 0;

    // Fired for each paint with the box as sender; the box paints nothing of
    // its own.
    TNotifyEvent OnPaint;
    // Kept for the main window's resize handler; the box never fires it.
    TNotifyEvent OnResize;
    // Moves arrive also without a button held, as on the panel.
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

protected:
    // The WM_SIZE handler of each kind of box: the new client size.
    virtual void WMSize(int width, int height);
    // Runs before the device's context goes (re-parenting, tear-down).
    virtual void DestroyWindowHandle();

    void initializeGL() override;
    void paintGL() override;
    void resizeGL(int width, int height) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QMetaObject::Connection contextGone;
};
