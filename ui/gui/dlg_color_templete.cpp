/*
 * Shows two linked lists, colour groups and the colours of the chosen group, with a swatch and the
 * red, green and blue values of the current colour. Choosing a group runs ListGroupClick, which
 * refills the colour list and passes on to ListColorClick, the method that sets SelectedColor and
 * refreshes the info panel. Categories is filled from the constructor, and the group list keeps
 * its order, so a group row is used directly as an index into it. The list rows and the swatch are
 * painted by handlers set in the constructor.
 */
#include "ui/gui/dlg_color_templete.h"

#include "settings/localize.h"
#include "ui/gui/max_list_box.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_localize.h"
#include "ui/gui/vcl_paint_box.h"
#include "ui/gui/vcl_panel.h"

namespace {

// Each colour row carries its TColor under this role, so clicks and drawing need no lookup in
// Categories.
constexpr int kColorRole = Qt::UserRole;

template <class T>
T* Make(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* control = new T(parent);
    control->setObjectName(name);
    control->setGeometry(left, top, width, height);
    return control;
}

TTextPanel* HeaderPanel(QWidget* parent, const char* name, const wchar_t* caption, int left, int width)
{
    auto* panel = Make<TTextPanel>(parent, name, left, 8, width, 23);
    panel->SetCaption(caption);
    panel->SetAlignment(taCenter);
    return panel;
}

TLabel* ChannelLabel(QWidget* parent, const char* name, const wchar_t* caption, int top)
{
    auto* label = new TLabel(parent);
    label->setObjectName(name);
    label->move(8, top);
    label->SetAlignment(taRightJustify);
    label->SetCaption(caption);
    return label;
}

} // namespace

TDlgColorTemplete::TDlgColorTemplete(QObject* owner)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      TVclComponent(this, owner)
{
    setObjectName("DlgColorTemplete");
    setWindowTitle(QString::fromStdWString(L"カラーライブラリ"));
    SetFont(*this, TFont{});
    setFixedSize(395, 323);

    PanelGroup = HeaderPanel(this, "PanelGroup", L"系統", 8, 113);
    ListGroup = Make<TMaxListBox>(this, "ListGroup", 8, 32, 113, 241);
    ListGroup->SetItemHeight(20);
    PanelColor = HeaderPanel(this, "PanelColor", L"色", 136, 137);
    ListColor = Make<TMaxListBox>(this, "ListColor", 136, 32, 137, 241);
    ListColor->SetItemHeight(24);

    PanelInfo = Make<TPanel>(this, "PanelInfo", 288, 32, 97, 241);
    PanelInfo->SetBevelInner(bvRaised);
    PanelInfo->SetBevelOuter(bvLowered);
    PaintBoxColor = Make<TPaintBox>(PanelInfo, "PaintBoxColor", 8, 16, 81, 89);
    LabelRed = ChannelLabel(PanelInfo, "LabelRed", L"R", 130);
    LabelGreen = ChannelLabel(PanelInfo, "LabelGreen", L"G", 154);
    LabelBlue = ChannelLabel(PanelInfo, "LabelBlue", L"B", 178);
    PanelRed = Make<TTextPanel>(PanelInfo, "PanelRed", 32, 128, 48, 17);
    PanelGreen = Make<TTextPanel>(PanelInfo, "PanelGreen", 32, 152, 48, 17);
    PanelBlue = Make<TTextPanel>(PanelInfo, "PanelBlue", 32, 176, 48, 17);

    BtnOk = Make<TButton>(this, "BtnOk", 168, 288, 75, 25);
    BtnOk->SetCaption(L"OK");
    BtnOk->SetDefault(true);
    BtnOk->ModalResult = mrOk;
    BtnCancel = Make<TButton>(this, "BtnCancel", 264, 288, 75, 25);
    BtnCancel->SetCaption(L"\uff77\uff6c\uff9d\uff7e\uff99");  // ｷｬﾝｾﾙ
    BtnCancel->Cancel = true;
    BtnCancel->ModalResult = mrCancel;

    ListGroup->OnClick = [this](QObject* sender) { ListGroupClick(sender); };
    ListColor->OnClick = [this](QObject* sender) { ListColorClick(sender); };
    ListGroup->OnDrawItem = [this](QObject* sender, int index, TRect rect, unsigned state) {
        ListGroupDrawItem(sender, index, rect, state);
    };
    ListColor->OnDrawItem = [this](QObject* sender, int index, TRect rect, unsigned state) {
        ListColorDrawItem(sender, index, rect, state);
    };
    PaintBoxColor->OnPaint = [this](QObject* sender) { PaintBoxColorPaint(sender); };

    TWindowLocalizer window(*this);
    LocalizeForm(L"menuproc.txt", "ColorLibrary", window);
    // Comes last: the first selection made here writes to the panels and the paint box, so they
    // must exist.
    LoadColorLibrary();
}

