/*
 * Draws a list of stored colours as a grid and turns clicks on it into reading, writing or
 * removing entries. Entries is the one shared state: loading fills it, the paint handler draws it
 * and a click changes it, after which the handler asks for a redraw. Which action a click takes
 * depends on the command button that is down. The colour goes to and comes from the paint window's
 * colour panel, fetched anew at each click. LoadPalette, SavePalette and DeleteEntry do not
 * redraw, so code calling them must do so itself.
 */
#include "ui/gui/form_color_palette.h"

#include <algorithm>

#include <QCloseEvent>

#include "platform/ui_services.h"
#include "settings/language.h"
#include "settings/settings_paths.h"
#include "ui/gui/file_dialogs.h"
#include "ui/gui/form_color.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_localize.h"
#include "ui/gui/vcl_paint_box.h"
#include "ui/gui/vcl_panel.h"
#include "ui/gui/vcl_scroll_box.h"
#include "ui/gui/vcl_speed_button.h"

namespace {

constexpr int kCell = 12;
constexpr int kColumns = 16;
// 256 cells. Entries beyond that stay in the list but are not drawn and cannot be clicked.
constexpr int kShownEntries = kColumns * 16;
constexpr int kCommandHeight = 17;
// Must equal kColumns * kCell (16 * 12): the click handler relies on the box being no wider than
// its columns.
constexpr int kGridSize = 192;
// The grid and its vertical bar; three rows up to the whole grid.
constexpr int kClientWidth = 208;
// 17 for the command bar and 3 * 12 for the rows.
constexpr int kMinClientHeight = 53;
constexpr int kMaxClientHeight = kCommandHeight + kGridSize;

TSpeedButton* CommandButton(QWidget* parent, const char* name, const wchar_t* caption, int left)
{
    auto* button = new TSpeedButton(parent);
    button->setObjectName(name);
    button->SetCaption(caption);
    // Buttons are 33 wide but placed 32 apart, so neighbours overlap by one pixel and share a
    // border.
    button->setGeometry(left, 0, 33, kCommandHeight);
    return button;
}

} // namespace

