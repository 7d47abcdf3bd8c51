/*
 * Joins a wheel, a bar, three edits and a swatch into one colour picker. The panel stores no
 * colour itself: hue and saturation live in the wheel and value in the bar, and edits and swatch
 * are filled from them by UpdateColor. Input in the edits takes the opposite path, through
 * FEditColChange into wheel and bar. Since the parts notify each other, edit handlers are detached
 * while the panel writes, and TMaxColorPanelBatch merges nested notifications into one OnChange.
 */
#include "ui/gui/max_color_panel.h"

#include <cmath>
#include <functional>

#include <QComboBox>
#include <QLabel>
#include <QPainter>

#include "ui/gui/max_color_bar.h"
#include "ui/gui/max_color_wheel.h"
#include "ui/gui/max_number_edit.h"

namespace {

// The swatch: a paint box whose painting is the panel's.
class ColorSwatch : public QWidget {
public:
    ColorSwatch(QWidget* parent, std::function<void(TCanvas&)> paint) : QWidget(parent), paint(std::move(paint)) {}

protected:
    // The painter exists only during this event, so the callback must not keep the canvas. The
    // canvas is declared second and is therefore destroyed before its painter.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        TCanvas canvas(painter);
        paint(canvas);
    }

private:
    std::function<void(TCanvas&)> paint;
};

} // namespace

// Holds OnChange back until the outermost change is done, so that one change
// raises it once however often the parts refresh.
class TMaxColorPanelBatch {
public:
    explicit TMaxColorPanelBatch(TMaxColorPanel& panel) : panel(panel) { ++panel.changeDepth; }
    ~TMaxColorPanelBatch()
    {
        // The flag is cleared before the call, with the depth already 0, so a handler that changes
        // the colour again gets its own complete batch and notification.
        if (--panel.changeDepth == 0 && panel.changePending) {
            panel.changePending = false;
            panel.OnChange(&panel);
        }
    }

private:
    TMaxColorPanel& panel;
};

