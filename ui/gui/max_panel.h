#pragma once
// TMaxPanel: a panel whose children the user scrolls up and down by dragging
// its background; it holds the columns of group boxes. TMaxControlBox: a
// plain container that paints nothing, not even its background.
#include "ui/gui/vcl_panel.h"
#include "ui/gui/vcl_screen.h"

class TMaxPanel : public TPanel {
    Q_OBJECT
public:
    explicit TMaxPanel(QWidget* parent = nullptr, QObject* owner = nullptr);
    ~TMaxPanel() override;

    // Moves every child by -delta vertically (positive values move the
    // content up), never further than keeps the content within 8 pixels of
    // the panel's edges.
    void ScrollV(int delta);
    // The area the children cover, with an 8-pixel border, and at least the
    // panel.
    void GetScrollableArea(TRect& out) const;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    bool dragging = false;
    int lastY = 0;
    TCursor savedCursor = crDefault;
};

class TMaxControlBox : public TPanel {
    Q_OBJECT
public:
    explicit TMaxControlBox(QWidget* parent = nullptr, QObject* owner = nullptr);

protected:
    void PaintClient(TCanvas& canvas) override;
};
