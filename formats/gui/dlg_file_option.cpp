/*
 * Shows a scale, an axis mapping and two flip checks, and turns them into the conversion that an
 * import or export uses. SetValues fills the form, the user edits it, and OkBtnClick computes the
 * conversion before the dialog ends, so that GetValues can then copy it out. The mapping lives in
 * axisX, axisY and axisZ as direction codes, which the buttons and the template list change and
 * PanelAxis draws. The scale and the checks have no copy of their own and are read from their
 * controls. The conversion rows are derived and stay as they were until UpdateConversion runs
 * again.
 */
#include "formats/gui/dlg_file_option.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include "settings/localize.h"
#include "ui/gui/canvas.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_localize.h"

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const wchar_t* text, int x, int y)
{
    auto* label = new QLabel(QString::fromWCharArray(text), parent);
    label->setObjectName(name);
    label->move(x, y);
    label->adjustSize();
    return label;
}

TButton* MakeButton(QWidget* parent, const char* name, const wchar_t* text, int x, int y, int w, int h)
{
    auto* button = new TButton(parent);
    button->setObjectName(name);
    button->SetCaption(text);
    button->setGeometry(x, y, w, h);
    return button;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const wchar_t* text, int x, int y, int w)
{
    auto* check = new QCheckBox(QString::fromWCharArray(text), parent);
    check->setObjectName(name);
    check->setGeometry(x, y, w, 17);
    return check;
}

TMaxNumberEdit* MakeNumberEdit(QWidget* parent, const char* name, double min, double max, double step,
                               const wchar_t* format, int x, int y, int w)
{
    auto* edit = new TMaxNumberEdit(parent);
    edit->setObjectName(name);
    edit->SetMax(max);
    edit->SetMin(min);
    edit->Increment = step;
    edit->SetPrintFormat(format);
    edit->setGeometry(x, y, w, 21);
    return edit;
}

} // namespace

