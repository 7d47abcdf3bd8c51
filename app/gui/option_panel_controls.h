/*
 * Joins each widget class to its tool-side interface, so that one object is both the control on
 * the panel and the handle a tool holds. TOptionControlOf carries what the kinds share: place,
 * visibility, hint and the wiring of change handlers. The classes derived from it mostly pass
 * calls on to their widget base. Buttons and checks also report the width their caption needs,
 * which SetBounds applies as a minimum and FitCaption applies again after a caption change.
 */
#pragma once
// The option panel's controls: the program's own controls, each also the
// handle through which the tools reach it (tools/option_panel.h).
#include <QWidget>

#include "tools/option_panel.h"
#include "ui/gui/max_check.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/max_track.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_speed_button.h"

// Widget is a template parameter, so its members are reached through this->; a bare name would not
// be looked up in that base.
template <class Widget, class Interface>
class TOptionControlOf : public Widget, public Interface {
public:
    // A child added to a window already on screen stays hidden until it is shown, and tools may
    // add controls at such a time.
    explicit TOptionControlOf(QWidget* parent) : Widget(parent) { this->show(); }

    MControlRect GetRect() const override
    {
        // The last field uses isHidden() because isVisible() is false for every child of a hidden
        // panel; controls laid out before the panel appears would then count as invisible.
        return {this->x(), this->y(), this->width(), this->height(), !this->isHidden()};
    }
    // A control is never narrower than its caption needs in the font it
    // is drawn with; the panel's placement then makes room for it.
    void SetBounds(int left, int top, int width, int height) override
    {
        // The geometry is set first because CaptionWidth may read the current width or height. A
        // check 17 high with a caption of 40 pixels needs 17 + 4 + 40 + 2 = 63: asked for 50 it
        // becomes 63, asked for 80 it stays at 80.
        this->setGeometry(left, top, width, height);
        if (const int needed = CaptionWidth(); needed > width)
            this->resize(needed, height);
    }
    void SetVisible(bool visible) override { this->setVisible(visible); }
    bool GetEnabled() const override { return this->isEnabled(); }
    void SetEnabled(bool enabled) override { this->setEnabled(enabled); }
    std::wstring GetHint() const override { return this->toolTip().toStdWString(); }
    void SetHint(const std::wstring& hint) override { this->setToolTip(QString::fromStdWString(hint)); }
    // Paints at once instead of queueing, so a change shows even while a tool keeps the event loop
    // waiting.
    void Update() override { this->repaint(); }

protected:
    // Zero sets no minimum. Labels, number edits and tracks keep this default and so take the
    // width they are given.
    virtual int CaptionWidth() const { return 0; }
    // Starts from the current width, so it can widen a control but not narrow it: a button grown
    // from 60 to 90 stays at 90 when a shorter caption follows.
    void FitCaption() { SetBounds(this->x(), this->y(), this->width(), this->height()); }

    // The widget's event, raised with this handle as the sender.
    template <class Event>
    void Bind(Event& event, const MOptionChangeHandler& handler)
    {
        // The handler is copied into the event, and it receives the tool-side handle in place of
        // the QObject sender. An empty handler clears the event; wrapped, it would leave the event
        // set with nothing to call.
        if (handler)
            event = [this, handler](QObject*) { handler(this); };
        else
            event = nullptr;
    }
};

class TOptionLabel : public TOptionControlOf<TLabel, MOptionLabel> {
public:
    using TOptionControlOf::TOptionControlOf;
    // The class name in front picks the widget's own method. A bare call would find this override
    // and recurse without end; the same holds for the like-named calls in the classes below.
    std::wstring GetCaption() const override { return TLabel::GetCaption(); }
    void SetCaption(const std::wstring& caption) override { TLabel::SetCaption(caption); }
    void SetAutoSize(bool autoSize) override { TLabel::SetAutoSize(autoSize); }
    void SetAlignment(MOptionAlignment alignment) override;
    TColor GetFontColor() const override;
    void SetFontColor(TColor color) override;
};

