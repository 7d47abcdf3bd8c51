/*
 * Lets the user pick an image effect, set its values and see it on a crop of up to 128 x 128
 * pixels that a worker thread computes. SetImage keeps a clone of the picture and dragging the
 * original moves the crop. A new choice, number or crop leads to RefreshPreview, which stops the
 * running worker, cuts the crop and starts RunEffect on it. The worker's end comes back as a
 * queued signal to ShowPreview, which collects the result on the dialog's thread. Without a window
 * RunEffect applies the same settings to the given image and waits for the end.
 */
#include "paint/gui/dlg_effect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QGroupBox>
#include <QListWidget>

#include "image/dib_stream.h"
#include "paint/effect_worker.h"
#include "paint/gui/brush_track_row.h"
#include "platform/ticks.h"
#include "ui/gui/dib_draw.h"
#include "ui/gui/file_dialogs.h"
#include "ui/gui/image_dialogs.h"
#include "ui/gui/max_check.h"
#include "ui/gui/max_color_panel.h"
#include "ui/gui/max_edit.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/max_track.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_radio_button.h"

namespace {

constexpr int kPreviewSide = 128;

// The order is that of EffectIndex, because the row number in the list is used as the effect
// index.
const wchar_t* const kEffectNames[kEffectCount] = {
    L"明るさを変える", L"階調の反転", L"上下・左右の反転", L"フラクタル雲", L"波紋",
    L"回転",           L"波",         L"渦巻き",           L"モザイク",     L"拡散",
    L"２画像の合成",   L"手ぶれ",     L"ぼかし",           L"ぼかし弱",     L"シャープ弱",
    L"明るさの最大値", L"明るさの最小値", L"エンボス",     L"ノイズ",       L"輪郭の抽出",
};

// Rows of the parameter groups, group by group.
struct EffectGroup {
    // Becomes the group box's object name, by which kEffectGroupNames finds it, so both tables
    // must spell it alike.
    const char* name;
    const wchar_t* caption;
    std::vector<TrackRowSpec> rows;
};

// Each row gives name, caption, minimum, maximum, step, start value, format, log flag and the two
// track ends. On a log row the ends are exponents of ten: the ripple length of 0.1 to 1000 has a
// track from -1 to 3.
const std::vector<EffectGroup>& EffectGroups()
{
    static const std::vector<EffectGroup> groups = {
        {"GroupBrighten", L"明るさを変える", {{"Brighten", L"明るさ", -5, 5, 0.05, 0, L"%.2lf", false, -5, 5}}},
        {"GroupMirror", L"上下・左右の反転", {}},
        {"GroupCloud", L"フラクタル雲", {{"CloudAlpha", L"強さ", 0, 1, 0.01, 0.5, L"%.2lf", false, 0, 1}}},
        {"GroupRipple",
         L"波紋",
         {{"RippleLen", L"波長", 0.1, 1000, 1, 10, L"%.1lf", true, -1, 3},
          {"RippleAmp", L"振幅角", 1, 1000, 1, 10, L"%.1lf", true, 0, 3},
          {"RipplePhase", L"位相", -180, 180, 1, 0, L"%.1lf", false, -180, 180}}},
        {"GroupRotate", L"回転", {{"RotateAngle", L"回転角", -180, 180, 1, 0, L"%.1lf", false, -180, 180}}},
        {"GroupWave",
         L"波",
         {{"WaveLen", L"波長", 1, 1000, 1, 10, L"%.1lf", true, 0, 3},
          {"WaveAmp", L"振幅", 1, 1000, 1, 10, L"%.1lf", true, 0, 3},
          {"WavePhase", L"位相", -180, 180, 1, 0, L"%.1lf", false, -180, 180},
          {"WaveAngle", L"回転角", -180, 180, 1, 0, L"%.1lf", false, -180, 180}}},
        {"GroupWhirl", L"渦巻き", {{"WhirlAngle", L"回転角", 0.01, 100, 0.1, 1, L"%.2lf", true, -2, 2}}},
        {"GroupMozaic", L"モザイク", {{"MozaicPixel", L"粗さ", 2, 100, 1, 2, L"%.0lf", false, 2, 100}}},
        {"GroupDiffuse", L"拡散", {{"Diffuse", L"粗さ", 1, 100, 1, 1, L"%.0lf", false, 1, 100}}},
        {"GroupCompose", L"２画像の合成", {{"ComposeValue", L"合成度", 0, 1, 0.01, 0.5, L"%.2lf", false, 0, 1}}},
        {"GroupMBlur",
         L"手ぶれ",
         {{"MBlurSpeed", L"速さ", 1, 100, 1, 1, L"%.1lf", true, 0, 2},
          {"MBlurAngle", L"角度", -180, 180, 1, 0, L"%.1lf", false, -180, 180}}},
        {"GroupBlur", L"ぼかし", {{"BlurPixel", L"強さ", 1, 100, 1, 1, L"%.0lf", true, 0, 2}}},
        {"GroupBrightMaxMin",
         L"明るさの最大値・最小値",
         {{"BrightMMPixel", L"範囲", 1, 100, 1, 1, L"%.0lf", true, 0, 2}}},
        {"GroupEmboss",
         L"エンボス",
         {{"EmbossPower", L"強さ", 0.1, 10, 0.01, 1, L"%.2lf", true, -1, 1},
          {"EmbossPixel", L"高さ", 1, 100, 1, 1, L"%.0lf", true, 0, 2},
          {"EmbossAngle", L"角度", -180, 180, 1, 0, L"%.1lf", false, -180, 180}}},
        {"GroupNoise", L"ノイズ", {{"NoisePower", L"強さ", 1, 1000, 1, 1, L"%.0lf", true, 0, 3}}},
    };
    return groups;
}

// The group of each effect, by name; effects 1, 13, 14 and 19 have none.
const char* const kEffectGroupNames[kEffectCount] = {
    "GroupBrighten", nullptr,        "GroupMirror", "GroupCloud",        "GroupRipple",       "GroupRotate",
    "GroupWave",     "GroupWhirl",   "GroupMozaic", "GroupDiffuse",      "GroupCompose",      "GroupMBlur",
    "GroupBlur",     nullptr,        nullptr,       "GroupBrightMaxMin", "GroupBrightMaxMin", "GroupEmboss",
    "GroupNoise",    nullptr,
};

// The parameter groups lie below the sample, one at a time; the cloud's
// colour panel below its short group.
constexpr int kGroupLeft = 160, kGroupTop = 172, kGroupWidth = 273, kGroupHeight = 194;
// One row ends at 18 + 22 = 40 and fits in. The colour panel then starts at 172 + 46 + 2 = 220 and
// ends at 368, above the buttons at 374.
constexpr int kCloudGroupHeight = 46;
// The four rows of the wave group start at 18, 44, 70 and 96.
constexpr int kRowTop = 18, kRowStep = 26;
constexpr TrackRowPlaces kEffectRowPlaces{8, 74, 108, 18, 186, 78, 22};

}  // namespace

