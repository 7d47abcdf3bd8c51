/*
 * Shows one picture file in a dialog, with its width, height and bit count above it. The
 * constructor builds the controls and ties the picture panel's events to the handlers at the end.
 * LoadImageFile fills dib, on which the captions, the error labels and the scroll ranges depend.
 * After that the scroll bar positions are the only record of which part is in view: painting reads
 * them, dragging with the left button changes them, and a resize sets them back to 0.
 */
#include "image/gui/dlg_bmp_view.h"

#include <QResizeEvent>

#include "image/gui/dib_stream_draw.h"
#include "image/image_files.h"
#include "settings/localize.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_localize.h"
#include "ui/gui/vcl_panel.h"

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const wchar_t* text)
{
    auto* label = new QLabel(QString::fromWCharArray(text), parent);
    label->setObjectName(name);
    return label;
}

} // namespace

// CustomizeWindowHint switches off the default window decorations, so just the hints listed with
// it apply. The dialog has no Qt parent; owner goes to TVclComponent alone.
TDlgBmpView::TDlgBmpView(QObject* owner)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      TVclComponent(this, owner)
{
    setObjectName("DlgBmpView");
    // The panels that resizeEvent moves do not exist yet. This works because Qt holds back the
    // resize event of a hidden widget until it is about to be shown, so the dialog must not be
    // made visible before the constructor is done.
    resize(505, 412);
    SetFont(*this, TFont{}); // Tahoma, 11 pixels

    PanelTop = new TPanel(this);
    PanelTop->setObjectName("PanelTop");
    PanelTop->SetBevelOuter(bvNone);
    PanelTop->setGeometry(0, 0, 505, 33);

    LabelWidth = MakeLabel(PanelTop, "LabelWidth", L"横");
    LabelHeight = MakeLabel(PanelTop, "LabelHeight", L"縦");
    LabelBpp = MakeLabel(PanelTop, "LabelBpp", L"ビット数");
    PanelWidth = new TTextPanel(PanelTop);
    PanelHeight = new TTextPanel(PanelTop);
    PanelBpp = new TTextPanel(PanelTop);
    const struct {
        QLabel* label;
        TTextPanel* panel;
        const char* name;
        int left;
    } fields[] = {{LabelWidth, PanelWidth, "PanelWidth", 8},
                  {LabelHeight, PanelHeight, "PanelHeight", 112},
                  {LabelBpp, PanelBpp, "PanelBpp", 216}};
    // The panel starts 50 pixels right of its label's left edge: for left = 112 the label covers
    // 112 to 157 and the panel 162 to 210, which stays clear of the next field at 216.
    for (const auto& field : fields) {
        field.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        field.label->setGeometry(field.left, 8, 46, 17);
        field.panel->setObjectName(field.name);
        field.panel->setGeometry(field.left + 50, 8, 49, 17);
    }

    BtnOk = new TButton(PanelTop);
    BtnOk->setObjectName("BtnOk");
    BtnOk->SetCaption(L"閉じる");
    BtnOk->SetDefault(true);
    BtnOk->Cancel = true;
    BtnOk->ModalResult = mrOk;
    BtnOk->setGeometry(422, 4, 75, 25);

    PanelBitmap = new TPaintPanel(this);
    PanelBitmap->setObjectName("PanelBitmap");
    PanelBitmap->SetColor(clWhite);
    PanelBitmap->SetBorderStyle(bsSingle);
    PanelBitmap->setGeometry(0, 33, 505, 412 - 33);
    LabelError1 = MakeLabel(PanelBitmap, "LabelError1",
                            L"ファイルが見つからない、壊れている、対応していない形式のビットマップなど");
    LabelError2 = MakeLabel(PanelBitmap, "LabelError2", L"正しく読み込めません");
    LabelError1->setGeometry(16, 16, 470, 17);
    LabelError2->setGeometry(16, 36, 470, 17);
    PanelBitmap->OnPaint = [this](QObject* s) { PanelBitmapPaint(s); };
    PanelBitmap->OnResize = [this](QObject* s) { PanelBitmapResize(s); };
    PanelBitmap->OnMouseDown = [this](QObject* s, TMouseButton b, TShiftState shift, int x, int y) {
        PanelBitmapMouseDown(s, b, shift, x, y);
    };
    PanelBitmap->OnMouseMove = [this](QObject* s, TShiftState shift, int x, int y) {
        PanelBitmapMouseMove(s, shift, x, y);
    };
    PanelBitmap->GetHorzScrollBar()->SetVisible(true);
    PanelBitmap->GetVertScrollBar()->SetVisible(true);

    TWindowLocalizer window(*this);
    LocalizeForm(L"menuproc.txt", "BmpView", window);
}

