#pragma once
// TFormEditPanel: the main window's floating edit panel. Nine drag buttons
// move, scale or rotate the selection along X, Y or Z and the scale picture
// scales uniformly; the panel only measures horizontal mouse travel and
// reports it through three callbacks. The main window performs the edit and
// hands back the running value, which the panel shows below the buttons.
#include <string>

#include "ui/edit_panel_drag.h"
#include "ui/gui/form_snap.h"

class TMaxButton;
class TPaintBox;
class TTextPanel;

// Sender, mouse button, shift state, x, y, kind (0 move, 1 scale, 2 rotate).
using TEditButtonEvent = TEvent<QObject*, TMouseButton, TShiftState, int, int, int>;
// Sender, shift state, x, y, kind, the delta of this step by axis, and the
// running value, which the handler updates.
using TEditButtonDragEvent = TEvent<QObject*, TShiftState, int, int, int, const float*, float&>;

class TFormEditPanel : public TFormSnap {
    Q_OBJECT
public:
    explicit TFormEditPanel(QObject* owner);

    // Enables or disables the nine axis buttons (not the scale picture).
    void SetButtonsEnabled(bool enabled);
    bool GetButtonsEnabled() const { return buttonsEnabled; }
    // The running value in its pattern, painted at once.
    void ShowValue();
    float GetValue() const { return drag.value; }

    TEditButtonEvent OnButtonDown;
    TEditButtonDragEvent OnButtonDrag;
    TEditButtonEvent OnButtonUp;

    TPaintBox* ImageMove;
    TPaintBox* ImageScale;
    TPaintBox* ImageRotate;
    TMaxButton* BtnMoveX;
    TMaxButton* BtnMoveY;
    TMaxButton* BtnMoveZ;
    TMaxButton* BtnScaleX;
    TMaxButton* BtnScaleY;
    TMaxButton* BtnScaleZ;
    TMaxButton* BtnRotateX;
    TMaxButton* BtnRotateY;
    TMaxButton* BtnRotateZ;
    TTextPanel* PanelText;

    void BtnMouseDown(QObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void BtnMouseUp(QObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void BtnMouseMove(QObject* sender, TShiftState shift, int x, int y, MEditDragAxis axis);

private:
    TMaxButton* MakeButton(const char* name, int kind, int column, int row);
    static int KindOf(QObject* control);

    MEditPanelDrag drag;
    bool buttonsEnabled = true;
    // The horizontal sizing cursor is on from a press to its release.
    bool sizingCursor = false;
};
