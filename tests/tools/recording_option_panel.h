/*
 * Implements the control interfaces and window hooks of MOptionPanel in memory. The panel's own
 * code still decides places, groups and handlers; it asks for controls through the New functions
 * and writes its results into them. All control kinds share one template base that holds the
 * bounds, the state and the change handler, and setters or clicks that count as a user's change
 * end in Fire. Speed buttons also look through the panel's control list to release the others of
 * their group.
 */
#pragma once
// An option panel without a window: its controls are plain records, its
// window calls go to a log ("show", "hide", "caption X", "size 8x8"), and
// labels take the size a measure function gives their caption (by default
// 6 pixels a character, 13 high). Tests of the tools build their panels on
// it and read back the controls, their order, places and label colours.
#include <functional>
#include <string>
#include <vector>

#include "tools/option_panel.h"

struct RecordedSize {
    int width = 0;
    int height = 0;
};

// Interface is one of the option control interfaces. The fields are public so that a test can read
// them directly; only the handler is protected.
template <class Interface>
class RecordedControlOf : public Interface {
public:
    MControlRect GetRect() const override { return rect; }
    // Sets the four numbers one by one and leaves rect.visible alone, so moving or resizing a
    // hidden control does not show it.
    void SetBounds(int left, int top, int width, int height) override
    {
        rect.left = left;
        rect.top = top;
        rect.width = width;
        rect.height = height;
    }
    // Kept inside the rectangle because the layout functions read visibility from there.
    void SetVisible(bool visible) override { rect.visible = visible; }
    bool GetEnabled() const override { return enabled; }
    void SetEnabled(bool value) override { enabled = value; }
    std::wstring GetHint() const override { return hint; }
    void SetHint(const std::wstring& value) override { hint = value; }
    void Update() override { ++updates; }

    // What a user's change or click does: the handler with this control.
    void Fire()
    {
        // A control without a handler is normal, and calling an empty std::function would throw.
        if (handler)
            handler(this);
    }
    bool HasHandler() const { return static_cast<bool>(handler); }

    MControlRect rect;
    bool enabled = true;
    std::wstring hint;
    int updates = 0;

protected:
    void SetChangeHandler(const MOptionChangeHandler& value) override { handler = value; }
    MOptionChangeHandler handler;
};

class RecordedLabel : public RecordedControlOf<MOptionLabel> {
public:
    // The measure function must not be empty, since Fit calls it without a check.
    explicit RecordedLabel(std::function<RecordedSize(const std::wstring&)> measure) : measure(std::move(measure))
    {
    }
    std::wstring GetCaption() const override { return caption; }
    void SetCaption(const std::wstring& value) override
    {
        // Stored before Fit, which measures the member and not the argument.
        caption = value;
        Fit();
    }
    // Turning it on resizes the label to its caption at once; turning it off keeps the last size,
    // and later captions no longer change it.
    void SetAutoSize(bool value) override
    {
        autoSize = value;
        Fit();
    }
    void SetAlignment(MOptionAlignment value) override { alignment = value; }
    TColor GetFontColor() const override { return fontColor; }
    void SetFontColor(TColor value) override { fontColor = value; }
    std::wstring caption;
    bool autoSize = true;
    MOptionAlignment alignment = MOptionAlignment::Left;
    TColor fontColor = clWindowText;

private:
    // Changes only width and height, so the label grows or shrinks from its top-left corner.
    void Fit()
    {
        if (!autoSize)
            return;
        const RecordedSize size = measure(caption);
        rect.width = size.width;
        rect.height = size.height;
    }
    std::function<RecordedSize(const std::wstring&)> measure;
};

