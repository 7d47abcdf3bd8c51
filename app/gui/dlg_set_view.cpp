/*
 * Edits a scene's camera live through two linked groups of controls, one for zoom and depth, the
 * other for field of view and distance. SetScene must come first: it stores the scene pointer,
 * fills both groups and enables one of them. A change in either group is written to the scene, and
 * the other group is then refilled from what the scene holds, so both describe the same camera.
 * Angles and field of view are shown in degrees but kept in radians by the scene, and the distance
 * sliders work on logarithms. OK only saves which group was in use, since the scene already has
 * the values.
 */
#include "app/gui/dlg_set_view.h"

#include <cmath>
#include <numbers>

#include <QApplication>
#include <QGroupBox>
#include <QRadioButton>

#include "app/application.h"
#include "model/scene.h"
#include "settings/settings_record.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/max_track.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"

namespace {

// Degrees in one radian, about 57.3: multiply to show an angle, divide to store it.
constexpr float kDegrees = float(180.0 / std::numbers::pi);
constexpr int kMinDigit = -15;
constexpr int kMaxDigit = 15;

TMaxNumberEdit* NumberEdit(QWidget* parent, QObject* owner, const char* name, double min, double max,
                           double step, const wchar_t* format, int x, int y, int width)
{
    auto* edit = new TMaxNumberEdit(parent, owner);
    edit->setObjectName(name);
    edit->SetMin(min);
    edit->SetMax(max);
    edit->SetMantissa(1);
    edit->Increment = step;
    edit->SetPrintFormat(format);
    edit->setGeometry(x, y, width, 22);
    return edit;
}

TLabel* Label(QWidget* parent, QObject* owner, const char* name, const wchar_t* text, int x, int y)
{
    auto* label = new TLabel(parent, owner);
    label->setObjectName(name);
    label->SetCaption(text);
    label->move(x, y);
    return label;
}

// The slider's position is the base-10 logarithm of the distance, running from -2 to 5, so
// position 2 means 100. Code that sets it must take log10 first, and code that reads it must raise
// 10 to it.
TMaxTrack* Track(QWidget* parent, QObject* owner, const char* name, int x, int y)
{
    auto* track = new TMaxTrack(parent, owner);
    track->setObjectName(name);
    track->setGeometry(x, y, 255, 22);
    // One slider covers distances from 0.01 to 100000.
    track->SetMax(std::log10(MScene::kMaxCameraDistance));
    track->SetMin(std::log10(MScene::kMinCameraDistance));
    return track;
}

// The label of a control in the window-text colour, or greyed.
void ShowLabelEnabled(TLabel* label, bool enabled)
{
    // The enabled colour comes from the application's palette, because the label's own may already
    // be the grey set by an earlier call.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, enabled ? QApplication::palette().color(QPalette::WindowText)
                                                   : QColor(0x80, 0x80, 0x80));
    label->setPalette(palette);
}

// Half away from zero.
int RoundHalfAway(double value)
{
    // The cast cuts towards zero, so the half is added away from zero first: -2.5 becomes -3.0 and
    // gives -3, while 2.4 becomes 2.9 and gives 2.
    return int(value < 0.0 ? value - 0.5 : value + 0.5);
}

} // namespace

