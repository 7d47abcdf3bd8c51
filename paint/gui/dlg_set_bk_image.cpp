/*
 * Lets the user name a background image file for the document's views and puts the choice into
 * their scenes. Execute fills one row per view from the scenes, runs the dialog, and after OK
 * changes just the scenes whose row text differs from the file they hold. The rows below the first
 * are hidden but take the same path, so their names come back as they went in. A row's index is
 * also its view number; it is kept in the Tag of the buttons, which lets one handler serve all
 * rows.
 */
#include "paint/gui/dlg_set_bk_image.h"

#include <QCoreApplication>

#include "image/gui/dlg_bmp_view.h"
#include "model/back_image.h"
#include "model/document.h"
#include "model/scene.h"
#include "paint/back_image_load.h"
#include "paint/gui/back_image_file_dialog.h"
#include "ui/gui/max_edit.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_panel.h"
#include "ui/gui/vcl_speed_button.h"

namespace {

// The panel keeps the first row only, so the buttons move up beneath it.
constexpr int kPanelHeight = 55;
// The panel ends at 8 + 55 = 63, which leaves a gap of 9 pixels above the buttons.
constexpr int kButtonTop = 72;

TLabel* NamedLabel(QWidget* parent, QObject* owner, const char* name, const wchar_t* text, int x, int y)
{
    auto* label = new TLabel(parent, owner);
    label->setObjectName(name);
    label->SetCaption(text);
    label->move(x, y);
    return label;
}

// The tag is the view number that BtnLoadClick and BtnViewClick read back to find the row's edit.
TSpeedButton* RowButton(QWidget* parent, QObject* owner, const char* name, const wchar_t* text, int x, int y,
                        int tag)
{
    auto* button = new TSpeedButton(parent, owner);
    button->setObjectName(name);
    button->SetCaption(text);
    button->setGeometry(x, y, 32, 20);
    button->Tag = tag;
    return button;
}

} // namespace

TDlgSetBkImage::TDlgSetBkImage(QObject* owner) : TDlgOK(owner)
{
    setObjectName("DlgSetBkImage");
    setWindowTitle(QString::fromWCharArray(L"下絵の設定"));

    PanelFile = new TPanel(this, this);
    PanelFile->setObjectName("PanelFile");
    PanelFile->SetCaption(L"");
    PanelFile->SetBevelOuter(bvLowered);
    PanelFile->Tag = 2;
    PanelFile->setGeometry(8, 8, 353, kPanelHeight);

    // The order here is the view number passed to setCurrentView. It must agree with the pointer
    // arrays below and with the switches in GetEdit and RowLabel.
    const struct {
        const char* label;
        const char* edit;
        const char* load;
        const char* view;
        const wchar_t* caption;
        TColor color;
    } rows[kViewCount] = {
        {"LabelPers", "EditPers", "BtnPersLoad", "BtnPersView", L"透視", clWindowText},
        {"LabelTop", "EditTop", "BtnTopLoad", "BtnTopView", L"上面", clGreen},
        {"LabelFront", "EditFront", "BtnFrontLoad", "BtnFrontView", L"前面", clNavy},
        {"LabelLeft", "EditLeft", "BtnLeftLoad", "BtnLeftView", L"側面", clRed},
    };
    TLabel** labels[kViewCount] = {&LabelPers, &LabelTop, &LabelFront, &LabelLeft};
    TMaxEdit** edits[kViewCount] = {&EditPers, &EditTop, &EditFront, &EditLeft};
    TSpeedButton** loads[kViewCount] = {&BtnPersLoad, &BtnTopLoad, &BtnFrontLoad, &BtnLeftLoad};
    TSpeedButton** views[kViewCount] = {&BtnPersView, &BtnTopView, &BtnFrontView, &BtnLeftView};
    for (int row = 0; row < kViewCount; ++row) {
        // Gives 24, 56, 88 and 120. With a panel 55 high, just the first row, ending at 45, fits.
        const int y = 24 + 32 * row;
        TLabel* label = NamedLabel(PanelFile, this, rows[row].label, rows[row].caption, 4, y + 3);
        // Right-aligned against the edit, whatever the language's word.
        label->SetAutoSize(false);
        label->SetAlignment(taRightJustify);
        // The box ends at x = 44, four pixels before the edit, so a right-aligned word stays next
        // to it.
        label->setGeometry(4, y + 3, 40, 15);
        SetFont(*label, TFont{L"Tahoma", -11, 0, rows[row].color});
        auto* edit = new TMaxEdit(PanelFile, this);
        edit->setObjectName(rows[row].edit);
        edit->setGeometry(48, y, 225, 21);
        edit->Tag = row;
        TSpeedButton* load = RowButton(PanelFile, this, rows[row].load, L"参照", 274, y, row);
        TSpeedButton* view = RowButton(PanelFile, this, rows[row].view, L"表示", 307, y, row);
        load->OnClick = [this](QObject* sender) { BtnLoadClick(sender); };
        view->OnClick = [this](QObject* sender) { BtnViewClick(sender); };
        *labels[row] = label;
        *edits[row] = edit;
        *loads[row] = load;
        *views[row] = view;
        // The hidden rows must still exist, because Execute reads and writes the edits of all
        // views without checking for null results.
        if (row > 0) {
            edit->setEnabled(false);
            for (QWidget* control : {static_cast<QWidget*>(label), static_cast<QWidget*>(edit),
                                     static_cast<QWidget*>(load), static_cast<QWidget*>(view)})
                control->setVisible(false);
        }
    }

    // These labels are never shown; they hold the names of the view directions, from which
    // SetViewLabel copies a caption. Their order follows the scene types 2 to 7.
    const wchar_t* kindNames[6] = {L"上面", L"前面", L"左面", L"下面", L"背面", L"右面"};
    const char* kindLabels[6] = {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"};
    TLabel** kinds[6] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6};
    for (int k = 0; k < 6; ++k) {
        *kinds[k] = NamedLabel(this, this, kindLabels[k], kindNames[k], k < 3 ? 24 : 56, 176 + 16 * (k % 3));
        (*kinds[k])->setVisible(false);
    }

    OkBtn->setGeometry(205, kButtonTop, 75, 25);
    BtnCancel->setGeometry(286, kButtonTop, 75, 25);
    // The height comes to 72 + 25 + 8 = 105, so a change of kButtonTop moves the buttons and the
    // window's edge together.
    setFixedSize(369, kButtonTop + 25 + 8);
    // Runs after the six name labels are made and before Execute can copy their captions into the
    // rows.
    Localize(L"menuproc.txt", "SetBkImage");
}

