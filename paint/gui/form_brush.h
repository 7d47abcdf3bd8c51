#pragma once
// TFormBrush: the brush panel of the paint window, a small tool window that
// stays on top. Its pages choose how strokes paint: one of four round pens,
// a figure brush from a list (kept in brush files), the bucket fill or a
// texture brush from a list; below them the power. It builds the current
// brush that the paint window stamps along strokes.
#include <cstdint>
#include <memory>
#include <string>

#include <QWidget>

#include "paint/brush_option.h"
#include "paint/brush_shapes.h"
#include "ui/gui/vcl_events.h"

class QTabWidget;
class TButton;
class TLabel;
class TMaxButton;
class TMaxNumberEdit;
class TMaxOpenDialog;
class TMaxSaveDialog;
class TMaxTrack;
class TPaintPanel;
class TPanel;

enum TBrushMode { kBrushModeNone = 0, kBrushModeStroke = 1, kBrushModeFill = 2 };

class TFormBrush : public QWidget, public TVclComponent {
    Q_OBJECT
public:
    // Loads the brush file programFolder + "/Data/default.zrb" when present
    // and builds the brush.
    explicit TFormBrush(QObject* owner, const std::wstring& programFolder);
    ~TFormBrush() override;

    // Stroke on the pen, figure and texture pages, fill on the paint page.
    int GetMode() const;
    // Pixels between stamps.
    float GetInterval() const;
    // 0.01 to 1.
    float GetPower() const;
    // The bucket fill's tolerance, 0 to 255.
    int GetPaintRange() const;
    // The current brush, or null (paint page, empty list).
    BrushOption* GetBrush() const { return brush.get(); }
    // The crayon pens take a new paper after every stroke.
    bool GetRegenerateAfterStroke() const { return regenerateAfterStroke; }
    void RebuildBrush();
    // The papers' generator starts again from seed.
    void SeedPaper(uint32_t seed) { random = BrushRandom(seed); }

    bool LoadBrushFile(const std::wstring& path);
    bool SaveBrushFile(const std::wstring& path);

    QTabWidget* PageBrush;
    QWidget* TabPen;
    QWidget* TabFigure;
    QWidget* TabPaint;
    QWidget* TabTexture;
    TMaxButton* BtnFlat;
    TMaxButton* BtnDiffuse;
    TMaxButton* BtnCrayon;
    TMaxButton* BtnDifCrayon;
    TLabel* LabelPenSize;
    TMaxTrack* TrackPenSize;
    TMaxNumberEdit* EditPenSize;
    TLabel* LabelPenSizeUnit;
    TLabel* LabelPenInterval;
    TMaxTrack* TrackPenInterval;
    TMaxNumberEdit* EditPenInterval;
    TLabel* LabelPenIntervalUnit;
    TPaintPanel* PaintFigure;
    TButton* BtnFigureScrollLeft;
    TButton* BtnFigureScrollRight;
    TButton* BtnFigureLoad;
    TButton* BtnFigureSave;
    TButton* BtnFigureDelete;
    TLabel* LabelFigureInterval;
    TMaxTrack* TrackFigureInterval;
    TMaxNumberEdit* EditFigureInterval;
    TLabel* LabelFigureIntervalUnit;
    TLabel* LabelPaintRange;
    TMaxTrack* TrackPaintRange;
    TMaxNumberEdit* EditPaintRange;
    TPaintPanel* PaintTexture;
    TButton* BtnTextureScrollLeft;
    TButton* BtnTextureScrollRight;
    TButton* BtnTextureLoad;
    TButton* BtnTextureSave;
    TButton* BtnTextureDelete;
    TPanel* PanelOption;
    TLabel* LabelPower;
    TMaxTrack* TrackPower;
    TMaxNumberEdit* EditPower;
    TLabel* LabelPowerUnit;
    TMaxOpenDialog* OpenFigureDlg;
    TMaxSaveDialog* SaveFigureDlg;

    FigureOptions figures;
    TextureOptions textures;

    // Raised when the window closes, for the paint window's button.
    TNotifyEvent OnClose;

    void PageBrushChange();
    void PaintFigurePaint();
    void PaintFigureMouseDown(TMouseButton button, int x, int y);
    void BtnFigureScrollLeftClick();
    void BtnFigureScrollRightClick();
    void BtnFigureLoadClick();
    void BtnFigureSaveClick();
    void BtnFigureDeleteClick();
    void PaintTexturePaint();
    void PaintTextureMouseDown(TMouseButton button, int x, int y);
    void BtnTextureScrollLeftClick();
    void BtnTextureScrollRightClick();
    void BtnTextureLoadClick();
    void BtnTextureDeleteClick();

    // The list's buttons enabled as its state allows.
    void UpdateFigureButtons();
    void UpdateTextureButtons();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void MakePenPage();
    void MakeFigurePage();
    void MakePaintPage();
    void MakeTexturePage();
    void MakeOptionPanel();
    // Reads the file as a brush file or as one figure picture, by the
    // dialog's filter and the file's extension.
    void LoadFigureFile(const std::wstring& path, int filterIndex);

    std::unique_ptr<BrushOption> brush;
    bool regenerateAfterStroke = false;
    BrushRandom random;
};
