/*
 * Runs the offline render dialog: it builds its controls in code, wires them to handlers and fills
 * them from the ini file through the shared settings, which the destructor writes back. Rendering
 * fills the images member, and saving, scrolling and painting work from it. The preview bitmap is
 * made anew at each paint from the visible part, so background, tab and scroll changes need a
 * repaint but no render. The toon controls enable BtnEdgeChange, which redoes the outlines and the
 * resolve on the images held. SetDocument must come before a render, because RenderImage fails
 * while document is null.
 */
#include "slrender/gui/dlg_render.h"

#include <cmath>

#include <QApplication>
#include <QComboBox>
#include <QResizeEvent>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

#include "foundation/debug_print.h"
#include "foundation/file_names.h"
#include "image/dib_stream.h"
#include "image/image_files.h"
#include "model/document.h"
#include "platform/ui_services.h"
#include "settings/ini_file.h"
#include "settings/language.h"
#include "settings/settings_paths.h"
#include "slrender/render_bitmaps.h"
#include "slrender/rendering_image.h"
#include "ui/file_message.h"
#include "ui/gui/dib_draw.h"
#include "ui/gui/dlg_color.h"
#include "ui/gui/file_dialogs.h"
#include "ui/gui/image_dialogs.h"
#include "ui/gui/max_check.h"
#include "ui/gui/max_group_box.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_localize.h"
#include "ui/gui/vcl_paint_box.h"
#include "ui/gui/vcl_panel.h"
#include "ui/gui/vcl_screen.h"

namespace {

constexpr wchar_t kSection[] = L"Rendering";
constexpr int kRightWidth = 168;

struct SizePreset {
    const wchar_t* item;
    int width, height;
};

// The HDV preset gives 1280 x 768, not the 720 rows its name shows.
constexpr SizePreset kPresets[TDlgRender::kPresetCount] = {
    {L"QVGA (320*240)", 320, 240},   {L"VGA (640*480)", 640, 480},   {L"SVGA (800*600)", 800, 600},
    {L"XGA (1024*768)", 1024, 768},  {L"SXGA (1280*1024)", 1280, 1024}, {L"DV (720*480)", 720, 480},
    {L"HDV 720i (1280*720)", 1280, 768},
};

void ReportIni(const MIniFile& ini)
{
    DebugPrint((L"Rendering: cannot read or write " + ini.FileName() + L"\r\n").c_str(), 1);
}

// Fixed defaults stand in for the size and the two switches, while the colour and the outline
// width default to what s already holds, so a value used earlier in the run can carry over.
void ReadSettings(RenderDialogSettings& s)
{
    MIniFile ini(gIniPath);
    if (!ini.IsLoaded())
        ReportIni(ini);
    s.width = ini.ReadInteger(kSection, L"SizeX", 640);
    s.height = ini.ReadInteger(kSection, L"SizeY", 480);
    s.antiAlias = ini.ReadBool(kSection, L"AntiAlias", true);
    s.bkColor = TColor(ini.ReadInteger(kSection, L"BkColor", int(s.bkColor)));
    s.toonEdge = ini.ReadBool(kSection, L"ToonEdge", false);
    s.toonEdgeWidth = ini.ReadFloat(kSection, L"ToonEdgeWidth", s.toonEdgeWidth);
}

void WriteSettings(const RenderDialogSettings& s)
{
    MIniFile ini(gIniPath);
    bool ok = ini.IsLoaded();
    // Each write stands before && ok, so a failure does not short-circuit the writes after it.
    ok = ini.WriteInteger(kSection, L"SizeX", s.width) && ok;
    ok = ini.WriteInteger(kSection, L"SizeY", s.height) && ok;
    ok = ini.WriteBool(kSection, L"AntiAlias", s.antiAlias) && ok;
    ok = ini.WriteInteger(kSection, L"BkColor", int(s.bkColor)) && ok;
    ok = ini.WriteBool(kSection, L"ToonEdge", s.toonEdge) && ok;
    ok = ini.WriteFloat(kSection, L"ToonEdgeWidth", s.toonEdgeWidth) && ok;
    if (!ok || !ini.UpdateFile())
        ReportIni(ini);
}

template <class Control>
Control* Named(Control* control, const char* name)
{
    control->setObjectName(name);
    return control;
}

TLabel* MakeLabel(QWidget* parent, const char* name, const wchar_t* text, int x, int y)
{
    auto* label = Named(new TLabel(parent), name);
    label->SetCaption(text);
    label->move(x, y);
    return label;
}

TButton* MakeButton(QWidget* parent, const char* name, const wchar_t* text)
{
    auto* button = Named(new TButton(parent), name);
    button->SetCaption(text);
    return button;
}

TMaxNumberEdit* MakeNumberEdit(QWidget* parent, const char* name, double min, double max, double step,
                               const wchar_t* format, int x, int y, int width)
{
    auto* edit = Named(new TMaxNumberEdit(parent), name);
    edit->SetMin(min);
    edit->SetMax(max);
    edit->Increment = step;
    edit->SetPrintFormat(format);
    edit->setGeometry(x, y, width, 21);
    return edit;
}

TMaxCheck* MakeCheck(QWidget* parent, const char* name, const wchar_t* text, int x, int y)
{
    auto* check = Named(new TMaxCheck(parent), name);
    check->SetCaption(text);
    check->setGeometry(x, y, 140, 19);
    return check;
}

// Halves away from zero.
int RoundEdit(double value)
{
    return int(std::lround(value));
}

} // namespace

