/*
 * Builds a tabbed tool window in code and turns its controls into one current brush for painting.
 * A change of page, pen, size or power, or of the current list entry, ends in RebuildBrush, which
 * replaces the brush from what the visible page shows. Spacing and fill tolerance are not part of
 * the brush and are read from their number fields when asked for. The figure and texture lists
 * hold their own scroll position and current entry, and the strips are painted from them. Code
 * that changes a list must refresh its buttons and strip, and rebuild the brush if the current
 * entry may differ.
 */
#include "paint/gui/form_brush.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <functional>

#include <QCloseEvent>
#include <QTabWidget>

#include "foundation/file_names.h"
#include "paint/brush_file.h"
#include "paint/gui/brush_track_row.h"
#include "platform/ticks.h"
#include "ui/gui/dib_draw.h"
#include "ui/gui/file_dialogs.h"
#include "ui/gui/image_dialogs.h"
#include "ui/gui/max_button.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/max_track.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_localize.h"
#include "ui/gui/vcl_panel.h"

namespace {

// Both strips come out equally wide, 5 * 32 + 1 and 4 * 40 + 1 both being 161 pixels, so from x =
// 4 they end just before the scroll buttons at x = 168. A change to a count or step has to keep
// that room.
constexpr int kFiguresShown = 5;
constexpr int kFigureStep = 32;
constexpr int kTexturesShown = 4;
constexpr int kTextureStep = 40;
constexpr TColor kFrameRed = 0x0000FF;

constexpr TrackRowPlaces kBrushRowPlaces{4, 50, 72, 15, 124, 44, 20};

// A number row with its unit at the right.
void MakeBrushRow(QWidget* parent, QObject* owner, int top, const TrackRowSpec& spec, const wchar_t* unitText,
                  TLabel*& label, TMaxTrack*& track, TMaxNumberEdit*& edit, TLabel** unit,
                  std::function<void()> changed)
{
    const TrackRow row = MakeTrackRow(parent, owner, top, spec, kBrushRowPlaces, std::move(changed));
    label = row.label;
    track = row.track;
    edit = row.edit;
    // A row without a unit passes null for both unit and unitText. The text is read only in this
    // branch, so the null caption is never touched.
    if (unit) {
        *unit = new TLabel(parent, owner);
        (*unit)->setObjectName(QString("Label") + spec.name + "Unit");
        (*unit)->SetCaption(unitText);
        (*unit)->move(171, top + 3);
    }
}

TButton* MakeBrushButton(QWidget* parent, QObject* owner, const char* name, const wchar_t* caption, int x, int y,
                         int width, std::function<void()> click)
{
    auto* button = new TButton(parent, owner);
    button->setObjectName(name);
    button->SetCaption(caption);
    button->setGeometry(x, y, width, 18);
    // The handler keeps its own copy of click, as the parameter is gone once this function
    // returns. The sender is dropped because each button gets its own action.
    button->OnClick = [click](QObject*) { click(); };
    return button;
}

// A pen's glyph: its stamp at radius 7, dark where it paints.
QImage PenGlyph(BrushPen pen)
{
    // A local generator with a fixed seed, so that drawing the glyphs takes no numbers from the
    // panel's own generator.
    BrushRandom random(5);
    const std::unique_ptr<BrushOption> stamp = MakePenBrush(pen, 7.0, 100, random);
    QImage glyph(18, 18, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    // A block of 13 by 13 pixels is read from the stamp's top left and lands on pixels 2 to 14 of
    // the 18 pixel glyph. The indexing has no bounds check and relies on a stamp at least 13
    // pixels wide and high.
    const int side = 13;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int coverage;
            // A crayon stamp spreads its coverage over two arrays, which are multiplied and scaled
            // back to 0 to 255: 128 and 128 give 16384 / 255 = 64, while 255 in one leaves the
            // other unchanged.
            if (stamp->kind == kBrushCrayon) {
                const size_t at = size_t(y * stamp->width + x);
                coverage = stamp->extra[at] * stamp->values[at] / 255;
            } else {
                coverage = stamp->values[size_t(y * stamp->width + x)];
            }
            // Format_ARGB32 holds straight alpha, so the coverage goes in as alpha beside plain
            // black without scaling the colour.
            glyph.setPixel(x + 2, y + 2, qRgba(0, 0, 0, coverage));
        }
    return glyph;
}

// A strip of list thumbnails, each in a black frame, the current one in a
// red frame inside it.
void PaintBrushStrip(TCanvas& canvas, const BrushOptions& list, int shown, int step,
                     const std::function<DibStream*(int)>& thumbnail)
{
    // The whole strip is cleared first, since slots past the end of the list get a frame but no
    // picture and would otherwise keep what was drawn there before.
    canvas.Brush.Color = clBtnFace;
    canvas.FillRect(TRect{0, 0, shown * step + 1, step + 1});
    for (int k = 0; k < shown; ++k) {
        const int index = list.firstVisible + k;
        const int left = k * step;
        if (index < list.GetCount())
            if (DibStream* image = thumbnail(index))
                DrawDibStream(canvas, left, 0, *image);
        // Neighbouring frames share a line: with a step of 32, slot 0 covers pixels 0 to 32 and
        // slot 1 starts at 32. This is why the strip is one pixel wider than its slots.
        canvas.Brush.Color = clBlack;
        canvas.FrameRect(TRect{left, 0, left + step + 1, step + 1});
        // The count check keeps the red frame off an empty slot. With a step of 32 the frame runs
        // from pixel 2 to 30 of its slot, one pixel inside the black one on each side.
        if (index == list.current && index < list.GetCount()) {
            canvas.Brush.Color = kFrameRed;
            canvas.FrameRect(TRect{left + 2, 2, left + step - 1, step - 1});
        }
    }
}

// Tells a brush file by its extension in any letter case, so "A.ZRB" counts too. The extension is
// compared without its dot.
bool IsBrushFileName(const std::wstring& path)
{
    std::wstring ext;
    GetFileExtensionW(ext, path.c_str());
    for (wchar_t& c : ext)
        c = wchar_t(std::towlower(c));
    return ext == L"zrb";
}

}  // namespace

