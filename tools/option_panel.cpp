/*
 * Builds and lays out a tool's option controls, leaving the window itself to virtual functions.
 * Init empties the panel and stores the handler; the Add methods then create a control, put it in
 * the owning list, size and place it against the earlier ones, wire the handler where the kind has
 * one and file it in the list of its kind. FitToControls comes last, since it measures what has
 * been added. Only the controls list owns; the lists by kind hold the same pointers for lookup by
 * index.
 */
#include "tools/option_panel.h"

#include <algorithm>
#include <map>
#include <utility>

// The four single-value setters read the current rectangle back and rewrite it whole, so the other
// three values stay as the control reports them now.
void MOptionControl::SetLeft(int left)
{
    const MControlRect r = GetRect();
    SetBounds(left, r.top, r.width, r.height);
}

void MOptionControl::SetTop(int top)
{
    const MControlRect r = GetRect();
    SetBounds(r.left, top, r.width, r.height);
}

void MOptionControl::SetWidth(int width)
{
    const MControlRect r = GetRect();
    SetBounds(r.left, r.top, width, r.height);
}

void MOptionControl::SetHeight(int height)
{
    const MControlRect r = GetRect();
    SetBounds(r.left, r.top, r.width, height);
}

MOptionPanel::~MOptionPanel()
{
    // The window's hooks are gone by now; the controls are the panel's.
    while (!controls.empty()) {
        delete controls.back();
        controls.pop_back();
    }
}

void MOptionPanel::EnableShow()
{
    showEnabled = true;
    ShowPanel();
}

void MOptionPanel::ShowPanel()
{
    if (showEnabled)
        ShowPanelWindow();
}

void MOptionPanel::Init(const std::wstring& caption, MOptionChangeHandler handler)
{
    HidePanelWindow();
    ClearControls();
    SetPanelCaption(caption);
    SetChangeHandler(std::move(handler));
}

void MOptionPanel::ClearControls()
{
    while (!controls.empty()) {
        delete controls.back();
        controls.pop_back();
    }
    // These lists point to the controls just deleted, so they must be emptied along with the
    // owning one.
    labels.clear();
    numberEdits.clear();
    buttons.clear();
    speedButtons.clear();
    checks.clear();
    tracks.clear();
    groupCounter = 0;
}

void MOptionPanel::SetChangeHandler(MOptionChangeHandler handler)
{
    changeHandler = std::move(handler);
    for (MOptionControl* control : controls)
        if (control->GetKind() != MOptionControlKind::Label)
            control->SetChangeHandler(changeHandler);
}

std::vector<MControlRect> MOptionPanel::RectsExcept(const MOptionControl* control) const
{
    std::vector<MControlRect> rects;
    rects.reserve(controls.size());
    for (const MOptionControl* other : controls)
        if (other != control)
            rects.push_back(other->GetRect());
    return rects;
}

void MOptionPanel::PlaceControl(MOptionControl* control, int left, int top)
{
    // The control is already in the list, so its own rectangle must be left out: a lone edit 20
    // high at top 0 would otherwise land at 28 instead of 8. The :: picks the layout function,
    // which this method's name hides.
    const MPlace place = ::PlaceControl(RectsExcept(control), left, top);
    const MControlRect r = control->GetRect();
    control->SetBounds(place.left, place.top, r.width, r.height);
}

MOptionLabel* MOptionPanel::AddLabel(const std::wstring& text)
{
    MOptionLabel* label = NewLabel();
    controls.push_back(label);
    // Caption first: an auto-sized label has its final size only then, and PlaceControl carries
    // that size over.
    label->SetCaption(text);
    PlaceControl(label, -1, -1);
    labels.push_back(label);
    return label;
}

MOptionNumberEdit* MOptionPanel::AddNumberEdit(MOptionLabel* label)
{
    MOptionNumberEdit* edit = NewNumberEdit();
    controls.push_back(edit);
    edit->SetBounds(0, 0, kNumberEditWidth, kNumberEditHeight);
    if (label) {
        const MLabeledEditPlace place = PlaceBesideLabel(label->GetRect(), kNumberEditHeight);
        edit->SetBounds(place.edit.left, place.edit.top, kNumberEditWidth, kNumberEditHeight);
        label->SetTop(place.labelTop);
    } else {
        PlaceControl(edit, -1, -1);
    }
    numberEdits.push_back(edit);
    edit->SetChangeHandler(changeHandler);
    return edit;
}

void MOptionPanel::AddLabeledNumberEdit(const std::wstring& caption, MOptionLabel** labelOut,
                                        MOptionNumberEdit** editOut)
{
    MOptionLabel* label = AddLabel(caption);
    // Auto-size goes off before the width is set, or the caption would decide it. The width in
    // turn must stand before AddNumberEdit, which puts the edit to the right of the label's right
    // edge.
    label->SetAutoSize(false);
    label->SetAlignment(MOptionAlignment::Right);
    label->SetWidth(kEditLabelWidth);
    MOptionNumberEdit* edit = AddNumberEdit(label);
    edit->SetMin(kLabeledEditMin);
    edit->SetMax(kLabeledEditMax);
    edit->SetIncrement(1.0);
    if (labelOut)
        *labelOut = label;
    if (editOut)
        *editOut = edit;
}