RenderDialogSettings& GetRenderDialogSettings()
{
    static RenderDialogSettings settings;
    return settings;
}

TDlgRender::TDlgRender(QObject* owner)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMaximizeButtonHint),
      TVclComponent(this, owner)
{
    setObjectName("DlgRender");
    setWindowTitle(QString::fromWCharArray(L"レンダリング"));
    setMinimumSize(500, 440);
    // Qt holds back the resize event of a hidden widget until it is shown, so resizeEvent does not
    // reach PlaceControls before the controls exist. The constructor therefore calls PlaceControls
    // itself once they do.
    resize(637, 479);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    PanelRight = Named(new TPanel(this), "PanelRight");
    PanelRight->SetBevelOuter(bvNone);

    GroupSize = Named(new TMaxGroupBox(PanelRight), "GroupSize");
    GroupSize->SetCaption(L"サイズ");
    GroupSize->setGeometry(0, 4, kRightWidth - 8, 160);
    ComboSize = Named(new QComboBox(GroupSize), "ComboSize");
    // Items go in the order of kPresets, because ComboSizeChange and EditWidthChange use the item
    // index as the preset index; the custom item must follow as number 7.
    for (const SizePreset& p : kPresets)
        ComboSize->addItem(QString::fromWCharArray(p.item));
    ComboSize->addItem(QString::fromWCharArray(L"カスタム"));
    ComboSize->setGeometry(8, 20, kRightWidth - 24, 22);
    LabelWidth = MakeLabel(GroupSize, "LabelWidth", L"横", 12, 53);
    EditWidth = MakeNumberEdit(GroupSize, "EditWidth", 16, 4096, 1, L"%.0lf", 76, 50, 72);
    LabelHeight = MakeLabel(GroupSize, "LabelHeight", L"縦", 12, 79);
    EditHeight = MakeNumberEdit(GroupSize, "EditHeight", 16, 4096, 1, L"%.0lf", 76, 76, 72);
    CheckAntiAlias = MakeCheck(GroupSize, "CheckAntiAlias", L"アンチエイリアス", 12, 104);
    LabelBkColor = MakeLabel(GroupSize, "LabelBkColor", L"背景色", 12, 133);
    PaintBkColor = Named(new TPaintBox(GroupSize), "PaintBkColor");
    PaintBkColor->setGeometry(92, 130, 56, 20);

    GroupEffect = Named(new TMaxGroupBox(PanelRight), "GroupEffect");
    GroupEffect->SetCaption(L"特殊効果");
    GroupEffect->setGeometry(0, 172, kRightWidth - 8, 110);
    CheckToonEdge = MakeCheck(GroupEffect, "CheckToonEdge", L"トゥーン", 12, 22);
    LabelToonEdge = MakeLabel(GroupEffect, "LabelToonEdge", L"輪郭線幅", 12, 51);
    EditToonEdge = MakeNumberEdit(GroupEffect, "EditToonEdge", 0.5, 99, 0.5, L"%.1lf", 96, 48, 52);
    BtnEdgeChange = MakeButton(GroupEffect, "BtnEdgeChange", L"変更の適用");
    BtnEdgeChange->setGeometry(12, 76, kRightWidth - 32, 25);
    BtnEdgeChange->setEnabled(false);

    BtnRender = MakeButton(PanelRight, "BtnRender", L"レンダリング");
    BtnRender->SetDefault(true);
    BtnSave = MakeButton(PanelRight, "BtnSave", L"ファイルに保存");
    BtnOk = MakeButton(PanelRight, "BtnOk", L"閉じる");
    BtnOk->Cancel = true;
    BtnOk->ModalResult = mrOk;

    TabChannel = Named(new QTabWidget(this), "TabChannel");
    // The tab index is passed on as the channel number, so RGB must stay tab 0 and alpha tab 1.
    // The pages are empty; the preview is a child of the tab widget itself and so stays through a
    // tab switch.
    TabChannel->addTab(new QWidget, QStringLiteral("RGB"));
    TabChannel->addTab(new QWidget, QString::fromWCharArray(L"アルファ"));
    PanelBitmap = Named(new TPaintPanel(TabChannel), "PanelBitmap");
    PanelBitmap->SetColor(clWhite);
    PanelBitmap->SetBorderStyle(bsSingle);
    PanelBitmap->GetHorzScrollBar()->SetVisible(true);
    PanelBitmap->GetVertScrollBar()->SetVisible(true);

    EditWidth->OnChange = [this](QObject* s) { EditWidthChange(s); };
    EditHeight->OnChange = [this](QObject* s) { EditWidthChange(s); };
    // Qt emits activated only for a choice by the user, so the setCurrentIndex call in
    // EditWidthChange does not come back here and overwrite the typed size.
    connect(ComboSize, &QComboBox::activated, this, [this] { ComboSizeChange(ComboSize); });
    CheckToonEdge->OnChange = [this](QObject* s) { EditToonEdgeChange(s); };
    EditToonEdge->OnChange = [this](QObject* s) { EditToonEdgeChange(s); };
    BtnEdgeChange->OnClick = [this](QObject* s) { BtnEdgeChangeClick(s); };
    BtnRender->OnClick = [this](QObject* s) { BtnRenderClick(s); };
    BtnSave->OnClick = [this](QObject* s) { BtnSaveClick(s); };
    PaintBkColor->OnPaint = [this](QObject* s) { PaintBkColorPaint(s); };
    PaintBkColor->OnClick = [this](QObject* s) { PaintBkColorClick(s); };
    connect(TabChannel, &QTabWidget::currentChanged, this, [this] { TabChannelChange(TabChannel); });
    PanelBitmap->OnPaint = [this](QObject* s) { PanelBitmapPaint(s); };
    PanelBitmap->OnResize = [this](QObject* s) { PanelBitmapResize(s); };
    PanelBitmap->OnMouseDown = [this](QObject* s, TMouseButton b, TShiftState shift, int x, int y) {
        PanelBitmapMouseDown(s, b, shift, x, y);
    };
    PanelBitmap->OnMouseMove = [this](QObject* s, TShiftState shift, int x, int y) {
        PanelBitmapMouseMove(s, shift, x, y);
    };
    PlaceControls();

    TWindowLocalizer window(*this);
    LocalizeForm(L"menuproc.txt", "Render", window);

    RenderDialogSettings& settings = GetRenderDialogSettings();
    ReadSettings(settings);
    bkColor = settings.bkColor;
    EditWidth->SetPosition(settings.width);
    EditHeight->SetPosition(settings.height);
    EditWidthChange(EditWidth);
    CheckAntiAlias->SetChecked(settings.antiAlias);
    CheckToonEdge->SetChecked(settings.toonEdge);
    EditToonEdge->SetPosition(settings.toonEdgeWidth);
    // Filling the controls is no change after a render.
    BtnEdgeChange->setEnabled(false);
    UpdateView();
}

