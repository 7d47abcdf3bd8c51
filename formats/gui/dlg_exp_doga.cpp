/*
 * Shows a library of part folders as a list, a grid of thumbnails and a rendered preview, and lets
 * the user register and delete parts and manage the folders. The selected folder and place, the
 * catalogue picture and the background colour live in parts; the handlers change them there and
 * then refresh the controls that show them. ShowCatalog follows a change of folder or content,
 * while UpdatePartName is enough when just the place changes. The constructor fills the list and
 * catalogue, and SetDocument brings in the document and its polygon count afterwards.
 */
#include "formats/gui/dlg_exp_doga.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPainter>

#include "formats/export/doga_preview.h"
#include "formats/gui/dlg_doga_config.h"
#include "formats/gui/dlg_doga_new_folder.h"
#include "image/dib_stream.h"
#include "rasterizer/zrrend.h"
#include "settings/language.h"
#include "ui/gui/canvas.h"
#include "ui/gui/dib_draw.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_localize.h"

namespace {

TButton* MakeButton(QWidget* parent, QObject* owner, const char* name, const wchar_t* caption, int x, int y, int w)
{
    auto* button = new TButton(parent, owner);
    button->setObjectName(name);
    button->SetCaption(caption);
    button->setGeometry(x, y, w, 23);
    return button;
}

TLabel* MakeLabel(QWidget* parent, QObject* owner, const char* name, const wchar_t* caption, int x, int y)
{
    auto* label = new TLabel(parent, owner);
    label->setObjectName(name);
    label->SetCaption(caption);
    label->move(x, y);
    return label;
}

} // namespace

TDlgExpDoga::TDlgExpDoga(QObject* owner)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      TVclComponent(this, owner)
{
    setObjectName("DlgExpDoga");
    setWindowTitle(QString::fromWCharArray(L"DOGA-Lシリーズへの出力"));
    setFixedSize(564, 262);
    SetFont(*this, TFont{});

    ListFolder = new QListWidget(this);
    ListFolder->setObjectName("ListFolder");
    ListFolder->setGeometry(8, 8, 140, 214);
    BtnNewFolder = MakeButton(this, this, "BtnNewFolder", L"新規", 8, 230, 68);
    BtnSetFolder = MakeButton(this, this, "BtnSetFolder", L"変更", 80, 230, 68);

    LabelFolder = MakeLabel(this, this, "LabelFolder", L"フォルダ", 156, 10);
    LabelPartsName = MakeLabel(this, this, "LabelPartsName", L"", 220, 10);
    PanelThumbnail = new TPaintPanel(this, this);
    PanelThumbnail->setObjectName("PanelThumbnail");
    PanelThumbnail->setGeometry(156, 28, 260, 196);
    PanelThumbnail->SetBevelOuter(bvNone);

    PanelRend = new TPaintPanel(this, this);
    PanelRend->setObjectName("PanelRend");
    PanelRend->setGeometry(424, 28, 132, 100);
    PanelRend->SetBevelOuter(bvNone);
    LabelPolygon = MakeLabel(this, this, "LabelPolygon", L"ポリゴン数", 424, 136);
    LabelPolyCount = MakeLabel(this, this, "LabelPolyCount", L"0", 500, 136);
    BtnRegister = MakeButton(this, this, "BtnRegister", L"登録", 424, 158, 132);
    BtnDelete = MakeButton(this, this, "BtnDelete", L"削除", 424, 184, 132);
    BtnConfig = MakeButton(this, this, "BtnConfig", L"環境設定", 424, 210, 64);
    BtnCancel = MakeButton(this, this, "BtnCancel", L"中止", 492, 210, 64);
    // ModalResult makes a click close the form, and Cancel makes the Esc key act as that click.
    BtnCancel->ModalResult = mrCancel;
    BtnCancel->Cancel = true;

    // The row in the signal is ignored because ListFolderClick reads the current row from the list
    // itself.
    connect(ListFolder, &QListWidget::currentRowChanged, this, [this] { ListFolderClick(ListFolder); });
    connect(ListFolder, &QListWidget::itemDoubleClicked, this, [this] { BtnSetFolderClick(ListFolder); });
    PanelThumbnail->OnPaint = [this](QObject*) { PaintThumbnails(); };
    PanelThumbnail->OnMouseDown = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        PanelThumbnailMouseDown(s, b, sh, x, y);
    };
    PanelRend->OnPaint = [this](QObject*) { PaintPreview(); };
    PanelRend->OnMouseDown = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        PanelRendMouseDown(s, b, sh, x, y);
    };
    PanelRend->OnMouseMove = [this](QObject* s, TShiftState sh, int x, int y) { PanelRendMouseMove(s, sh, x, y); };
    BtnRegister->OnClick = [this](QObject* s) { BtnRegisterClick(s); };
    BtnDelete->OnClick = [this](QObject* s) { BtnDeleteClick(s); };
    BtnNewFolder->OnClick = [this](QObject* s) { BtnNewFolderClick(s); };
    BtnSetFolder->OnClick = [this](QObject* s) { BtnSetFolderClick(s); };
    BtnConfig->OnClick = [this](QObject* s) { BtnConfigClick(s); };

    TWindowLocalizer window(*this);
    LocalizeForm(L"menuproc.txt", "ExpDoga", window);

    // The order matters: the list is filled from the loaded folders, and the catalogue shown
    // belongs to the selected one.
    parts.LoadFolders();
    FillFolderList();
    ShowCatalog();
}