TDlgSetBkImage::~TDlgSetBkImage() = default;

// Returns null for a number outside 0 to 3; GetFileText and SetFileText rely on that to ignore
// such a view.
TMaxEdit* TDlgSetBkImage::GetEdit(int view) const
{
    switch (view) {
    case 0: return EditPers;
    case 1: return EditTop;
    case 2: return EditFront;
    case 3: return EditLeft;
    default: return nullptr;
    }
}

// View 0 gives null on purpose: the perspective row keeps its fixed caption, and SetViewLabel
// skips it.
TLabel* TDlgSetBkImage::RowLabel(int view) const
{
    switch (view) {
    case 1: return LabelTop;
    case 2: return LabelFront;
    case 3: return LabelLeft;
    default: return nullptr;
    }
}

// An unknown view reads as empty text, the same as a row without a file.
std::wstring TDlgSetBkImage::GetFileText(int view) const
{
    const TMaxEdit* edit = GetEdit(view);
    return edit ? edit->GetText() : std::wstring();
}

void TDlgSetBkImage::SetFileText(int view, const std::wstring& text)
{
    if (TMaxEdit* edit = GetEdit(view))
        edit->SetText(text);
}

// Captions a row by the direction its scene shows. Type 6, for example, takes entry 4, Label5, the
// back view. Other types leave the caption as it was, and the range check also keeps the index
// within the array.
void TDlgSetBkImage::SetViewLabel(int view, int sceneType)
{
    const TLabel* kinds[6] = {Label1, Label2, Label3, Label4, Label5, Label6};
    TLabel* label = RowLabel(view);
    if (label && sceneType >= 2 && sceneType <= 7)
        label->SetCaption(kinds[sceneType - 2]->GetCaption());
}

void TDlgSetBkImage::BtnLoadClick(QObject* sender)
{
    const auto* button = dynamic_cast<const TSpeedButton*>(sender);
    if (!button)
        return;
    // Without a chosen file the row keeps its text. A chosen one is just written into the edit;
    // the scene is not touched until Execute sees OK.
    if (const std::optional<std::wstring> file = AskBackImageFile())
        SetFileText(int(button->Tag), *file);
}

// Shows the file named in the row at that moment, which need not be the one the scene holds. An
// empty row opens nothing.
void TDlgSetBkImage::BtnViewClick(QObject* sender)
{
    const auto* button = dynamic_cast<const TSpeedButton*>(sender);
    if (!button)
        return;
    const std::wstring file = GetFileText(int(button->Tag));
    if (file.empty())
        return;
    TDlgBmpView viewer(QCoreApplication::instance());
    SetFormFont(&viewer);
    viewer.LoadImageFile(file);
    // Blocks until the viewer is closed, so the local object lives as long as its window is in
    // use.
    viewer.ShowModal();
}

// Returns true when at least one scene was changed. Cancel, OK without an edit, and replacements
// that all fail give false. The document must not be null and needs a scene for each view.
bool TDlgSetBkImage::Execute(MDocument* document)
{
    for (int view = 0; view < kViewCount; ++view) {
        // Has to come before currentScene is read, as that pointer is taken as the scene of the
        // view just selected.
        document->setCurrentView(view);
        const MScene* scene = document->currentScene;
        // A scene can hold several background images; the first one's file name stands for them
        // all in the row.
        const MBackImage* first = FirstBackImage(scene);
        SetFileText(view, first ? first->imageFile : std::wstring());
        SetViewLabel(view, scene->GetSceneType());
    }
    if (ShowModal() != mrOk)
        return false;
    bool changed = false;
    for (int view = 0; view < kViewCount; ++view) {
        document->setCurrentView(view);
        MScene* scene = document->currentScene;
        const std::wstring text = GetFileText(view);
        const MBackImage* first = FirstBackImage(scene);
        // The exact text: the same file under another spelling is loaded
        // again.
        if (first ? text == first->imageFile : text.empty())
            continue;
        // Empty text gets here only if the scene's first image had a file name, so this is the
        // user clearing the row. Otherwise the new file replaces the images, and a failed
        // replacement does not count as a change.
        if (text.empty()) {
            scene->ClearBackImages();
            changed = true;
        } else if (ReplaceBackImages(scene, text, L"TDlgSetBkImage::Execute()")) {
            changed = true;
        }
    }
    return changed;
}
