#pragma once
// TMaxNumberEdit: the standard numeric input. An edit that keeps a number
// and a spin button at its right; bounds, a step (or a factor, with
// Exponential), a print format for the shown text, and dragging up and down
// on the spin button to change the value a step per pixel.
#include <string>

#include <QWidget>

#include "ui/gui/vcl_control.h"
#include "ui/gui/vcl_screen.h"
#include "ui/gui/vcl_up_down.h"
#include "ui/number_format.h"

class TMaxEdit;

class TMaxNumberEdit : public TControlOf<QWidget> {
    Q_OBJECT
public:
    explicit TMaxNumberEdit(QWidget* parent = nullptr, QObject* owner = nullptr);

    // The value shown or typed so far, parsed, clamped and snapped; changes
    // nothing.
    double GetPosition() const;
    // The Position setter: stores, clamps, snaps and shows the value; raises
    // OnChange when the shown text changes.
    void FSetPosition(double value);
    // The same without OnChange, for filling a control from data.
    void SetPosition(double value);

    double GetMax() const { return FMax; }
    double GetMin() const { return FMin; }
    void SetMax(double value);
    void SetMin(double value);
    bool GetExponential() const { return FExponential; }
    void SetExponential(bool value);
    double GetMantissa() const { return FMantissa; }
    // Values of 0 or less are ignored.
    void SetMantissa(double value);
    const std::wstring& GetPrintFormat() const { return FPrintFormat; }
    // Only the forms of MPrintFormat; any other format is refused with a
    // debug-log line and the shown text stays in the old one.
    void SetPrintFormat(const std::wstring& format);
    // steps increments added, or with Exponential the value times
    // Increment to the power of steps.
    void AddPosition(int steps);

    bool GetAutoSelect() const;
    void SetAutoSelect(bool value);
    bool GetEnterSelect() const;
    void SetEnterSelect(bool value);
    bool GetEnterOnFormNotActive() const;
    void SetEnterOnFormNotActive(bool value);
    int GetMaxLength() const;
    void SetMaxLength(int value);
    bool GetReadOnly() const;
    void SetReadOnly(bool value);

    TMaxEdit* GetEdit() const { return edit; }
    TUpDown* GetUpDown() const { return upDown; }

    bool UpDownDragEnabled = true;
    // Takes effect at the next step or snap.
    double Increment = 0.01;

    TNotifyEvent OnChange;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnEndUpDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void EditExit();
    void EditMouseMove(TShiftState shift, int x, int y);
    void UpDownMouseDown(TMouseButton button, int y);
    void UpDownMouseMove(TShiftState shift, int y);
    void UpDownMouseUp(TMouseButton button);
    void UpDownClick(TUDBtnType button);
    void UpDownChanging(bool& allowChange);
    // The typed text set as the value (clamped and snapped), or the stored
    // value shown again when it is no number; an empty text stays.
    void CommitText();
    double ClampAndSnap(double value) const;

    bool FExponential = false;
    double FMax = 1.0;
    double FMin = 0.0;
    double FPosition = 0.0;
    double FMantissa = 1.0;
    std::wstring FPrintFormat = L"%.2lf";
    MPrintFormat format{false, 2};
    TMaxEdit* edit;
    TUpDown* upDown;
    int dragAnchor = 0;
    bool dragging = false;
    TCursor savedCursor = crDefault;
};
