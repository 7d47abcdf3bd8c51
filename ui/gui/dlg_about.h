#pragma once
// TDlgAbout: the version information box: the program's icon, its name and
// the product version of this build.
#include <QDialog>
#include <QImage>

#include "ui/gui/vcl_events.h"

class QFrame;
class QLabel;
class TButton;
class TLabel;

class TDlgAbout : public QDialog, public TVclComponent {
    Q_OBJECT
public:
    TDlgAbout(QObject* owner, const QImage& icon);
    ~TDlgAbout() override;

    TModalResult ShowModal() { return exec(); }

    QFrame* Bevel1;
    QLabel* ImageIcon;
    TLabel* LabelTitle;
    TLabel* LabelVersion;
    TButton* BtnOk;

protected:
    void reject() override { done(mrOk); }
};
