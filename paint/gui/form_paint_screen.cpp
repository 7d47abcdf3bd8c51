/*
 * Carries the core's requests to the form's widgets and reads the widgets' state back for it.
 * Getters ask the controls at each call and keep no copy, so a change by the user counts from the
 * next question on. Pictures and messages are drawn into the form's canvasImage, not onto the
 * panel, which is then asked to repaint; during a full rebuild that request is left out, because
 * the paint handler is already running. The three Ask methods block in a modal dialog and answer
 * nullopt unless it ends with OK and a usable result.
 */
#include "paint/gui/form_paint_screen.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QPainter>

#include "image/dib_stream.h"
#include "paint/effect_params.h"
#include "paint/gui/dlg_effect.h"
#include "paint/gui/form_brush.h"
#include "paint/paint_window.h"
#include "ui/gui/canvas.h"
#include "ui/gui/dib_draw.h"
#include "ui/gui/dlg_scroll.h"
#include "ui/gui/dlg_tex_size.h"
#include "ui/gui/form_color.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/max_track.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_panel.h"
#include "ui/gui/vcl_radio_button.h"

// Returns null for a command without a menu item; SetCommandEnabled depends on that and ignores
// such commands.
QAction* TFormPaint::CommandAction(PaintCommand command) const
{
    switch (command) {
    case kPaintCommandReload: return MenuReload;
    case kPaintCommandSave: return MenuSave;
    case kPaintCommandResize: return MenuResize;
    case kPaintCommandScroll: return MenuScroll;
    case kPaintCommandEffect: return MenuEffect;
    case kPaintCommandUndo: return MenuUndo;
    case kPaintCommandPushBuffer: return MenuPushBuffer;
    case kPaintCommandPopBuffer: return MenuPopBuffer;
    case kPaintCommandCopy: return MenuCopy;
    case kPaintCommandPaste: return MenuPaste;
    default: return nullptr;
    }
}

// Everything except alpha and bump falls to the texture box, so callers use the result without a
// null check.
QCheckBox* TFormPaint::ChannelCheck(PaintChannelIndex channel) const
{
    return channel == kPaintAlpha ? CheckAlpha : channel == kPaintBump ? CheckBump : CheckTexture;
}

// Same fallback as ChannelCheck, so both give controls of the same channel.
TRadioButton* TFormPaint::ChannelRadio(PaintChannelIndex channel) const
{
    return channel == kPaintAlpha ? RadioAlpha : channel == kPaintBump ? RadioBump : RadioTexture;
}

int TFormPaint::Screen::GetClientWidth() const
{
    return form.PaintPanel->ClientWidth();
}

int TFormPaint::Screen::GetClientHeight() const
{
    return form.PaintPanel->ClientHeight();
}

int TFormPaint::Screen::GetScrollPosX() const
{
    return form.PaintPanel->GetHorzScrollBar()->GetPosition();
}

int TFormPaint::Screen::GetScrollPosY() const
{
    return form.PaintPanel->GetVertScrollBar()->GetPosition();
}

void TFormPaint::Screen::SetScrollRanges(int horizontalMax, int horizontalPage, int verticalMax, int verticalPage)
{
    const auto set = [](TMaxControlScrollBar& bar, int max, int page) {
        bar.SetMin(0);
        bar.SetMax(max);
        // A negative page has to become 0 before the cast: -5 as unsigned would be a page of over
        // four billion.
        bar.SetPage(unsigned(std::max(page, 0)));
        // Comes last, when minimum, maximum and page are all set.
        bar.SetScrollInfo();
    };
    set(*form.PaintPanel->GetHorzScrollBar(), horizontalMax, horizontalPage);
    set(*form.PaintPanel->GetVertScrollBar(), verticalMax, verticalPage);
    // New ranges come with a new zoom, image or client size, and may have
    // moved the positions: the canvas is drawn again.
    form.InvalidateCanvas();
}