TDlgExpDoga::~TDlgExpDoga() = default;

void TDlgExpDoga::SetDocument(MDocument* document)
{
    parts.SetDocument(document);
    LabelPolyCount->SetCaption(std::to_wstring(parts.PolygonCount()));
    PanelRend->update();
}

void TDlgExpDoga::FillFolderList()
{
    // Clearing and reselecting would emit currentRowChanged and send passing rows such as -1 to
    // SelectFolder while the list is half built. As the signal is held back, callers follow up
    // with ShowCatalog themselves.
    const QSignalBlocker blocker(ListFolder);
    ListFolder->clear();
    for (const XFolderData& folder : parts.folders)
        ListFolder->addItem(QString::fromStdWString(folder.jpnName));
    ListFolder->setCurrentRow(parts.selectedFolder);
}

void TDlgExpDoga::ShowCatalog()
{
    // Asks for a repaint only when LoadCatalogPicture returns true, so handlers that need one in
    // either case call update as well.
    if (parts.LoadCatalogPicture())
        PanelThumbnail->update();
    UpdatePartName();
}

void TDlgExpDoga::UpdatePartName()
{
    // An empty place clears the name and disables BtnDelete, which is why this must run after each
    // change of place or content.
    const bool exists = parts.PartExists();
    LabelPartsName->SetCaption(exists ? parts.PartName() : std::wstring());
    BtnDelete->setEnabled(exists);
}

void TDlgExpDoga::PaintThumbnails()
{
    TCanvas* canvas = PanelThumbnail->GetCanvas();
    if (!canvas)
        return;
    if (parts.catalogPicture && parts.catalogPicture->HasBits()) {
        DrawDibStream(*canvas, 0, 0, *parts.catalogPicture);
    } else {
        canvas->Brush.Color = clBlack;
        canvas->FillRect(TRect{0, 0, PanelThumbnail->ClientWidth(), PanelThumbnail->ClientHeight()});
    }
    // Places run left to right, four to a row, in cells of 64 by 48. Place 6 is column 2, row 1,
    // so its frame goes from (128, 48) to (192, 96). It is drawn last to lie on top of the
    // picture.
    const int c = parts.selectedPlace % 4, r = parts.selectedPlace / 4;
    canvas->Brush.Color = clRed;
    canvas->FrameRect(TRect{c * 64, r * 48, c * 64 + 64, r * 48 + 48});
}

// The whole render happens inside the paint handler, so a change to the document, view or colour
// needs no more than a repaint of PanelRend.
void TDlgExpDoga::PaintPreview()
{
    TCanvas* canvas = PanelRend->GetCanvas();
    if (!canvas)
        return;
    const int w = PanelRend->ClientWidth(), h = PanelRend->ClientHeight();
    zrrSetColor(parts.backColor);
    const ZrrBitmapInfoHeader* header = nullptr;
    uint8_t* bits = nullptr;
    // The image wraps the renderer's own memory, with three bytes a pixel and rows padded to a
    // multiple of four: a width of 131 takes 393 bytes and is padded to 396. copy() gives
    // lastPreview its own pixels, which it needs because zrrDestroy follows.
    if (RenderPartPreview(parts, w, h) && zrrGetDib(&header, &bits) && bits)
        lastPreview = QImage(bits, w, h, (w * 3 + 3) & ~3, QImage::Format_BGR888).copy();
    zrrDestroy();
    // After a failed render the last good picture is drawn again; before the first success there
    // is none and nothing is drawn.
    if (!lastPreview.isNull())
        canvas->Painter().drawImage(0, 0, lastPreview);
}

void TDlgExpDoga::ListFolderClick(QObject*)
{
    // The selection has to reach parts first, since ShowCatalog works on the folder selected
    // there.
    parts.SelectFolder(ListFolder->currentRow());
    ShowCatalog();
    PanelThumbnail->update();
}

