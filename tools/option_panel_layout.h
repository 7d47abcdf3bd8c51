#pragma once
// The placement rules of the tool option panel, on rectangles in the
// panel's client coordinates: each control 8 pixels below the lowest
// visible one, the OK button centred in the width the panel will fit to,
// and the panel fitted around its visible controls.
#include <vector>

struct MControlRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = true;

    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
};

struct MPlace {
    int left = 0;
    int top = 0;

    bool operator==(const MPlace&) const = default;
};

struct MClientSize {
    int width = 0;
    int height = 0;

    bool operator==(const MClientSize&) const = default;
};

// Margin at the left, between controls and at the right and bottom border.
constexpr int kOptionMargin = 8;
constexpr int kSpeedButtonWidth = 64;
constexpr int kSpeedButtonHeight = 17;
constexpr int kOKButtonWidth = 64;
constexpr int kOKButtonHeight = 25;
constexpr int kNumberEditWidth = 64;
constexpr int kNumberEditHeight = 20;
constexpr int kCheckWidth = 64;
constexpr int kCheckHeight = 13;
constexpr int kTrackWidth = 64;
constexpr int kTrackHeight = 13;
// The label of a labelled number edit: fixed width, right-aligned.
constexpr int kEditLabelWidth = 12;
constexpr double kLabeledEditMin = -10000.0;
constexpr double kLabeledEditMax = 10000.0;

// A negative left becomes the margin; a negative top the margin below the
// lowest visible control of others (the margin alone when none is).
MPlace PlaceControl(const std::vector<MControlRect>& others, int left, int top);

// A number edit beside its label: the edit right of the label and level
// with it, then the label centred on the edit's height (cut toward zero).
struct MLabeledEditPlace {
    MPlace edit;
    int labelTop = 0;
};
MLabeledEditPlace PlaceBesideLabel(const MControlRect& label, int editHeight);

// A speed button of a group: below the group button without a gap, unless
// left or top is given (not negative).
MPlace PlaceInGroup(const MControlRect& groupButton, int left, int top);

// The OK button: centred in the width of every other control, invisible
// ones too, and 8 pixels below the lowest visible one.
MPlace PlaceOKButton(const std::vector<MControlRect>& others, int buttonWidth);

// The client size around the visible controls: their greatest right and
// bottom edges plus the margin.
MClientSize FitToControls(const std::vector<MControlRect>& controls);

// A window of width x height at left, top kept inside the area (right and
// bottom one past its last pixel); the left and top edges win when the
// window is larger than the area.
MPlace ClampIntoArea(int left, int top, int width, int height, int areaLeft, int areaTop, int areaRight,
                     int areaBottom);