// The position is in canvas client coordinates. The picture stays in canvasImage, so later paints
// show it again without asking the core.
void TFormPaint::Screen::ShowImage(const DibStream& picture, int x, int y)
{
    // Only read here, though the converter takes the bitmap as its own.
    const QImage image = DibStreamImage(const_cast<DibStream&>(picture));
    if (image.isNull() || form.canvasImage.isNull())
        return;
    {
        // The block ends the painter before the panel can be asked to show the image.
        QPainter painter(&form.canvasImage);
        painter.drawImage(x, y, image);
    }
    // Only the picture's rectangle is repainted, moved by the client area's offset. A 16 x 16
    // picture at (40, 30) in a client area starting at (2, 2) updates (42, 32). During a rebuild
    // the paint handler draws the whole image right afterwards, and an update would just cause
    // another paint.
    if (!form.rebuildingCanvas)
        form.PaintPanel->update(form.CanvasToPanel(QRect(x, y, image.width(), image.height())));
}

// Replaces the whole canvas with two centred lines of text on the face colour.
void TFormPaint::Screen::ShowNoImage(const std::wstring& line1, const std::wstring& line2)
{
    if (form.canvasImage.isNull())
        return;
    {
        TCanvas canvas(form.canvasImage);
        canvas.Brush.Color = clBtnFace;
        canvas.FillRect(TRect{0, 0, form.canvasImage.width(), form.canvasImage.height()});
        canvas.Font.Color = clGray;
        // Keeps the text from painting a background box of its own.
        canvas.SetBkMode(TRANSPARENT);
        const int middleX = form.canvasImage.width() / 2;
        const int middleY = form.canvasImage.height() / 2;
        // The first line ends at the middle and the second starts 2 pixels below it. On a canvas
        // 400 high with text 12 high, their tops are at 188 and 202.
        canvas.TextOut(middleX - canvas.TextWidth(line1) / 2, middleY - canvas.TextHeight(line1), line1);
        canvas.TextOut(middleX - canvas.TextWidth(line2) / 2, middleY + 2, line2);
    }
    if (!form.rebuildingCanvas)
        form.PaintPanel->update();
}

void TFormPaint::Screen::SetCaption(const std::wstring& caption)
{
    form.setWindowTitle(QString::fromStdWString(caption));
}

void TFormPaint::Screen::SetZoomDisplay(double trackPosition, const std::wstring& text)
{
    form.TrackZoom->SetPosition(float(trackPosition));
    form.PanelZoom->SetCaption(text);
}

void TFormPaint::Screen::SetCommandEnabled(PaintCommand command, bool enabled)
{
    if (QAction* item = form.CommandAction(command))
        item->setEnabled(enabled);
}

// Switches the check box and the radio button together but leaves their marks as they are.
void TFormPaint::Screen::SetChannelEnabled(PaintChannelIndex channel, bool enabled)
{
    form.ChannelCheck(channel)->setEnabled(enabled);
    form.ChannelRadio(channel)->setEnabled(enabled);
}

// A disabled box still answers true while its mark is set, as SetChannelEnabled doesn't clear it.
bool TFormPaint::Screen::IsChannelEdited(PaintChannelIndex channel) const
{
    return form.ChannelCheck(channel)->isChecked();
}

// Translates the palette's channel names into the core's; whatever is neither alpha nor bump
// counts as texture.
PaintChannelIndex TFormPaint::Screen::GetViewedChannel() const
{
    switch (form.GetPaintChannel()) {
    case ChannelAlpha: return kPaintAlpha;
    case ChannelBump: return kPaintBump;
    default: return kPaintTexture;
    }
}

bool TFormPaint::Screen::IsRealtime() const
{
    return form.MenuRealtime->isChecked();
}

uint32_t TFormPaint::Screen::GetColorRGB() const
{
    return form.FormColor->GetColorRGB();
}

int TFormPaint::Screen::GetAlphaLevel() const
{
    return form.FormColor->GetAlphaLevel();
}

int TFormPaint::Screen::GetBumpLevel() const
{
    return form.FormColor->GetBumpLevel();
}

void TFormPaint::Screen::SetColorRGB(uint32_t color)
{
    form.FormColor->SetColorRGB(color);
}

void TFormPaint::Screen::SetAlphaLevel(int level)
{
    // Clamped before narrowing to a byte: 300 becomes 255, where the bare cast would give 44.
    form.FormColor->SetAlphaLevel(static_cast<unsigned char>(std::clamp(level, 0, 255)));
}