// The values are kept however the dialog was closed, since nothing here looks at the modal result.
// The controls are still alive at this point: Qt deletes child widgets in the base class
// destructor, after this body.
TDlgRender::~TDlgRender()
{
    images.Clear();
    RenderDialogSettings& settings = GetRenderDialogSettings();
    settings.width = int(EditWidth->GetPosition());
    settings.height = int(EditHeight->GetPosition());
    settings.bkColor = bkColor;
    settings.antiAlias = CheckAntiAlias->GetChecked();
    settings.toonEdge = CheckToonEdge->GetChecked();
    settings.toonEdgeWidth = EditToonEdge->GetPosition();
    WriteSettings(settings);
}

void TDlgRender::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    PlaceControls();
}

// Needs the controls to exist. The three buttons hang from the bottom edge, 28 high with gaps of
// 6: at the minimum height of 440 BtnRender starts at 336, clear of GroupEffect, which ends at
// 282.
void TDlgRender::PlaceControls()
{
    const int w = width(), h = height();
    PanelRight->setGeometry(w - kRightWidth, 0, kRightWidth, h);
    BtnRender->setGeometry(0, h - 104, kRightWidth - 8, 28);
    BtnSave->setGeometry(0, h - 70, kRightWidth - 8, 28);
    BtnOk->setGeometry(0, h - 36, kRightWidth - 8, 28);
    TabChannel->setGeometry(8, 8, w - kRightWidth - 16, h - 16);
    // One preview below the tabs serves every channel.
    const int tabs = TabChannel->tabBar()->sizeHint().height();
    PanelBitmap->setGeometry(2, tabs + 2, TabChannel->width() - 4, TabChannel->height() - tabs - 4);
    PanelBitmap->raise();
}

