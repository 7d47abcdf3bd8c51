#pragma once
// TPanel: the VCL's plain panel as the own panels build on it: a face in
// Color with an outer and an inner bevel and a caption, and an optional
// sunken client edge (BorderStyle bsSingle) that, as the window system's
// non-client area, lies outside the client rectangle. Painting (PaintClient)
// and the mouse events work in client coordinates; child widgets keep widget
// coordinates.
#include <string>

#include <QWidget>

#include "settings/localize.h"
#include "ui/gui/vcl_control.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TBorderStyle { bsNone, bsSingle };

class TPanel : public TControlOf<QWidget>, public MLocalizedControl {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr, QObject* owner = nullptr);

    const std::wstring& GetCaption() const { return FCaption; }
    void SetCaption(const std::wstring& text);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TBevelCut GetBevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut value);
    TBevelCut GetBevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut value);
    int GetBevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int value);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);

    // The client area in widget coordinates: inside the client edge.
    virtual TRect ClientRect() const;
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }

    TNotifyEvent OnResize;

    MControlTextKind GetTextKind() const override { return MControlTextKind::Caption; }
    void SetText(const std::wstring& text) override { SetCaption(text); }
    void SetHint(const std::wstring& hint) override;
    int GetItemCount() const override { return 0; }
    void SetItem(int, const std::wstring&) override {}

protected:
    // The client edge, then PaintClient moved and clipped to the client area.
    void Paint(TCanvas& canvas) override;
    // The VCL panel's own painting: bevels, face and caption.
    virtual void PaintClient(TCanvas& canvas);

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void resizeEvent(QResizeEvent* event) override;

    // Width of the client edge on each side.
    int BorderWidth() const { return FBorderStyle == bsSingle ? 2 : 0; }

private:
    std::wstring FCaption;
    TAlignment FAlignment = taCenter;
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    int FBevelWidth = 1;
    TBorderStyle FBorderStyle = bsNone;
};

// The VCL's Frame3D: width rings of a top-left and a bottom-right colour
// around rect, which shrinks by width on each side.
void Frame3D(TCanvas& canvas, TRect& rect, TColor topColor, TColor bottomColor, int width);