void TDlgExpDoga::PanelThumbnailMouseDown(QObject*, TMouseButton button, TShiftState, int x, int y)
{
    const int place = MDogaParts::PlaceAt(x, y);
    // A negative place means the point hit no cell, and the selection then stays as it was.
    if (button != mbLeft || place < 0)
        return;
    parts.selectedPlace = place;
    UpdatePartName();
    PanelThumbnail->update();
}

void TDlgExpDoga::PanelRendMouseDown(QObject*, TMouseButton button, TShiftState, int x, int y)
{
    // Either button starts a drag from this point; the move handler passes on which of them is
    // held.
    if (button == mbLeft || button == mbRight)
        parts.PreviewMouseDown(x, y);
}

void TDlgExpDoga::PanelRendMouseMove(QObject*, TShiftState shift, int x, int y)
{
    // Each repaint renders the model anew, so it is done only when the move reports a change.
    if (parts.PreviewMouseMove((shift & ssLeft) != 0, (shift & ssRight) != 0, x, y))
        PanelRend->Repaint();
}

void TDlgExpDoga::BtnRegisterClick(QObject*)
{
    // Any result other than Registered leaves the dialog open, with the name and BtnDelete brought
    // up to date.
    if (parts.Register() == MDogaRegistration::Registered)
        done(mrOk);
    else
        UpdatePartName();
}

void TDlgExpDoga::BtnDeleteClick(QObject*)
{
    parts.DeletePart();
    ShowCatalog();
    PanelThumbnail->update();
}

void TDlgExpDoga::BtnNewFolderClick(QObject*)
{
    TDlgDogaNewFolder dialog(nullptr);
    SetFormFont(&dialog);
    // The new-folder dialog checks the typed name against these when OK is pressed, so they must
    // be set before it is shown.
    dialog.Prefixes = parts.Prefixes();
    if (dialog.ShowModal() != mrOk)
        return;
    // The list is rebuilt only if the folder was added, but the catalogue is refreshed either way.
    if (parts.NewFolder(dialog.EditFolder->text().toStdWString(), dialog.EditName->text().toStdWString(),
                        dialog.EditJpnName->text().toStdWString()))
        FillFolderList();
    ShowCatalog();
    PanelThumbnail->update();
}

void TDlgExpDoga::BtnSetFolderClick(QObject*)
{
    // A click on the button can arrive with no folder selected, and -1 must not be used as an
    // index below.
    if (parts.selectedFolder < 0)
        return;
    const XFolderData& folder = parts.folders[size_t(parts.selectedFolder)];
    TDlgDogaNewFolder dialog(nullptr);
    SetFormFont(&dialog);
    dialog.setWindowTitle(QString::fromWCharArray(GetLangText("DogaRenameFolder", L"フォルダ名の変更")));
    dialog.Renaming = true;
    // Renaming changes the two display names only; the folder name is shown for reference and is
    // not passed to RenameFolder.
    dialog.EditFolder->setEnabled(false);
    dialog.EditFolder->setText(QString::fromStdWString(DogaSystemPath(folder.prefix)));
    dialog.EditName->setText(QString::fromStdWString(folder.name));
    dialog.EditJpnName->setText(QString::fromStdWString(folder.jpnName));
    if (dialog.ShowModal() != mrOk)
        return;
    const int index = parts.selectedFolder;
    // Just this item's text is replaced, so the selection stays and no folder change is signalled.
    // The entry is looked up again by index instead of through the earlier reference, so it would
    // not matter if renaming moved the elements.
    if (parts.RenameFolder(index, dialog.EditName->text().toStdWString(), dialog.EditJpnName->text().toStdWString()))
        ListFolder->item(index)->setText(QString::fromStdWString(parts.folders[size_t(index)].jpnName));
}

void TDlgExpDoga::BtnConfigClick(QObject*)
{
    TDlgDogaConfig dialog(nullptr);
    SetFormFont(&dialog);
    dialog.EditFolder->setText(QString::fromStdWString(parts.cgaFolder));
    dialog.SetColor(parts.backColor);
    if (dialog.ShowModal() != mrOk)
        return;
    // The folder and the colour are applied together, so everything is refreshed: the list and
    // catalogue for the folder, and the preview because PaintPreview reads backColor on each
    // paint.
    parts.SetConfig(dialog.EditFolder->text().toStdWString(), dialog.GetColor());
    FillFolderList();
    ShowCatalog();
    PanelThumbnail->update();
    PanelRend->update();
}
