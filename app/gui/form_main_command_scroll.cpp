// The scroll indicator beside the command panel: it shows which part of the
// command groups is in view and scrolls them when dragged.
#include <QEvent>

#include "app/command_scroll.h"
#include "app/gui/form_main.h"
#include "ui/gui/max_group_box.h"
#include "ui/gui/max_panel.h"
#include "ui/gui/paint_panel.h"

namespace {

// The command panel or a group changed size (a group collapsed): the
// indicator is painted again.
class TCommandResizeWatch : public QObject {
public:
    // The watch belongs to the parent given, which deletes it; the indicator is only borrowed and
    // is not deleted here.
    TCommandResizeWatch(QObject* parent, QWidget* indicator) : QObject(parent), indicator(indicator) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A group can change place without changing size, so moves count as well. update() only
        // queues a paint, so several events in a row end in one.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            indicator->update();
        // The event is only observed: returning false lets the watched widget handle it as usual.
        return false;
    }

private:
    QWidget* indicator;
};

} // namespace

void TFormMain::ConnectCommandScroll()
{
    PaintScrollCommand->OnPaint = [this](QObject*) { PaintScrollCommandPaint(); };
    // The press only notes where the drag starts. Each move then scrolls by the distance since the
    // previous one: pressed at 40, moves to 46 and 49 scroll by 6 and then by 3.
    PaintScrollCommand->OnMouseDown = [this](QObject*, TMouseButton, TShiftState, int, int y) { scrollLastY = y; };
    PaintScrollCommand->OnMouseMove = [this](QObject*, TShiftState shift, int, int y) {
        if (!(shift & ssLeft))
            return;
        PanelCommand->ScrollV(y - scrollLastY);
        PaintScrollCommand->Repaint();
        scrollLastY = y;
    };
    PanelCommand->OnMouseMove = [this](QObject*, TShiftState shift, int, int) {
        if (shift & ssLeft)
            PaintScrollCommand->Repaint();
    };
    auto* watch = new TCommandResizeWatch(this, PaintScrollCommand);
    PanelCommand->installEventFilter(watch);
    for (TMaxGroupBox* group : {GroupSystem, GroupEdit, GroupCommand, GroupOption, GroupView, GroupLight})
        group->installEventFilter(watch);
}

void TFormMain::PaintScrollCommandPaint()
{
    TRect area;
    PanelCommand->GetScrollableArea(area);
    const int h = PaintScrollCommand->height();
    const int w = PaintScrollCommand->width();
    // The thumb's from and to are rows of the indicator, worked out for its height h.
    const MScrollThumb thumb = CommandScrollThumb(area.Top, area.Bottom, h);
    if (thumb.empty)
        return;
    TCanvas& canvas = *PaintScrollCommand->GetCanvas();
    const int c = thumb.from, a = thumb.to;
    const auto fill = [&](int l, int t, int r, int b, TColor color) {
        canvas.Brush.Color = color;
        canvas.FillRect({l, t, r, b});
    };
    const auto line = [&](int x0, int y0, int x1, int y1) {
        canvas.MoveTo(x0, y0);
        canvas.LineTo(x1, y1);
    };
    // With w 12, h 100 and a thumb from 10 to 50, the track is filled down to 10 and again from
    // 50, and the face between the edges is the rectangle (1, 11) to (10, 48).
    fill(0, 0, w, c, clScrollBar);
    canvas.Pen.Color = clBtnHighlight;
    line(1, c, w, c);
    line(0, c, 0, a);
    line(1, c, 1, a);
    canvas.Pen.Color = clBtnShadow;
    line(w - 2, c + 1, w - 2, a - 2);
    line(2, a - 2, w - 1, a - 2);
    canvas.Pen.Color = cl3DDkShadow;
    line(w - 1, c, w - 1, a - 1);
    line(1, a - 1, w, a - 1);
    fill(1, c + 1, w - 2, a - 2, clBtnFace);
    fill(0, a, w, h, clScrollBar);
}
