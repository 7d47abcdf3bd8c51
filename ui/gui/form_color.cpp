/*
 * Shows a colour panel with two rows of slider and number edit, and converts between their values
 * and the byte levels and RGB colours used outside. In each row the edit holds the value that
 * counts: the level getters read it and the setters write it. Moving the slider writes the edit,
 * and the edit's change handler moves the slider, with the slider's own handler detached so that
 * the two do not chase each other.
 */
#include "ui/gui/form_color.h"

#include <QCloseEvent>

#include "ui/color_math.h"
#include "ui/gui/max_color_panel.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/max_track.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_localize.h"

namespace {

constexpr int kPanelHeight = 148;
constexpr int kRowHeight = 24;

// Adding a half before the cut rounds to the nearest level: 0.5 gives 127.5 + 0.5 = 128, and 1
// gives 255.5, cut to 255.
int LevelOf(const TMaxNumberEdit& edit)
{
    return int(edit.GetPosition() * 255 + 0.5);
}

} // namespace

TFormColor::TFormColor(QObject* owner)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), TVclComponent(this, owner),
      ColorPanel(new TMaxColorPanel(this))
{
    setObjectName("FormColor");
    setWindowTitle(QString::fromStdWString(L"カラーパネル"));
    SetFont(*this, TFont{});
    ColorPanel->setObjectName("ColorPanel");
    ColorPanel->setGeometry(1, 0, 208, kPanelHeight);
    MakeLevelRow(TrackAlpha, LabelAlpha, EditAlpha, "Alpha", L"透", 148);
    MakeLevelRow(TrackBump, LabelBump, EditBump, "Bump", L"凸", 172);
    // The handlers are attached after MakeLevelRow has set the starting positions, so that
    // building the rows does not run them.
    TrackAlpha->OnChange = [this](QObject* sender) { TrackAlphaChange(sender); };
    EditAlpha->OnChange = [this](QObject* sender) { EditAlphaChange(sender); };
    TrackBump->OnChange = [this](QObject* sender) { TrackBumpChange(sender); };
    EditBump->OnChange = [this](QObject* sender) { EditBumpChange(sender); };
    setFixedSize(210, 193);

    TWindowLocalizer window(*this);
    LocalizeForm(L"paint.txt", "ColorPanel", window);
}

// Creates the three widgets of one row and stores them through the references in the caller's
// members. Slider and edit must have the same maximum, as their positions are copied to each other
// unscaled. The slider and label sit three pixels below the row's top, an offset SetVisibleParts
// repeats.
void TFormColor::MakeLevelRow(TMaxTrack*& track, TLabel*& label, TMaxNumberEdit*& edit, const char* name,
                              const wchar_t* caption, int top)
{
    track = new TMaxTrack(this);
    track->setObjectName(QString("Track") + name);
    track->setGeometry(4, top + 3, 121, 13);
    track->SetMax(1);
    track->SetPosition(1);
    label = new TLabel(this);
    label->setObjectName(QString("Label") + name);
    label->SetAlignment(taRightJustify);
    label->SetCaption(caption);
    label->move(129, top + 3);
    edit = new TMaxNumberEdit(this);
    edit->setObjectName(QString("Edit") + name);
    edit->setGeometry(145, top, 64, 20);
    // One step is 0.01 of the range, about 2.55 of the 255 levels, so stepping skips some of them.
    edit->Increment = 0.01;
    edit->SetMantissa(1);
    edit->SetMax(1);
    edit->SetPrintFormat(L"%.2lf");
    edit->SetPosition(1);
}

void TFormColor::SetVisibleParts(bool color, bool alpha, bool bump)
{
    // A window of no height never shows; a colour can be chosen before
    // there is an image to paint.
    color = color || (!alpha && !bump);
    ColorPanel->setVisible(color);
    int y = color ? kPanelHeight : 0;
    // Places a visible row at y and moves y on; a hidden row takes no space. With colour and bump
    // only, the bump row lands at 148 and the window becomes 172 high; with bump alone it lands at
    // 0 and the height is 24.
    const auto row = [&y](bool visible, TMaxTrack* track, TLabel* label, TMaxNumberEdit* edit) {
        track->setVisible(visible);
        label->setVisible(visible);
        edit->setVisible(visible);
        if (!visible)
            return;
        track->move(track->x(), y + 3);
        label->move(label->x(), y + 3);
        edit->move(edit->x(), y);
        y += kRowHeight;
    };
    row(alpha, TrackAlpha, LabelAlpha, EditAlpha);
    row(bump, TrackBump, LabelBump, EditBump);
    setFixedSize(width(), y);
}

uint32_t TFormColor::GetColorRGB() const
{
    // Swapping is its own inverse, so SetColorRGB uses the same call: 0x00FF8000 becomes
    // 0x000080FF and back.
    return SwapRedBlue(ColorPanel->GetColor());
}

void TFormColor::SetColorRGB(uint32_t rgb)
{
    ColorPanel->SetColor(SwapRedBlue(rgb));
}

int TFormColor::GetAlphaLevel() const
{
    return LevelOf(*EditAlpha);
}

int TFormColor::GetBumpLevel() const
{
    return LevelOf(*EditBump);
}

void TFormColor::SetAlphaLevel(unsigned char level)
{
    // 51 becomes 0.2, which LevelOf turns back into 51. The slider is not set here;
    // EditAlphaChange is what moves it.
    EditAlpha->FSetPosition(level / 255.0);
}

void TFormColor::SetBumpLevel(unsigned char level)
{
    EditBump->FSetPosition(level / 255.0);
}

void TFormColor::TrackAlphaChange(QObject*)
{
    EditAlpha->FSetPosition(TrackAlpha->GetPosition());
}

void TFormColor::EditAlphaChange(QObject*)
{
    // The slider follows without echoing the change back to the edit.
    TrackAlpha->OnChange = nullptr;
    TrackAlpha->FSetPosition(float(EditAlpha->GetPosition()));
    // Without putting the handler back, the slider would no longer change the edit after the first
    // edit change.
    TrackAlpha->OnChange = [this](QObject* sender) { TrackAlphaChange(sender); };
}

void TFormColor::TrackBumpChange(QObject*)
{
    EditBump->FSetPosition(TrackBump->GetPosition());
}

void TFormColor::EditBumpChange(QObject*)
{
    // Detached as in EditAlphaChange: an echo would write the value back to the edit after its
    // narrowing to float.
    TrackBump->OnChange = nullptr;
    TrackBump->FSetPosition(float(EditBump->GetPosition()));
    TrackBump->OnChange = [this](QObject* sender) { TrackBumpChange(sender); };
}

void TFormColor::closeEvent(QCloseEvent* event)
{
    // The owner is told first, while the window is still open; the base class then handles the
    // close as usual.
    OnClose(this);
    QWidget::closeEvent(event);
}