TFormBrush::TFormBrush(QObject* owner, const std::wstring& programFolder)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), TVclComponent(this, owner),
      PageBrush(new QTabWidget(this)), random(uint32_t(GetTickCount()))
{
    setObjectName("FormBrush");
    setWindowTitle(QString::fromStdWString(L"ブラシパネル"));
    SetFont(*this, TFont{});
    setFixedSize(210, 123);
    PageBrush->setObjectName("PageBrush");
    PageBrush->setGeometry(0, 0, 210, 99);
    PageBrush->setDocumentMode(true);
    MakePenPage();
    MakeFigurePage();
    MakePaintPage();
    MakeTexturePage();
    MakeOptionPanel();
    // Connected only after all pages and the option panel exist. QTabWidget reports a change when
    // its first page is added, and PageBrushChange would then use controls that have not been made
    // yet.
    QObject::connect(PageBrush, &QTabWidget::currentChanged, this, [this] { PageBrushChange(); });

    OpenFigureDlg = new TMaxOpenDialog(this);
    // A copy of the image dialog's filters, so the additions here do not show up in that dialog.
    // The first filter also accepts brush files and the brush filter becomes the second: A, B
    // turns into A with *.zrb, brush, B. LoadFigureFile depends on these places, counted from 1.
    std::vector<std::wstring> filters = ImageOpenDialog()->GetFilters();
    if (!filters.empty())
        filters[0] += L";*.zrb";
    filters.insert(filters.begin() + std::min<size_t>(1, filters.size()), L"Zorvane Brush (*.zrb)|*.zrb");
    OpenFigureDlg->SetFilters(filters);
    OpenFigureDlg->Options = ImageOpenDialog()->Options;
    OpenFigureDlg->FilterIndex = 1;
    OpenFigureDlg->DefaultExt = L"zrb";
    SaveFigureDlg = new TMaxSaveDialog(this);
    SaveFigureDlg->SetFilters({L"ゾルヴェイン ブラシ (*.zrb)|*.zrb"});
    SaveFigureDlg->DefaultExt = L"zrb";
    SaveFigureDlg->Options = SaveFigureDlg->Options | ofOverwritePrompt;

    // Runs once the pages and both dialogs are complete, so a control added to the panel has to be
    // created above this point to be there for it.
    TWindowLocalizer window(*this);
    LocalizeForm(L"paint.txt", "BrushPanel", window);
    LocalizeFileDialog(L"paint.txt", "BrushLoad", *OpenFigureDlg);
    LocalizeFileDialog(L"paint.txt", "BrushSave", *SaveFigureDlg);

    // The result is dropped, so the panel opens without the default file as well. The load comes
    // before the calls below because they read the list's count, scroll position and current
    // figure.
    LoadBrushFile(programFolder + L"/Data/default.zrb");
    UpdateFigureButtons();
    UpdateTextureButtons();
    RebuildBrush();
}

