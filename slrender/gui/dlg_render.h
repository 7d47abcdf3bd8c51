#pragma once
// TDlgRender: the user's way into the offline renderer. It chooses the
// picture size (with presets), anti-aliasing, the background colour and the
// toon option with its outline width; renders the document's perspective
// view, shows the result as RGB over the background or as its alpha channel
// in a scrollable preview, and saves it through the program's image writers.
// Callers create it with the application as owner, apply SetFormFont,
// SetDocument, ShowModal, delete. The settings persist for the run and in
// the ini file, section "Rendering".
#include <string>

#include <QDialog>

#include "slrender/render_sequence.h"
#include "ui/gui/canvas.h"
#include "ui/gui/vcl_events.h"
#include "ui/vcl_colors.h"

class MDocument;
class QComboBox;
class QTabWidget;
class TButton;
class TLabel;
class TMaxCheck;
class TMaxGroupBox;
class TMaxNumberEdit;
class TPaintBox;
class TPaintPanel;
class TPanel;

// The values every opening of the dialog shares while the program runs.
struct RenderDialogSettings {
    int width = 640;
    int height = 480;
    bool antiAlias = true;
    TColor bkColor = 0;
    bool toonEdge = false;
    double toonEdgeWidth = 3.0;
};
RenderDialogSettings& GetRenderDialogSettings();

class TDlgRender : public QDialog, public TVclComponent {
    Q_OBJECT
public:
    // The size presets of ComboSize; the last item is the custom size.
    static constexpr int kPresetCount = 7;
    static constexpr int kCustomPreset = 7;

    // Reads the ini section into the shared settings and shows them.
    explicit TDlgRender(QObject* owner);
    // Keeps the controls' values in the shared settings and the ini file.
    ~TDlgRender() override;

    void SetDocument(MDocument* document, int view);
    // Renders at width x height (twice it with anti-aliasing), then the
    // outlines and the resolve. False, with no picture, when any step fails.
    bool RenderImage(int width, int height);
    bool ApplyToonEdges();
    bool ResolveImage();
    void UpdateView();
    void UpdateScrollBars(bool keepPosition);
    // Writes the shown channel to path by its extension; the depth and
    // normal views write nothing. A failed write is reported.
    void SaveImageTo(const std::wstring& path);
    TModalResult ShowModal() { return exec(); }

    // The final image and the render target.
    const MSLRenderImages& Images() const { return images; }

    TPanel* PanelRight;
    TMaxGroupBox* GroupSize;
    QComboBox* ComboSize;
    TLabel* LabelWidth;
    TLabel* LabelHeight;
    TMaxNumberEdit* EditWidth;
    TMaxNumberEdit* EditHeight;
    TMaxCheck* CheckAntiAlias;
    TLabel* LabelBkColor;
    TPaintBox* PaintBkColor;
    TMaxGroupBox* GroupEffect;
    TMaxCheck* CheckToonEdge;
    TLabel* LabelToonEdge;
    TMaxNumberEdit* EditToonEdge;
    TButton* BtnEdgeChange;
    TButton* BtnRender;
    TButton* BtnSave;
    TButton* BtnOk;
    QTabWidget* TabChannel;
    TPaintPanel* PanelBitmap;

    TColor bkColor = 0;
    TPoint dragPoint;
    MDocument* document = nullptr;
    int view = 0;
    bool resizing = false;

    // The published handlers.
    void BtnRenderClick(QObject* sender);
    void BtnSaveClick(QObject* sender);
    void BtnEdgeChangeClick(QObject* sender);
    void EditWidthChange(QObject* sender);
    void ComboSizeChange(QObject* sender);
    void EditToonEdgeChange(QObject* sender);
    void PaintBkColorPaint(QObject* sender);
    void PaintBkColorClick(QObject* sender);
    void TabChannelChange(QObject* sender);
    void PanelBitmapPaint(QObject* sender);
    void PanelBitmapMouseDown(QObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void PanelBitmapMouseMove(QObject* sender, TShiftState shift, int x, int y);
    void PanelBitmapResize(QObject* sender);

protected:
    // The tabs and the right panel follow the dialog's size.
    void resizeEvent(QResizeEvent* event) override;

private:
    MSLRenderOptions Options() const;
    void PlaceControls();

    MSLRenderImages images;
};
