#pragma once
// TDlgExtrudeFace: the push-out operation's dialog. It asks for the
// extrusion type, the amount and whether the side faces are selected too,
// and previews the moved faces in every pane while it is open. The values
// of the last OK are kept for the run.
#include <QGroupBox>

#include "settings/localize.h"
#include "tools/modelling/extrude_face_dialog.h"
#include "ui/gui/dlg_ok.h"

class MDocument;
class QButtonGroup;
class QCheckBox;
class TLabel;
class TMaxNumberEdit;
class TPanel;

// A group box of radio items of which one is chosen, localised as a VCL
// radio group: the caption, then one text per item.
class TRadioItems : public QGroupBox, public MLocalizedControl {
public:
    TRadioItems(QWidget* parent, std::initializer_list<const wchar_t*> items);

    int GetItemIndex() const;
    void SetItemIndex(int index);
    // Raised when the user picks an item.
    std::function<void()> OnClick;

    MControlTextKind GetTextKind() const override { return MControlTextKind::RadioGroup; }
    void SetText(const std::wstring& text) override;
    void SetHint(const std::wstring& hint) override;
    int GetItemCount() const override;
    void SetItem(int index, const std::wstring& text) override;

private:
    QButtonGroup* buttons;
};

class TDlgExtrudeFace : public TDlgOK {
    Q_OBJECT
public:
    explicit TDlgExtrudeFace(QObject* owner);
    // Removes the preview object.
    ~TDlgExtrudeFace() override;

    void SetDocument(MDocument* document);
    void GetValues(ExtrudeFaceOptions* out) const;
    // The values the next dialog opens with.
    static const ExtrudeFaceOptions& RememberedOptions();

    void OkBtnClick();
    void EditSizeChange();
    void UpdatePreview();
    // The per-draw callback of the preview redraw; data is the dialog.
    static void DrawPreview(const EditOption* option, int* drawFlags, void* data);

    TPanel* PanelOption;
    TRadioItems* RadioType;
    TLabel* LabelSize;
    TMaxNumberEdit* EditSize;
    QCheckBox* CheckSelectSide;

protected:
    void showEvent(QShowEvent* event) override;

private:
    MDocument* document = nullptr;
};

// Shows the dialog modally over owner for the push-out operation.
std::optional<ExtrudeFaceOptions> ShowExtrudeFaceDialog(QWidget* owner, MDocument* document);
