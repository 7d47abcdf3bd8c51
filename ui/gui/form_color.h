#pragma once
// TFormColor: the floating colour panel of the texture paint window: a
// colour panel and the alpha and bump levels, each a slider with a number
// edit (0 to 1 shown, 0 to 255 exchanged). The paint window exchanges
// colours as RGB values, 0x00RRGGBB, red in the high byte; the panel holds
// window-system colours, red in the low byte.
#include <QWidget>

#include "ui/gui/vcl_events.h"

class TLabel;
class TMaxColorPanel;
class TMaxNumberEdit;
class TMaxTrack;

class TFormColor : public QWidget, public TVclComponent {
    Q_OBJECT
public:
    explicit TFormColor(QObject* owner);

    // Shows the chosen parts stacked from the top, the colour also when
    // none is chosen; the window's height follows.
    void SetVisibleParts(bool color, bool alpha, bool bump);
    uint32_t GetColorRGB() const;
    void SetColorRGB(uint32_t rgb);
    int GetAlphaLevel() const;
    int GetBumpLevel() const;
    void SetAlphaLevel(unsigned char level);
    void SetBumpLevel(unsigned char level);

    TMaxColorPanel* ColorPanel;
    TMaxTrack* TrackAlpha;
    TLabel* LabelAlpha;
    TMaxNumberEdit* EditAlpha;
    TMaxTrack* TrackBump;
    TLabel* LabelBump;
    TMaxNumberEdit* EditBump;

    TNotifyEvent OnClose;

    void TrackAlphaChange(QObject* sender);
    void EditAlphaChange(QObject* sender);
    void TrackBumpChange(QObject* sender);
    void EditBumpChange(QObject* sender);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void MakeLevelRow(TMaxTrack*& track, TLabel*& label, TMaxNumberEdit*& edit, const char* name,
                      const wchar_t* caption, int top);
};