// The document is borrowed: the dialog does not delete it, so it must stay valid for as long as a
// render can be started.
void TDlgRender::SetDocument(MDocument* doc, int viewIndex)
{
    document = doc;
    view = viewIndex;
}

MSLRenderOptions TDlgRender::Options() const
{
    MSLRenderOptions options;
    options.antiAlias = CheckAntiAlias->GetChecked();
    options.toonEdge = CheckToonEdge->GetChecked();
    options.toonEdgeWidth = float(EditToonEdge->GetPosition());
    return options;
}

bool TDlgRender::RenderImage(int width, int height)
{
    // The leading :: picks the renderer's free function; the bare name would find this member. The
    // document test comes first, so the renderer is not entered without one.
    return document && ::RenderImage(images, document, view, width, height, Options());
}

bool TDlgRender::ApplyToonEdges()
{
    return ::ApplyToonEdges(images, Options());
}

bool TDlgRender::ResolveImage()
{
    return ::ResolveImage(images, Options());
}

// Call after images changes. It scrolls back to the top left, since the old position may lie
// outside a picture of another size.
void TDlgRender::UpdateView()
{
    BtnSave->setEnabled(images.image != nullptr);
    UpdateScrollBars(false);
    PanelBitmap->update();
}

// An axis that does not fit gets the image size as range and the client size as page. With an
// image 1280 wide and a client 440 wide the position may reach 840; if the client grows to 600 the
// limit falls to 680 and a kept position of 840 is pulled back to it, so no gap opens past the
// image's edge. An axis that fits, or has no image, is reset to an empty range at 0.
void TDlgRender::UpdateScrollBars(bool keepPosition)
{
    const struct {
        TMaxControlScrollBar* bar;
        int image, client;
    } axes[] = {
        {PanelBitmap->GetHorzScrollBar(), images.image ? images.image->width : 0, PanelBitmap->ClientWidth()},
        {PanelBitmap->GetVertScrollBar(), images.image ? images.image->height : 0, PanelBitmap->ClientHeight()},
    };
    for (const auto& a : axes) {
        if (images.image && a.client < a.image) {
            a.bar->SetMax(a.image);
            a.bar->SetPage(unsigned(a.client));
            if (!keepPosition)
                a.bar->SetPosition(0);
            else if (a.bar->GetPosition() > a.image - a.client)
                a.bar->SetPosition(std::max(0, a.image - a.client));
        } else {
            a.bar->SetMax(0);
            a.bar->SetPage(1);
            a.bar->SetPosition(0);
        }
    }
}

// The edits are rounded to whole pixels before the render. UpdateView runs after success and
// failure alike, as it takes the state of the save button and the scroll bars from images.image. A
// finished render has taken in the toon controls, so BtnEdgeChange is turned off.
void TDlgRender::BtnRenderClick(QObject*)
{
    const int w = RoundEdit(EditWidth->GetPosition());
    const int h = RoundEdit(EditHeight->GetPosition());
    SetScreenCursor(crHourGlass);
    RenderImage(w, h);
    SetScreenCursor(crDefault);
    UpdateView();
    BtnEdgeChange->setEnabled(false);
}

void TDlgRender::BtnEdgeChangeClick(QObject*)
{
    // The resolve follows the outlines, in the order a full render uses. If a step fails, the
    // button stays enabled and the view is not refreshed.
    if (images.image && ApplyToonEdges() && ResolveImage()) {
        UpdateView();
        BtnEdgeChange->setEnabled(false);
    }
}

// Serves both size edits. Only an exact match selects a preset: 640 x 480 gives item 1, 640 x 481
// the custom item 7. As no two presets share a size, the loop can run on after a match.
void TDlgRender::EditWidthChange(QObject*)
{
    const int w = int(EditWidth->GetPosition());
    const int h = int(EditHeight->GetPosition());
    int index = kCustomPreset;
    for (int i = 0; i < kPresetCount; ++i) {
        if (kPresets[i].width == w && kPresets[i].height == h)
            index = i;
    }
    ComboSize->setCurrentIndex(index);
}

