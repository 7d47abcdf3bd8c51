// The option panel over the program's controls: the placement rules on real
// widgets, the same layout as the recording panel for one scripted tool
// build, the keys it posts to the main window, and the first show's clamp.
#include "app/gui/form_option_panel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTest>

#include "app/gui/option_panel_controls.h"
#include "tests/tools/recording_option_panel.h"
#include "tests/ui/gui/color_form_support.h"
#include "ui/gui/max_edit.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_keys.h"

namespace {

// A main window stand-in: the keys posted to it.
class KeyTarget : public QWidget {
public:
    // Kept in order of arrival, so a test can compare the whole sequence and notice a key
    // delivered twice.
    std::vector<std::pair<uint16_t, TShiftState>> pressed;
    int released = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The base handler is not called, so the key counts as taken here and goes no further.
        pressed.push_back({VirtualKeyOf(*event), ShiftStateOf(event->modifiers())});
    }
    void keyReleaseEvent(QKeyEvent*) override { ++released; }
};

// What a tool's build leaves, control by control.
struct ControlShot {
    MOptionControlKind kind;
    MControlRect rect;
    std::wstring caption;
    // This and the fields below keep their defaults for kinds that have no such property, so they
    // compare equal there.
    int group = 0;
    intptr_t tag = 0;
    TColor labelColor = 0;

    bool operator==(const ControlShot& o) const
    {
        return kind == o.kind && rect.left == o.rect.left && rect.top == o.rect.top &&
               rect.width == o.rect.width && rect.height == o.rect.height && rect.visible == o.rect.visible &&
               caption == o.caption && group == o.group && tag == o.tag && labelColor == o.labelColor;
    }
};

// Reads through the MOptionPanel interface alone, which lets one function describe both the widget
// panel and the recording one.
std::vector<ControlShot> Shots(const MOptionPanel& panel)
{
    std::vector<ControlShot> shots;
    for (MOptionControl* c : panel.GetControls()) {
        ControlShot s{c->GetKind(), c->GetRect(), {}};
        switch (c->GetKind()) {
        case MOptionControlKind::Label:
            s.caption = static_cast<MOptionLabel*>(c)->GetCaption();
            // Compared after ColorToRGB, so two ways of writing the same colour do not count as a
            // difference.
            s.labelColor = ColorToRGB(static_cast<MOptionLabel*>(c)->GetFontColor());
            break;
        case MOptionControlKind::Button:
            s.caption = static_cast<MOptionButton*>(c)->GetCaption();
            break;
        case MOptionControlKind::SpeedButton:
            s.caption = static_cast<MOptionSpeedButton*>(c)->GetCaption();
            s.group = static_cast<MOptionSpeedButton*>(c)->GetGroupIndex();
            s.tag = static_cast<MOptionSpeedButton*>(c)->GetTag();
            break;
        case MOptionControlKind::Check:
            s.caption = static_cast<MOptionCheck*>(c)->GetCaption();
            break;
        // The remaining kinds, such as number edits and tracks, are compared by kind and rectangle
        // only.
        default:
            break;
        }
        shots.push_back(s);
    }
    return shots;
}

// A tool's build of the kind the move tool makes: coordinate rows with
// coloured labels, a radio group beside a single button, a hidden check, a
// slider, a note and the OK button.
void BuildMoveOptions(MOptionPanel& panel, const MOptionChangeHandler& handler, const wchar_t* caption)
{
    panel.Init(caption, handler);
    MOptionLabel* x = nullptr;
    MOptionLabel* y = nullptr;
    MOptionLabel* z = nullptr;
    panel.AddLabeledNumberEdit(L"X", &x, nullptr);
    panel.AddLabeledNumberEdit(L"Y", &y, nullptr);
    panel.AddLabeledNumberEdit(L"Z", &z, nullptr);
    x->SetFontColor(RGB(255, 0, 0));
    y->SetFontColor(RGB(0, 128, 0));
    z->SetFontColor(RGB(0, 0, 255));
    MOptionSpeedButton* world = panel.AddSpeedButton(L"World", nullptr, -1, 40, -1, -1, 10);
    // Passing `world` as the neighbour joins its group, so the two exclude each other; a null
    // neighbour, as for World and Step, starts a new one. The -1 arguments leave the value to the
    // panel.
    panel.AddSpeedButton(L"Local", world, -1, -1, -1, -1, 11);
    // Takes World's top and a left of 56, which puts it beside the group instead of below it.
    MOptionSpeedButton* step = panel.AddSpeedButton(L"Step", nullptr, -1, -1, world->GetRect().top, 56, 12);
    step->SetHint(L"Snap the travel");
    world->SetDown(true);
    // Hidden after it was added, so the comparison also covers how a layout treats an invisible
    // control.
    panel.AddCheck(L"Hidden")->SetVisible(false);
    MOptionTrack* track = panel.AddTrack();
    track->SetMax(10.0f);
    panel.AddLabel(L"Travel");
    panel.AddOKButton();
    panel.FitToControls();
    panel.ShowPanel();
}

} // namespace

