#pragma once
// TDlgMatOverwrite: asked when a material being loaded from a file has the
// name of an existing one: overwrite it (mrYes, the default button), keep
// it (mrNo), overwrite it and every further one (mrOk), or keep it and
// every further one (mrCancel, also Esc). The caller sets LabelMessage.
#include <QDialog>

#include "ui/gui/vcl_events.h"

class TButton;
class TLabel;

class TDlgMatOverwrite : public QDialog, public TVclComponent {
    Q_OBJECT
public:
    explicit TDlgMatOverwrite(QObject* owner);

    TModalResult ShowModal() { return exec(); }

    TLabel* LabelMessage;
    TButton* BtnOverwrite;
    TButton* BtnIgnore;
    TButton* BtnOverwriteAll;
    TButton* BtnIgnoreAll;

protected:
    void reject() override { done(mrCancel); }
};
