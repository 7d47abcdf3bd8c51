/*
 * Checks placement, grouping, showing and change reporting of MOptionPanel on a
 * RecordingOptionPanel, so no real window is needed. Each test builds its own panel, adds controls
 * and compares the resulting rectangles, group numbers, senders or log with exact values. The
 * label widths rest on the recorder's default measure, and most places on gaps of 8 pixels. Order
 * matters: a control's place depends on what was added and visible before it, and a button gets a
 * group number only when another one joins it.
 */
#include "tools/option_panel.h"

#include <gtest/gtest.h>

#include "tests/tools/recording_option_panel.h"

namespace {

// Reaches the fields that only the recording classes have. The cast is unchecked, so T must be the
// class that the panel's New function made for this kind of control.
template <class T>
T* Recorded(MOptionControl* control)
{
    return static_cast<T*>(control);
}

} // namespace

// The log is compared whole, so it also proves that the first ShowPanel did nothing: the only
// "show" before "hide" comes from EnableShow. After Init a plain ShowPanel is enough, without a
// second EnableShow.
TEST(OptionPanel, ShowsOnlyOnceShowIsEnabled)
{
    RecordingOptionPanel panel;
    panel.ShowPanel();
    EXPECT_FALSE(panel.shown);
    panel.EnableShow();
    EXPECT_TRUE(panel.shown);
    panel.Init(L"移動", nullptr);
    EXPECT_FALSE(panel.shown);  // until the tool has built it
    panel.ShowPanel();
    EXPECT_TRUE(panel.shown);
    EXPECT_EQ(panel.log, (std::vector<std::wstring>{L"show", L"hide", L"caption 移動", L"show"}));
}

// Tops run 8 for the label (13 high), 29 for the edit (20 high) and 57 for both the check and the
// track, because the check is hidden before the track is added.
TEST(OptionPanel, ControlsStackEightPixelsApart)
{
    RecordingOptionPanel panel;
    MOptionLabel* label = panel.AddLabel(L"Size");
    MOptionNumberEdit* edit = panel.AddNumberEdit(nullptr);
    MOptionCheck* hidden = panel.AddCheck(L"hidden");
    hidden->SetVisible(false);
    // Puts the hidden check's right edge at 8 + 300 = 308, far beyond the visible controls, so
    // that counting it or not gives clearly different results below.
    hidden->SetWidth(300);
    MOptionTrack* track = panel.AddTrack();
    EXPECT_EQ(label->GetRect().left, 8);
    EXPECT_EQ(label->GetRect().top, 8);
    EXPECT_EQ(label->GetRect().width, 24);
    EXPECT_EQ(edit->GetRect().top, 8 + 13 + 8);
    EXPECT_EQ(edit->GetRect().width, kNumberEditWidth);
    EXPECT_EQ(hidden->GetRect().top, 29 + 20 + 8);
    // The invisible check pushes nothing down and widens nothing ...
    EXPECT_EQ(track->GetRect().top, 57);
    panel.FitToControls();
    EXPECT_EQ(panel.clientSize, (MClientSize{8 + 64 + 8, 57 + 13 + 8}));
    // ... but the OK button is centred over it too.
    MOptionButton* ok = panel.AddOKButton();
    // Centring uses the content width with its margin, 308 + 8 = 316, less the button's 64: 252 /
    // 2 = 126.
    EXPECT_EQ(ok->GetRect().left, (308 + 8 - 64) / 2);
    EXPECT_EQ(ok->GetRect().top, 78);
    EXPECT_EQ(ok->GetRect().width, kOKButtonWidth);
    EXPECT_EQ(ok->GetCaption(), L"OK");
}

// Without controls the farthest edges count as 0, so only one margin of 8 is left in each
// direction.
TEST(OptionPanel, EmptyPanelFitsToTheMargins)
{
    RecordingOptionPanel panel;
    panel.FitToControls();
    EXPECT_EQ(panel.clientSize, (MClientSize{8, 8}));
}