class RecordedNumberEdit : public RecordedControlOf<MOptionNumberEdit> {
public:
    double GetPosition() const override { return position; }
    void SetPosition(double value) override
    {
        // Clamped before the comparison, so with the range 0 to 1 a first SetPosition(5) stores 1
        // and fires, and a second one does nothing. The lower limit is applied last and wins if
        // min is above max.
        value = value > max ? max : value;
        value = value < min ? min : value;
        if (value == position)
            return;
        position = value;
        Fire();
    }
    double GetMin() const override { return min; }
    double GetMax() const override { return max; }
    // Changing a limit neither moves the position nor fires: at 0.5, SetMin(0.6) leaves 0.5 until
    // the next SetPosition.
    void SetMin(double value) override { min = value; }
    void SetMax(double value) override { max = value; }
    double GetIncrement() const override { return increment; }
    void SetIncrement(double value) override { increment = value; }
    // Only recorded; the position is not rounded or formatted by it.
    void SetPrintFormat(const std::wstring& value) override { printFormat = value; }

    double position = 0.0;
    double min = 0.0;
    double max = 1.0;
    double increment = 0.01;
    std::wstring printFormat = L"%.2lf";
};

class RecordedButton : public RecordedControlOf<MOptionButton> {
public:
    std::wstring GetCaption() const override { return caption; }
    void SetCaption(const std::wstring& value) override { caption = value; }
    void Click() override { Fire(); }

    std::wstring caption;
};

// Imitates radio behaviour: at most one button of a group is put down through SetDown, and a
// button in group 0 never stays down.
class RecordedSpeedButton : public RecordedControlOf<MOptionSpeedButton> {
public:
    explicit RecordedSpeedButton(const std::vector<MOptionControl*>& siblings) : siblings(siblings) {}

    std::wstring GetCaption() const override { return caption; }
    void SetCaption(const std::wstring& value) override { caption = value; }
    bool GetDown() const override { return down; }
    void SetDown(bool value) override
    {
        // Returning on an equal value also means that pressing a button already down does not
        // touch the others.
        if (groupIndex == 0 || value == down)
            return;
        // The others are released through their field and not through SetDown, and nothing here
        // fires, so only Click reports to the handler.
        down = value;
        if (down)
            for (MOptionControl* c : siblings)
                if (c != this && c->GetKind() == MOptionControlKind::SpeedButton) {
                    // Valid only after the kind check, and only if the list's speed buttons are
                    // all of this class, as NewSpeedButton makes them.
                    auto* other = static_cast<RecordedSpeedButton*>(c);
                    if (other->groupIndex == groupIndex)
                        other->down = false;
                }
    }
    int GetGroupIndex() const override { return groupIndex; }
    // Does not sort out which button is down: two down buttons put into one group both stay down
    // until another is pressed.
    void SetGroupIndex(int value) override { groupIndex = value; }
    bool GetAllowAllUp() const override { return allowAllUp; }
    void SetAllowAllUp(bool value) override { allowAllUp = value; }
    intptr_t GetTag() const override { return tag; }
    void SetTag(intptr_t value) override { tag = value; }
    void SetGlyph(DibStream* value) override { glyph = value; }
    void Click() override
    {
        // An up button goes down; a down one goes up only with allowAllUp, else it stays down. The
        // handler runs in all cases, after the state is settled, and for group 0 too.
        if (groupIndex != 0)
            SetDown(down && allowAllUp ? false : true);
        Fire();
    }

    std::wstring caption;
    bool down = false;
    int groupIndex = 0;
    bool allowAllUp = false;
    intptr_t tag = 0;
    // Just the pointer that was set, for tests to compare; it is not read or deleted here.
    DibStream* glyph = nullptr;

private:
    // A reference and not a copy, so buttons added later are found too. The list must outlive any
    // use of SetDown or Click.
    const std::vector<MOptionControl*>& siblings;
};

class RecordedCheck : public RecordedControlOf<MOptionCheck> {
public:
    std::wstring GetCaption() const override { return caption; }
    void SetCaption(const std::wstring& value) override { caption = value; }
    bool GetChecked() const override { return checked; }
    void SetChecked(bool value) override
    {
        if (value == checked)
            return;
        // Stored before Fire, so a handler that asks GetChecked sees the new value.
        checked = value;
        Fire();
    }

