#pragma once
// TDlgLandscape: the height map of a new terrain, a loaded picture or a
// generated fractal, shown at 1:1 in a scrolled panel beside the size,
// height and grid of the object to build.
#include "image/dib_stream.h"
#include "operations/landscape.h"
#include "ui/gui/dlg_ok.h"

class QGroupBox;
class TLabel;
class TMaxNumberEdit;
class TPaintPanel;
class TTextPanel;

class TDlgLandscape : public TDlgOK {
    Q_OBJECT
public:
    // Opens with a fresh fractal.
    explicit TDlgLandscape(QObject* owner);
    ~TDlgLandscape() override;

    void GenerateFractal();
    void UpdateScrollBars();
    // The object of the map and the edits; null without a map. The caller
    // owns it.
    MObject* CreateLandscapeObject() const;
    // Loads path as the map, grey levels of 8 bits; false leaves no map.
    bool LoadMap(const std::wstring& path);
    const DibStream& GetMap() const { return map; }

    void BtnLoadClick();
    void BtnFractalClick();
    void PanelBitmapPaint();

    TPaintPanel* PanelBitmap;
    TButton* BtnLoad;
    TButton* BtnFractal;
    QGroupBox* GroupInfo;
    TTextPanel* PanelBmpW;
    TTextPanel* PanelBmpH;
    QGroupBox* GroupSize;
    TMaxNumberEdit* EditSizeU;
    TMaxNumberEdit* EditSizeV;
    TLabel* LabelHeight;
    TMaxNumberEdit* EditHeight;
    QGroupBox* GroupSegment;
    TMaxNumberEdit* EditSegU;
    TMaxNumberEdit* EditSegV;

private:
    DibStream map;
};

// The landscape's dialog on screen: modal, owned by owner while it runs.
class MLandscapeDialogWindow : public MLandscapeDialog {
public:
    explicit MLandscapeDialogWindow(QObject* owner) : owner(owner) {}
    MObject* Ask() override;

private:
    QObject* owner;
};
