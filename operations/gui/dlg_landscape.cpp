/*
 * Runs the modal window that turns a height map into a terrain object. The map comes from the
 * fractal generator or from a picture the user loads, and both ways end by renewing the size
 * captions and the scroll ranges. The paint handler then draws the map shifted by the scroll
 * positions. Preview and object creation read the same map member, so the terrain is built from
 * the picture on view. Ask builds the object only after OK, while the dialog and its map still
 * exist.
 */
#include "operations/gui/dlg_landscape.h"

#include <cmath>
#include <string>

#include <QGroupBox>

#include "image/image_files.h"
#include "ui/gui/dib_draw.h"
#include "ui/gui/file_dialogs.h"
#include "ui/gui/image_dialogs.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/scroll_bar_wrapper.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_label.h"

namespace {

// One label and one control per row of a group, 22 pixels apart.
TLabel* RowLabel(QWidget* parent, QObject* owner, const char* name, const wchar_t* text, int y)
{
    auto* label = new TLabel(parent, owner);
    label->setObjectName(name);
    label->SetCaption(text);
    // Callers pass the same y for a label and its edit; the extra 4 pixels bring the text towards
    // the middle of the 22 pixel high edit.
    label->move(10, y + 4);
    return label;
}

TMaxNumberEdit* NumberEdit(QWidget* parent, QObject* owner, const char* name, double min, double max,
                           double position, const wchar_t* format, int x, int y)
{
    auto* edit = new TMaxNumberEdit(parent, owner);
    edit->setObjectName(name);
    // Range and print format are set before the position, so the starting value already meets its
    // final limits and display.
    edit->SetMin(min);
    edit->SetMax(max);
    edit->Increment = 1;
    edit->SetPrintFormat(format);
    edit->SetPosition(position);
    edit->setGeometry(x, y, 68, 22);
    return edit;
}

} // namespace

TDlgLandscape::TDlgLandscape(QObject* owner) : TDlgOK(owner)
{
    setObjectName("DlgLandscape");
    setWindowTitle(QString::fromWCharArray(L"地形生成"));
    setFixedSize(524, 393);

    PanelBitmap = new TPaintPanel(this);
    PanelBitmap->setObjectName("PanelBitmap");
    PanelBitmap->SetColor(clWhite);
    PanelBitmap->SetBorderStyle(bsSingle);
    PanelBitmap->setGeometry(0, 0, 393, 393);
    PanelBitmap->GetHorzScrollBar()->SetVisible(true);
    PanelBitmap->GetVertScrollBar()->SetVisible(true);
    PanelBitmap->OnPaint = [this](QObject*) { PanelBitmapPaint(); };

    const int left = 401, width = 115;
    BtnLoad = new TButton(this);
    BtnLoad->setObjectName("BtnLoad");
    BtnLoad->SetCaption(L"ファイル読込");
    BtnLoad->setGeometry(left, 8, width, 25);
    BtnLoad->OnClick = [this](QObject*) { BtnLoadClick(); };
    BtnFractal = new TButton(this);
    BtnFractal->setObjectName("BtnFractal");
    BtnFractal->SetCaption(L"フラクタル生成");
    BtnFractal->setGeometry(left, 38, width, 25);
    BtnFractal->OnClick = [this](QObject*) { BtnFractalClick(); };

    // The boxes share the left edge and width of the button column and differ only in y. Each is
    // 70 high, so the last one, at 250, ends at 320, above the OK button at 330.
    const auto group = [this](const char* name, const wchar_t* title, int y) {
        auto* made = new QGroupBox(this);
        made->setObjectName(name);
        made->setTitle(QString::fromWCharArray(title));
        made->setGeometry(401, y, 115, 70);
        return made;
    };
    GroupInfo = group("GroupInfo", L"画像情報", 70);
    RowLabel(GroupInfo, this, "LabelBmpW", L"横", 18);
    RowLabel(GroupInfo, this, "LabelBmpH", L"縦", 42);
    const auto panel = [this](const char* name, int y) {
        auto* made = new TTextPanel(GroupInfo, this);
        made->setObjectName(name);
        made->SetBevelInner(bvLowered);
        made->setGeometry(36, y, 68, 20);
        return made;
    };
    PanelBmpW = panel("PanelBmpW", 18);
    PanelBmpH = panel("PanelBmpH", 42);

    GroupSize = group("GroupSize", L"生成サイズ", 146);
    RowLabel(GroupSize, this, "LabelSizeU", L"横", 18);
    RowLabel(GroupSize, this, "LabelSizeV", L"縦", 42);
    EditSizeU = NumberEdit(GroupSize, this, "EditSizeU", 1, 1000, 200, L"%.1lf", 36, 18);
    EditSizeV = NumberEdit(GroupSize, this, "EditSizeV", 1, 1000, 200, L"%.1lf", 36, 42);

    LabelHeight = RowLabel(this, this, "LabelHeight", L"高さ", 222);
    LabelHeight->SetAlignment(taRightJustify);
    // Puts the label's right edge at left + 34, two pixels before the edit at left + 36. A caption
    // 24 pixels wide would start at 401 + 34 - 24 = 411.
    LabelHeight->move(left + 34 - LabelHeight->width(), 226);
    EditHeight = NumberEdit(this, this, "EditHeight", 0, 1000, 100, L"%.1lf", left + 36, 222);

    GroupSegment = group("GroupSegment", L"分割数", 250);
    RowLabel(GroupSegment, this, "LabelSegU", L"横", 18);
    RowLabel(GroupSegment, this, "LabelSegV", L"縦", 42);
    EditSegU = NumberEdit(GroupSegment, this, "EditSegU", 1, 1000, 50, L"%.0lf", 36, 18);
    EditSegV = NumberEdit(GroupSegment, this, "EditSegV", 1, 1000, 50, L"%.0lf", 36, 42);

    OkBtn->setGeometry(left, 330, 56, 25);
    BtnCancel->setGeometry(left + 59, 330, 56, 25);
    Localize(L"menuproc.txt", "Landscape");
    // Has to come after the panels are made, since it writes both size captions and sets the
    // scroll bars of PanelBitmap.
    GenerateFractal();
}

