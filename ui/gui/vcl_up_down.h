#pragma once
// TUpDown: the window system's spin button, two arrows stacked. A press on
// an arrow asks OnChanging, moves Position by one within Min and Max and
// raises OnClick with the arrow; holding the arrow repeats that (after
// kFirstRepeatMs, then every kRepeatMs) while the mouse stays over it.
#include <QWidget>

#include "ui/gui/canvas.h"
#include "ui/gui/vcl_events.h"

class QTimer;

enum TUDBtnType { btNext, btPrev };

class TUpDown : public QWidget, public TVclComponent {
    Q_OBJECT
public:
    static constexpr int kFirstRepeatMs = 400;
    static constexpr int kRepeatMs = 100;

    explicit TUpDown(QWidget* parent = nullptr, QObject* owner = nullptr);

    int GetMin() const { return FMin; }
    int GetMax() const { return FMax; }
    int GetPosition() const { return FPosition; }
    void SetMin(int value) { FMin = value; }
    void SetMax(int value) { FMax = value; }
    void SetPosition(int value);

    TEvent<QObject*, bool&> OnChanging;
    TEvent<QObject*, TUDBtnType> OnClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TUDBtnType ButtonAt(int y) const { return y < height() / 2 ? btNext : btPrev; }
    void Step();
    void Repeat();

    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    bool pressed = false;
    TUDBtnType pressedButton = btNext;
    bool overPressed = false;
    QTimer* repeatTimer;
};
