#pragma once
// MPaintWindow: the texture paint window without its widgets. It binds the
// current material's texture, alpha and bump images to the paint channels,
// asks before painting starts, runs the strokes of the canvas and of the
// map-paint tool, and does the pixel work of the window's commands. The form
// forwards its events here and shows what the core hands it through
// MPaintWindowScreen.
#include <cstdint>
#include <string>

#include "paint/brush_stamp.h"
#include "paint/paint_channel.h"
#include "paint/paint_stroke_target.h"
#include "paint/paint_window_screen.h"

class MDocument;
class MMapping;

// Zoom factors are fixed point: 4096 is 100 %.
constexpr int32_t kPaintZoomUnit = 4096;
constexpr double kPaintZoomMinPosition = -2.0;  // 25 %
constexpr double kPaintZoomMaxPosition = 3.0;   // 800 %

// The clipboard format of copied and pasted pictures: a BMP file's bytes.
constexpr char kPaintBitmapMimeType[] = "image/bmp";

class MPaintWindow : public MPaintStrokeTarget {
public:
    // strokeMode values.
    static constexpr int kStrokeNone = 0;
    static constexpr int kStrokePainting = 1;
    static constexpr int kStrokePicking = 4;
    // strokeState values.
    static constexpr int kStrokeIdle = 0;
    static constexpr int kStrokeRunning = 1;
    static constexpr int kStrokeQuestion = 2;

    // screen is not owned and outlives the window; nothing is asked of it
    // here (the form applies the zoom once its controls exist).
    explicit MPaintWindow(MPaintWindowScreen& screen);
    MPaintWindow(const MPaintWindow&) = delete;
    MPaintWindow& operator=(const MPaintWindow&) = delete;
    // Releases the bound images.
    virtual ~MPaintWindow();

    // --- Binding and painting mode (paint_window_binding.cpp) ---
    void SetDocumentRef(MDocument** ref) { documentRef = ref; }
    // Binds the current material's maps (none when enable is false or there
    // is no document); asks to save first when painted maps are replaced.
    void AttachMaterialImages(bool enable);
    // Map and image of the viewed channel, or null.
    MMapping* GetEditedMapping() const;
    DibStream* GetEditedImage() const override;
    DibStream* GetChannelImage(PaintChannelIndex channel) const;
    MMapping* GetChannelMapping(PaintChannelIndex channel) const;
    // Works out the common size and which question the user is asked before
    // painting; pendingQuestion receives its text.
    void PreparePaintQuestion();
    // Asks the pending question. False only when the sizes had to be unified
    // and that was cancelled; true also when the user said No.
    bool BeginPainting();
    void AskSaveImages();
    void SaveImages();
    // The size dialog preset to width x height; false when cancelled.
    bool ResizeImages(int width, int height);
    void UpdateCaption();
    void UpdateScrollBars();
    // The view radio changed: new scroll ranges and a redrawn canvas.
    void ViewChannelChanged();

    // --- Canvas (paint_window_canvas.cpp) ---
    ImagePoint ScreenToImage(int x, int y) const;
    // Client coordinates of the image point.
    void ImageToScreen(const ImagePoint& point, int& x, int& y) const;
    // The viewed image sampled at the zoom for the client rectangle (nearest
    // pixel, black past the image): 8-bit grey for an 8-bit source, else
    // 24-bit, the alpha bytes not shown. False without a viewed image or for
    // an empty rectangle.
    bool SampleCanvas(const PaintRect& rect, DibStream& picture) const;
    // Samples the rectangle (clipped to the client area) and shows it.
    void DrawImage(const PaintRect& rect);
    // The whole canvas, or the no-image notice when no channel has an image.
    void DrawCanvas();
    // Canvas mouse events in client coordinates; button as for BeginStroke.
    void CanvasMouseDown(int button, unsigned shift, int x, int y);
    void CanvasMouseMove(unsigned shift, int x, int y);
    void CanvasMouseUp(int button, unsigned shift, int x, int y);

    // --- Strokes (paint_window_strokes.cpp) ---
    void BeginStroke(int button, unsigned shift, const ImagePoint& point) override;
    void PaintSegments(unsigned shift, const MVector<ImagePoint>& points) override;
    void EndStroke(int button, unsigned shift, const ImagePoint& point) override;
    // One brush stamp with its reference pixel at (x, y); the PaintedChannel
    // bits of what it changed.
    int StampBrush(int x, int y);

    // --- Commands (paint_window_commands.cpp) ---
    // The popups of the menu bar: their items enabled as the state allows.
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
    // position: the zoom track's, -2..3.
    void TrackZoomChange(double position);
    void BtnZoomOutClick();
    void BtnZoomInClick();
    // Track and zoom text follow zoom; scroll ranges updated.
    void ApplyZoom();
    // "100%", "800%", "50.0%", "25.0%".
    static std::wstring ZoomText(int32_t zoom);
    // The track position of a zoom factor.
    static double ZoomPosition(int32_t zoom);
    static int32_t ZoomOfPosition(double position);
    bool IsUndoEnabled() const { return undoEnabled; }
    bool IsCommandEnabled(PaintCommand command) const;

    // --- State ---
    MPaintWindowScreen& screen;
    MMapping* textureMap = nullptr;
    MMapping* alphaMap = nullptr;
    MMapping* bumpMap = nullptr;
    bool alphaFromTexture = false;
    bool paintingMode = false;
    int32_t scrollX = 0;
    int32_t scrollY = 0;
    PaintChannels channels;
    int32_t zoom = kPaintZoomUnit;
    double zoomPosition = 0.0;
    // The form's caption after localisation, shown when no map is bound.
    std::wstring baseCaption;
    MDocument** documentRef = nullptr;
    std::wstring pendingQuestion;
    bool unifyNeeded = false;
    // Whether a bound map's file may not be written; tests replace it, since
    // file modes do not bind every user.
    bool (*isMapReadOnly)(const MMapping& map) = &IsMapFileReadOnly;

    // Stroke state.
    StrokeWalker walker;
    int strokeMode = kStrokeNone;
    int strokeState = kStrokeIdle;
    // The button of the running stroke.
    int strokeButton = kButtonLeft;
    ImagePoint lastPoint;
    DibStream* lastTouched = nullptr;

private:
    static bool IsMapFileReadOnly(const MMapping& map);
    void ReleaseImages();
    void BindImage(PaintChannel& channel, DibStream* image);
    PaintChannel* ViewedChannel();
    void SetUndoEnabled(bool enabled);
    // The undo snapshot of every channel, with the scroll totals it goes
    // with; undo enabled.
    void TakeUndoSnapshot();
    void UpdateChannelControls();
    // Marks every bound map modified.
    void MarkMapsEdited();
    PaintInks CurrentInks() const;
    // Which PaintedChannel bit the view radio shows.
    int ViewedChannelBit() const;
    bool StartStroke(int button, const ImagePoint& point);
    void FillAt(const ImagePoint& point);
    void PickColor(const ImagePoint& point);
    // Redraws the wrapped rectangle of the touched image area.
    void DrawTouched(int minX, int minY, int maxX, int maxY);
    bool ReloadMapping(MMapping* map);
    bool PasteBitmap(DibStream& viewed);

    bool undoEnabled = false;
    int32_t snapshotScrollX = 0;
    int32_t snapshotScrollY = 0;
};