TFormBrush::~TFormBrush() = default;

void TFormBrush::MakePenPage()
{
    TabPen = new QWidget;
    TabPen->setObjectName("TabPen");
    PageBrush->addTab(TabPen, QString::fromStdWString(L"ペン"));
    // Each entry refers to the form's own pointer, so the loop fills the fields through the table.
    // A new pen needs an entry here and a case in RebuildBrush, which reads the buttons.
    const struct {
        TMaxButton*& button;
        const char* name;
        BrushPen pen;
    } pens[] = {
        {BtnFlat, "BtnFlat", kPenFlat},
        {BtnDiffuse, "BtnDiffuse", kPenDiffuse},
        {BtnCrayon, "BtnCrayon", kPenCrayon},
        {BtnDifCrayon, "BtnDifCrayon", kPenDiffuseCrayon},
    };
    int x = 4;
    for (const auto& p : pens) {
        p.button = new TMaxButton(TabPen, this);
        p.button->setObjectName(p.name);
        p.button->setGeometry(x, 3, 24, 24);
        // One shared group makes the four pens a single choice, which is what RebuildBrush expects
        // when it looks for the button that is down.
        p.button->SetGroupIndex(1);
        p.button->SetGlyph(PenGlyph(p.pen));
        p.button->OnClick = [this](QObject*) { RebuildBrush(); };
        x += 25;
    }
    BtnFlat->SetDown(true);
    MakeBrushRow(TabPen, this, 30, {"PenSize", L"半径", 1, 100, 0.5, 1, L"%.1lf", true, 0, 2}, L"pixel",
                 LabelPenSize, TrackPenSize, EditPenSize, &LabelPenSizeUnit, [this] { RebuildBrush(); });
    // No change handler: the spacing does not alter the stamp, and GetInterval reads the field
    // directly. The radius above does alter it and therefore rebuilds.
    MakeBrushRow(TabPen, this, 52, {"PenInterval", L"筆間隔", 1, 100, 0.5, 1, L"%.1lf", true, 0, 2}, L"pixel",
                 LabelPenInterval, TrackPenInterval, EditPenInterval, &LabelPenIntervalUnit, nullptr);
}

void TFormBrush::MakeFigurePage()
{
    TabFigure = new QWidget;
    TabFigure->setObjectName("TabFigure");
    PageBrush->addTab(TabFigure, QString::fromStdWString(L"形状"));
    PaintFigure = new TPaintPanel(TabFigure, this);
    PaintFigure->setObjectName("PaintFigure");
    PaintFigure->setGeometry(4, 2, kFiguresShown * kFigureStep + 1, kFigureStep + 1);
    PaintFigure->OnPaint = [this](QObject*) { PaintFigurePaint(); };
    PaintFigure->OnMouseDown = [this](QObject*, TMouseButton button, TShiftState, int x, int y) {
        PaintFigureMouseDown(button, x, y);
    };
    BtnFigureScrollLeft =
        MakeBrushButton(TabFigure, this, "BtnFigureScrollLeft", L"<", 168, 2, 18, [this] { BtnFigureScrollLeftClick(); });
    BtnFigureScrollRight = MakeBrushButton(TabFigure, this, "BtnFigureScrollRight", L">", 187, 2, 18,
                                           [this] { BtnFigureScrollRightClick(); });
    BtnFigureLoad =
        MakeBrushButton(TabFigure, this, "BtnFigureLoad", L"読込", 168, 22, 37, [this] { BtnFigureLoadClick(); });
    BtnFigureSave =
        MakeBrushButton(TabFigure, this, "BtnFigureSave", L"書込", 4, 37, 40, [this] { BtnFigureSaveClick(); });
    BtnFigureDelete =
        MakeBrushButton(TabFigure, this, "BtnFigureDelete", L"削除", 46, 37, 40, [this] { BtnFigureDeleteClick(); });
    // A percentage of the current figure's longer side, turned into pixels by GetInterval, so the
    // spacing follows the figure when another one is chosen. It leaves the brush as it is and
    // needs no handler.
    MakeBrushRow(TabFigure, this, 56, {"FigureInterval", L"筆間隔", 10, 1000, 0.5, 100, L"%.0lf", true, 1, 3}, L"%",
                 LabelFigureInterval, TrackFigureInterval, EditFigureInterval, &LabelFigureIntervalUnit, nullptr);
}

