#pragma once
// The tool option panel as the editing tools see it: one small window that
// the current tool fills when it becomes active, with labels, number edits,
// speed buttons (single or radio groups), checks, sliders and an OK button,
// placed one below the other (option_panel_layout.h). The tools hold the
// controls as handles; one change handler receives every control's change
// or click, and tells them apart by the getters and the speed buttons' tags.
//
// MOptionPanel keeps the controls and applies the placement rules; the
// window that shows them (the main window's panel, or a recording one in
// tests) makes the controls and shows, hides and sizes itself.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/option_panel_layout.h"
#include "ui/vcl_colors.h"

class DibStream;
class MOptionControl;

using MOptionChangeHandler = std::function<void(MOptionControl* sender)>;

enum class MOptionControlKind { Label, NumberEdit, Button, SpeedButton, Check, Track };
enum class MOptionAlignment { Left, Right, Center };

class MOptionControl {
public:
    virtual ~MOptionControl() = default;

    virtual MOptionControlKind GetKind() const = 0;
    virtual MControlRect GetRect() const = 0;
    virtual void SetBounds(int left, int top, int width, int height) = 0;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    // Visible is the control's own flag, also while the panel is hidden.
    virtual void SetVisible(bool visible) = 0;
    virtual bool GetEnabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual std::wstring GetHint() const = 0;
    virtual void SetHint(const std::wstring& hint) = 0;
    // Repaints at once.
    virtual void Update() = 0;

protected:
    friend class MOptionPanel;
    // The control's change or click event; labels have none.
    virtual void SetChangeHandler(const MOptionChangeHandler& handler) = 0;
};

class MOptionLabel : public MOptionControl {
public:
    MOptionControlKind GetKind() const override { return MOptionControlKind::Label; }
    virtual std::wstring GetCaption() const = 0;
    // With AutoSize (the default) the label takes its caption's size.
    virtual void SetCaption(const std::wstring& caption) = 0;
    virtual void SetAutoSize(bool autoSize) = 0;
    virtual void SetAlignment(MOptionAlignment alignment) = 0;
    virtual TColor GetFontColor() const = 0;
    virtual void SetFontColor(TColor color) = 0;

protected:
    // The panel gives labels no handler.
    void SetChangeHandler(const MOptionChangeHandler&) override {}
};

class MOptionNumberEdit : public MOptionControl {
public:
    MOptionControlKind GetKind() const override { return MOptionControlKind::NumberEdit; }
    virtual double GetPosition() const = 0;
    // Clamps and raises the change event when the shown value changes.
    virtual void SetPosition(double value) = 0;
    virtual double GetMin() const = 0;
    virtual double GetMax() const = 0;
    virtual void SetMin(double value) = 0;
    virtual void SetMax(double value) = 0;
    virtual double GetIncrement() const = 0;
    virtual void SetIncrement(double value) = 0;
    // "%.2lf" and the like (ui/number_format.h).
    virtual void SetPrintFormat(const std::wstring& format) = 0;
};

class MOptionButton : public MOptionControl {
public:
    MOptionControlKind GetKind() const override { return MOptionControlKind::Button; }
    virtual std::wstring GetCaption() const = 0;
    virtual void SetCaption(const std::wstring& caption) = 0;
    virtual void Click() = 0;
};

class MOptionSpeedButton : public MOptionControl {
public:
    MOptionControlKind GetKind() const override { return MOptionControlKind::SpeedButton; }
    virtual std::wstring GetCaption() const = 0;
    virtual void SetCaption(const std::wstring& caption) = 0;
    virtual bool GetDown() const = 0;
    // Only a button of a group stays down; going down lifts the others.
    virtual void SetDown(bool down) = 0;
    virtual int GetGroupIndex() const = 0;
    virtual void SetGroupIndex(int groupIndex) = 0;
    virtual bool GetAllowAllUp() const = 0;
    virtual void SetAllowAllUp(bool allowAllUp) = 0;
    virtual intptr_t GetTag() const = 0;
    virtual void SetTag(intptr_t tag) = 0;
    // Drawn in place of the caption; null removes it. The button keeps a
    // copy of the pixels.
    virtual void SetGlyph(DibStream* glyph) = 0;
    // As a press of the user: a group button goes down, then the click event.
    virtual void Click() = 0;
};

class MOptionCheck : public MOptionControl {
public:
    MOptionControlKind GetKind() const override { return MOptionControlKind::Check; }
    virtual std::wstring GetCaption() const = 0;
    virtual void SetCaption(const std::wstring& caption) = 0;
    virtual bool GetChecked() const = 0;
    // A new value raises the change event.
    virtual void SetChecked(bool checked) = 0;
};