TMaxColorPanel::TMaxColorPanel(QWidget* parent, QObject* owner)
    : TControlOf<QWidget>(parent, owner),
      wheel(new TMaxColorCircle(this, this)),
      swatch(new ColorSwatch(this, [this](TCanvas& canvas) { FPaintBoxColorPaint(canvas); })),
      unitList(new QComboBox(this)),
      bar(new TMaxColorBar(this, this))
{
    resize(208, 148);
    wheel->setGeometry(0, 0, 127, 127);
    wheel->OnChange = [this](QObject*) { FColorCircleChange(); };
    swatch->setGeometry(136, 3, 72, 38);
    unitList->setGeometry(160, 48, 49, 20);
    unitList->setEditable(false);
    // The activated signal comes only from the user's choice. Changing the index in code does not
    // raise it, which is why the constructor calls UpdateUnit itself.
    connect(unitList, &QComboBox::activated, this, [this] { FComboUnitChange(); });
    for (int i = 0; i < 3; ++i) {
        edits[i] = new TMaxNumberEdit(this, this);
        edits[i]->setGeometry(144, 76 + 24 * i, 64, 20);
        labels[i] = new QLabel(this);
        labels[i]->setGeometry(128, 79 + 24 * i, 12, 12);
        labels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    AttachEditHandlers(true);
    bar->setGeometry(0, 132, 127, 16);
    // This is already the default, so the call returns early. A real change of style would
    // exchange the width and height set just above.
    bar->SetBarStyle(mbctHorizonal);
    bar->OnChange = [this](QObject*) { FBarVChange(); };

    // What the window's creation does: the unit list, the HSV mode.
    TMaxColorPanelBatch batch(*this);
    unitList->addItems({"HSV", "RGB"});
    unitList->setCurrentIndex(0);
    UpdateUnit();
}

// Detaching keeps values written by the panel from coming back through FEditColChange, which would
// read edits that are only partly filled. Calls do not nest: a single attach ends any number of
// detaches.
void TMaxColorPanel::AttachEditHandlers(bool attach)
{
    for (TMaxNumberEdit* edit : edits) {
        if (attach)
            edit->OnChange = [this](QObject*) { FEditColChange(); };
        else
            edit->OnChange = nullptr;
    }
}

void TMaxColorPanel::RaiseChange()
{
    if (changeDepth > 0)
        changePending = true;
    else
        OnChange(this);
}

TColor TMaxColorPanel::GetColor() const
{
    return HSVToRGB({wheel->GetH(), wheel->GetS(), bar->GetPosition()});
}

uint32_t TMaxColorPanel::GetDWordColor() const
{
    return SwapRedBlue(GetColor());
}

// Setting the wheel and bar can run UpdateColor several times on intermediate colours. The batch
// delays OnChange until the final colour is in place.
void TMaxColorPanel::SetColor(TColor color)
{
    TMaxColorPanelBatch batch(*this);
    const THSVColor hsv = RGBToHSV(ColorToRGB(color));
    wheel->SetHSV(hsv);
    bar->SetPosition(hsv.V);
    bar->SetMaxColor(wheel->GetColor());
    UpdateColor();
}

void TMaxColorPanel::SetDWordColor(uint32_t color)
{
    SetColor(SwapRedBlue(color));
}

void TMaxColorPanel::SetHSV(const THSVColor& hsv)
{
    TMaxColorPanelBatch batch(*this);
    wheel->SetHSV(hsv);
    // The bar raises OnChange even for an unchanged colour, and that leads through FBarVChange to
    // UpdateColor. This is how the edits and swatch get refreshed here without a direct call.
    bar->SetMaxColor(wheel->GetColor());
}

THSVColor TMaxColorPanel::GetHSV() const
{
    return wheel->GetHSV();
}

void TMaxColorPanel::SetColorFromPosition(int x, int y)
{
    TMaxColorPanelBatch batch(*this);
    wheel->SetColorFromPosition(x, y);
    bar->SetMaxColor(wheel->GetColor());
}

TColor TMaxColorPanel::GetRGBFromPosition(int x, int y) const
{
    return wheel->GetRGBFromPosition(x, y);
}

THSVColor TMaxColorPanel::GetHSVFromPosition(int x, int y) const
{
    return wheel->GetHSVFromPosition(x, y);
}

void TMaxColorPanel::UpdateUnit()
{
    TMaxColorPanelBatch batch(*this);
    AttachEditHandlers(false);
    const bool rgb = unitList->currentIndex() == 1;
    const wchar_t* captions = rgb ? L"RGB" : L"HSV";
    for (int i = 0; i < 3; ++i)
        labels[i]->setText(QString(QChar(captions[i])));
    const double top = rgb ? 255.0 : 100.0;
    // Hue is limited to 359 degrees, saturation and value to 100 percent, and the RGB channels to
    // 255.
    edits[0]->SetMax(rgb ? 255.0 : 359.0);
    edits[1]->SetMax(top);
    edits[2]->SetMin(0.0);
    edits[2]->SetMax(top);
    for (TMaxNumberEdit* edit : edits) {
        edit->Increment = 1.0;
        edit->SetPrintFormat(L"%.0f");
    }
    ApplyHints();
    AttachEditHandlers(true);
    // Comes after the new bounds are set, because UpdateColor writes values in the new unit and
    // attaches the handlers again on its way out.
    UpdateColor();
}

void TMaxColorPanel::ApplyHints()
{
    const std::wstring* hints = unitList->currentIndex() == 1 ? rgbHints : hsvHints;
    for (int i = 0; i < 3; ++i)
        edits[i]->setToolTip(QString::fromStdWString(hints[i]));
    // The bar sets the value in both units, so it keeps the third HSV hint even while the edits
    // show RGB.
    bar->setToolTip(QString::fromStdWString(hsvHints[2]));
}

void TMaxColorPanel::UpdateColor()
{
    AttachEditHandlers(false);
    if (unitList->currentIndex() == 0) {
        edits[0]->FSetPosition(wheel->GetH());
        // The wheel and bar work in fractions and the edits in percent, so a saturation of 0.5
        // appears as 50.
        edits[1]->FSetPosition(wheel->GetS() * 100.0);
        edits[2]->FSetPosition(bar->GetPosition() * 100.0);
    } else if (unitList->currentIndex() == 1) {
        const TColor color = GetColor();
        edits[0]->FSetPosition(GetRValue(color));
        edits[1]->FSetPosition(GetGValue(color));
        edits[2]->FSetPosition(GetBValue(color));
    }
    AttachEditHandlers(true);
    swatch->update();
    RaiseChange();
}

void TMaxColorPanel::FColorCircleChange()
{
    TMaxColorPanelBatch batch(*this);
    bar->SetMaxColor(wheel->GetColor());
    UpdateColor();
}

void TMaxColorPanel::FBarVChange()
{
    UpdateColor();
}

// Reads all three edits before touching anything else, because the refresh at the end writes to
// them. In HSV, entries of 180, 50 and 100 become 180, 0.5 and 1.0; in RGB, fractions are cut off,
// so 127.9 counts as 127.
void TMaxColorPanel::FEditColChange()
{
    TMaxColorPanelBatch batch(*this);
    THSVColor hsv;
    if (unitList->currentIndex() == 0) {
        hsv = {edits[0]->GetPosition(), edits[1]->GetPosition() / 100.0, edits[2]->GetPosition() / 100.0};
    } else {
        // The edits keep their values within 0..255.
        const auto channel = [this](int i) { return static_cast<int>(std::trunc(edits[i]->GetPosition())); };
        hsv = RGBToHSV(PackRGB(channel(0), channel(1), channel(2)));
    }
    // The wheel is muted because its handler would refill the edits from the new hue and the bar's
    // old value. The bar is muted next, so that no refresh runs before its maximum colour is up to
    // date.
    const TNotifyEvent wheelChange = wheel->OnChange;
    wheel->OnChange = nullptr;
    wheel->SetHSV(hsv);
    wheel->OnChange = wheelChange;
    const TNotifyEvent barChange = bar->OnChange;
    bar->OnChange = nullptr;
    bar->SetPosition(hsv.V);
    bar->OnChange = barChange;
    // The bar's handler is back by now, so this call refreshes the edits once, with wheel and bar
    // in agreement. The batch merges its notification with the RaiseChange below.
    bar->SetMaxColor(wheel->GetColor());
    swatch->update();
    RaiseChange();
}

void TMaxColorPanel::FComboUnitChange()
{
    UpdateUnit();
}

void TMaxColorPanel::FPaintBoxColorPaint(TCanvas& canvas)
{
    canvas.Brush.Color = GetColor();
    canvas.FillRect({0, 0, swatch->width(), swatch->height()});
}

void TMaxColorPanel::Paint(TCanvas& canvas)
{
    // The qualified call gives the control's background, whereas plain GetColor is the picked
    // colour that the swatch shows.
    canvas.Brush.Color = TControlOf<QWidget>::GetColor();
    canvas.FillRect({0, 0, width(), height()});
}

void TMaxColorPanel::SetHint(const std::wstring& hint)
{
    setToolTip(QString::fromStdWString(hint));
}

// Items 0 to 2 are the HSV hints and 3 to 5 the RGB ones, so index 4 sets rgbHints[1]. Other
// indexes are ignored. Hints of the unit not shown are stored until UpdateUnit applies them.
void TMaxColorPanel::SetItem(int index, const std::wstring& text)
{
    if (index < 0 || index >= 6)
        return;
    (index < 3 ? hsvHints[index] : rgbHints[index - 3]) = text;
    ApplyHints();
}