void TFormBrush::MakePaintPage()
{
    TabPaint = new QWidget;
    TabPaint->setObjectName("TabPaint");
    PageBrush->addTab(TabPaint, QString::fromStdWString(L"塗装"));
    // The tolerance belongs to the fill and this page has no brush, so there is nothing to rebuild
    // when it changes.
    MakeBrushRow(TabPaint, this, 8, {"PaintRange", L"色範囲", 0, 255, 1, 0, L"%.0lf", false, 0, 255}, nullptr,
                 LabelPaintRange, TrackPaintRange, EditPaintRange, nullptr, nullptr);
}

void TFormBrush::MakeTexturePage()
{
    TabTexture = new QWidget;
    TabTexture->setObjectName("TabTexture");
    PageBrush->addTab(TabTexture, QString::fromStdWString(L"模様"));
    PaintTexture = new TPaintPanel(TabTexture, this);
    PaintTexture->setObjectName("PaintTexture");
    PaintTexture->setGeometry(4, 2, kTexturesShown * kTextureStep + 1, kTextureStep + 1);
    PaintTexture->OnPaint = [this](QObject*) { PaintTexturePaint(); };
    PaintTexture->OnMouseDown = [this](QObject*, TMouseButton button, TShiftState, int x, int y) {
        PaintTextureMouseDown(button, x, y);
    };
    BtnTextureScrollLeft = MakeBrushButton(TabTexture, this, "BtnTextureScrollLeft", L"<", 168, 2, 18,
                                           [this] { BtnTextureScrollLeftClick(); });
    BtnTextureScrollRight = MakeBrushButton(TabTexture, this, "BtnTextureScrollRight", L">", 187, 2, 18,
                                            [this] { BtnTextureScrollRightClick(); });
    BtnTextureLoad =
        MakeBrushButton(TabTexture, this, "BtnTextureLoad", L"読込", 168, 22, 37, [this] { BtnTextureLoadClick(); });
    // A texture list has no file of its own: saving does nothing.
    BtnTextureSave = MakeBrushButton(TabTexture, this, "BtnTextureSave", L"書込", 4, 46, 40, [] {});
    BtnTextureSave->setEnabled(false);
    BtnTextureDelete = MakeBrushButton(TabTexture, this, "BtnTextureDelete", L"削除", 46, 46, 40,
                                       [this] { BtnTextureDeleteClick(); });
}

// The power row hangs on the form below the tabs, not on a page, so one value serves several
// pages. It fills the last 24 pixels of the fixed height, 99 + 24 = 123.
void TFormBrush::MakeOptionPanel()
{
    PanelOption = new TPanel(this, this);
    PanelOption->setObjectName("PanelOption");
    PanelOption->setGeometry(0, 99, 210, 24);
    MakeBrushRow(PanelOption, this, 2, {"Power", L"筆圧", 1, 100, 1, 100, L"%.0lf", false, 1, 100}, L"%", LabelPower,
                 TrackPower, EditPower, &LabelPowerUnit, [this] { RebuildBrush(); });
}

// Compares page pointers instead of tab numbers, so the order of the tabs can change freely.
// Without a current page the mode is none.
int TFormBrush::GetMode() const
{
    const QWidget* page = PageBrush->currentWidget();
    if (page == TabPen || page == TabFigure || page == TabTexture)
        return kBrushModeStroke;
    return page == TabPaint ? kBrushModeFill : kBrushModeNone;
}

// The pen page gives its field in pixels. The figure page takes a percentage of the longer side:
// 50 % of a 40 by 24 figure is 50 * 40 * 0.01 = 20 pixels. An empty figure list and the other
// pages give 1.
float TFormBrush::GetInterval() const
{
    const QWidget* page = PageBrush->currentWidget();
    if (page == TabPen)
        return float(EditPenInterval->GetPosition());
    if (page == TabFigure)
        if (const BrushOption* figure = figures.GetCurrent())
            return float(EditFigureInterval->GetPosition() * std::max(figure->width, figure->height) * 0.01);
    return 1.0f;
}

// Reads the field whatever page is shown, so the texture page returns the last power too although
// its row is hidden there.
float TFormBrush::GetPower() const
{
    return float(EditPower->GetPosition() / 100.0);
}