MOptionSpeedButton* MOptionPanel::AddSpeedButton(const std::wstring& caption, MOptionSpeedButton* groupButton,
                                                 int height, int width, int top, int left, intptr_t tag)
{
    MOptionSpeedButton* button = NewSpeedButton();
    controls.push_back(button);
    const int w = width >= 0 ? width : groupButton ? groupButton->GetRect().width : kSpeedButtonWidth;
    const int h = height >= 0 ? height : kSpeedButtonHeight;
    button->SetBounds(0, 0, w, h);
    button->SetCaption(caption);
    if (groupButton) {
        // A group gets its number when its second button joins; later ones copy it from whichever
        // member is passed. Placement goes by that member too: with no left or top given, a column
        // A, B, C needs A passed for B and B for C, as passing A twice would put C on top of B.
        if (groupButton->GetGroupIndex() == 0)
            groupButton->SetGroupIndex(++groupCounter);
        button->SetGroupIndex(groupButton->GetGroupIndex());
        button->SetAllowAllUp(false);
        const MPlace place = PlaceInGroup(groupButton->GetRect(), left, top);
        button->SetBounds(place.left, place.top, w, h);
    } else {
        PlaceControl(button, left, top);
    }
    button->SetChangeHandler(changeHandler);
    button->SetTag(tag);
    speedButtons.push_back(button);
    return button;
}

MOptionCheck* MOptionPanel::AddCheck(const std::wstring& caption)
{
    MOptionCheck* check = NewCheck();
    controls.push_back(check);
    check->SetBounds(0, 0, kCheckWidth, kCheckHeight);
    check->SetCaption(caption);
    PlaceControl(check, -1, -1);
    check->SetChangeHandler(changeHandler);
    checks.push_back(check);
    return check;
}

MOptionTrack* MOptionPanel::AddTrack()
{
    MOptionTrack* track = NewTrack();
    controls.push_back(track);
    track->SetBounds(0, 0, kTrackWidth, kTrackHeight);
    PlaceControl(track, -1, -1);
    track->SetChangeHandler(changeHandler);
    tracks.push_back(track);
    return track;
}

MOptionButton* MOptionPanel::AddOKButton()
{
    // Computed before the button exists, so the list holds only the other controls.
    const MPlace place = PlaceOKButton(RectsExcept(nullptr), kOKButtonWidth);
    MOptionButton* button = NewButton();
    controls.push_back(button);
    button->SetBounds(place.left, place.top, kOKButtonWidth, kOKButtonHeight);
    button->SetCaption(L"OK");
    button->SetChangeHandler(changeHandler);
    buttons.push_back(button);
    return button;
}

void MOptionPanel::EvenGroupColumns()
{
    // Buttons with captions only: a picture button keeps its size.
    const auto grouped = [](const MOptionSpeedButton* button) {
        // 0 means no group and makes both passes below skip the button.
        return button->GetCaption().empty() ? 0 : button->GetGroupIndex();
    };
    // The first pass finds the widest button of each column, the second widens the rest: in one
    // group, widths 64 and 90 at left 8 both become 90, while a lone button at left 106 keeps its
    // own.
    std::map<std::pair<int, int>, int> widest;  // by group index and left
    for (MOptionSpeedButton* button : speedButtons)
        if (const int group = grouped(button)) {
            const MControlRect r = button->GetRect();
            int& width = widest[{group, r.left}];
            width = std::max(width, r.width);
        }
    for (MOptionSpeedButton* button : speedButtons)
        if (const int group = grouped(button)) {
            const MControlRect r = button->GetRect();
            if (const int width = widest[{group, r.left}]; r.width < width)
                button->SetWidth(width);
        }
}

void MOptionPanel::FitToControls()
{
    // Must precede the measuring, as a widened button can move the right edge the panel fits to.
    EvenGroupColumns();
    const MClientSize size = ::FitToControls(RectsExcept(nullptr));
    SetPanelClientSize(size.width, size.height);
}

template <class T>
T* MOptionPanel::At(const std::vector<T*>& list, int index)
{
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : nullptr;
}

MOptionNumberEdit* MOptionPanel::GetNumberEdit(int index) const { return At(numberEdits, index); }
MOptionButton* MOptionPanel::GetButton(int index) const { return At(buttons, index); }
MOptionSpeedButton* MOptionPanel::GetSpeedButton(int index) const { return At(speedButtons, index); }
MOptionCheck* MOptionPanel::GetCheck(int index) const { return At(checks, index); }
MOptionTrack* MOptionPanel::GetTrack(int index) const { return At(tracks, index); }

int MOptionPanel::SpeedButtonIndex(const MOptionControl* control, int count) const
{
    // Stops at the smaller of count and the list's size, so count may exceed the number of
    // buttons; the button at index 4 with a count of 3 gives -1.
    for (int k = 0; k < count && k < int(speedButtons.size()); ++k)
        if (control == speedButtons[size_t(k)])
            return k;
    return -1;
}
