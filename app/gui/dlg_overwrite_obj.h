#pragma once
// TDlgOverwriteObj: what to do with an inserted object whose name the
// document has: merge it into the existing object (mrYes), insert it as a
// new object (mrNo), or the same for it and every later clash (mrOk,
// mrCancel). It closes only by its buttons.
#include <QDialog>

#include "ui/gui/vcl_events.h"

class TButton;
class TLabel;

class TDlgOverwriteObj : public QDialog, public TVclComponent {
    Q_OBJECT
public:
    explicit TDlgOverwriteObj(QObject* owner);

    // The label's pattern with the name (ANSI) as %1.
    void SetObjectName(const char* name);
    TModalResult ShowModal() { return exec(); }

    TLabel* LabelObject;
    TButton* BtnMerge;
    TButton* BtnNewObject;
    TButton* BtnAllMerge;
    TButton* BtnAllNewObject;

protected:
    // Esc and the close box do nothing: an answer is needed.
    void reject() override {}
};