int TFormBrush::GetPaintRange() const
{
    // The cast drops a fraction before the clamp, so 12.9 counts as 12.
    return std::clamp(int(EditPaintRange->GetPosition()), 0, 255);
}

// Frees the old brush first, so the paint page or an empty list leaves null. A pointer got from
// GetBrush is dead after this call, and callers have to fetch it again.
void TFormBrush::RebuildBrush()
{
    brush.reset();
    regenerateAfterStroke = false;
    const QWidget* page = PageBrush->currentWidget();
    const double power = EditPower->GetPosition();
    if (page == TabPen) {
        // Flat is the fallback: it is chosen when none of the other three buttons is down, not by
        // asking its own button.
        const BrushPen pen = BtnDiffuse->GetDown()    ? kPenDiffuse
                             : BtnCrayon->GetDown()    ? kPenCrayon
                             : BtnDifCrayon->GetDown() ? kPenDiffuseCrayon
                                                       : kPenFlat;
        // The panel's generator is handed on and keeps its state between calls, so a rebuilt
        // crayon can get another paper while SeedPaper makes the sequence repeatable.
        brush = MakePenBrush(pen, EditPenSize->GetPosition(), power, random);
        regenerateAfterStroke = pen == kPenCrayon || pen == kPenDiffuseCrayon;
    } else if (page == TabFigure) {
        if (const BrushOption* figure = figures.GetCurrent())
            brush = MakeFigureBrush(*figure, power);
    } else if (page == TabTexture) {
        // Power is not passed on here, which is why PageBrushChange hides the power row on this
        // page.
        if (const BrushOption* texture = textures.GetCurrent())
            brush = MakeTextureBrush(*texture);
    }
}

bool TFormBrush::LoadBrushFile(const std::wstring& path)
{
    // The :: is needed because the member of the same name hides the free function. Only the list
    // is loaded: the caller still has to set the current figure, refresh the buttons and rebuild
    // the brush.
    return ::LoadBrushFile(path, figures);
}

bool TFormBrush::SaveBrushFile(const std::wstring& path)
{
    return ::SaveBrushFile(path, figures);
}

// Runs on every change of page, as the brush belongs to the visible page and the old one would
// otherwise stay in use.
void TFormBrush::PageBrushChange()
{
    PanelOption->setVisible(PageBrush->currentWidget() != TabTexture);
    RebuildBrush();
}

void TFormBrush::PaintFigurePaint()
{
    if (TCanvas* canvas = PaintFigure->GetCanvas())
        PaintBrushStrip(*canvas, figures, kFiguresShown, kFigureStep,
                        [this](int index) { return figures.GetFigure(index)->thumbnail.get(); });
}

void TFormBrush::PaintFigureMouseDown(TMouseButton button, int x, int)
{
    // The slot under the mouse plus the scroll position: x = 70 is slot 2, and with firstVisible
    // at 3 that is entry 5. Slots without an entry are ignored below.
    const int index = x / kFigureStep + figures.firstVisible;
    if (button != mbLeft || index >= figures.GetCount())
        return;
    figures.current = index;
    UpdateFigureButtons();
    RebuildBrush();
}

// Scrolling moves only the view. The current figure stays chosen even when it leaves the strip, so
// the brush is not rebuilt.
void TFormBrush::BtnFigureScrollLeftClick()
{
    if (figures.firstVisible > 0)
        --figures.firstVisible;
    UpdateFigureButtons();
}

void TFormBrush::BtnFigureScrollRightClick()
{
    // Stops once the last entry has reached the last slot: with 7 figures firstVisible goes no
    // further than 2.
    if (figures.firstVisible + kFiguresShown < figures.GetCount())
        ++figures.firstVisible;
    UpdateFigureButtons();
}

void TFormBrush::LoadFigureFile(const std::wstring& path, int filterIndex)
{
    // Filter 2 forces a brush file whatever its name, filter 1 goes by the extension, and the rest
    // are pictures. The numbers match the filter order set up in the constructor.
    if (filterIndex == 2 || (filterIndex == 1 && IsBrushFileName(path))) {
        const bool read = LoadBrushFile(path);
        // After a successful read the last figure becomes current, after a failed one the first.
        // An empty list keeps its current value, as it has no entry to point to.
        if (figures.GetCount() > 0)
            figures.current = read ? figures.GetCount() - 1 : 0;
    } else {
        // A negative index means no figure was added, so the selection, the strip and the brush
        // stay as they were.
        const int index = figures.AddFromFile(path);
        if (index < 0)
            return;
        figures.current = index;
    }
    // Scrolls right until the current figure sits in the last slot: entry 6 with firstVisible at 0
    // gives 6 - 4 = 2, showing 2 to 6.
    if (figures.current >= figures.firstVisible + kFiguresShown - 1)
        figures.firstVisible = figures.current - (kFiguresShown - 1);
    UpdateFigureButtons();
    RebuildBrush();
}

