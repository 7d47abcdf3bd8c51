/*
 * Builds the paint window around its canvas and ties its controls to the painting core. The
 * constructor makes and places the controls, then the three tool windows for brush, palette and
 * colour, and last the screen and the core that works through it. The radio buttons are the state
 * of the paint channel: the palette and the core are told when it changes. The tool windows follow
 * this one: showing it can bring back the colour panel, and closing it closes or hides all three.
 */
#include "paint/gui/form_paint.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QMenuBar>
#include <QShowEvent>

#include "paint/gui/form_brush.h"
#include "paint/gui/form_paint_screen.h"
#include "paint/paint_window.h"
#include "settings/settings_paths.h"
#include "ui/gui/form_color.h"
#include "ui/gui/form_color_palette.h"
#include "ui/gui/max_button.h"
#include "ui/gui/max_track.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_localize.h"
#include "ui/gui/vcl_paint_box.h"
#include "ui/gui/vcl_panel.h"
#include "ui/gui/vcl_radio_button.h"

namespace {

// The starting size without the menu bar, whose height is added when the window is sized. Beside
// the command panel and under the zoom bar this leaves a canvas of 341 - 65 = 276 by 276 - 25 =
// 251 pixels.
constexpr int kClientWidth = 341;
constexpr int kClientHeight = 276;
constexpr int kCommandWidth = 65;
constexpr int kTopHeight = 25;
constexpr int kZoomTextWidth = 48;

TMaxButton* MakePanelButton(QWidget* parent, QObject* owner, const char* name, const wchar_t* caption, int top,
                            int group)
{
    auto* button = new TMaxButton(parent, owner);
    button->setObjectName(name);
    button->SetCaption(caption);
    button->setGeometry(2, top, kCommandWidth - 4, 22);
    // Each button toggles on its own.
    button->SetGroupIndex(group);
    // A grouped button normally stays down until another of its group is pressed. Alone in its
    // group it could not be released by a click without this.
    button->SetAllowAllUp(true);
    return button;
}

} // namespace

// CustomizeWindowHint drops the default title bar buttons, so just the parts listed with it are
// asked for. The window has no Qt parent; its owner is passed to TVclComponent.
TFormPaint::TFormPaint(QWidget* owner)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      TVclComponent(this, owner)
{
    setObjectName("FormPaint");
    setWindowTitle(QString::fromStdWString(L"ペイントパネル"));
    SetFont(*this, TFont{});
    setMinimumSize(256, 256);

    MakeMenu();
    MakeCommandPanel();
    MakeTopPanel();
    MakeCanvas();
    resize(kClientWidth, kClientHeight + PaintMenu->sizeHint().height());
    // Needs the menu and all the panels, so it follows the four Make calls. The window is still
    // hidden and its resize event comes only on showing, so the first layout is done by hand.
    PlaceControls();

    TWindowLocalizer window(*this);
    LocalizeForm(L"paint.txt", "PaintPanel", window);
    TMenuLocalizer menu(*PaintMenu);
    LocalizeMenu(L"paint.txt", "PaintMenu", menu);

    // gProgramFolder has to be set by now, because the brush panel loads its default brushes while
    // it is constructed.
    FormBrush = new TFormBrush(this, gProgramFolder);
    FormColorPalette = new TFormColorPalette(this, *this);
    FormColor = new TFormColor(this);
    // A tool window closed by its own title bar releases its button here, which would otherwise
    // stay down with no window showing.
    FormBrush->OnClose = [this](QObject*) { BtnBrush->SetDown(false); };
    FormColorPalette->OnClose = [this](QObject*) { BtnPalette->SetDown(false); };
    FormColor->OnClose = [this](QObject*) { BtnColor->SetDown(false); };
    FormColor->SetColorRGB(0xFFFFFF);

    // The screen comes first because the core is given a reference to it. The base caption is
    // taken after localisation, so it is the title as shown.
    screen = std::make_unique<Screen>(*this);
    core = std::make_unique<MPaintWindow>(*screen);
    core->baseCaption = windowTitle().toStdWString();
    core->ApplyZoom();
    AttachMaterialImages(false);
}