TDlgColorTemplete::~TDlgColorTemplete() = default;

void TDlgColorTemplete::LoadColorLibrary()
{
    // The :: is needed, as the member of the same name hides the free function. On failure both
    // lists stay empty and SelectedColor stays 0.
    if (!::LoadColorLibrary(Categories))
        return;
    for (const ColorCategory& category : Categories)
        ListGroup->addItem(QString::fromStdWString(category.Name));
    ListGroup->SetItemIndex(0);
    // Called directly so that the colour list is filled before the user clicks anything.
    ListGroupClick(ListGroup);
}

void TDlgColorTemplete::ListGroupClick(QObject*)
{
    // Repainting is off while the rows are replaced; it must be turned on again below or the list
    // would stay frozen.
    ListColor->setUpdatesEnabled(false);
    ListColor->clear();
    const int group = ListGroup->GetItemIndex();
    // An index outside Categories, such as with no group selected, leaves the colour list empty.
    if (group >= 0 && group < int(Categories.size()))
        for (const ColorItem& item : Categories[size_t(group)].Items) {
            QStandardItem* row = ListColor->addItem(QString::fromStdWString(item.Name));
            row->setData(uint(item.Color), kColorRole);
        }
    ListColor->setUpdatesEnabled(true);
    ListColor->SetItemIndex(0);
    ListColorClick(ListColor);
}

void TDlgColorTemplete::ListColorClick(QObject*)
{
    const int row = ListColor->GetItemIndex();
    // With no row selected, the last SelectedColor and its display stay as they are.
    if (row < 0)
        return;
    SelectedColor = TColor(ListColor->item(row)->data(kColorRole).toUInt());
    PaintBoxColor->Invalidate();
    // Red is the low byte: 0x00336699 shows R 153, G 102, B 51.
    PanelRed->SetCaption(std::to_wstring(GetRValue(SelectedColor)));
    PanelGreen->SetCaption(std::to_wstring(GetGValue(SelectedColor)));
    PanelBlue->SetCaption(std::to_wstring(GetBValue(SelectedColor)));
}

void TDlgColorTemplete::ListGroupDrawItem(QObject*, int index, TRect rect, unsigned)
{
    TCanvas& canvas = *ListGroup->Canvas();
    canvas.FillRect(rect);
    TRect text{rect.Left + 4, rect.Top, rect.Right, rect.Bottom};
    canvas.SetBkMode(TRANSPARENT);
    // DT_VCENTER works only with DT_SINGLELINE, and DT_NOPREFIX draws an & in a name as it is.
    canvas.DrawText(ListGroup->item(index)->text().toStdWString(), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void TDlgColorTemplete::ListColorDrawItem(QObject*, int index, TRect rect, unsigned)
{
    TCanvas& canvas = *ListColor->Canvas();
    const QStandardItem* row = ListColor->item(index);
    // Filled before the brush changes, so the row's background keeps the colour the canvas came
    // with.
    canvas.FillRect(rect);
    // Saved because the swatch needs its own colours, and put back before the canvas is used
    // further.
    const TBrush brush = canvas.Brush;
    const TPen pen = canvas.Pen;
    canvas.Pen.Color = clBlack;
    canvas.Brush.Color = TColor(row->data(kColorRole).toUInt());
    const int itemHeight = ListColor->GetItemHeight();
    // With item height 24 and a row starting at 0, the swatch runs from x = 2 to 22 and the text
    // below starts at 28.
    canvas.Rectangle(rect.Left + 2, rect.Top + 2, rect.Left + itemHeight - 2, rect.Bottom - 2);
    canvas.Brush = brush;
    canvas.Pen = pen;
    TRect text{itemHeight + 4, rect.Top, rect.Right, rect.Bottom};
    canvas.SetBkMode(TRANSPARENT);
    canvas.DrawText(row->text().toStdWString(), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void TDlgColorTemplete::PaintBoxColorPaint(QObject*)
{
    TCanvas& canvas = *PaintBoxColor->GetCanvas();
    canvas.Brush.Color = SelectedColor;
    canvas.FillRect({0, 0, PaintBoxColor->width(), PaintBoxColor->height()});
}