void TFormBrush::BtnFigureLoadClick()
{
    if (OpenFigureDlg->Execute())
        LoadFigureFile(OpenFigureDlg->FileName, OpenFigureDlg->FilterIndex);
}

void TFormBrush::BtnFigureSaveClick()
{
    // Writes the whole figure list, not just the current figure.
    if (SaveFigureDlg->Execute())
        SaveBrushFile(SaveFigureDlg->FileName);
}

void TFormBrush::BtnFigureDeleteClick()
{
    // The slot count goes along because the scroll position lives in the list and is not corrected
    // here. The rebuild then drops the brush made from the deleted figure, leaving null if no
    // figure is current.
    figures.Delete(figures.current, kFiguresShown);
    UpdateFigureButtons();
    RebuildBrush();
}

void TFormBrush::PaintTexturePaint()
{
    if (TCanvas* canvas = PaintTexture->GetCanvas())
        PaintBrushStrip(*canvas, textures, kTexturesShown, kTextureStep,
                        [this](int index) { return textures.GetTexture(index)->thumbnail.get(); });
}

void TFormBrush::PaintTextureMouseDown(TMouseButton button, int x, int)
{
    const int index = x / kTextureStep + textures.firstVisible;
    if (button != mbLeft || index >= textures.GetCount())
        return;
    textures.current = index;
    UpdateTextureButtons();
    RebuildBrush();
}

void TFormBrush::BtnTextureScrollLeftClick()
{
    if (textures.firstVisible > 0)
        --textures.firstVisible;
    UpdateTextureButtons();
}

void TFormBrush::BtnTextureScrollRightClick()
{
    if (textures.firstVisible + kTexturesShown < textures.GetCount())
        ++textures.firstVisible;
    UpdateTextureButtons();
}

void TFormBrush::BtnTextureLoadClick()
{
    // The shared image dialog without the brush filter: a chosen file is taken as one picture.
    TMaxOpenDialog* dialog = ImageOpenDialog();
    if (!dialog->Execute())
        return;
    const int index = textures.AddFromFile(dialog->FileName);
    if (index < 0)
        return;
    textures.current = index;
    // As for figures but with four slots: entry 5 with firstVisible at 0 gives 5 - 3 = 2, showing
    // 2 to 5.
    if (textures.current >= textures.firstVisible + kTexturesShown - 1)
        textures.firstVisible = textures.current - (kTexturesShown - 1);
    UpdateTextureButtons();
    RebuildBrush();
}

void TFormBrush::BtnTextureDeleteClick()
{
    textures.Delete(textures.current, kTexturesShown);
    UpdateTextureButtons();
    RebuildBrush();
}

// Also repaints the strip, so changes to the figure list or its scroll position end here. Saving
// needs any figure at all, deleting needs a current one.
void TFormBrush::UpdateFigureButtons()
{
    BtnFigureScrollLeft->setEnabled(figures.firstVisible > 0);
    BtnFigureScrollRight->setEnabled(figures.firstVisible + kFiguresShown < figures.GetCount());
    BtnFigureSave->setEnabled(figures.GetCount() > 0);
    BtnFigureDelete->setEnabled(figures.GetCurrent() != nullptr);
    PaintFigure->update();
}

// The save button is left out on purpose of state: it was disabled when made and nothing here
// enables it.
void TFormBrush::UpdateTextureButtons()
{
    BtnTextureScrollLeft->setEnabled(textures.firstVisible > 0);
    BtnTextureScrollRight->setEnabled(textures.firstVisible + kTexturesShown < textures.GetCount());
    BtnTextureDelete->setEnabled(textures.GetCurrent() != nullptr);
    PaintTexture->update();
}

// Closing only hides the panel, as it is not set to be deleted on close, so the lists and settings
// are still there when it is shown again. OnClose lets the paint window release its brush button.
void TFormBrush::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    OnClose(this);
}