// The label has a set width of 12, although the caption "X" measures 6, so the edits of several
// rows line up at 28 whatever their captions.
TEST(OptionPanel, LabeledNumberEditRow)
{
    RecordingOptionPanel panel;
    MOptionLabel* label = nullptr;
    MOptionNumberEdit* edit = nullptr;
    panel.AddLabeledNumberEdit(L"X", &label, &edit);
    ASSERT_TRUE(label && edit);
    EXPECT_EQ(label->GetRect().width, kEditLabelWidth);
    EXPECT_EQ(Recorded<RecordedLabel>(label)->alignment, MOptionAlignment::Right);
    EXPECT_FALSE(Recorded<RecordedLabel>(label)->autoSize);
    EXPECT_EQ(edit->GetRect().left, 8 + 12 + 8);
    EXPECT_EQ(edit->GetRect().top, 8);
    // Integer division: 7 / 2 is 3, so the label's top is 11.
    EXPECT_EQ(label->GetRect().top, 8 + (20 - 13) / 2);
    EXPECT_EQ(edit->GetMin(), -10000.0);
    EXPECT_EQ(edit->GetMax(), 10000.0);
    EXPECT_EQ(edit->GetIncrement(), 1.0);
    // The next row goes below the edit, the lower of the two.
    panel.AddLabeledNumberEdit(L"Y", nullptr, &edit);
    EXPECT_EQ(edit->GetRect().top, 36);
    // Both out pointers may be null; the row is still made, and its edit is then found by index.
    panel.AddLabeledNumberEdit(L"Z", nullptr, nullptr);
    EXPECT_EQ(panel.GetNumberEdit(2)->GetRect().top, 64);
}

// After the group button the arguments are height, width, top, left and tag, where -1 asks for the
// default. A button that no other joins keeps group 0.
TEST(OptionPanel, SpeedButtonGroupsAreNumberedInTheOrderTheyForm)
{
    RecordingOptionPanel panel;
    MOptionSpeedButton* single = panel.AddSpeedButton(L"S", nullptr, -1, -1, -1, -1, 7);
    EXPECT_EQ(single->GetRect().width, 64);
    EXPECT_EQ(single->GetRect().height, 17);
    EXPECT_EQ(single->GetGroupIndex(), 0);
    EXPECT_EQ(single->GetTag(), 7);

    MOptionSpeedButton* a = panel.AddSpeedButton(L"A", nullptr, 20, 40, -1, -1, 0);
    // Naming a as the group button also changes a: both get number 1 here.
    MOptionSpeedButton* b = panel.AddSpeedButton(L"B", a, -1, -1, -1, -1, 1);
    EXPECT_EQ(a->GetGroupIndex(), 1);
    EXPECT_EQ(b->GetGroupIndex(), 1);
    EXPECT_FALSE(b->GetAllowAllUp());
    EXPECT_EQ(b->GetRect().width, 40);  // the group button's
    // Only the width is taken from the group button; the height falls back to 17, although a is 20
    // high.
    EXPECT_EQ(b->GetRect().height, 17);
    EXPECT_EQ(b->GetRect().left, a->GetRect().left);
    // Group buttons touch: the step is a's height of 20, with no gap of 8.
    EXPECT_EQ(b->GetRect().top, a->GetRect().top + 20);
    MOptionSpeedButton* c = panel.AddSpeedButton(L"C", a, -1, -1, a->GetRect().top, 60, 2);
    EXPECT_EQ(c->GetGroupIndex(), 1);
    EXPECT_EQ(c->GetRect().left, 60);
    EXPECT_EQ(c->GetRect().top, a->GetRect().top);

    MOptionSpeedButton* d = panel.AddSpeedButton(L"D", nullptr, -1, -1, -1, -1, 0);
    panel.AddSpeedButton(L"E", d, -1, -1, -1, -1, 0);
    EXPECT_EQ(d->GetGroupIndex(), 2);

    // Init drops the controls and restarts both the stacking at 8 and the group numbers at 1, so f
    // gets 1 and not 3.
    panel.Init(L"again", nullptr);
    EXPECT_EQ(panel.GetSpeedButton(0), nullptr);
    MOptionSpeedButton* f = panel.AddSpeedButton(L"F", nullptr, -1, -1, -1, -1, 0);
    panel.AddSpeedButton(L"G", f, -1, -1, -1, -1, 0);
    EXPECT_EQ(f->GetGroupIndex(), 1);
    EXPECT_EQ(f->GetRect().top, 8);
}

TEST(OptionPanel, ACaptionedColumnOfAGroupTakesItsWidestWidth)
{
    // A window widened the second button for its caption.
    RecordingOptionPanel panel;
    MOptionSpeedButton* a = panel.AddSpeedButton(L"A", nullptr, -1, 64, -1, -1, 0);
    MOptionSpeedButton* b = panel.AddSpeedButton(L"B", a, -1, -1, -1, -1, 1);
    // Names b rather than a as its group button, and still counts as part of the same column.
    MOptionSpeedButton* c = panel.AddSpeedButton(L"C", b, -1, -1, -1, -1, 2);
    b->SetWidth(90);
    // Beside the column, in the group, and picture buttons below it.
    MOptionSpeedButton* beside = panel.AddSpeedButton(L"D", a, -1, 40, a->GetRect().top, 110, 3);
    // Shares the column's group and left edge, but has no caption, so it keeps its 28 pixels.
    MOptionSpeedButton* picture = panel.AddSpeedButton(L"", a, 28, 28, -1, -1, 4);
    MOptionSpeedButton* single = panel.AddSpeedButton(L"E", nullptr, -1, 50, -1, -1, 5);
    panel.FitToControls();
    for (MOptionSpeedButton* column : {a, b, c})
        EXPECT_EQ(column->GetRect().width, 90);
    // Same group, but its left edge is 110 and not the column's 8, so it is not widened.
    EXPECT_EQ(beside->GetRect().width, 40);
    EXPECT_EQ(picture->GetRect().width, 28);
    EXPECT_EQ(single->GetRect().width, 50);
    EXPECT_EQ(panel.clientSize.width, 110 + 40 + 8);
}