void TDlgRender::ComboSizeChange(QObject*)
{
    const int index = ComboSize->currentIndex();
    // The custom item has no entry in kPresets, so choosing it leaves the edits alone; Qt gives -1
    // when nothing is selected.
    if (index < 0 || index >= kPresetCount)
        return;
    const SizePreset preset = kPresets[index];
    EditWidth->FSetPosition(preset.width);
    EditHeight->FSetPosition(preset.height);
}

void TDlgRender::EditToonEdgeChange(QObject*)
{
    // Without a picture there are no outlines to redo; the next render reads the toon controls
    // anyway.
    if (images.image)
        BtnEdgeChange->setEnabled(true);
}

void TDlgRender::PaintBkColorPaint(QObject*)
{
    TCanvas* canvas = PaintBkColor->GetCanvas();
    if (!canvas)
        return;
    canvas->Pen.Color = clBlack;
    canvas->Brush.Color = bkColor;
    canvas->Rectangle(0, 0, PaintBkColor->width(), PaintBkColor->height());
}

void TDlgRender::PaintBkColorClick(QObject*)
{
    auto* dialog = new TDlgColor(qApp);
    SetFormFont(dialog);
    dialog->SetColor(bkColor);
    if (dialog->ShowModal() == mrOk) {
        bkColor = dialog->GetColor();
        PaintBkColor->Repaint();
    }
    delete dialog;
    // The background is blended in when the preview is painted, not when the scene is rendered, so
    // a repaint is enough to show the new colour.
    PanelBitmap->update();
}

void TDlgRender::TabChannelChange(QObject*)
{
    PanelBitmap->Repaint();
}

void TDlgRender::PanelBitmapPaint(QObject*)
{
    TCanvas* canvas = PanelBitmap->GetCanvas();
    if (!canvas || !images.image)
        return;
    // Only a client-sized part starting at the scroll position is converted, so the cost of a
    // paint follows the panel and not the image, which can be 4096 x 4096. The bitmap belongs to
    // this call and is released after drawing.
    DibStream* dib = MakeRenderPreview(*images.image, TabChannel->currentIndex(), bkColor,
                                       PanelBitmap->GetHorzScrollBar()->GetPosition(),
                                       PanelBitmap->GetVertScrollBar()->GetPosition(), PanelBitmap->ClientWidth(),
                                       PanelBitmap->ClientHeight());
    if (!dib)
        return;
    DrawDibStream(*canvas, 0, 0, *dib);
    dib->Release();
}

void TDlgRender::PanelBitmapMouseDown(QObject*, TMouseButton button, TShiftState, int x, int y)
{
    if (button == mbLeft)
        dragPoint = {x, y};
}

void TDlgRender::PanelBitmapMouseMove(QObject*, TShiftState shift, int x, int y)
{
    if (!(shift & ssLeft))
        return;
    TMaxControlScrollBar* horz = PanelBitmap->GetHorzScrollBar();
    TMaxControlScrollBar* vert = PanelBitmap->GetVertScrollBar();
    // The picture follows the pointer: moving from x 300 to 280 adds 20 to the horizontal
    // position. dragPoint then moves along, so each event adds only the step since the last one.
    horz->SetPosition(horz->GetPosition() + (dragPoint.X - x));
    vert->SetPosition(vert->GetPosition() + (dragPoint.Y - y));
    dragPoint = {x, y};
    PanelBitmap->Repaint();
}

void TDlgRender::PanelBitmapResize(QObject*)
{
    // Showing or hiding a bar resizes the panel again.
    if (resizing)
        return;
    resizing = true;
    // Keeps the scroll position, so resizing the window does not throw the user back to the top
    // left.
    UpdateScrollBars(true);
    resizing = false;
}

void TDlgRender::BtnSaveClick(QObject*)
{
    if (!images.image)
        return;
    TMaxSaveDialog* dialog = ImageSaveDialog();
    if (dialog->Execute())
        SaveImageTo(dialog->FileName);
}

// Saves the whole image, not the visible part. The extension chooses the bitmap's layout before
// SaveImageFile gets the same path. The bitmap is released before the message box, since only the
// result flag is needed by then.
void TDlgRender::SaveImageTo(const std::wstring& path)
{
    if (!images.image)
        return;
    std::wstring extension;
    GetFileExtensionW(extension, path.c_str());
    DibStream* dib = MakeRenderSaveBitmap(*images.image, TabChannel->currentIndex(), bkColor, extension);
    if (!dib)
        return;
    const bool saved = SaveImageFile(path.c_str(), dib);
    dib->Release();
    if (!saved)
        ShowMessageBox(FileMessageText(GetLangText("RenderSaveErr", L"画像をファイルに保存できませんでした。"), path),
                       windowTitle().toStdWString(), MBoxIcon::Warning);
}