TDlgBmpView::~TDlgBmpView() = default;

void TDlgBmpView::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    PanelTop->setGeometry(0, 0, width(), 33);
    // 83 is the button's width of 75 plus a margin of 8. At the initial width of 505 this gives
    // 422, the place set in the constructor.
    BtnOk->move(width() - 83, 4);
    PanelBitmap->setGeometry(0, 33, width(), height() - 33);
}

void TDlgBmpView::LoadImageFile(const std::wstring& path)
{
    // The leading :: is needed to reach the free function, since the plain name would find this
    // method. A load that reports success but leaves no header or pixels counts as failed.
    const bool loaded = ::LoadImageFile(path.c_str(), &dib) && dib.header && dib.HasBits();
    if (loaded) {
        PanelWidth->SetCaption(std::to_wstring(dib.GetWidth()));
        PanelHeight->SetCaption(std::to_wstring(dib.GetHeight()));
        PanelBpp->SetCaption(std::to_wstring(dib.GetBitCount()));
    } else {
        // Drops an earlier picture or a partly loaded one, so that nothing is painted under the
        // error labels.
        dib.Clear();
        PanelWidth->SetCaption(L"");
        PanelHeight->SetCaption(L"");
        PanelBpp->SetCaption(L"");
    }
    LabelError1->setVisible(!loaded);
    LabelError2->setVisible(!loaded);
    // Has to follow the change of dib, from which the ranges are taken. It also brings the new
    // picture into view from its top-left corner.
    UpdateScrollBars();
    setWindowTitle(QString::fromStdWString(path));
}

void TDlgBmpView::UpdateScrollBars()
{
    const bool bits = dib.header && dib.HasBits();
    TMaxControlScrollBar* horz = PanelBitmap->GetHorzScrollBar();
    TMaxControlScrollBar* vert = PanelBitmap->GetVertScrollBar();
    // A bar gets a range only when the picture is larger than the panel: a picture 1000 wide in a
    // client area of 400 gives a maximum of 1000 and a page of 400. Otherwise, and without a
    // picture, the range is empty.
    if (bits && PanelBitmap->ClientWidth() < dib.GetWidth()) {
        horz->SetMax(dib.GetWidth());
        horz->SetPage(unsigned(PanelBitmap->ClientWidth()));
    } else {
        horz->SetMax(0);
        horz->SetPage(1);
    }
    horz->SetPosition(0);
    // The client height is asked for after the horizontal bar has been set, because showing or
    // hiding that bar can change it.
    if (bits && PanelBitmap->ClientHeight() < dib.GetHeight()) {
        vert->SetMax(dib.GetHeight());
        vert->SetPage(unsigned(PanelBitmap->ClientHeight()));
    } else {
        vert->SetMax(0);
        vert->SetPage(1);
    }
    vert->SetPosition(0);
}

void TDlgBmpView::PanelBitmapPaint(QObject*)
{
    TCanvas* canvas = PanelBitmap->GetCanvas();
    if (!canvas || !dib.header || !dib.HasBits())
        return;
    // The picture moves against the bars: at a horizontal position of 120 it is drawn from x =
    // -120, so its column 120 meets the panel's left edge.
    DibStreamDraw(dib, *canvas, -PanelBitmap->GetHorzScrollBar()->GetPosition(),
                  -PanelBitmap->GetVertScrollBar()->GetPosition());
}

void TDlgBmpView::PanelBitmapResize(QObject*)
{
    // Showing or hiding a bar resizes the panel again.
    if (resizing)
        return;
    resizing = true;
    // A resize that this call sets off comes back into the handler while resizing is still true,
    // and returns at the test above instead of recursing.
    UpdateScrollBars();
    resizing = false;
}

void TDlgBmpView::PanelBitmapMouseDown(QObject*, TMouseButton button, TShiftState, int x, int y)
{
    if (button != mbLeft)
        return;
    // The start point of a drag; the first mouse move measures its step from here.
    lastX = x;
    lastY = y;
}

void TDlgBmpView::PanelBitmapMouseMove(QObject*, TShiftState shift, int x, int y)
{
    if (!(shift & ssLeft))
        return;
    TMaxControlScrollBar* horz = PanelBitmap->GetHorzScrollBar();
    TMaxControlScrollBar* vert = PanelBitmap->GetVertScrollBar();
    // The picture follows the mouse: a move from x = 100 to x = 90 adds 10 to the position, which
    // shifts the picture 10 pixels to the left.
    horz->SetPosition(horz->GetPosition() + (lastX - x));
    vert->SetPosition(vert->GetPosition() + (lastY - y));
    // Keeping the new point makes the next move add just its own step, not the whole way since the
    // button went down.
    lastX = x;
    lastY = y;
    PanelBitmap->Repaint();
}
