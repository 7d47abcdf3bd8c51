#pragma once
// TRendPaintBox: the control a hardware view renderer draws in, laid over
// a view pane's paint panel. Its paint request becomes OnPaint, so the main
// window's pane painting draws into it as into the panel.
#include <functional>

#include <QOpenGLWidget>

class TRendPaintBox : public QOpenGLWidget {
public:
    using NotifyEvent = std::function<void(QObject* sender)>;

    explicit TRendPaintBox(QWidget* owner);

    // Whether the box's device can draw; deviceType is the renderer's own.
    virtual bool CheckDevice(int deviceType) = 0;

    // Fired by every paint; the box paints nothing of its own.
    NotifyEvent OnPaint;
    // Kept for the main window; the box never fires it.
    NotifyEvent OnResize;

protected:
    void paintGL() override;
};
