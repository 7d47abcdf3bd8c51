#pragma once
// TFormPaint: the texture paint window. A stay-on-top tool window that shows
// one of the current material's mapping images on a zoomable, scrollable
// canvas, with the buttons of its three companion panels (brush, palette,
// colour) and the edit and view choices of the three maps. Every decision
// and all pixel work are the core's (MPaintWindow); the form forwards its
// events there and shows what the core hands it.
#include <memory>
#include <optional>

#include <QImage>
#include <QWidget>

#include "paint/paint_stroke_target.h"
#include "paint/paint_window_screen.h"
#include "ui/gui/form_color_palette.h"
#include "ui/gui/vcl_events.h"

class MDocument;
class MPaintWindow;
class QAction;
class QCheckBox;
class QMenu;
class QMenuBar;
class TFormBrush;
class TFormColor;
class TFormColorPalette;
class TLabel;
class TMaxButton;
class TMaxTrack;
class TPaintPanel;
class TPanel;
class TRadioButton;

class TFormPaint : public QWidget,
                   public TVclComponent,
                   public MPalettePaintWindow {
    Q_OBJECT
public:
    // Made hidden with its three panels, localised, zoom at 100 %.
    explicit TFormPaint(QWidget* owner);
    ~TFormPaint() override;

    // The main window's current-document slot, set once after creation.
    void SetDocumentRef(MDocument** ref);
    // Binds the current material's maps; false unbinds everything.
    void AttachMaterialImages(bool enable);
    // The stroke interface the map-paint tool drives.
    MPaintStrokeTarget& StrokeTarget();
    // The window's state and algorithms behind the controls.
    MPaintWindow& Core() { return *core; }

    // MPalettePaintWindow
    Channel GetPaintChannel() const override;
    TFormColor& GetFormColor() override { return *FormColor; }
    TFormBrush& GetFormBrush() { return *FormBrush; }
    TFormColorPalette& GetFormColorPalette() { return *FormColorPalette; }

    TNotifyEvent OnShowPanel;
    TNotifyEvent OnClosePanel;
    TNotifyEvent OnImageChanged;

    TPanel* PanelCommand;
    TMaxButton* BtnBrush;
    TMaxButton* BtnPalette;
    TMaxButton* BtnColor;
    TPanel* PanelEditVisible;
    TLabel* LabelEditVisible;
    QCheckBox* CheckTexture;
    QCheckBox* CheckAlpha;
    QCheckBox* CheckBump;
    TRadioButton* RadioTexture;
    TRadioButton* RadioAlpha;
    TRadioButton* RadioBump;
    TPanel* PanelTop;
    TMaxTrack* TrackZoom;
    TMaxButton* BtnZoomOut;
    TMaxButton* BtnZoomIn;
    TPanel* PanelZoom;
    TPaintPanel* PaintPanel;

    QMenuBar* PaintMenu;
    QMenu* MenuFile;
    QAction* MenuReload;
    QAction* MenuSave;
    QAction* MenuResize;
    QAction* MenuScroll;
    QAction* MenuEffect;
    QMenu* MenuEdit;
    QAction* MenuUndo;
    QAction* MenuPushBuffer;
    QAction* MenuPopBuffer;
    QAction* MenuCopy;
    QAction* MenuPaste;
    QMenu* MenuView;
    QAction* MenuRealtime;

    // Menu and button handlers (form_paint_menu.cpp).
    void MenuFileClick();
    void MenuEditClick();
    void MenuReloadClick();
    void MenuSaveClick();
    void MenuResizeClick();
    void MenuScrollClick();
    void MenuEffectClick();
    void MenuUndoClick();
    void MenuPushBufferClick();
    void MenuPopBufferClick();
    void MenuCopyClick();
    void MenuPasteClick();
    void MenuRealtimeClick();
    void TrackZoomChange();
    void BtnZoomOutClick();
    void BtnZoomInClick();
    void BtnBrushClick();
    void BtnPaletteClick();
    void BtnColorClick();
    // Bound to no control: the scroll ranges again.
    void ComboZoomChange();
    // One of the view radio buttons was clicked.
    void RadioViewClick(TRadioButton* chosen);

    // Canvas handlers (form_paint_canvas.cpp).
    void PaintPanelPaint();
    void PaintPanelScroll();
    void PaintPanelMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void PaintPanelMouseMove(TShiftState shift, int x, int y);
    void PaintPanelMouseUp(TMouseButton button, TShiftState shift, int x, int y);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void MakeCommandPanel();
    void MakeTopPanel();
    void MakeCanvas();
    void MakeMenu();
    void PlaceControls();
    void PlaceTopPanel();
    // The whole canvas drawn again at the next paint.
    void InvalidateCanvas();
    // The mouse move kept for when the queue has no newer one.
    void FlushPendingMove();

    // What the core asks of the form (form_paint_screen.cpp); a class of
    // its own, as the form's OnImageChanged event takes that name.
    class Screen;
    friend class Screen;

    // The command's menu item.
    QAction* CommandAction(PaintCommand command) const;
    QCheckBox* ChannelCheck(PaintChannelIndex channel) const;
    TRadioButton* ChannelRadio(PaintChannelIndex channel) const;
    // Canvas client coordinates to the panel's widget coordinates.
    QRect CanvasToPanel(const QRect& rect) const;

    TFormBrush* FormBrush;
    TFormColorPalette* FormColorPalette;
    TFormColor* FormColor;
    std::unique_ptr<Screen> screen;
    std::unique_ptr<MPaintWindow> core;

    // What the canvas shows, kept between paints: strokes draw only their
    // rectangle into it.
    QImage canvasImage;
    bool canvasValid = false;
    // Set while the paint handler draws the whole canvas again.
    bool rebuildingCanvas = false;

    struct PendingMove {
        TShiftState shift;
        int x, y;
    };
    std::optional<PendingMove> pendingMove;
};