// The paint window is kept by reference and must outlive this panel, which asks it for the channel
// at each paint and for the colour panel at each click.
TFormColorPalette::TFormColorPalette(QObject* owner, MPalettePaintWindow& paintWindow_)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), TVclComponent(this, owner),
      PanelCommand(new TPanel(this)), ScrollBoxPalette(new TScrollBox(this)), OpenDlg(new TMaxOpenDialog(this)),
      SaveDlg(new TMaxSaveDialog(this)), paintWindow(paintWindow_)
{
    setObjectName("FormColorPalette");
    setWindowTitle(QString::fromStdWString(L"カラーパレット"));
    SetFont(*this, TFont{});
    setMinimumSize(kClientWidth, kMinClientHeight);
    setMaximumSize(kClientWidth, kMaxClientHeight);
    resize(kClientWidth, 79);

    PanelCommand->setObjectName("PanelCommand");
    PanelCommand->SetBevelOuter(bvNone);
    PanelCommand->setGeometry(0, 0, kClientWidth, kCommandHeight);
    BtnSelect = CommandButton(PanelCommand, "BtnSelect", L"選択", 0);
    BtnReplace = CommandButton(PanelCommand, "BtnReplace", L"置換", 32);
    BtnDelete = CommandButton(PanelCommand, "BtnDelete", L"削除", 64);
    // One common group makes the three exclusive, so that pressing one releases the others. Load
    // and Save stay outside it as plain push buttons.
    for (TSpeedButton* button : {BtnSelect, BtnReplace, BtnDelete})
        button->SetGroupIndex(1);
    BtnSelect->SetDown(true);
    BtnLoad = CommandButton(PanelCommand, "BtnLoad", L"読込", 143);
    BtnSave = CommandButton(PanelCommand, "BtnSave", L"書込", 175);

    ScrollBoxPalette->setObjectName("ScrollBoxPalette");
    ScrollBoxPalette->SetBorder(false);
    ScrollBoxPalette->SetHorzScrollBarVisible(false);
    // One scroll step moves the grid by exactly one row of cells.
    ScrollBoxPalette->SetVertIncrement(kCell);
    PaintBoxPalette = new TPaintBox;
    PaintBoxPalette->setObjectName("PaintBoxPalette");
    // The box always has the full grid's size, however few entries there are, so that Replace can
    // also be used on cells past the end of the list.
    PaintBoxPalette->resize(kGridSize, kGridSize);
    ScrollBoxPalette->SetContent(PaintBoxPalette);

    const std::wstring filter = L"ゾルヴェイン パレット (*.zrp)|*.zrp";
    OpenDlg->setObjectName("OpenDlg");
    OpenDlg->DefaultExt = L"zrp";
    OpenDlg->SetFilters({filter});
    OpenDlg->Options = ofHideReadOnly | ofNoChangeDir | ofEnableSizing;
    SaveDlg->setObjectName("SaveDlg");
    SaveDlg->DefaultExt = L"zrp";
    SaveDlg->SetFilters({filter});
    // The question before overwriting comes from this option; SavePalette itself does not ask.
    SaveDlg->Options = ofOverwritePrompt | ofHideReadOnly | ofEnableSizing;

    PaintBoxPalette->OnPaint = [this](QObject* sender) { PaintBoxPalettePaint(sender); };
    PaintBoxPalette->OnMouseDown = [this](QObject* sender, TMouseButton button, unsigned shift, int x, int y) {
        PaintBoxPaletteMouseDown(sender, button, shift, x, y);
    };
    BtnLoad->OnClick = [this](QObject* sender) { BtnLoadClick(sender); };
    BtnSave->OnClick = [this](QObject* sender) { BtnSaveClick(sender); };

    TWindowLocalizer window(*this);
    LocalizeForm(L"paint.txt", "ColorPalette", window);
    LocalizeFileDialog(L"paint.txt", "PaletteLoad", *OpenDlg);
    LocalizeFileDialog(L"paint.txt", "PaletteSave", *SaveDlg);

    // The result is ignored: a missing default palette brings no message, unlike a failed load by
    // the button.
    LoadPalette(gProgramFolder + L"/Data/default.zrp");
}

TFormColorPalette::~TFormColorPalette() = default;

void TFormColorPalette::resizeEvent(QResizeEvent*)
{
    // The command bar is aligned to the top, the grid's box takes the rest.
    PanelCommand->setGeometry(0, 0, width(), kCommandHeight);
    // At the starting height of 79 the grid's box gets 62 pixels, a little over five rows.
    ScrollBoxPalette->setGeometry(0, kCommandHeight, width(), height() - kCommandHeight);
}

void TFormColorPalette::closeEvent(QCloseEvent* event)
{
    OnClose(this);
    QWidget::closeEvent(event);
}

bool TFormColorPalette::LoadPalette(const std::wstring& path)
{
    return LoadPaletteFile(path, Entries);
}

bool TFormColorPalette::SavePalette(const std::wstring& path)
{
    return SavePaletteFile(path, Entries);
}

// Later entries move up by one, so indexes held from before the call are stale. An index outside
// the list is ignored.
void TFormColorPalette::DeleteEntry(int index)
{
    if (index >= 0 && index < EntryCount())
        Entries.erase(Entries.begin() + index);
}

