/*
 * Keeps a small window on top while the tool works and turns what is typed into three scale
 * factors. The rate and size edits lie in the same places, and the BtnRate and BtnSize pair
 * decides which set is visible and which one GetScale uses. The tool pushes the centre and size in
 * through the setters, while Apply and the centre buttons call out through the handler, which must
 * stay callable as long as the window can be clicked. The centre buttons change no edit
 * themselves; a new centre arrives through SetCentre.
 */
#include "tools/modelling/gui/dlg_scale.h"

#include "ui/gui/max_number_edit.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_localize.h"
#include "ui/gui/vcl_speed_button.h"

namespace {

// The arrays are in X, Y, Z order, the order in which the constructor fills them; Show relies on
// the same order.
MPoint Read(TMaxNumberEdit* const edits[3])
{
    return MPoint{float(edits[0]->GetPosition()), float(edits[1]->GetPosition()), float(edits[2]->GetPosition())};
}

void Show(TMaxNumberEdit* const edits[3], const MPoint& p)
{
    edits[0]->SetPosition(p.x);
    edits[1]->SetPosition(p.y);
    edits[2]->SetPosition(p.z);
}

} // namespace

TDlgScale::TDlgScale(QWidget* owner, Handler handler)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), TVclComponent(this, owner), handler(std::move(handler))
{
    setObjectName("DlgScale");
    setWindowTitle(QString::fromWCharArray(L"拡大"));
    setFixedSize(287, 197);
    SetFont(*this, TFont{});  // Tahoma, 11 pixels
    const auto label = [this](const char* name, const wchar_t* text, int x, int y, TColor color) {
        auto* made = new TLabel(this, this);
        made->setObjectName(name);
        made->SetCaption(text);
        made->move(x, y);
        if (color != clWindowText)
            SetFont(*made, TFont{L"Tahoma", -11, kFontStyleBold, color});
        return made;
    };
    LabelScale = label("LabelScale", L"拡大率", 28, 8, clWindowText);
    LabelPos = label("LabelPos", L"基準位置", 112, 8, clWindowText);
    const TColor colours[3] = {clMaroon, clGreen, clNavy};
    const char* const axes = "XYZ";
    for (int k = 0; k < 3; ++k) {
        // The rows are 26 pixels apart, at y 28, 54 and 80; the label sits 4 lower to line up with
        // the text in the edit.
        const int y = 28 + 26 * k;
        // The temporary byte array lives until the end of this statement, long enough for
        // setObjectName to copy the name.
        label((QString("Label") + axes[k]).toLatin1().constData(), k == 0 ? L"X" : k == 1 ? L"Y" : L"Z", 8, y + 4,
              colours[k]);
        const auto edit = [&](const QString& name, double increment, const wchar_t* format, int x) {
            auto* made = new TMaxNumberEdit(this, this);
            made->setObjectName(name);
            made->SetMin(-10000);
            made->SetMax(10000);
            made->Increment = increment;
            made->SetPrintFormat(format);
            made->setGeometry(x, y, 76, 22);
            return made;
        };
        EditScale[k] = edit(QString("EditScale") + axes[k], 0.01, L"%.3lf", 24);
        // A factor of 1 leaves an axis unchanged, so an untouched window scales nothing.
        EditScale[k]->SetPosition(1);
        EditSize[k] = edit(QString("EditSize") + axes[k], 0.01, L"%.2lf", 24);
        EditSize[k]->SetPosition(1);
        // Hidden because it covers the same spot as the rate edit; this matches BtnRate being
        // pressed further down.
        EditSize[k]->hide();
        EditPos[k] = edit(QString("EditPos") + axes[k], 1, L"%.2lf", 108);
    }
    const auto speed = [this](const char* name, const wchar_t* text, int x) {
        auto* made = new TSpeedButton(this, this);
        made->setObjectName(name);
        made->SetCaption(text);
        made->SetGroupIndex(1);
        made->setGeometry(x, 108, 40, 22);
        // Both buttons share one handler, which looks at the state of BtnSize and not at who was
        // clicked.
        made->OnClick = [this](QObject*) { BtnRateSizeClick(); };
        return made;
    };
    BtnRate = speed("BtnRate", L"倍率", 24);
    BtnSize = speed("BtnSize", L"サイズ", 64);
    BtnRate->SetDown(true);
    const auto button = [this](const char* name, const wchar_t* text, int x, int y, int w) {
        auto* made = new TButton(this, this);
        made->setObjectName(name);
        made->SetCaption(text);
        made->setGeometry(x, y, w, 25);
        return made;
    };
    BtnInitScale = button("BtnInitScale", L"1に初期化", 24, 136, 80);
    BtnCenterZero = button("BtnCenterZero", L"0に初期化", 188, 28, 92);
    BtnCenterLocal = button("BtnCenterLocal", L"ローカル", 188, 56, 92);
    BtnCenterSelect = button("BtnCenterSelect", L"選択中心", 188, 84, 92);
    BtnApply = button("BtnApply", L"適用", 188, 164, 92);
    BtnInitScale->OnClick = [this](QObject*) { BtnInitScaleClick(); };
    BtnApply->OnClick = [this](QObject*) { BtnApplyClick(); };
    // Within the constructor the bare name handler means the parameter, which has already been
    // moved from, so the member has to be named through this.
    BtnCenterZero->OnClick = [this](QObject*) { this->handler(MScaleWindowButton::CentreZero); };
    BtnCenterLocal->OnClick = [this](QObject*) { this->handler(MScaleWindowButton::CentreLocal); };
    BtnCenterSelect->OnClick = [this](QObject*) { this->handler(MScaleWindowButton::CentreSelect); };
    // Localising comes last, once the controls whose texts it replaces exist.
    TWindowLocalizer window(*this);
    LocalizeForm(L"object.txt", "Scale", window);
}

