#pragma once
// TDlgDropFile: the question when files are dropped on the main window:
// open the file in place of the document (mrYes), insert it as objects
// (mrOk), or leave it (mrCancel, also Esc and the close box).
#include <QDialog>

#include "ui/gui/vcl_events.h"

class TButton;
class TLabel;

class TDlgDropFile : public QDialog, public TVclComponent {
    Q_OBJECT
public:
    explicit TDlgDropFile(QObject* owner);

    TModalResult ShowModal() { return exec(); }

    TLabel* Label1;
    TButton* BtnOpen;
    TButton* BtnInsert;
    TButton* BtnCancel;

protected:
    void reject() override { done(mrCancel); }
};

// Ends the drag the drop-file unit holds pending. It never holds one here:
// dropped files reach the windows through Qt's drag and drop, which leaves
// nothing to end. The list panels and the paint window call it when their
// own drags end.
inline void EndPendingDrag() {}
