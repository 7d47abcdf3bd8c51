#pragma once
// TDlgOK: the base of the modal OK/Cancel dialogs. A derived dialog's
// constructor calls Localize with its language file and section right
// after the base constructor; the caller then applies SetFormFont, fills
// the dialog, calls ShowModal, reads it back on mrOk and deletes it.
#include <QDialog>

#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_events.h"

class TDlgOK : public QDialog, public TVclComponent {
    Q_OBJECT
public:
    explicit TDlgOK(QObject* owner);
    ~TDlgOK() override;

    // The dialog's captions, hints and item lists from a section of a
    // language file; the built-in texts stay without a language, file or
    // section.
    void Localize(const wchar_t* file, const char* section);

    // mrOk, mrCancel or the result of another button.
    TModalResult ShowModal() { return exec(); }

    TButton* OkBtn;
    TButton* BtnCancel;

protected:
    // Esc presses the cancel button, as the VCL dialogs do.
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override { done(mrCancel); }
};