TFormPaint::~TFormPaint()
{
    // The core goes first, while the screen and the tool windows still exist. The tool windows are
    // deleted here by hand, the brush panel for one having no Qt parent to do it.
    core.reset();
    delete FormBrush;
    delete FormColorPalette;
    delete FormColor;
}

void TFormPaint::MakeCommandPanel()
{
    PanelCommand = new TPanel(this, this);
    PanelCommand->setObjectName("PanelCommand");
    PanelCommand->SetBevelOuter(bvNone);
    BtnBrush = MakePanelButton(PanelCommand, this, "BtnBrush", L"ブラシ", 2, 1);
    BtnPalette = MakePanelButton(PanelCommand, this, "BtnPalette", L"パレット", 25, 2);
    BtnColor = MakePanelButton(PanelCommand, this, "BtnColor", L"色パネル", 48, 3);
    BtnBrush->OnClick = [this](QObject*) { BtnBrushClick(); };
    BtnPalette->OnClick = [this](QObject*) { BtnPaletteClick(); };
    BtnColor->OnClick = [this](QObject*) { BtnColorClick(); };

    PanelEditVisible = new TPanel(PanelCommand, this);
    PanelEditVisible->setObjectName("PanelEditVisible");
    PanelEditVisible->SetBevelOuter(bvLowered);
    PanelEditVisible->setGeometry(1, 74, kCommandWidth - 2, 74);
    LabelEditVisible = new TLabel(PanelEditVisible, this);
    LabelEditVisible->setObjectName("LabelEditVisible");
    LabelEditVisible->SetCaption(L"編 視");
    LabelEditVisible->move(2, 3);
    // Each row refers to the form's own pointers, so the loop below fills those fields. The rows
    // start at 19, 37 and 55, the last ending at 71 inside the panel's 74 pixels.
    const struct {
        QCheckBox*& check;
        const char* checkName;
        TRadioButton*& radio;
        const char* radioName;
        const wchar_t* caption;
    } rows[] = {
        {CheckTexture, "CheckTexture", RadioTexture, "RadioTexture", L"模様"},
        {CheckAlpha, "CheckAlpha", RadioAlpha, "RadioAlpha", L"透明"},
        {CheckBump, "CheckBump", RadioBump, "RadioBump", L"凹凸"},
    };
    int top = 19;
    for (const auto& row : rows) {
        row.check = new QCheckBox(PanelEditVisible);
        row.check->setObjectName(row.checkName);
        row.check->setGeometry(2, top, 14, 16);
        row.check->setChecked(true);
        row.radio = new TRadioButton(PanelEditVisible, this);
        row.radio->setObjectName(row.radioName);
        row.radio->SetCaption(row.caption);
        row.radio->setGeometry(15, top, kCommandWidth - 2 - 16, 16);
        // The three buttons are one choice across the rows.
        row.radio->setAutoExclusive(false);
        // A copy of the pointer for the handler to keep, since the table and its rows are gone
        // when this function returns.
        TRadioButton* radio = row.radio;
        row.radio->OnClick = [this, radio](QObject*) { RadioViewClick(radio); };
        top += 18;
    }
    RadioTexture->SetChecked(true);
}

void TFormPaint::MakeTopPanel()
{
    PanelTop = new TPanel(this, this);
    PanelTop->setObjectName("PanelTop");
    PanelTop->SetBevelOuter(bvNone);
    BtnZoomOut = new TMaxButton(PanelTop, this);
    BtnZoomOut->setObjectName("BtnZoomOut");
    BtnZoomOut->SetCaption(L"<");
    BtnZoomOut->OnClick = [this](QObject*) { BtnZoomOutClick(); };
    TrackZoom = new TMaxTrack(PanelTop, this);
    TrackZoom->setObjectName("TrackZoom");
    TrackZoom->SetMax(float(kPaintZoomMaxPosition));
    TrackZoom->SetMin(float(kPaintZoomMinPosition));
    TrackZoom->SetPosition(0.0f);
    // Hooked up after the range and position are set, so that setting them cannot call the handler
    // while the window is half built.
    TrackZoom->OnChange = [this](QObject*) { TrackZoomChange(); };
    BtnZoomIn = new TMaxButton(PanelTop, this);
    BtnZoomIn->setObjectName("BtnZoomIn");
    BtnZoomIn->SetCaption(L">");
    BtnZoomIn->OnClick = [this](QObject*) { BtnZoomInClick(); };
    PanelZoom = new TPanel(PanelTop, this);
    PanelZoom->setObjectName("PanelZoom");
    PanelZoom->SetBevelOuter(bvLowered);
}