TDlgSetView::TDlgSetView(QObject* owner) : TDlgOK(owner)
{
    setObjectName("DlgSetView");
    setWindowTitle(QString::fromWCharArray(L"視点の設定"));
    setFixedSize(387, 283);

    GroupOption = new QGroupBox(QString::fromWCharArray(L"角度"), this);
    GroupOption->setObjectName("GroupOption");
    GroupOption->setGeometry(8, 4, 371, 54);
    LabelHead = Label(GroupOption, this, "LabelHead", L"ヘッド", 12, 26);
    EditHead = NumberEdit(GroupOption, this, "EditHead", -180, 180, 1, L"%.1lf", 52, 22, 66);
    LabelPich = Label(GroupOption, this, "LabelPich", L"ピッチ", 132, 26);
    EditPich = NumberEdit(GroupOption, this, "EditPich", -180, 180, 1, L"%.1lf", 172, 22, 66);
    LabelBank = Label(GroupOption, this, "LabelBank", L"バンク", 252, 26);
    EditBank = NumberEdit(GroupOption, this, "EditBank", -180, 180, 1, L"%.1lf", 292, 22, 66);

    RadioZoom = new QRadioButton(QString::fromWCharArray(L"ズームで指定"), this);
    RadioZoom->setObjectName("RadioZoom");
    RadioZoom->setGeometry(8, 64, 200, 18);
    // The two radio buttons share a parent, and Qt would otherwise refuse to uncheck the checked
    // one from code. With this off, a click on a checked button unchecks it, and SetZoomGroup
    // checks it again.
    RadioZoom->setAutoExclusive(false);
    LabelZoom = Label(this, this, "LabelZoom", L"ズーム", 28, 90);
    EditZoom = NumberEdit(this, this, "EditZoom", 0.001, 1000, 0.1, L"%.3lf", 124, 86, 80);
    LabelZoomDigit = Label(this, this, "LabelZoomDigit", L"x", 210, 90);
    EditZoomDigit = NumberEdit(this, this, "EditZoomDigit", kMinDigit, kMaxDigit, 1, L"%.0lf", 224, 86, 56);
    LabelPers = Label(this, this, "LabelPers", L"奥行き感", 28, 118);
    TrackPers = Track(this, this, "TrackPers", 124, 114);

    RadioFOV = new QRadioButton(QString::fromWCharArray(L"視野角で指定"), this);
    RadioFOV->setObjectName("RadioFOV");
    RadioFOV->setGeometry(8, 144, 200, 18);
    RadioFOV->setAutoExclusive(false);
    LabelFOV = Label(this, this, "LabelFOV", L"視野角", 28, 170);
    EditFOV = NumberEdit(this, this, "EditFOV", 1, 175, 1, L"%.2lf", 124, 166, 80);
    LabelDistance = Label(this, this, "LabelDistance", L"カメラ距離", 28, 198);
    TrackDistance = Track(this, this, "TrackDistance", 124, 194);

    PanelHint = new QWidget(this);
    PanelHint->setObjectName("PanelHint");
    PanelHint->setGeometry(8, 220, 371, 28);
    LabelHint1 = Label(PanelHint, this, "LabelHint1", L"メニューから呼び出すとき、Shiftキーを押しながらだと初期化が実行", 0,
                       0);
    LabelHint2 = Label(PanelHint, this, "LabelHint2", L"されます", 0, 14);
    for (TLabel* hint : {LabelHint1, LabelHint2}) {
        QPalette palette = hint->palette();
        palette.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
        hint->setPalette(palette);
    }

    BtnInit = new TButton(this, this);
    BtnInit->setObjectName("BtnInit");
    BtnInit->setText(QString::fromWCharArray(L"初期化"));
    // No handler here resets anything; the button only reports mrYes to whoever shows the dialog.
    BtnInit->ModalResult = mrYes;
    BtnInit->setGeometry(8, 252, 75, 25);
    OkBtn->setGeometry(224, 252, 75, 25);
    BtnCancel->setGeometry(304, 252, 75, 25);

    for (TMaxNumberEdit* edit : {EditHead, EditPich, EditBank})
        edit->OnChange = [this](QObject*) { EditAngleChange(); };
    // Zoom mantissa, exponent and depth share one handler, as ApplyZoom always writes the zoom and
    // the distance together.
    EditZoom->OnChange = [this](QObject*) { EditZoomChange(); };
    EditZoomDigit->OnChange = [this](QObject*) { EditZoomChange(); };
    TrackPers->OnChange = [this](QObject*) { EditZoomChange(); };
    EditFOV->OnChange = [this](QObject*) { EditFOVChange(); };
    TrackDistance->OnChange = [this](QObject*) { EditFOVChange(); };
    // The clicked signal is not sent by setChecked, so SetZoomGroup can set both buttons without
    // calling these handlers again.
    connect(RadioZoom, &QRadioButton::clicked, this, &TDlgSetView::RadioZoomClick);
    connect(RadioFOV, &QRadioButton::clicked, this, &TDlgSetView::RadioFOVClick);
    // OK stores the mode, then closes with its modal result.
    OkBtn->OnClick = [this](QObject*) { OkBtnClick(); };
    Localize(L"menuproc.txt", "SetView");
}

TDlgSetView::~TDlgSetView() = default;

void TDlgSetView::SetScene(MScene* target)
{
    // The target must not be null: it is read at once. It must also outlive the use of the dialog,
    // which keeps only the pointer.
    scene = target;
    ZRAngle angles(scene->head * kDegrees, scene->pitch * kDegrees, scene->bank * kDegrees);
    // The angle fields take -180 to 180, so the angles are normalised before they are shown.
    angles.Normalize();
    EditHead->SetPosition(angles.GetHead(kAngleDegrees));
    EditPich->SetPosition(angles.GetPitch(kAngleDegrees));
    EditBank->SetPosition(angles.GetBank(kAngleDegrees));
    ShowZoom(scene->zoom);
    // Both sliders show the same distance, each for its own group; 1000 gives position 3.
    const float distance = std::log10(scene->GetCameraDistance());
    TrackPers->SetPosition(distance);
    TrackDistance->SetPosition(distance);
    ShowFOV();
    // An orthographic scene gets the zoom group whatever the saved choice is.
    if (gIniInfo.SetViewPersType != kModeFOV || scene->ortho)
        RadioZoomClick();
    else
        RadioFOVClick();
    // This must follow the click handlers above, which set mode themselves. With an orthographic
    // scene and a saved kModeFOV, the zoom group is shown but mode remains kModeFOV.
    mode = gIniInfo.SetViewPersType;
    RadioFOV->setEnabled(!scene->ortho);
}