TDlgEffect::TDlgEffect(QObject* owner) : TDlgOK(owner)
{
    setObjectName("DlgEffect");
    setWindowTitle(QString::fromStdWString(L"エフェクト"));
    setFixedSize(441, 407);
    OkBtn->setGeometry(272, 374, 75, 25);
    BtnCancel->setGeometry(358, 374, 75, 25);

    ListEffect = new QListWidget(this);
    ListEffect->setObjectName("ListEffect");
    ListEffect->setGeometry(8, 8, 145, 391);
    for (const wchar_t* name : kEffectNames)
        ListEffect->addItem(QString::fromStdWString(name));

    GroupSample = new QGroupBox(this);
    GroupSample->setObjectName("GroupSample");
    GroupSample->setTitle(QString::fromStdWString(L"サンプル"));
    GroupSample->setGeometry(160, 4, 273, 164);
    LabelOriginal = new TLabel(GroupSample, this);
    LabelOriginal->setObjectName("LabelOriginal");
    LabelOriginal->SetCaption(L"オリジナル");
    // Three pixels below the form's 16, under the group box's top line.
    LabelOriginal->move(6, 19);
    PaintOriginal = new TPaintPanel(GroupSample, this);
    PaintOriginal->setObjectName("PaintOriginal");
    PaintOriginal->setGeometry(6, 32, kPreviewSide, kPreviewSide);
    PaintOriginal->OnPaint = [this](QObject*) { PaintOriginalPaint(); };
    PaintOriginal->OnMouseDown = [this](QObject*, TMouseButton button, TShiftState, int x, int y) {
        if (button == mbLeft)
            PaintOriginalMouse(x, y, true, false);
    };
    // Moves arrive without a button too; PaintOriginalMouse ignores them until a press has started
    // a drag.
    PaintOriginal->OnMouseMove = [this](QObject*, TShiftState, int x, int y) { PaintOriginalMouse(x, y, false, false); };
    PaintOriginal->OnMouseUp = [this](QObject*, TMouseButton button, TShiftState, int x, int y) {
        if (button == mbLeft)
            PaintOriginalMouse(x, y, false, true);
    };
    LabelEffect = new TLabel(GroupSample, this);
    LabelEffect->setObjectName("LabelEffect");
    LabelEffect->SetCaption(L"エフェクト後");
    LabelEffect->move(139, 19);
    PaintEffect = new TPaintPanel(GroupSample, this);
    PaintEffect->setObjectName("PaintEffect");
    PaintEffect->setGeometry(139, 32, kPreviewSide, kPreviewSide);
    PaintEffect->OnPaint = [this](QObject*) { PaintEffectPaint(); };

    MakeGroups();
    // The panel is a child of the dialog and not of the cloud group, so ListEffectClick has to
    // show and hide it separately.
    ColorPanel = new TMaxColorPanel(this, this);
    ColorPanel->setObjectName("ColorPanel");
    ColorPanel->setGeometry(kGroupLeft + 4, kGroupTop + kCloudGroupHeight + 2, 208, 148);
    ColorPanel->SetColor(0x00FFFFFF);
    ColorPanel->OnChange = [this](QObject*) { RefreshPreview(); };
    ColorPanel->hide();

    // The signal is emitted on the worker thread. The queued connection moves ShowPreview to the
    // dialog's thread; called directly, it would wait for the very thread it runs on.
    connect(this, &TDlgEffect::PreviewEnded, this, &TDlgEffect::ShowPreview, Qt::QueuedConnection);
    connect(ListEffect, &QListWidget::currentRowChanged, this, [this] { ListEffectClick(); });
    Localize(L"effect.txt", "Effect");
    // Comes last because it fires ListEffectClick, which needs the groups and the colour panel. No
    // image is set yet, so no preview starts.
    ListEffect->setCurrentRow(0);
}