// The track takes the width left between the fixed parts. At 276 pixels it runs from 24 to 202,
// the button from 204 to 224 and the zoom text from 226 to 274. The max keeps a narrow panel from
// giving a negative width.
void TFormPaint::PlaceTopPanel()
{
    const int w = PanelTop->width();
    BtnZoomOut->setGeometry(2, 2, 20, kTopHeight - 4);
    BtnZoomIn->setGeometry(w - kZoomTextWidth - 24, 2, 20, kTopHeight - 4);
    TrackZoom->setGeometry(24, 5, std::max(0, w - kZoomTextWidth - 50), 15);
    PanelZoom->setGeometry(w - kZoomTextWidth - 2, 2, kZoomTextWidth, kTopHeight - 4);
}

void TFormPaint::resizeEvent(QResizeEvent*)
{
    PlaceControls();
}

void TFormPaint::PlaceControls()
{
    // The menu bar on top; the command panel takes the left edge of the
    // rest, the zoom bar the top of what remains and the canvas the rest.
    // A hidden window's children hear of their sizes only when shown, so
    // the zoom bar is placed here too.
    const int menuHeight = PaintMenu->sizeHint().height();
    const int w = width();
    const int h = height() - menuHeight;
    PaintMenu->setGeometry(0, 0, w, menuHeight);
    PanelCommand->setGeometry(0, menuHeight, kCommandWidth, h);
    PanelTop->setGeometry(kCommandWidth, menuHeight, std::max(0, w - kCommandWidth), kTopHeight);
    PaintPanel->setGeometry(kCommandWidth, menuHeight + kTopHeight, std::max(0, w - kCommandWidth),
                            std::max(0, h - kTopHeight));
    // Comes after PanelTop has its new geometry, as the zoom bar is laid out from that panel's
    // width.
    PlaceTopPanel();
}

// The reference is to the core and is valid until this window is destroyed.
MPaintStrokeTarget& TFormPaint::StrokeTarget()
{
    return *core;
}

void TFormPaint::SetDocumentRef(MDocument** ref)
{
    core->SetDocumentRef(ref);
}

void TFormPaint::AttachMaterialImages(bool enable)
{
    core->AttachMaterialImages(enable);
    // Other images, or none.
    InvalidateCanvas();
}

// Texture is the fallback when neither of the other two buttons is checked.
MPalettePaintWindow::Channel TFormPaint::GetPaintChannel() const
{
    if (RadioAlpha->GetChecked())
        return ChannelAlpha;
    if (RadioBump->GetChecked())
        return ChannelBump;
    return ChannelTexture;
}

// Does the work of the switched-off auto exclusion: the chosen button is checked, also when it was
// already, and the others are cleared. This comes before the palette and the core are told, as
// GetPaintChannel reads the buttons.
void TFormPaint::RadioViewClick(TRadioButton* chosen)
{
    for (TRadioButton* radio : {RadioTexture, RadioAlpha, RadioBump})
        radio->SetChecked(radio == chosen);
    FormColorPalette->PaintBoxPalette->update();
    core->ViewChannelChanged();
}

void TFormPaint::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())  // back from being minimised
        return;
    // The counterpart of closeEvent, which hides the colour panel but leaves its button down.
    if (BtnColor->GetDown())
        FormColor->show();
    OnShowPanel(this);
}

void TFormPaint::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Closing these two raises their OnClose, which releases their buttons, so they stay away when
    // this window is shown again.
    FormBrush->close();
    FormColorPalette->close();
    // Hidden, not closed: the button stays down, so the panel comes back
    // with the window.
    FormColor->hide();
    OnClosePanel(this);
}
