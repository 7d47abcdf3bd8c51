/*
 * Builds the push-out dialog, redraws a preview as its values change, and carries the last
 * accepted values over to the next dialog. A change of type or amount goes through EditSizeChange
 * to UpdatePreview, which has all panes redrawn with DrawPreview as callback and the dialog as its
 * data; DrawPreview then reads the controls and builds the preview in the document. SetDocument
 * has to come before the dialog is shown, since without a document the callback does nothing. OK
 * copies the controls into a variable that outlives the dialog, and the destructor takes the
 * preview object out of the document.
 */
#include "tools/modelling/gui/dlg_extrude_face.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>

#include "app/application.h"
#include "model/document.h"
#include "tools/edit_option.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_panel.h"

namespace {

// The values of the last OK, for the whole run.
ExtrudeFaceOptions ExtrudeFaceOptionsOfTheRun;

QString ToQString(const std::wstring& text) { return QString::fromWCharArray(text.c_str(), int(text.size())); }

} // namespace

TRadioItems::TRadioItems(QWidget* parent, std::initializer_list<const wchar_t*> items)
    : QGroupBox(parent), buttons(new QButtonGroup(this))
{
    // Ids count up from 0 in list order, so an item index and a button id are the same number. The
    // rows are 18 pixels apart: id 0 sits at y 16, id 1 at y 34.
    int id = 0;
    for (const wchar_t* item : items) {
        auto* button = new QRadioButton(QString::fromWCharArray(item), this);
        // width() is the box's width before the owner has given it a geometry, so this button
        // width is provisional; the dialog sets its own after placing the box.
        button->setGeometry(8, 16 + 18 * id, width() - 16, 17);
        buttons->addButton(button, id++);
    }
    // idClicked comes from a click and not from setChecked, so SetItemIndex changes the choice
    // without raising OnClick.
    connect(buttons, &QButtonGroup::idClicked, this, [this](int) {
        if (OnClick)
            OnClick();
    });
    SetItemIndex(0);
}

// checkedId is -1 when nothing is checked. The constructor checks item 0 and the group is
// exclusive, so that is left for an empty list.
int TRadioItems::GetItemIndex() const { return buttons->checkedId(); }

void TRadioItems::SetItemIndex(int index)
{
    // An index without a button gives null here, and the current choice stays.
    if (QAbstractButton* button = buttons->button(index))
        button->setChecked(true);
}

void TRadioItems::SetText(const std::wstring& text) { setTitle(ToQString(text)); }

void TRadioItems::SetHint(const std::wstring& hint) { setToolTip(ToQString(hint)); }

int TRadioItems::GetItemCount() const { return int(buttons->buttons().size()); }

void TRadioItems::SetItem(int index, const std::wstring& text)
{
    if (QAbstractButton* button = buttons->button(index))
        button->setText(ToQString(text));
}