// Labels have nothing a user can change, so they are the one kind left without a handler.
TEST(OptionPanel, ChangeHandlerReachesEveryControlButLabels)
{
    RecordingOptionPanel panel;
    std::vector<MOptionControl*> senders;
    MOptionLabel* label = panel.AddLabel(L"L");
    panel.AddNumberEdit(nullptr);
    panel.AddSpeedButton(L"S", nullptr, -1, -1, -1, -1, 0);
    panel.AddCheck(L"C");
    panel.AddTrack();
    panel.AddOKButton();
    for (MOptionControl* c : panel.GetControls())
        EXPECT_FALSE(HasChangeHandler(c));

    panel.SetChangeHandler([&senders](MOptionControl* sender) { senders.push_back(sender); });
    EXPECT_FALSE(HasChangeHandler(label));
    for (MOptionControl* c : panel.GetControls())
        EXPECT_EQ(HasChangeHandler(c), c != label);
    // The edit and the check report only real changes, so the values set here must differ from
    // their starting values of 0 and false.
    panel.GetNumberEdit(0)->SetPosition(0.5);
    panel.GetSpeedButton(0)->Click();
    panel.GetCheck(0)->SetChecked(true);
    panel.GetTrack(0)->SetPosition(0.25f);
    panel.GetButton(0)->Click();
    EXPECT_EQ(senders, (std::vector<MOptionControl*>{panel.GetNumberEdit(0), panel.GetSpeedButton(0),
                                                      panel.GetCheck(0), panel.GetTrack(0), panel.GetButton(0)}));
    // Controls added later get the handler as they are made.
    panel.AddCheck(L"D")->SetChecked(true);
    EXPECT_EQ(senders.back(), panel.GetCheck(1));
}

// An index counts controls of the asked kind only: e1 is the fourth control but number edit 1. An
// index past the last one gives null.
TEST(OptionPanel, GettersByKindAndIndex)
{
    RecordingOptionPanel panel;
    panel.AddLabel(L"L");
    MOptionNumberEdit* e0 = panel.AddNumberEdit(nullptr);
    panel.AddCheck(L"C");
    MOptionNumberEdit* e1 = panel.AddNumberEdit(nullptr);
    EXPECT_EQ(panel.GetNumberEdit(0), e0);
    EXPECT_EQ(panel.GetNumberEdit(1), e1);
    EXPECT_EQ(panel.GetNumberEdit(2), nullptr);
    EXPECT_EQ(panel.GetCheck(1), nullptr);
    EXPECT_EQ(panel.GetButton(0), nullptr);
    EXPECT_EQ(panel.GetSpeedButton(0), nullptr);
    EXPECT_EQ(panel.GetTrack(0), nullptr);
    EXPECT_EQ(panel.GetControls().size(), 4u);
    panel.ClearControls();
    EXPECT_EQ(panel.GetNumberEdit(0), nullptr);
    EXPECT_TRUE(panel.GetControls().empty());
}

TEST(OptionPanel, LabelColoursAndRadioGroupsAsAToolSetsThem)
{
    RecordingOptionPanel panel;
    MOptionLabel* x = nullptr;
    panel.AddLabeledNumberEdit(L"X", &x, nullptr);
    x->SetFontColor(RGB(255, 0, 0));
    MOptionSpeedButton* world = panel.AddSpeedButton(L"World", nullptr, -1, -1, -1, -1, 0);
    MOptionSpeedButton* local = panel.AddSpeedButton(L"Local", world, -1, -1, -1, -1, 1);
    // Must follow the adding of Local: SetDown is ignored while the group index is 0, and World
    // gets its number only when Local joins it.
    world->SetDown(true);
    local->Click();
    EXPECT_FALSE(world->GetDown());
    EXPECT_TRUE(local->GetDown());
    local->Click();  // one of the group is always down
    EXPECT_TRUE(local->GetDown());
    EXPECT_EQ(x->GetFontColor(), RGB(255, 0, 0));
}