// The title bar is asked for without a close button, since CustomizeWindowHint drops the default
// buttons and just the title is added back. The controls are made before LoadLanguage, which has
// to find them on the form to translate them.
TDlgFileOption::TDlgFileOption(QObject* owner)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      TVclComponent(this, owner)
{
    setObjectName("DlgFileOption");
    setWindowTitle("FileOption");
    setFixedSize(241, 330);
    SetFont(*this, TFont{});

    GroupSize = new QGroupBox(QString::fromWCharArray(L"\u30b5\u30a4\u30ba"), this);  // サイズ
    GroupSize->setObjectName("GroupSize");
    GroupSize->setGeometry(8, 6, 225, 52);
    LabelScale = MakeLabel(GroupSize, "LabelScale", L"\u62e1\u5927\u7387", 10, 23);  // 拡大率
    // LabelDiv shares its place with LabelScale, so one of the two has to be hidden; SetScaleMode
    // swaps them.
    LabelDiv = MakeLabel(GroupSize, "LabelDiv", L"\u7e2e\u5c0f\u7387", 10, 23);      // 縮小率
    LabelDiv->hide();
    EditScale = MakeNumberEdit(GroupSize, "EditScale", 0.001, 1000.0, 0.01, L"%.3lf", 52, 20, 68);
    EditScale->SetPosition(1.0);
    LabelDigitX = MakeLabel(GroupSize, "LabelDigitX", L"\u00d7 10^", 124, 23);
    // The power of ten moves in whole steps and shows no decimals; 0 leaves the scale edit's
    // number as it is, since 10^0 is 1.
    EditDigit = MakeNumberEdit(GroupSize, "EditDigit", -99.0, 99.0, 1.0, L"%.0lf", 158, 20, 42);
    EditDigit->SetPosition(0.0);
    LabelDigit = MakeLabel(GroupSize, "LabelDigit", L"\u4e57", 204, 23);  // 乗

    GroupAxis = new QGroupBox(QString::fromWCharArray(L"\u5ea7\u6a19\u8ef8"), this);  // 座標軸
    GroupAxis->setObjectName("GroupAxis");
    GroupAxis->setGeometry(8, 64, 225, 222);
    ComboAxisTemplete = new QComboBox(GroupAxis);
    ComboAxisTemplete->setObjectName("ComboAxisTemplete");
    ComboAxisTemplete->setGeometry(10, 18, 205, 21);
    PanelAxis = new TPaintPanel(GroupAxis);
    PanelAxis->setObjectName("PanelAxis");
    PanelAxis->setGeometry(10, 46, 104, 124);
    const int bx = 120, bw = 95;
    BtnConvXY = MakeButton(GroupAxis, "BtnConvXY", L"XY\u4ea4\u63db", bx, 46, bw, 20);  // XY交換
    BtnConvYZ = MakeButton(GroupAxis, "BtnConvYZ", L"YZ\u4ea4\u63db", bx, 67, bw, 20);
    BtnConvZX = MakeButton(GroupAxis, "BtnConvZX", L"ZX\u4ea4\u63db", bx, 88, bw, 20);
    BtnInvertX = MakeButton(GroupAxis, "BtnInvertX", L"X\u8ef8\u53cd\u8ee2", bx, 108 + 1, bw, 20);  // X軸反転
    BtnInvertY = MakeButton(GroupAxis, "BtnInvertY", L"Y\u8ef8\u53cd\u8ee2", bx, 129 + 1, bw, 20);
    BtnInvertZ = MakeButton(GroupAxis, "BtnInvertZ", L"Z\u8ef8\u53cd\u8ee2", bx, 150 + 1, bw, 20);
    CheckFlipX = MakeCheck(GroupAxis, "CheckFlipX", L"\u5de6\u53f3\u3092\u53cd\u8ee2\u3059\u308b", 10, 176, 205);
    CheckInvertFace =
        MakeCheck(GroupAxis, "CheckInvertFace", L"\u9762\u65b9\u5411\u3092\u53cd\u8ee2\u3059\u308b", 10, 198, 205);

    OkBtn = MakeButton(this, "OkBtn", L"OK", 158, 296, 75, 25);
    OkBtn->SetDefault(true);

    PanelAxis->OnPaint = [this](QObject* s) { PanelAxisPaint(s); };
    OkBtn->OnClick = [this](QObject* s) { OkBtnClick(s); };
    BtnConvXY->OnClick = [this](QObject* s) { BtnConvXYClick(s); };
    BtnConvYZ->OnClick = [this](QObject* s) { BtnConvYZClick(s); };
    BtnConvZX->OnClick = [this](QObject* s) { BtnConvZXClick(s); };
    BtnInvertX->OnClick = [this](QObject* s) { BtnInvertXClick(s); };
    BtnInvertY->OnClick = [this](QObject* s) { BtnInvertYClick(s); };
    BtnInvertZ->OnClick = [this](QObject* s) { BtnInvertZClick(s); };

    LoadLanguage("FileOption");
    // The combo box rows and templates keep the same order, so a row index is also an index into
    // templates. SetAxis, SelectedTemplateName and ComboAxisTempleteChange rely on this.
    templates = LoadAxisTemplates();
    for (const MAxisTemplate& t : templates)
        ComboAxisTemplete->addItem(QString::fromStdWString(t.name), t.packed);
    // Qt selects the first item added to an empty combo box; this undoes it, as no template has
    // been applied to the axes yet.
    ComboAxisTemplete->setCurrentIndex(-1);
    // activated comes from a choice by the user and not from setCurrentIndex, so SetAxis and
    // AxisChanged can move the selection without this handler overwriting the axes.
    connect(ComboAxisTemplete, &QComboBox::activated, this, [this] { ComboAxisTempleteChange(); });
}

TDlgFileOption::~TDlgFileOption() = default;

void TDlgFileOption::LoadLanguage(const char* section)
{
    TWindowLocalizer window(*this);
    LocalizeForm(L"fileio.txt", section, window);
    // The translated text may be wider or narrower than the text the label was made with. The
    // search also reaches labels inside the group boxes.
    for (QLabel* label : findChildren<QLabel*>())
        label->adjustSize();
}

