#pragma once
// TDlgD3DInfo: the display adapter's total and free video and texture
// memory in kilobytes, read once at construction through DirectDraw.
#include "ui/gui/dlg_ok.h"

class DirectDrawMemorySource;
class QGroupBox;
class TLabel;
class TTextPanel;

class TDlgD3DInfo : public TDlgOK {
    Q_OBJECT
public:
    // source: where DirectDraw takes the figures from; the platform's
    // OpenGL driver when null.
    explicit TDlgD3DInfo(QObject* owner, DirectDrawMemorySource* source = nullptr);
    ~TDlgD3DInfo() override;

    void FillMemoryInfo(DirectDrawMemorySource& source);

    QGroupBox* GroupBox1;
    TLabel* LabelTotalMemory;
    TTextPanel* PanelTotalMemory;
    TLabel* LabelFreeMemory;
    TTextPanel* PanelFreeMemory;
    TLabel* LabelTotalTexture;
    TTextPanel* PanelTotalTexture;
    TLabel* LabelFreeTexture;
    TTextPanel* PanelFreeTexture;
};
