#pragma once
// TMaxColorPanel: the colour picker: a hue and saturation wheel, a value bar
// below it, a swatch, and three number edits that show and take the colour
// as H, S, V or as R, G, B, chosen in a list. The colour is the wheel's hue
// and saturation with the bar's position as value; the bar runs from black
// to the wheel's colour at full value.
//
// OnChange is raised once for each change, from code or by the user, also
// when the colour stays the same.
#include <string>

#include <QWidget>

#include "settings/localize.h"
#include "ui/color_math.h"
#include "ui/gui/vcl_control.h"

class QComboBox;
class QLabel;
class TMaxColorBar;
class TMaxColorCircle;
class TMaxNumberEdit;

class TMaxColorPanel : public TControlOf<QWidget>, public MLocalizedControl {
    Q_OBJECT
public:
    explicit TMaxColorPanel(QWidget* parent = nullptr, QObject* owner = nullptr);

    TColor GetColor() const;
    uint32_t GetDWordColor() const;
    void SetColor(TColor color);
    void SetDWordColor(uint32_t color);
    // Hue and saturation only; the value stays.
    void SetHSV(const THSVColor& hsv);
    THSVColor GetHSV() const;
    // A pick at a point in wheel coordinates.
    void SetColorFromPosition(int x, int y);
    TColor GetRGBFromPosition(int x, int y) const;
    THSVColor GetHSVFromPosition(int x, int y) const;

    // The unit list chose HSV (0) or RGB (1): labels, bounds and hints of
    // the edits, then UpdateColor.
    void UpdateUnit();
    // Fills the edits from the colour, paints the swatch, raises OnChange.
    void UpdateColor();

    TMaxColorCircle* Wheel() const { return wheel; }
    TMaxColorBar* ValueBar() const { return bar; }
    QComboBox* UnitList() const { return unitList; }
    TMaxNumberEdit* Edit(int index) const { return edits[index]; }
    QLabel* Label(int index) const { return labels[index]; }

    TNotifyEvent OnChange;

    // The six channel names (hue, saturation, value, red, green, blue) are
    // the hints of the edits and the bar.
    MControlTextKind GetTextKind() const override { return MControlTextKind::ColorPanel; }
    void SetText(const std::wstring&) override {}
    void SetHint(const std::wstring& hint) override;
    int GetItemCount() const override { return 6; }
    void SetItem(int index, const std::wstring& text) override;

protected:
    void Paint(TCanvas& canvas) override;

private:
    friend class TMaxColorPanelBatch;
    void FColorCircleChange();
    void FBarVChange();
    void FEditColChange();
    void FComboUnitChange();
    void FPaintBoxColorPaint(TCanvas& canvas);
    void AttachEditHandlers(bool attach);
    void ApplyHints();
    void RaiseChange();

    TMaxColorCircle* wheel;
    QWidget* swatch;
    QComboBox* unitList;
    TMaxNumberEdit* edits[3];
    QLabel* labels[3];
    TMaxColorBar* bar;
    std::wstring hsvHints[3] = {L"色相", L"彩度", L"明度"};
    std::wstring rgbHints[3] = {L"赤", L"緑", L"青"};
    // OnChange waits for the outermost change to end.
    int changeDepth = 0;
    bool changePending = false;
};