    std::wstring caption;
    bool checked = false;
};

class RecordedTrack : public RecordedControlOf<MOptionTrack> {
public:
    float GetPosition() const override { return position; }
    // Unlike the number edit, fires on every call, even when the clamped position is the same as
    // before.
    void SetPosition(float value) override
    {
        value = value > max ? max : value;
        value = value < min ? min : value;
        position = value;
        Fire();
    }
    float GetMin() const override { return min; }
    float GetMax() const override { return max; }
    void SetMin(float value) override { min = value; }
    void SetMax(float value) override { max = value; }

    float position = 0.0f;
    float min = 0.0f;
    float max = 1.0f;
};

// Whether a control of the recording panel has a change handler.
inline bool HasChangeHandler(MOptionControl* control)
{
    // The handler sits in a separate template base for each kind, with no common class to read it
    // from, so each kind needs its own cast.
    switch (control->GetKind()) {
    case MOptionControlKind::Label:
        return static_cast<RecordedLabel*>(control)->HasHandler();
    case MOptionControlKind::NumberEdit:
        return static_cast<RecordedNumberEdit*>(control)->HasHandler();
    case MOptionControlKind::Button:
        return static_cast<RecordedButton*>(control)->HasHandler();
    case MOptionControlKind::SpeedButton:
        return static_cast<RecordedSpeedButton*>(control)->HasHandler();
    case MOptionControlKind::Check:
        return static_cast<RecordedCheck*>(control)->HasHandler();
    case MOptionControlKind::Track:
        return static_cast<RecordedTrack*>(control)->HasHandler();
    }
    return false;
}

class RecordingOptionPanel : public MOptionPanel {
public:
    // Counts wchar_t units: "Size" gives 24 by 13, and an empty caption 0 by 13.
    static RecordedSize SixPixelsAChar(const std::wstring& text)
    {
        return {static_cast<int>(text.size()) * 6, 13};
    }

    explicit RecordingOptionPanel(std::function<RecordedSize(const std::wstring&)> measure = SixPixelsAChar)
        : measure(std::move(measure))
    {
    }

    // Grows from construction on and is not cleared here, so a test that compares it whole must
    // expect every window call so far.
    std::vector<std::wstring> log;
    bool shown = false;
    std::wstring caption;
    MClientSize clientSize;

protected:
    // Each label gets its own copy of the measure function. Like the other New functions, this
    // hands out a new object and keeps no pointer to it.
    MOptionLabel* NewLabel() override { return new RecordedLabel(measure); }
    MOptionNumberEdit* NewNumberEdit() override { return new RecordedNumberEdit; }
    MOptionButton* NewButton() override { return new RecordedButton; }
    // Passes the panel's own control list, through which the buttons find the others of their
    // group.
    MOptionSpeedButton* NewSpeedButton() override { return new RecordedSpeedButton(GetControls()); }
    MOptionCheck* NewCheck() override { return new RecordedCheck; }
    MOptionTrack* NewTrack() override { return new RecordedTrack; }
    void ShowPanelWindow() override
    {
        shown = true;
        log.push_back(L"show");
    }
    void HidePanelWindow() override
    {
        shown = false;
        log.push_back(L"hide");
    }
    void SetPanelCaption(const std::wstring& value) override
    {
        caption = value;
        log.push_back(L"caption " + value);
    }
    void SetPanelClientSize(int width, int height) override
    {
        // Kept as numbers for direct comparison and also logged, so that a test can check when the
        // resize came among the other window calls.
        clientSize = {width, height};
        log.push_back(L"size " + std::to_wstring(width) + L"x" + std::to_wstring(height));
    }

private:
    std::function<RecordedSize(const std::wstring&)> measure;
};