class MOptionTrack : public MOptionControl {
public:
    MOptionControlKind GetKind() const override { return MOptionControlKind::Track; }
    virtual float GetPosition() const = 0;
    // Clamps and raises the change event.
    virtual void SetPosition(float value) = 0;
    virtual float GetMin() const = 0;
    virtual float GetMax() const = 0;
    // Set the bounds before the position.
    virtual void SetMin(float value) = 0;
    virtual void SetMax(float value) = 0;
};

class MOptionPanel {
public:
    MOptionPanel() = default;
    MOptionPanel(const MOptionPanel&) = delete;
    MOptionPanel& operator=(const MOptionPanel&) = delete;
    virtual ~MOptionPanel();

    // From now on ShowPanel shows the window; shows it at once.
    void EnableShow();
    // Shows the window once EnableShow was called; else nothing.
    void ShowPanel();
    bool IsShowEnabled() const { return showEnabled; }
    // Hides the window, as for a tool without options; the controls stay.
    void ClosePanel() { HidePanelWindow(); }

    // What a tool calls first: hides the window, deletes the controls and
    // takes the caption and the handler.
    void Init(const std::wstring& caption, MOptionChangeHandler handler);
    // Deletes every control, the last first, and numbers groups from 1 again.
    void ClearControls();
    // Also rewires the controls there are.
    void SetChangeHandler(MOptionChangeHandler handler);

    // Negative left or top: the rule of option_panel_layout.h.
    void PlaceControl(MOptionControl* control, int left, int top);
    MOptionLabel* AddLabel(const std::wstring& text);
    // Beside the label when one is given, else placed below the others.
    MOptionNumberEdit* AddNumberEdit(MOptionLabel* label);
    // A narrow right-aligned label and an edit from -10000 to 10000 in steps
    // of 1, for coordinate rows such as X, Y and Z; either out may be null.
    void AddLabeledNumberEdit(const std::wstring& caption, MOptionLabel** label, MOptionNumberEdit** edit);
    // Negative height or width: 17 and the group button's width or 64.
    // With a group button the new one joins its radio group (numbered from
    // 1 in the order the groups form) and stands below it unless top or left
    // is given; without one it is placed by PlaceControl(left, top).
    MOptionSpeedButton* AddSpeedButton(const std::wstring& caption, MOptionSpeedButton* groupButton, int height,
                                       int width, int top, int left, intptr_t tag);
    MOptionCheck* AddCheck(const std::wstring& caption);
    MOptionTrack* AddTrack();
    // The default button "OK", centred below the others.
    MOptionButton* AddOKButton();
    // The captioned buttons of a radio group that stand one under another
    // take the widest one's width (a window may widen a control for its
    // caption); then the panel fits around the visible controls.
    void FitToControls();

    // By kind and creation index from 0; null past the count.
    MOptionNumberEdit* GetNumberEdit(int index) const;
    MOptionButton* GetButton(int index) const;
    MOptionSpeedButton* GetSpeedButton(int index) const;
    MOptionCheck* GetCheck(int index) const;
    MOptionTrack* GetTrack(int index) const;
    // The creation index of control among the first count speed buttons;
    // -1 when it is none of them.
    int SpeedButtonIndex(const MOptionControl* control, int count) const;
    // Every control in creation order, labels too.
    const std::vector<MOptionControl*>& GetControls() const { return controls; }

protected:
    // The window's side. New controls lie on the panel, visible; the panel
    // owns them and gives them their place and size.
    virtual MOptionLabel* NewLabel() = 0;
    virtual MOptionNumberEdit* NewNumberEdit() = 0;
    virtual MOptionButton* NewButton() = 0;
    virtual MOptionSpeedButton* NewSpeedButton() = 0;
    virtual MOptionCheck* NewCheck() = 0;
    virtual MOptionTrack* NewTrack() = 0;
    virtual void ShowPanelWindow() = 0;
    virtual void HidePanelWindow() = 0;
    virtual void SetPanelCaption(const std::wstring& caption) = 0;
    virtual void SetPanelClientSize(int width, int height) = 0;

private:
    template <class T>
    static T* At(const std::vector<T*>& list, int index);
    std::vector<MControlRect> RectsExcept(const MOptionControl* control) const;
    void EvenGroupColumns();

    bool showEnabled = false;
    std::vector<MOptionControl*> controls;
    std::vector<MOptionLabel*> labels;
    std::vector<MOptionNumberEdit*> numberEdits;
    std::vector<MOptionButton*> buttons;
    std::vector<MOptionSpeedButton*> speedButtons;
    std::vector<MOptionCheck*> checks;
    std::vector<MOptionTrack*> tracks;
    int groupCounter = 0;
    MOptionChangeHandler changeHandler;
};