TEST(FormOptionPanel, SameLayoutAsTheRecordingPanel)
{
    TFormOptionPanel form(nullptr);
    form.EnableShow();
    EXPECT_TRUE(form.isVisible());
    // Labels measure their captions in the panel's font.
    RecordingOptionPanel recorded([&form](const std::wstring& text) {
        // Measures with a real TLabel in the form's font, so both panels get the same caption
        // sizes whichever fonts are installed. The lambda holds `form` by reference, so the form
        // has to outlive the recorder.
        TLabel probe;
        SetFont(probe, FontOf(form));
        probe.SetCaption(text);
        return RecordedSize{probe.width(), probe.height()};
    });
    recorded.EnableShow();
    int formEvents = 0;
    int recordedEvents = 0;
    BuildMoveOptions(form, [&formEvents](MOptionControl*) { ++formEvents; }, L"移動");
    BuildMoveOptions(recorded, [&recordedEvents](MOptionControl*) { ++recordedEvents; }, L"移動");

    EXPECT_EQ(Shots(form), Shots(recorded));
    EXPECT_EQ(form.ClientWidth(), recorded.clientSize.width);
    EXPECT_EQ(form.ClientHeight(), recorded.clientSize.height);
    EXPECT_EQ(form.windowTitle(), QString::fromStdWString(recorded.caption));
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(recorded.shown);
    // The two counts are compared with each other, not with a fixed number, because the build
    // itself may raise events, for example through SetDown.
    EXPECT_EQ(formEvents, recordedEvents);
    // Speed buttons are numbered in the order they were added: World 0, Local 1, Step 2.
    EXPECT_EQ(form.GetSpeedButton(2)->GetHint(), L"Snap the travel");
    EXPECT_TRUE(form.GetSpeedButton(0)->GetDown());

    form.GetSpeedButton(1)->Click();
    EXPECT_FALSE(form.GetSpeedButton(0)->GetDown());
    EXPECT_TRUE(form.GetSpeedButton(1)->GetDown());
    // Two buttons changed state but only the clicked one reports, so the count rises by one.
    EXPECT_EQ(formEvents, recordedEvents + 1);

    // The picture is written only when the environment variable is set; no expectation depends on
    // it.
    const QImage shot = form.grab().toImage();
    if (const char* out = std::getenv("ZR_SCREENSHOT_DIR"))
        shot.save(QString(out) + "/option_panel.png");
}

