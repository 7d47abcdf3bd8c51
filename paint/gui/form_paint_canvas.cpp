// The paint window's canvas: what it shows is kept in an image of the
// client size that the core draws into (a stroke only its rectangle), and
// the mouse goes to the core's strokes.
#include <QTimer>

#include "paint/gui/form_paint.h"
#include "paint/paint_window.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/vcl_qt.h"

void TFormPaint::MakeCanvas()
{
    PaintPanel = new TPaintPanel(this, this);
    PaintPanel->setObjectName("PaintPanel");
    PaintPanel->SetBorderStyle(bsSingle);
    PaintPanel->SetEraseBkGround(false);
    PaintPanel->GetHorzScrollBar()->SetVisible(true);
    PaintPanel->GetVertScrollBar()->SetVisible(true);
    PaintPanel->OnPaint = [this](QObject*) { PaintPanelPaint(); };
    PaintPanel->OnScroll = [this](QObject*) { PaintPanelScroll(); };
    PaintPanel->OnResize = [this](QObject*) {
        canvasImage = QImage(std::max(PaintPanel->ClientWidth(), 0), std::max(PaintPanel->ClientHeight(), 0),
                             QImage::Format_RGB32);
        canvasValid = false;
        if (core)
            core->UpdateScrollBars();
    };
    PaintPanel->OnMouseDown = [this](QObject*, TMouseButton button, TShiftState shift, int x, int y) {
        PaintPanelMouseDown(button, shift, x, y);
    };
    PaintPanel->OnMouseMove = [this](QObject*, TShiftState shift, int x, int y) { PaintPanelMouseMove(shift, x, y); };
    PaintPanel->OnMouseUp = [this](QObject*, TMouseButton button, TShiftState shift, int x, int y) {
        PaintPanelMouseUp(button, shift, x, y);
    };
}

QRect TFormPaint::CanvasToPanel(const QRect& rect) const
{
    const TRect client = PaintPanel->ClientRect();
    return rect.translated(client.Left, client.Top);
}

void TFormPaint::PaintPanelPaint()
{
    TCanvas* canvas = PaintPanel->GetCanvas();
    if (!canvas || canvasImage.isNull())
        return;
    if (!canvasValid) {
        // What the core leaves undrawn (a viewed channel without an image)
        // shows the face colour.
        canvasImage.fill(QColor(ToQColor(clBtnFace)));
        rebuildingCanvas = true;
        core->DrawCanvas();
        rebuildingCanvas = false;
        canvasValid = true;
    }
    canvas->Draw(0, 0, canvasImage);
}

void TFormPaint::PaintPanelScroll()
{
    InvalidateCanvas();
}

void TFormPaint::InvalidateCanvas()
{
    canvasValid = false;
    PaintPanel->update();
}

namespace {

int StrokeButtonOf(TMouseButton button)
{
    switch (button) {
    case mbLeft: return MPaintStrokeTarget::kButtonLeft;
    case mbRight: return MPaintStrokeTarget::kButtonRight;
    default: return 2;
    }
}

} // namespace

void TFormPaint::PaintPanelMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    FlushPendingMove();
    core->CanvasMouseDown(StrokeButtonOf(button), shift, x, y);
}

void TFormPaint::PaintPanelMouseMove(TShiftState shift, int x, int y)
{
    // Of a burst of moves only the newest reaches the core.
    const bool scheduled = pendingMove.has_value();
    pendingMove = PendingMove{shift, x, y};
    if (!scheduled)
        QTimer::singleShot(0, this, [this] { FlushPendingMove(); });
}

void TFormPaint::PaintPanelMouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    FlushPendingMove();
    core->CanvasMouseUp(StrokeButtonOf(button), shift, x, y);
}

void TFormPaint::FlushPendingMove()
{
    if (!pendingMove)
        return;
    const PendingMove move = *pendingMove;
    pendingMove.reset();
    core->CanvasMouseMove(move.shift, move.x, move.y);
}