TDlgLandscape::~TDlgLandscape() = default;

// Replaces the map with a new fractal. The fractal is square, so one number serves both captions;
// without bits both go blank. It does not repaint, which is left to the caller, as in
// BtnFractalClick.
void TDlgLandscape::GenerateFractal()
{
    GenerateLandscapeFractal(&map, GetLandscapeRandom());
    const std::wstring size = map.HasBits() ? std::to_wstring(kLandscapeFractalSize) : L"";
    PanelBmpW->SetCaption(size);
    PanelBmpH->SetCaption(size);
    UpdateScrollBars();
}

void TDlgLandscape::UpdateScrollBars()
{
    // Tested first in both conditions below, so the map's width and height are read only when it
    // has a header and bits.
    const bool bits = map.header && map.HasBits();
    TMaxControlScrollBar* horz = PanelBitmap->GetHorzScrollBar();
    TMaxControlScrollBar* vert = PanelBitmap->GetVertScrollBar();
    if (bits && map.GetWidth() > PanelBitmap->ClientWidth()) {
        horz->SetMax(map.GetWidth());
        horz->SetPage(unsigned(PanelBitmap->ClientWidth()));
    } else {
        // A map that fits the panel, or no map, gets an empty range and so nothing to scroll.
        horz->SetMax(0);
        horz->SetPage(1);
    }
    // Each new map starts at its top left corner; an offset kept from a larger map could lie
    // outside the new one.
    horz->SetPosition(0);
    if (bits && map.GetHeight() > PanelBitmap->ClientHeight()) {
        vert->SetMax(map.GetHeight());
        vert->SetPage(unsigned(PanelBitmap->ClientHeight()));
    } else {
        vert->SetMax(0);
        vert->SetPage(1);
    }
    vert->SetPosition(0);
}

bool TDlgLandscape::LoadMap(const std::wstring& path)
{
    map.Clear();
    // The steps stop at the first failure, and the conversion comes last because it needs a header
    // and bits to work on.
    const bool loaded = LoadImageFile(path.c_str(), &map) && map.header && map.HasBits() &&
                        map.ConvertBitCount(8, 0);
    if (loaded) {
        PanelBmpW->SetCaption(std::to_wstring(map.GetWidth()));
        PanelBmpH->SetCaption(std::to_wstring(map.GetHeight()));
    } else {
        // Drops a picture that was read but could not be used or converted. The earlier map is
        // gone too, so a failed load ends with blank captions and an empty panel.
        map.Clear();
        PanelBmpW->SetCaption(L"");
        PanelBmpH->SetCaption(L"");
    }
    UpdateScrollBars();
    PanelBitmap->Repaint();
    return loaded;
}

void TDlgLandscape::BtnLoadClick()
{
    TMaxOpenDialog* dialog = ImageOpenDialog();
    // Cancelling the file dialog leaves the current map, captions and scroll positions as they
    // are.
    if (dialog->Execute())
        LoadMap(dialog->FileName);
}

void TDlgLandscape::BtnFractalClick()
{
    GenerateFractal();
    PanelBitmap->Repaint();
}

void TDlgLandscape::PanelBitmapPaint()
{
    TCanvas* canvas = PanelBitmap->GetCanvas();
    if (!canvas || !map.header || !map.HasBits())
        return;
    // The offsets are negated scroll positions: scrolled to 100, 40 the map's corner is drawn at
    // -100, -40, which brings map pixel 100, 40 to the panel's corner.
    DrawDibStream(*canvas, -PanelBitmap->GetHorzScrollBar()->GetPosition(),
                  -PanelBitmap->GetVertScrollBar()->GetPosition(), map);
}

MObject* TDlgLandscape::CreateLandscapeObject() const
{
    MLandscapeSize size;
    size.sizeU = float(EditSizeU->GetPosition());
    size.sizeV = float(EditSizeV->GetPosition());
    size.height = float(EditHeight->GetPosition());
    // The edits hold doubles, so segment counts are rounded to the nearest whole number: 49.6
    // gives 50, where a plain cast would give 49.
    size.segU = int(std::lround(EditSegU->GetPosition()));
    size.segV = int(std::lround(EditSegV->GetPosition()));
    // The leading :: is needed. Without it the name finds this member function, which takes no
    // arguments, and the call does not compile.
    return ::CreateLandscapeObject(&map, size);
}

MObject* MLandscapeDialogWindow::Ask()
{
    TDlgLandscape dialog(owner);
    SetFormFont(&dialog);
    if (dialog.ShowModal() != mrOk)
        return nullptr;
    return dialog.CreateLandscapeObject();
}