TEST(FormOptionPanel, PlacementRulesOnTheWidgets)
{
    TFormOptionPanel form(nullptr);
    form.ShowPanel();
    EXPECT_FALSE(form.isVisible());  // before EnableShow
    form.EnableShow();
    EXPECT_TRUE(form.isVisible());

    form.Init(L"", nullptr);
    // Init hides a visible panel, so a tool's build is not seen until ShowPanel.
    EXPECT_FALSE(form.isVisible());
    form.FitToControls();
    // With no controls only the margin of 8 is left in each direction.
    EXPECT_EQ(form.ClientWidth(), 8);
    EXPECT_EQ(form.ClientHeight(), 8);

    // With every placement argument at -1 the panel's defaults show: position 8, 8 and size 64 by
    // 17.
    MOptionSpeedButton* single = form.AddSpeedButton(L"S", nullptr, -1, -1, -1, -1, 0);
    EXPECT_EQ(single->GetRect().left, 8);
    EXPECT_EQ(single->GetRect().top, 8);
    EXPECT_EQ(single->GetRect().width, 64);
    EXPECT_EQ(single->GetRect().height, 17);
    auto* widget = dynamic_cast<QWidget*>(single);
    ASSERT_NE(widget, nullptr);
    // The widget itself has to sit where the control says it does; GetRect alone could agree with
    // the rules while the screen did not.
    EXPECT_EQ(widget->geometry(), QRect(8, 8, 64, 17));
    EXPECT_EQ(widget->parentWidget(), form.Client());

    form.Init(L"", nullptr);
    form.AddCheck(L"n")->SetWidth(32);  // right edge 40
    // The button moves right as the panel widens, but in a narrow one it stops at 0 and does not
    // go negative.
    EXPECT_EQ(form.AddOKButton()->GetRect().left, 0);
    form.Init(L"", nullptr);
    form.AddCheck(L"wide")->SetWidth(112);  // right edge 120
    EXPECT_EQ(form.AddOKButton()->GetRect().left, 32);
    // The OK button is the only button, at index 0; an index past the end gives null.
    EXPECT_EQ(form.GetButton(1), nullptr);
}

TEST(FormOptionPanel, ControlsWidenForTheirCaptionsAndTheColumnFollows)
{
    TFormOptionPanel form(nullptr);
    form.EnableShow();
    form.Init(L"", nullptr);
    const QString longCaption = "A caption much longer than the width the tool gives";
    const int text = QFontMetrics(form.font()).horizontalAdvance(longCaption);
    // Guards the premise: a caption that fitted into 112 would leave nothing to widen, and the
    // checks below would prove little.
    ASSERT_GT(text, 112);
    MOptionSpeedButton* first = form.AddSpeedButton(L"Short", nullptr, -1, 112, -1, -1, 0);
    MOptionSpeedButton* second = form.AddSpeedButton(longCaption.toStdWString(), first, -1, -1, -1, -1, 1);
    MOptionSpeedButton* picture = form.AddSpeedButton(L"", nullptr, 28, 28, -1, -1, 2);
    MOptionCheck* check = form.AddCheck(longCaption.toStdWString());
    // Asks for less than the long caption needs, so the width found later must come from the
    // caption and not from this call.
    check->SetWidth(64);
    MOptionCheck* shortCheck = form.AddCheck(L"n");
    shortCheck->SetWidth(64);
    form.FitToControls();

    EXPECT_GT(second->GetRect().width, text);
    // The short caption fits its 112, yet the button widens with its neighbour. The picture button
    // has no caption and a group of its own, and so keeps its 28.
    EXPECT_EQ(first->GetRect().width, second->GetRect().width);  // one column
    EXPECT_EQ(picture->GetRect().width, 28);
    // The check needs room for its box, as wide as the control is high, and a gap of 4 before the
    // text.
    EXPECT_GT(check->GetRect().width, check->GetRect().height + 4 + text);
    EXPECT_EQ(shortCheck->GetRect().width, 64);  // never narrower than asked
    EXPECT_GE(form.ClientWidth(), check->GetRect().Right() + 8);
}

TEST(FormOptionPanel, SetChangeHandlerRewiresEveryControl)
{
    TFormOptionPanel form(nullptr);
    std::vector<MOptionControl*> senders;
    // Init is not called, so the controls are built without a handler. The label is there to show
    // that it adds no sender.
    form.AddLabel(L"L");
    MOptionNumberEdit* edit = form.AddNumberEdit(nullptr);
    form.AddSpeedButton(L"S", nullptr, -1, -1, -1, -1, 0);
    MOptionCheck* check = form.AddCheck(L"C");
    MOptionTrack* track = form.AddTrack();
    MOptionButton* ok = form.AddOKButton();
    edit->SetPosition(0.5);  // no handler yet
    form.SetChangeHandler([&senders](MOptionControl* s) { senders.push_back(s); });
    // Differs from the 0.5 set before, so it is a real change of position.
    edit->SetPosition(0.25);
    form.GetSpeedButton(0)->Click();
    check->SetChecked(true);
    track->SetPosition(0.5f);
    ok->Click();
    // One entry for each action, in order; the edit appears once because its first change came
    // before the handler.
    EXPECT_EQ(senders, (std::vector<MOptionControl*>{edit, form.GetSpeedButton(0), check, track, ok}));
}

