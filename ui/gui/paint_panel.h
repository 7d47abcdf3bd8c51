#pragma once
// TPaintPanel: a panel that leaves its drawing to OnPaint (GetCanvas is valid
// there, in client coordinates) and owns the two TMaxControlScrollBar objects
// of its standard scroll bars, which lie, like its client edge, outside the
// client area. Image views use it.
//
// Drawing happens only while the panel paints: code that would draw at any
// other time calls Repaint. Without EraseBkGround the panel keeps what it
// showed before and OnPaint may draw only part of it.
#include <memory>

#include "ui/gui/scroll_bar_wrapper.h"
#include "ui/gui/vcl_panel.h"

class TPaintPanel : public TPanel, public TScrollBarWindow {
    Q_OBJECT
public:
    explicit TPaintPanel(QWidget* parent = nullptr, QObject* owner = nullptr);
    ~TPaintPanel() override;

    bool GetEraseBkGround() const { return FEraseBkGround; }
    void SetEraseBkGround(bool value);
    TMaxControlScrollBar* GetHorzScrollBar() const { return FHorzScrollBar.get(); }
    TMaxControlScrollBar* GetVertScrollBar() const { return FVertScrollBar.get(); }
    // The panel takes the object, deleting the one it had.
    void SetHorzScrollBar(TMaxControlScrollBar* bar);
    void SetVertScrollBar(TMaxControlScrollBar* bar);

    // Paints at once.
    void Repaint() { repaint(); }

    // Inside the client edge and the shown scroll bars.
    TRect ClientRect() const override;

    TWindowScrollBar& WindowScrollBar(int kind) override;
    void ShowScrollBar(int kind, bool show) override;

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnPaint;
    TNotifyEvent OnScroll;

protected:
    void Paint(TCanvas& canvas) override;
    // The panel's own painting when EraseBkGround, then OnPaint.
    void PaintClient(TCanvas& canvas) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // One scroll message of a bar: the bar's answer, OnScroll, and a paint
    // when the bar tracks.
    void Scrolled(int kind, unsigned request);
    void PlaceScrollBars();

    bool FEraseBkGround = true;
    std::unique_ptr<TMaxControlScrollBar> FHorzScrollBar;
    std::unique_ptr<TMaxControlScrollBar> FVertScrollBar;
    QScrollBar* horzBar;
    QScrollBar* vertBar;
    TWindowScrollBar horzWindowBar;
    TWindowScrollBar vertWindowBar;
    bool horzShown = false;
    bool vertShown = false;
};
