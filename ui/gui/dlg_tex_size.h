#pragma once
// TDlgTexSize: the new size of the mapping images of the paint window,
// beside the sizes the texture, transparency and bump images have now.
#include "ui/gui/dlg_ok.h"

class QGroupBox;
class TMaxNumberEdit;
class TTextPanel;

class TDlgTexSize : public TDlgOK {
    Q_OBJECT
public:
    explicit TDlgTexSize(QObject* owner);
    ~TDlgTexSize() override;

    // Without the edits' change events.
    void SetSize(int width, int height);
    // Cut toward zero, within 64 to 4096 by the edits' ranges.
    void GetSize(int& width, int& height) const;

    QGroupBox* GroupSize;
    QGroupBox* GroupNewSize;
    TTextPanel* PanelTextureW;
    TTextPanel* PanelTextureH;
    TTextPanel* PanelAlphaW;
    TTextPanel* PanelAlphaH;
    TTextPanel* PanelBumpW;
    TTextPanel* PanelBumpH;
    TMaxNumberEdit* EditWidth;
    TMaxNumberEdit* EditHeight;
};