TEST(FormOptionPanel, NumberEditKeepsItsTextKeysAndPostsTheRest)
{
    KeyTarget target;
    TFormOptionPanel form(nullptr);
    form.SetKeyTarget(&target);
    form.EnableShow();
    form.Init(L"", nullptr);
    MOptionNumberEdit* edit = form.AddNumberEdit(nullptr);
    edit->SetMax(1000);
    form.AddOKButton();
    form.ShowPanel();
    // The interface does not expose the inner line edit, so the test casts to the widget class
    // that this form creates.
    TMaxEdit* text = static_cast<TOptionNumberEdit*>(edit)->GetEdit();
    text->setFocus();
    // With the old text selected, 5 replaces it, Backspace empties the edit and 7 is what remains.
    text->selectAll();
    QTest::keyClick(text, Qt::Key_5);
    QTest::keyClick(text, Qt::Key_Backspace);
    QTest::keyClick(text, Qt::Key_7);
    // Posted keys arrive only when events run, so an empty list would mean nothing before this
    // call.
    QApplication::processEvents();
    EXPECT_TRUE(target.pressed.empty());
    EXPECT_EQ(text->text(), QString("7"));

    QTest::keyClick(text, Qt::Key_F5);
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_Escape);
    QApplication::processEvents();
    // Ctrl goes on by itself first, as the key it is.
    const std::vector<std::pair<uint16_t, TShiftState>> expected = {
        {VK_F1 + 4, 0}, {VK_CONTROL, 0}, {uint16_t('Z'), ssCtrl}, {VK_ESCAPE, 0}};
    EXPECT_EQ(target.pressed, expected);  // each once, also when the edit passes it up
    // F5, Ctrl, Z and Escape are each released once, which makes 4; the releases of the keys the
    // edit kept are not among them.
    EXPECT_EQ(target.released, 4);

    // The OK button's keys and the panel's own go too.
    target.pressed.clear();
    // The control interface and QWidget are separate bases of the same object, so getting from one
    // to the other takes a dynamic_cast.
    auto* okButton = dynamic_cast<QWidget*>(form.GetButton(0));
    okButton->setFocus();
    QTest::keyClick(okButton, Qt::Key_K);
    form.setFocus();
    QTest::keyClick(&form, Qt::Key_F6);
    QApplication::processEvents();
    // A plain letter is passed on from the OK button, whereas the number edit kept its digits.
    EXPECT_EQ(target.pressed, (std::vector<std::pair<uint16_t, TShiftState>>{{uint16_t('K'), 0}, {VK_F1 + 5, 0}}));
}

TEST(FormOptionPanel, FirstShowIsClampedLaterOnesAreNot)
{
    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    TFormOptionPanel form(nullptr);
    form.SetParentWindow(&parent);
    form.move(280, -30);
    form.EnableShow();
    // The start at 280, -30 sticks out of the 300 wide parent at the right and the top: x moves
    // back until the panel's right edge meets 300, and y rises to 0.
    EXPECT_EQ(form.pos(), QPoint(300 - form.width(), 0));
    form.hide();
    form.move(280, -30);
    form.ShowPanel();
    // A position taken after the first show is kept, even partly outside the parent.
    EXPECT_EQ(form.pos(), QPoint(280, -30));

    // Without a parent window the limits are the primary screen's available area.
    TFormOptionPanel floating(nullptr);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    floating.move(area.right() + 100, area.bottom() + 100);
    floating.EnableShow();
    // Uses left plus width because QRect::right() is one less than that; with right() the expected
    // position would be a pixel short.
    EXPECT_EQ(floating.pos(), QPoint(area.left() + area.width() - floating.width(),
                                     area.top() + area.height() - floating.height()));
}