void TDlgSetView::ShowZoom(float zoom)
{
    // The zoom must be above zero for the logarithm. A zoom of 250 has logarithm 2.4, which rounds
    // to 2 and leaves a mantissa of 2.5; 500 has 2.7, which rounds to 3 and leaves 0.5. The
    // exponent is read back from its field so that the mantissa is worked out from what the field
    // holds.
    EditZoomDigit->SetPosition(std::log10(zoom));
    const int digit = RoundHalfAway(EditZoomDigit->GetPosition());
    EditZoom->SetPosition(zoom / std::pow(10.0, digit));
}

float TDlgSetView::GetZoom()
{
    const int digit = int(EditZoomDigit->GetPosition());
    const double zoom = EditZoom->GetPosition() * std::pow(10.0, digit);
    // With exponent -14 and mantissa 0.01 the product is 10^-16, so the mantissa becomes 0.1 and
    // 10^-15 is returned.
    if (zoom < std::pow(10.0, kMinDigit)) {
        EditZoom->SetPosition(std::pow(10.0, kMinDigit - digit));
        return float(std::pow(10.0, kMinDigit));
    }
    // With exponent 14 and mantissa 500 the product is 5 x 10^16, so the mantissa becomes 10 and
    // 10^15 is returned.
    if (zoom > std::pow(10.0, kMaxDigit)) {
        EditZoom->SetPosition(std::pow(10.0, kMaxDigit - digit));
        return float(std::pow(10.0, kMaxDigit));
    }
    return float(zoom);
}

ZRAngle TDlgSetView::GetAngles() const
{
    return ZRAngle(float(EditHead->GetPosition()), float(EditPich->GetPosition()), float(EditBank->GetPosition()));
}

float TDlgSetView::GetPersDistance() const
{
    // Undoes the logarithm of the slider: position 1.5 gives about 31.6.
    return std::pow(10.0f, TrackPers->GetPosition());
}

float TDlgSetView::GetFOVDistance() const
{
    return std::pow(10.0f, TrackDistance->GetPosition());
}

float TDlgSetView::GetFOV() const
{
    return float(EditFOV->GetPosition()) / kDegrees;
}

void TDlgSetView::ApplyZoom()
{
    scene->SetZoom(GetZoom());
    scene->SetCameraDistance(GetPersDistance());
}

void TDlgSetView::ShowFOV()
{
    EditFOV->SetPosition(scene->GetFOV() * kDegrees);
}

void TDlgSetView::EditAngleChange()
{
    // The handlers are connected in the constructor, before SetScene has supplied a scene.
    if (!scene)
        return;
    const ZRAngle angles = GetAngles();
    scene->SetAngle(angles.GetHead(kAngleRadians), angles.GetPitch(kAngleRadians), angles.GetBank(kAngleRadians));
    // The zoom group is applied even while the other group is in use; this works because
    // EditFOVChange keeps its disabled controls up to date.
    ApplyZoom();
    ShowFOV();
    Redraw();
}

void TDlgSetView::EditZoomChange()
{
    if (!scene)
        return;
    ApplyZoom();
    ShowFOV();
    // Read back from the scene rather than copied from TrackPers, so the slider shows the distance
    // the scene really has.
    TrackDistance->SetPosition(std::log10(scene->GetCameraDistance()));
    Redraw();
}

void TDlgSetView::EditFOVChange()
{
    if (!scene)
        return;
    // The distance goes in before the field of view, and the zoom is read only after both, so the
    // zoom group shows their joint result.
    scene->SetCameraDistance(GetFOVDistance());
    scene->SetFOV(GetFOV());
    ShowZoom(scene->zoom);
    TrackPers->SetPosition(std::log10(scene->GetCameraDistance()));
    Redraw();
}

void TDlgSetView::SetZoomGroup(bool enabled)
{
    // Both buttons are set explicitly, since Qt's own exclusion is off; exactly one group's fields
    // are enabled afterwards.
    RadioZoom->setChecked(enabled);
    RadioFOV->setChecked(!enabled);
    for (QWidget* control : {static_cast<QWidget*>(EditZoom), static_cast<QWidget*>(EditZoomDigit),
                             static_cast<QWidget*>(TrackPers)})
        control->setEnabled(enabled);
    for (QWidget* control : {static_cast<QWidget*>(EditFOV), static_cast<QWidget*>(TrackDistance)})
        control->setEnabled(!enabled);
    for (TLabel* label : {LabelZoom, LabelZoomDigit, LabelPers})
        ShowLabelEnabled(label, enabled);
    for (TLabel* label : {LabelFOV, LabelDistance})
        ShowLabelEnabled(label, !enabled);
}

void TDlgSetView::RadioZoomClick()
{
    SetZoomGroup(true);
    mode = kModeZoom;
}

void TDlgSetView::RadioFOVClick()
{
    SetZoomGroup(false);
    mode = kModeFOV;
}

void TDlgSetView::OkBtnClick()
{
    // An orthographic scene forces the zoom group, so the saved choice is left alone there.
    if (scene && !scene->ortho)
        gIniInfo.SetViewPersType = mode;
}

void TDlgSetView::Redraw()
{
    MApplication::GetInstance()->RedrawViews(MApplication::kViewFirstPane, nullptr, nullptr);
}