TDlgExtrudeFace::TDlgExtrudeFace(QObject* owner) : TDlgOK(owner)
{
    setObjectName("DlgExtrudeFace");
    setWindowTitle(QString::fromWCharArray(L"面の押し出し"));
    setFixedSize(209, 189);
    OkBtn->setGeometry(24, 156, 75, 25);
    BtnCancel->setGeometry(112, 156, 75, 25);
    OkBtn->OnClick = [this](QObject*) { OkBtnClick(); };

    PanelOption = new TPanel(this, this);
    PanelOption->setObjectName("PanelOption");
    PanelOption->setGeometry(8, 8, 193, 137);
    PanelOption->SetBevelOuter(bvLowered);

    RadioType = new TRadioItems(PanelOption, {L"通常の押し出し", L"押し出しベベル"});
    RadioType->setObjectName("RadioType");
    RadioType->setTitle(QString::fromWCharArray(L"タイプ"));
    RadioType->setGeometry(16, 16, 161, 57);
    // The buttons were sized in the constructor of the box, before the setGeometry above, so they
    // get their final width here.
    for (QAbstractButton* item : RadioType->findChildren<QAbstractButton*>())
        item->resize(145, 17);
    RadioType->OnClick = [this] { EditSizeChange(); };

    LabelSize = new TLabel(PanelOption, this);
    LabelSize->setObjectName("LabelSize");
    LabelSize->SetCaption(L"押し出し量");
    LabelSize->SetAutoSize(false);
    LabelSize->SetAlignment(taRightJustify);
    // A little taller than the form's 12 pixels: the UI font's descenders
    // would be cut.
    LabelSize->setGeometry(20, 85, 58, 16);

    EditSize = new TMaxNumberEdit(PanelOption, this);
    EditSize->setObjectName("EditSize");
    EditSize->setGeometry(88, 84, 64, 20);
    EditSize->SetMin(-1000);
    EditSize->SetMax(1000);
    EditSize->Increment = 1;
    EditSize->SetMantissa(1);
    EditSize->SetPrintFormat(L"%.2lf");
    EditSize->SetPosition(10);
    EditSize->OnChange = [this](QObject*) { EditSizeChange(); };

    CheckSelectSide = new QCheckBox(QString::fromWCharArray(L"押し出して出来た側面も選択"), PanelOption);
    CheckSelectSide->setObjectName("CheckSelectSide");
    CheckSelectSide->setGeometry(16, 112, 169, 17);

    Localize(L"menuproc.txt", "Extrude");
    // The remembered values replace the starting ones set above, so a second dialog opens as the
    // last OK left it.
    RadioType->SetItemIndex(ExtrudeFaceOptionsOfTheRun.type);
    EditSize->SetPosition(ExtrudeFaceOptionsOfTheRun.size);
    CheckSelectSide->setChecked(ExtrudeFaceOptionsOfTheRun.selectSide);
    EditSize->setFocus();
}

TDlgExtrudeFace::~TDlgExtrudeFace()
{
    // The document is null if SetDocument was never called, and the object is missing if no
    // preview was built, so both are checked before the delete.
    if (document && document->findTemp("ExtrudeDlg"))
        document->deleteTemp("ExtrudeDlg");
}

void TDlgExtrudeFace::SetDocument(MDocument* value) { document = value; }

void TDlgExtrudeFace::GetValues(ExtrudeFaceOptions* out) const
{
    // 0 is the plain push-out and 1 the bevel, following the order of the captions in the
    // constructor.
    out->type = RadioType->GetItemIndex();
    out->size = float(EditSize->GetPosition());
    out->selectSide = CheckSelectSide->isChecked();
}

const ExtrudeFaceOptions& TDlgExtrudeFace::RememberedOptions() { return ExtrudeFaceOptionsOfTheRun; }

// The run's values are written here and nowhere else, so a cancelled dialog leaves them as they
// were.
void TDlgExtrudeFace::OkBtnClick() { GetValues(&ExtrudeFaceOptionsOfTheRun); }

void TDlgExtrudeFace::EditSizeChange() { UpdatePreview(); }

void TDlgExtrudeFace::showEvent(QShowEvent* event)
{
    // Values set in the constructor draw nothing because the dialog is still hidden then. The
    // first preview is therefore asked for here, where isVisible() already holds.
    TDlgOK::showEvent(event);
    UpdatePreview();
}

void TDlgExtrudeFace::UpdatePreview()
{
    if (isVisible())
        MApplication::GetInstance()->RedrawViews(MApplication::kViewAllPanes, &TDlgExtrudeFace::DrawPreview, this);
}

void TDlgExtrudeFace::DrawPreview(const EditOption* option, int*, void* data)
{
    // UpdatePreview passed this as data, which is how a static callback gets back to the controls.
    auto* dialog = static_cast<TDlgExtrudeFace*>(data);
    if (!dialog->document || !option)
        return;
    BuildExtrudeDialogPreview(dialog->document, *option, dialog->RadioType->GetItemIndex(),
                              float(dialog->EditSize->GetPosition()));
}

std::optional<ExtrudeFaceOptions> ShowExtrudeFaceDialog(QWidget* owner, MDocument* document)
{
    TDlgExtrudeFace dialog(owner);
    SetFormFont(&dialog);
    dialog.SetDocument(document);
    if (dialog.ShowModal() != mrOk)
        return std::nullopt;
    // The result is copied out while the controls still exist. The dialog is destroyed on return,
    // so its preview object is gone before the caller acts on the values.
    ExtrudeFaceOptions values;
    dialog.GetValues(&values);
    return values;
}