class TOptionNumberEdit : public TOptionControlOf<TMaxNumberEdit, MOptionNumberEdit> {
public:
    using TOptionControlOf::TOptionControlOf;
    double GetPosition() const override { return TMaxNumberEdit::GetPosition(); }
    void SetPosition(double value) override { FSetPosition(value); }
    double GetMin() const override { return TMaxNumberEdit::GetMin(); }
    double GetMax() const override { return TMaxNumberEdit::GetMax(); }
    void SetMin(double value) override { TMaxNumberEdit::SetMin(value); }
    void SetMax(double value) override { TMaxNumberEdit::SetMax(value); }
    double GetIncrement() const override { return Increment; }
    void SetIncrement(double value) override { Increment = value; }
    void SetPrintFormat(const std::wstring& format) override { TMaxNumberEdit::SetPrintFormat(format); }

protected:
    // Number edits, checks and tracks report through OnChange, the two button kinds through
    // OnClick.
    void SetChangeHandler(const MOptionChangeHandler& handler) override { Bind(OnChange, handler); }
};

class TOptionButton : public TOptionControlOf<TButton, MOptionButton> {
public:
    using TOptionControlOf::TOptionControlOf;
    std::wstring GetCaption() const override { return TButton::GetCaption(); }
    void SetCaption(const std::wstring& caption) override
    {
        // The caption goes in before the fit, since the width is measured from the text the button
        // then holds.
        TButton::SetCaption(caption);
        FitCaption();
    }
    void Click() override { click(); }

protected:
    int CaptionWidth() const override;
    void SetChangeHandler(const MOptionChangeHandler& handler) override { Bind(OnClick, handler); }
};

class TOptionSpeedButton : public TOptionControlOf<TSpeedButton, MOptionSpeedButton> {
public:
    using TOptionControlOf::TOptionControlOf;
    std::wstring GetCaption() const override { return TSpeedButton::GetCaption(); }
    void SetCaption(const std::wstring& caption) override
    {
        TSpeedButton::SetCaption(caption);
        FitCaption();
    }
    bool GetDown() const override { return TSpeedButton::GetDown(); }
    void SetDown(bool down) override { TSpeedButton::SetDown(down); }
    int GetGroupIndex() const override { return TSpeedButton::GetGroupIndex(); }
    void SetGroupIndex(int groupIndex) override { TSpeedButton::SetGroupIndex(groupIndex); }
    bool GetAllowAllUp() const override { return TSpeedButton::GetAllowAllUp(); }
    void SetAllowAllUp(bool allowAllUp) override { TSpeedButton::SetAllowAllUp(allowAllUp); }
    intptr_t GetTag() const override { return Tag; }
    void SetTag(intptr_t tag) override { Tag = tag; }
    // Setting a picture makes the button icon-only. CaptionWidth then returns 0, so a caption set
    // afterwards does not widen it.
    void SetGlyph(DibStream* glyph) override;
    void Click() override { click(); }

protected:
    int CaptionWidth() const override;
    void SetChangeHandler(const MOptionChangeHandler& handler) override { Bind(OnClick, handler); }
};

class TOptionCheck : public TOptionControlOf<TMaxCheck, MOptionCheck> {
public:
    using TOptionControlOf::TOptionControlOf;
    std::wstring GetCaption() const override { return TMaxCheck::GetCaption(); }
    void SetCaption(const std::wstring& caption) override
    {
        TMaxCheck::SetCaption(caption);
        FitCaption();
    }
    bool GetChecked() const override { return TMaxCheck::GetChecked(); }
    void SetChecked(bool checked) override { TMaxCheck::SetChecked(checked); }

protected:
    // The box is as wide as the control is high, so a change of height alone can change the
    // minimum width.
    int CaptionWidth() const override;
    void SetChangeHandler(const MOptionChangeHandler& handler) override { Bind(OnChange, handler); }
};

class TOptionTrack : public TOptionControlOf<TMaxTrack, MOptionTrack> {
public:
    using TOptionControlOf::TOptionControlOf;
    float GetPosition() const override { return TMaxTrack::GetPosition(); }
    void SetPosition(float value) override { FSetPosition(value); }
    float GetMin() const override { return TMaxTrack::GetMin(); }
    float GetMax() const override { return TMaxTrack::GetMax(); }
    void SetMin(float value) override { TMaxTrack::SetMin(value); }
    void SetMax(float value) override { TMaxTrack::SetMax(value); }

protected:
    void SetChangeHandler(const MOptionChangeHandler& handler) override { Bind(OnChange, handler); }
};