TDlgScale::~TDlgScale() = default;

void TDlgScale::SetScale(const MPoint& factors) { Show(EditScale, factors); }

void TDlgScale::SetCentre(const MPoint& centre) { Show(EditPos, centre); }

void TDlgScale::SetSize(const MPoint& size, bool force)
{
    // An unchanged size returns early so that sizes being typed survive a repeated update. With a
    // base of 2 and 4 typed, another call with 2 keeps the 4, unless force is set.
    if (!force && size == baseSize)
        return;
    baseSize = size;
    Show(EditSize, size);
}

MPoint TDlgScale::GetScale() const
{
    // Typed sizes mean something only relative to baseSize, the size last shown, so both go into
    // the conversion. In rate mode the factors are used as typed.
    return BtnSize->GetDown() ? ScaleFromSizes(Read(EditSize), baseSize) : Read(EditScale);
}

MPoint TDlgScale::GetCentre() const { return Read(EditPos); }

void TDlgScale::BtnApplyClick()
{
    // The handler runs first because GetScale still has to find the typed factors. Resetting them
    // afterwards keeps a second press in rate mode from scaling again: a typed 2 counts once, and
    // the next Apply uses 1.
    handler(MScaleWindowButton::Apply);
    Show(EditScale, MPoint{1.0f, 1.0f, 1.0f});
}

void TDlgScale::BtnInitScaleClick()
{
    // Both sets go back to no change, including the hidden one, so switching modes afterwards
    // brings up no old value. The handler is not called.
    Show(EditScale, MPoint{1.0f, 1.0f, 1.0f});
    Show(EditSize, baseSize);
}

void TDlgScale::BtnRateSizeClick()
{
    // Exactly one set is visible after this. The values are not converted between the modes; each
    // set keeps its own.
    const bool size = BtnSize->GetDown();
    for (int k = 0; k < 3; ++k) {
        EditScale[k]->setVisible(!size);
        EditSize[k]->setVisible(size);
    }
}