void TFormColorPalette::PaintBoxPalettePaint(QObject*)
{
    TCanvas& canvas = *PaintBoxPalette->GetCanvas();
    canvas.Pen.Color = clBlack;
    // Read at every paint. Nothing here watches for a change of channel, so the new view appears
    // only with the next redraw.
    const MPalettePaintWindow::Channel channel = paintWindow.GetPaintChannel();
    const int shown = std::min(EntryCount(), kShownEntries);
    for (int i = 0; i < shown; ++i) {
        const PaletteEntry& e = Entries[size_t(i)];
        switch (channel) {
        case MPalettePaintWindow::ChannelTexture: canvas.Brush.Color = RGB(e.red, e.green, e.blue); break;
        // Levels are drawn as greys, 0 black and 255 white.
        case MPalettePaintWindow::ChannelAlpha: canvas.Brush.Color = RGB(e.alpha, e.alpha, e.alpha); break;
        case MPalettePaintWindow::ChannelBump: canvas.Brush.Color = RGB(e.bump, e.bump, e.bump); break;
        }
        // Entry 37 is in column 5 of row 2, so it is drawn at x = 60, y = 24.
        const int x = i % kColumns * kCell;
        const int y = i / kColumns * kCell;
        // Neighbouring cells share their border line.
        canvas.Rectangle(x, y, x + kCell + 1, y + kCell + 1);
    }
}

// Any mouse button acts, since the button and shift arguments are not looked at.
void TFormColorPalette::PaintBoxPaletteMouseDown(QObject*, TMouseButton, unsigned, int x, int y)
{
    // Division cuts toward zero, so without this test x = -5 would count as column 0.
    if (x < 0 || y < 0)
        return;
    // The reverse of the paint handler's layout: a click at 65, 30 gives 5 + 2 * 16 = 37.
    const int index = x / kCell + y / kCell * kColumns;
    TFormColor& color = paintWindow.GetFormColor();
    if (BtnSelect->GetDown()) {
        if (index >= EntryCount())
            return;
        const PaletteEntry& e = Entries[size_t(index)];
        // Packed as 0x00RRGGBB, the form SetColorRGB expects.
        color.SetColorRGB(uint32_t(e.red) << 16 | uint32_t(e.green) << 8 | e.blue);
        color.SetAlphaLevel(e.alpha);
        color.SetBumpLevel(e.bump);
        PaintBoxPalette->Repaint();
    } else if (BtnReplace->GetDown()) {
        // With 10 entries, a click on cell 37 grows the list to 38; entries 10 to 36 stay white
        // with full levels, and 37 is overwritten below.
        if (index >= EntryCount())
            Entries.resize(size_t(index) + 1, PaletteEntry{255, 255, 255, 255, 255});
        const uint32_t rgb = color.GetColorRGB();
        // The casts keep the low byte, so each shift picks one part: 0x00FF8000 gives 255, 128 and
        // 0. The levels run from 0 to 255 and fit as they are.
        Entries[size_t(index)] = {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), uint8_t(color.GetAlphaLevel()),
                                  uint8_t(color.GetBumpLevel())};
        PaintBoxPalette->Repaint();
    } else if (BtnDelete->GetDown()) {
        if (index >= EntryCount())
            return;
        // The entries after it close the gap, so a second click on the same cell removes the next
        // one.
        DeleteEntry(index);
        PaintBoxPalette->Invalidate();
    }
}

void TFormColorPalette::BtnLoadClick(QObject*)
{
    // Cancelling leaves the current palette as it is.
    if (!OpenDlg->Execute())
        return;
    if (!LoadPalette(OpenDlg->FileName))
        ShowMessageBox(GetLangText("ColPalLoadFail", L"パレットの読み込みに失敗しました"),
                       GetLangText("ColorPalette", L"ファイルエラー"), MBoxIcon::Warning);
    // Redrawn after a failure too, because the reader works on Entries itself and not on a copy.
    PaintBoxPalette->Invalidate();
}

// Writes the whole list, including entries past the shown rows. Nothing is redrawn, as saving does
// not change the entries.
void TFormColorPalette::BtnSaveClick(QObject*)
{
    if (!SaveDlg->Execute())
        return;
    if (!SavePalette(SaveDlg->FileName))
        ShowMessageBox(GetLangText("ColPalSaveFail", L"パレットの書き込みに失敗しました"),
                       GetLangText("ColorPalette", L"ファイルエラー"), MBoxIcon::Warning);
}