void TFormPaint::Screen::SetBumpLevel(int level)
{
    // Same clamp as for alpha; -1 becomes 0 instead of wrapping to 255.
    form.FormColor->SetBumpLevel(static_cast<unsigned char>(std::clamp(level, 0, 255)));
}

void TFormPaint::Screen::SetVisibleParts(bool color, bool alpha, bool bump)
{
    form.FormColor->SetVisibleParts(color, alpha, bump);
}

int TFormPaint::Screen::GetBrushMode() const
{
    return form.FormBrush->GetMode();
}

float TFormPaint::Screen::GetBrushInterval() const
{
    return form.FormBrush->GetInterval();
}

float TFormPaint::Screen::GetBrushPower() const
{
    return form.FormBrush->GetPower();
}

int TFormPaint::Screen::GetPaintRange() const
{
    return form.FormBrush->GetPaintRange();
}

const BrushOption* TFormPaint::Screen::GetBrush() const
{
    return form.FormBrush->GetBrush();
}

bool TFormPaint::Screen::GetRegenerateAfterStroke() const
{
    return form.FormBrush->GetRegenerateAfterStroke();
}

void TFormPaint::Screen::RebuildBrush()
{
    form.FormBrush->RebuildBrush();
}

std::optional<TexSizeAnswer> TFormPaint::Screen::AskTexSize(const TexSizeRequest& request)
{
    TDlgTexSize dialog(&form);
    SetFormFont(&dialog);
    dialog.SetSize(request.width, request.height);
    // Rows are texture, alpha and bump, columns width and height; the recorded sizes in the
    // request have to come in the same channel order.
    TTextPanel* const panels[3][2] = {{dialog.PanelTextureW, dialog.PanelTextureH},
                                      {dialog.PanelAlphaW, dialog.PanelAlphaH},
                                      {dialog.PanelBumpW, dialog.PanelBumpH}};
    // A negative recorded size means there is none to show and appears as a dash; 0 is still shown
    // as a number.
    const auto shown = [](int size) { return size < 0 ? std::wstring(L"-") : std::to_wstring(size); };
    for (int k = 0; k < 3; ++k) {
        panels[k][0]->SetCaption(shown(request.recordedWidth[k]));
        panels[k][1]->SetCaption(shown(request.recordedHeight[k]));
    }
    if (dialog.ShowModal() != mrOk)
        return std::nullopt;
    TexSizeAnswer answer;
    dialog.GetSize(answer.width, answer.height);
    return answer;
}

std::optional<ScrollAnswer> TFormPaint::Screen::AskScroll(const ScrollRequest& request)
{
    TDlgScroll dialog(&form);
    SetFormFont(&dialog);
    // The limits go in before the position, so the starting value is set with the request's range
    // already in place.
    dialog.EditX->SetMax(request.maxX);
    dialog.EditX->SetMin(request.minX);
    dialog.EditX->SetPosition(request.x);
    dialog.EditY->SetMax(request.maxY);
    dialog.EditY->SetMin(request.minY);
    dialog.EditY->SetPosition(request.y);
    if (dialog.ShowModal() != mrOk)
        return std::nullopt;
    return ScrollAnswer{dialog.EditX->GetPosition(), dialog.EditY->GetPosition()};
}

std::optional<EffectParams> TFormPaint::Screen::AskEffect(DibStream* image)
{
    TDlgEffect dialog(&form);
    SetFormFont(&dialog);
    dialog.SetImage(image);
    // Without an image the dialog still opens, but even OK then gives no answer, since the
    // parameters below need the image's size.
    if (dialog.ShowModal() != mrOk || !image)
        return std::nullopt;
    EffectParams params;
    // Settings that can't be turned into parameters end like a cancel; the caller can't tell the
    // two apart.
    if (!MakeEffectParams(dialog.GetEffectIndex(), dialog.GetSettings(), image->GetWidth(), image->GetHeight(),
                          params))
        return std::nullopt;
    return params;
}

// Passes the core's notice on to the form's event of the same name, with the form as sender.
void TFormPaint::Screen::OnImageChanged()
{
    form.OnImageChanged(&form);
}