// The worker's callback uses this object, so the thread has to end before the members go.
TDlgEffect::~TDlgEffect()
{
    StopThread();
}

// The groups share one rectangle and start hidden; ListEffectClick shows the one that belongs to
// the choice.
QGroupBox* TDlgEffect::MakeGroup(const char* name, const wchar_t* caption)
{
    auto* group = new QGroupBox(this);
    group->setObjectName(name);
    group->setTitle(QString::fromStdWString(caption));
    group->setGeometry(kGroupLeft, kGroupTop, kGroupWidth, kGroupHeight);
    group->hide();
    return group;
}

// Creates the groups from the table, then adds by hand the controls that are not track rows. The
// boxes are looked up by object name, so the loop has to run first.
void TDlgEffect::MakeGroups()
{
    for (const EffectGroup& spec : EffectGroups()) {
        QGroupBox* group = MakeGroup(spec.name, spec.caption);
        int top = kRowTop;
        for (const TrackRowSpec& row : spec.rows) {
            MakeTrackRow(group, this, top, row, kEffectRowPlaces, [this] { RefreshPreview(); });
            top += kRowStep;
        }
    }
    auto* cloud = findChild<QGroupBox*>("GroupCloud");
    cloud->resize(kGroupWidth, kCloudGroupHeight);
    auto* mirror = findChild<QGroupBox*>("GroupMirror");
    CheckMirrorX = new TMaxCheck(mirror, this);
    CheckMirrorX->setObjectName("CheckMirrorX");
    CheckMirrorX->SetCaption(L"左右の反転");
    CheckMirrorX->setGeometry(12, kRowTop + 2, 200, 18);
    CheckMirrorY = new TMaxCheck(mirror, this);
    CheckMirrorY->setObjectName("CheckMirrorY");
    CheckMirrorY->SetCaption(L"上下の反転");
    CheckMirrorY->setGeometry(12, kRowTop + 2 + kRowStep, 200, 18);
    auto* whirl = findChild<QGroupBox*>("GroupWhirl");
    CheckWhirlClockwise = new TMaxCheck(whirl, this);
    CheckWhirlClockwise->setObjectName("CheckWhirlClockwise");
    CheckWhirlClockwise->SetCaption(L"時計回り");
    // One step down, since the angle's row takes the first place in this group.
    CheckWhirlClockwise->setGeometry(12, kRowTop + 2 + kRowStep, 200, 18);
    for (TMaxCheck* check : {CheckMirrorX, CheckMirrorY, CheckWhirlClockwise})
        check->OnChange = [this](QObject*) { RefreshPreview(); };

    // The compose group: the file row above the amount.
    auto* compose = findChild<QGroupBox*>("GroupCompose");
    // Must run before the file controls are created: so far the group holds only the amount's row,
    // which moves from 18 to 44. Taking direct children only keeps nested widgets from being moved
    // a second time along with their parent.
    for (QWidget* child : compose->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->move(child->x(), child->y() + kRowStep);
    EditComposeFile = new TMaxEdit(compose, this);
    EditComposeFile->setObjectName("EditComposeFile");
    EditComposeFile->setGeometry(8, kRowTop, 200, 22);
    BtnComposeFile = new TButton(compose, this);
    BtnComposeFile->setObjectName("BtnComposeFile");
    BtnComposeFile->SetCaption(L"参照");
    BtnComposeFile->setGeometry(212, kRowTop, 52, 22);
    BtnComposeFile->OnClick = [this](QObject*) { BtnComposeFileClick(); };
    RadioComposeTile = new TRadioButton(compose, this);
    RadioComposeTile->setObjectName("RadioComposeTile");
    RadioComposeTile->SetCaption(L"読込画像を並べる");
    RadioComposeTile->setGeometry(12, kRowTop + 2 * kRowStep + 2, 250, 18);
    // Matches the default of EffectSettings::composeTile.
    RadioComposeTile->SetChecked(true);
    RadioComposeResize = new TRadioButton(compose, this);
    RadioComposeResize->setObjectName("RadioComposeResize");
    RadioComposeResize->SetCaption(L"読込画像のサイズを合わせる");
    RadioComposeResize->setGeometry(12, kRowTop + 3 * kRowStep, 250, 18);

    // Effects without parameters get null, and the two brightness range effects point to the same
    // box.
    for (int i = 0; i < kEffectCount; ++i)
        groups[i] = kEffectGroupNames[i] ? findChild<QGroupBox*>(kEffectGroupNames[i]) : nullptr;
}

TMaxNumberEdit* TDlgEffect::FindEdit(const char* name) const
{
    return findChild<TMaxNumberEdit*>(name);
}

int TDlgEffect::GetEffectIndex() const
{
    // With no row chosen currentRow is -1, which becomes 0, so the result is always a valid index
    // into groups.
    return std::clamp(ListEffect->currentRow(), 0, kEffectCount - 1);
}

// Reads the hidden groups as well, so the record is complete whichever effect is chosen;
// MakeEffectParams picks what it needs.
EffectSettings TDlgEffect::GetSettings() const
{
    // The names are "Edit" plus a row name from EffectGroups. A row renamed there must be renamed
    // here too, as the found edit is used without a null check.
    auto value = [this](const char* name) { return FindEdit(name)->GetPosition(); };
    EffectSettings s;
    s.brighten = value("EditBrighten");
    s.mirrorX = CheckMirrorX->GetChecked();
    s.mirrorY = CheckMirrorY->GetChecked();
    s.cloudAlpha = value("EditCloudAlpha");
    s.cloudColor = ColorPanel->GetColor();
    s.cloudSeed = cloudSeed;
    s.rippleLength = value("EditRippleLen");
    s.rippleAmplitude = value("EditRippleAmp");
    s.ripplePhase = value("EditRipplePhase");
    s.rotateAngle = value("EditRotateAngle");
    s.waveLength = value("EditWaveLen");
    s.waveAmplitude = value("EditWaveAmp");
    s.wavePhase = value("EditWavePhase");
    s.waveAngle = value("EditWaveAngle");
    s.whirlAngle = value("EditWhirlAngle");
    s.whirlClockwise = CheckWhirlClockwise->GetChecked();
    s.mozaicPixel = value("EditMozaicPixel");
    s.diffuse = value("EditDiffuse");
    s.composeFile = EditComposeFile->text().toStdWString();
    s.composeValue = value("EditComposeValue");
    s.composeTile = RadioComposeTile->GetChecked();
    s.motionBlurSpeed = value("EditMBlurSpeed");
    s.motionBlurAngle = value("EditMBlurAngle");
    s.blurPixel = value("EditBlurPixel");
    s.brightRangePixel = value("EditBrightMMPixel");
    s.embossPower = value("EditEmbossPower");
    s.embossPixel = value("EditEmbossPixel");
    s.embossAngle = value("EditEmbossAngle");
    s.noisePower = value("EditNoisePower");
    return s;
}

// Works on a clone, so the caller's image can change or go afterwards. Null or an image without
// bits empties the source, and RefreshPreview then starts nothing. The new preview itself comes
// with the next refresh or when the dialog is shown.
void TDlgEffect::SetImage(DibStream* image)
{
    StopThread();
    source.reset(image && image->HasBits() ? image->Clone() : nullptr);
    cropX = cropY = 0;
    PaintOriginal->update();
}

// With a window it returns as soon as the worker has started, and true means only that. Image and
// window are kept as bare pointers and must live until ShowPreview has run or the thread is
// stopped. Without a window it blocks until the effect is done and the result is in image.
bool TDlgEffect::RunEffect(DibStream* image, QWidget* window)
{
    if (!image || !image->HasBits())
        return false;
    StopThread();
    EffectParams params;
    if (!MakeEffectParams(GetEffectIndex(), GetSettings(), image->GetWidth(), image->GetHeight(), params))
        return false;
    if (!window) {
        TEffectThread final(*image, std::move(params));
        if (!final.IsReady() || !final.Execute())
            return false;
        final.WaitFor();
        return final.TakeResult(*image);
    }
    // Numbers this preview, so that a late signal from an earlier one can be told apart.
    const unsigned run = ++generation;
    previewImage = image;
    previewWindow = window;
    thread = std::make_unique<TEffectThread>(*image, std::move(params),
                                             [this, run](bool succeeded) { emit PreviewEnded(run, succeeded); });
    if (!thread->IsReady() || !thread->Execute()) {
        thread.reset();
        return false;
    }
    return true;
}

// The order matters: ask for the stop, wait, then destroy. Filters that poll end early, while
// effects 0-3 make the wait last until they are done. Afterwards ShowPreview finds no thread and
// ignores a signal still in the queue.
void TDlgEffect::StopThread()
{
    if (!thread)
        return;
    thread->SetFinished();
    thread->WaitFor();
    thread.reset();
}

void TDlgEffect::ListEffectClick()
{
    const int index = GetEffectIndex();
    if (visibleGroup)
        visibleGroup->hide();
    visibleGroup = groups[index];
    if (visibleGroup)
        visibleGroup->show();
    ColorPanel->setVisible(index == kEffectCloud);
    // Each choice draws a new cloud; the previews and the final run of one
    // choice share it.
    static uint32_t choices = 0;
    // The count times an odd constant differs from choice to choice, so two choices within the
    // same tick still get different seeds.
    cloudSeed = GetTickCount() ^ (++choices * 0x9E3779B9u);
    RefreshPreview();
}

void TDlgEffect::RefreshPreview()
{
    // Comes before the crop is replaced, because previewImage still points at the old one.
    StopThread();
    if (!source)
        return;
    // An image 100 pixels wide gives a crop of 100; on one 300 wide cropX is at most 172, which
    // leaves the full 128.
    const int width = std::min(kPreviewSide, source->GetWidth() - cropX);
    const int height = std::min(kPreviewSide, source->GetHeight() - cropY);
    // A failed effect, or one that cannot start, shows nothing.
    shown.reset();
    PaintEffect->update();
    try {
        crop.reset(source->CopyRect(cropX, cropY, width, height));
        if (crop)
            RunEffect(crop.get(), PaintEffect);
    } catch (...) {
        // A preview that cannot be made leaves the panel empty.
        StopThread();
    }
}

void TDlgEffect::ShowPreview(unsigned run, bool succeeded)
{
    // If run 4 ends and its signal is still queued when a slider starts run 5, the numbers differ
    // and the call does nothing. Its result went with the stopped thread.
    if (run != generation || !thread)
        return;
    // The signal is sent from inside ThreadMain, so the thread may still be on its way out.
    thread->WaitFor();
    // The result goes into the crop first and is then cloned, so the panel has a picture of its
    // own when the next refresh replaces the crop.
    if (succeeded && thread->TakeResult(*previewImage))
        shown.reset(previewImage->Clone());
    thread.reset();
    // Repaints after a failure too; shown is then empty and nothing is drawn.
    previewWindow->update();
}

void TDlgEffect::PaintOriginalPaint()
{
    TCanvas* canvas = PaintOriginal->GetCanvas();
    if (!canvas || !source)
        return;
    // The same size as in RefreshPreview, so both panels show the same part of the image, here
    // drawn without scaling.
    const int width = std::min(kPreviewSide, source->GetWidth() - cropX);
    const int height = std::min(kPreviewSide, source->GetHeight() - cropY);
    DrawDibStreamRect(*canvas, 0, 0, width, height, cropX, cropY, width, height, *source);
}

void TDlgEffect::PaintEffectPaint()
{
    if (TCanvas* canvas = PaintEffect->GetCanvas(); canvas && shown)
        DrawDibStream(*canvas, 0, 0, *shown);
}

// A press only notes the start. A release passes through the same steps as a move, so the last
// stretch of the drag counts, and then ends the drag.
void TDlgEffect::PaintOriginalMouse(int x, int y, bool pressed, bool released)
{
    if (pressed) {
        dragging = true;
        lastMouse = QPoint(x, y);
        return;
    }
    if (!dragging || !source)
        return;
    // The image follows the pointer.
    cropX = std::clamp(cropX - (x - lastMouse.x()), 0, std::max(0, source->GetWidth() - kPreviewSide));
    // The offset moves against the pointer: 10 pixels down take cropY from 50 to 40. An image no
    // taller than the preview has an upper limit of 0 and does not move.
    cropY = std::clamp(cropY - (y - lastMouse.y()), 0, std::max(0, source->GetHeight() - kPreviewSide));
    // Updated even when the crop is held at an edge, so turning back moves the image at once.
    lastMouse = QPoint(x, y);
    PaintOriginal->Repaint();
    if (released) {
        dragging = false;
        // The effect is computed only on release; during the drag just the original is redrawn.
        RefreshPreview();
    }
}

void TDlgEffect::BtnComposeFileClick()
{
    TMaxOpenDialog* dialog = ImageOpenDialog();
    // Cancelling keeps the name already in the edit.
    if (dialog->Execute())
        EditComposeFile->setText(QString::fromStdWString(dialog->FileName));
}

void TDlgEffect::showEvent(QShowEvent* event)
{
    TDlgOK::showEvent(event);
    // Needed on each showing, because done stopped the worker and SetImage starts none.
    RefreshPreview();
}

void TDlgEffect::done(int result)
{
    // OK, Cancel and closing all stop the preview before the dialog ends.
    StopThread();
    TDlgOK::done(result);
}