void TDlgFileOption::SetAxis(const wchar_t* templateName, int x, int y, int z)
{
    // A null name and an unknown one both end at -1 and take x, y and z; when the template is
    // found, its axes win and x, y and z are ignored.
    const int found = templateName ? FindAxisTemplate(templates, templateName) : -1;
    if (found >= 0) {
        ComboAxisTemplete->setCurrentIndex(found);
        UnpackAxes(templates[found].packed, axisX, axisY, axisZ);
    } else {
        ComboAxisTemplete->setCurrentIndex(-1);
        axisX = x;
        axisY = y;
        axisZ = z;
    }
    PanelAxis->update();
}

void TDlgFileOption::GetAxis(int* x, int* y, int* z) const
{
    *x = axisX;
    *y = axisY;
    *z = axisZ;
}

void TDlgFileOption::SetScaleMode(int mode)
{
    scaleMode = mode;
    // Another mode is stored too, but leaves the two labels as they are.
    if (mode == 0 || mode == 1) {
        LabelScale->setVisible(mode == 0);
        LabelDiv->setVisible(mode == 1);
    }
}

void TDlgFileOption::SetScale(float value)
{
    // The split depends on scaleMode, so SetScaleMode has to come before this call. GetScale joins
    // the two edits again under the same mode.
    MScaleEdits edits{EditScale->GetPosition(), EditDigit->GetPosition()};
    SetFileOptionScale(edits, value, scaleMode);
    EditDigit->SetPosition(edits.digit);
    EditScale->SetPosition(edits.mantissa);
}

float TDlgFileOption::GetScale() const
{
    return GetFileOptionScale(MScaleEdits{EditScale->GetPosition(), EditDigit->GetPosition()}, scaleMode);
}

void TDlgFileOption::UpdateConversion()
{
    // The :: is needed: without it the name would find this member, which takes no arguments, and
    // not the core's function.
    const MFileConversion c =
        ::UpdateConversion(axisX, axisY, axisZ, CheckFlipX->isChecked(), CheckInvertFace->isChecked());
    rowX = c.rowX;
    rowY = c.rowY;
    rowZ = c.rowZ;
    flipFaces = c.flipFaces ? 1 : 0;
}

void TDlgFileOption::SetValues(const MFileOptionValues& values)
{
    // The order matters: SetScale reads the mode set here, and UpdateConversion at the end reads
    // the axes and both checks.
    SetScaleMode(values.scaleMode);
    // An empty name means no template and is passed as null, so that the stored axes are used.
    SetAxis(values.templateName.empty() ? nullptr : values.templateName.c_str(), values.axisX, values.axisY,
            values.axisZ);
    SetScale(values.scale);
    CheckFlipX->setChecked(values.checkFlipX);
    CheckInvertFace->setChecked(values.checkInvertFace);
    UpdateConversion();
}

void TDlgFileOption::GetValues(MFileOptionValues& values) const
{
    values.scale = GetScale();
    values.scaleMode = scaleMode;
    GetAxis(&values.axisX, &values.axisY, &values.axisZ);
    values.templateName = SelectedTemplateName();
    values.checkFlipX = CheckFlipX->isChecked();
    values.checkInvertFace = CheckInvertFace->isChecked();
    // The rows are copied as last computed, not worked out here. An axis button pressed since then
    // shows in the axis values above but not in the rows until OK runs UpdateConversion.
    values.conversion.rowX = rowX;
    values.conversion.rowY = rowY;
    values.conversion.rowZ = rowZ;
    values.conversion.flipFaces = flipFaces != 0;
}

std::wstring TDlgFileOption::SelectedTemplateName() const
{
    const int i = ComboAxisTemplete->currentIndex();
    return i >= 0 && i < int(templates.size()) ? templates[i].name : std::wstring();
}

