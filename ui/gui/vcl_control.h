#pragma once
// The base the own controls share: a Qt widget class with the VCL's control
// routing. Mouse messages reach the virtual MouseDown, MouseMove and MouseUp
// as the VCL sends them: a left press followed by a release inside the
// control raises Click before MouseUp; the second press of a double click
// raises DblClick and a MouseDown with ssDouble, and is followed by no Click.
// Moves arrive also without a button (the VCL has no mouse tracking switch).
// A control whose style lacks click events (SetClickEvents(false)) raises
// Click itself.
// Paint draws on a canvas whose font lasts from one paint to the next, as a
// VCL control's canvas keeps its font.
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "ui/gui/canvas.h"
#include "ui/gui/vcl_events.h"

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

template <class QtBase>
class TControlOf : public QtBase, public TVclComponent {
public:
    explicit TControlOf(QWidget* parent, QObject* owner = nullptr)
        : QtBase(parent), TVclComponent(this, owner)
    {
        this->setMouseTracking(true);
    }

    TColor GetColor() const { return color; }
    void SetColor(TColor value)
    {
        if (value != color) {
            color = value;
            this->update();
        }
    }

    // The canvas of the paint in progress; null outside Paint.
    TCanvas* GetCanvas() { return canvas; }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

protected:
    virtual void Paint(TCanvas&) {}
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y)
    {
        OnMouseDown(this, button, shift, x, y);
    }
    virtual void MouseMove(TShiftState shift, int x, int y) { OnMouseMove(this, shift, x, y); }
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y)
    {
        OnMouseUp(this, button, shift, x, y);
    }
    virtual void Click() { OnClick(this); }
    virtual void DblClick() { OnDblClick(this); }
    void SetClickEvents(bool value) { clickEvents = value; }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        TCanvas paintCanvas(painter);
        paintCanvas.Font = canvasFont;
        canvas = &paintCanvas;
        Paint(paintCanvas);
        canvas = nullptr;
        canvasFont = paintCanvas.Font;
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint p = event->position().toPoint();
        if (event->button() == Qt::LeftButton)
            clickArmed = true;
        MouseDown(MouseButtonOf(event->button()), ShiftOf(*event), p.x(), p.y());
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        const QPoint p = event->position().toPoint();
        if (event->button() == Qt::LeftButton)
            clickArmed = false;
        DblClick();
        MouseDown(MouseButtonOf(event->button()), ShiftOf(*event) | ssDouble, p.x(), p.y());
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint p = event->position().toPoint();
        MouseMove(ShiftOf(*event), p.x(), p.y());
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const QPoint p = event->position().toPoint();
        if (event->button() == Qt::LeftButton && clickArmed) {
            clickArmed = false;
            if (clickEvents && this->rect().contains(p))
                Click();
        }
        MouseUp(MouseButtonOf(event->button()), ShiftOf(*event), p.x(), p.y());
    }

    static TShiftState ShiftOf(const QMouseEvent& event)
    {
        return ShiftStateOf(event.modifiers(), event.buttons());
    }

private:
    TColor color = clBtnFace;
    TCanvas* canvas = nullptr;
    TFont canvasFont;
    // A left press not yet released, and no double click: its release clicks.
    bool clickArmed = false;
    bool clickEvents = true;
};