void TDlgFileOption::AxisEndOffset(int direction, int& dx, int& dy)
{
    // Pixel offsets by direction code, with y growing downwards: 0 left, 1 right, 2 up, 3 down, 4
    // lower left, 5 upper right. Opposite directions differ in the lowest bit alone, which the
    // invert buttons use. The diagonals use 29 so that their length, about 41, is close to the 40
    // of the others. A code out of range is drawn as 0.
    static const int offsets[kAxisDirectionCount][2] = {{-40, 0}, {40, 0}, {0, -40}, {0, 40}, {-29, 29}, {29, -29}};
    const int d = direction >= 0 && direction < kAxisDirectionCount ? direction : 0;
    dx = offsets[d][0];
    dy = offsets[d][1];
}

void TDlgFileOption::PanelAxisPaint(QObject*)
{
    TCanvas* canvas = PanelAxis->GetCanvas();
    if (!canvas)
        return;
    // The panel is 104 by 124, so the centre is (49, 62), and an X axis with code 1 ends at (89,
    // 62).
    const int cx = PanelAxis->width() / 2 - 3, cy = PanelAxis->height() / 2;
    const struct {
        int axis;
        TColor color;
        const wchar_t* letter;
    } lines[] = {{axisX, RGB(255, 0, 0), L"X"}, {axisY, RGB(0, 128, 0), L"Y"}, {axisZ, RGB(0, 0, 255), L"Z"}};
    // Keeps the letters from painting a filled box over the lines.
    canvas->SetBkMode(TRANSPARENT);
    for (const auto& line : lines) {
        int dx, dy;
        AxisEndOffset(line.axis, dx, dy);
        canvas->Pen.Color = line.color;
        canvas->MoveTo(cx, cy);
        canvas->LineTo(cx + dx, cy + dy);
        canvas->Font.Color = line.color;
        canvas->TextOut(cx + dx, cy + dy, line.letter);
    }
}

void TDlgFileOption::OkBtnClick(QObject*)
{
    // This has to come before done, because the caller reads the conversion as soon as exec
    // returns.
    UpdateConversion();
    done(mrOk);
}

void TDlgFileOption::closeEvent(QCloseEvent* event)
{
    // Qt must not finish the close by itself; OkBtnClick ends the dialog with mrOk instead.
    event->ignore();
    OkBtnClick(this);
}

void TDlgFileOption::AxisChanged()
{
    // A mapping changed by hand no longer counts as the template's. With no selection
    // SelectedTemplateName gives an empty name, so a later SetValues restores the edited axes and
    // not the template's. Two swaps that cancel out still leave the list without a selection.
    ComboAxisTemplete->setCurrentIndex(-1);
    PanelAxis->update();
}

void TDlgFileOption::BtnConvXYClick(QObject*)
{
    // With X at 1 (right) and Y at 2 (up), X now points up and Y right. A swap just exchanges
    // codes, so axes that lay on three different lines still do.
    std::swap(axisX, axisY);
    AxisChanged();
}

void TDlgFileOption::BtnConvYZClick(QObject*)
{
    std::swap(axisY, axisZ);
    AxisChanged();
}

void TDlgFileOption::BtnConvZXClick(QObject*)
{
    std::swap(axisZ, axisX);
    AxisChanged();
}

void TDlgFileOption::BtnInvertXClick(QObject*)
{
    // Flipping the lowest bit gives the opposite direction: 1 (right) becomes 0 (left), 4 becomes
    // 5, and a second press restores it.
    axisX ^= 1;
    AxisChanged();
}

void TDlgFileOption::BtnInvertYClick(QObject*)
{
    axisY ^= 1;
    AxisChanged();
}

void TDlgFileOption::BtnInvertZClick(QObject*)
{
    axisZ ^= 1;
    AxisChanged();
}

void TDlgFileOption::ComboAxisTempleteChange()
{
    const int i = ComboAxisTemplete->currentIndex();
    if (i < 0 || i >= int(templates.size()))
        return;
    // AxisChanged is not used here, as it would clear the selection the user has just made.
    UnpackAxes(templates[i].packed, axisX, axisY, axisZ);
    PanelAxis->update();
}
