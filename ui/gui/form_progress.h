#pragma once
// TFormProgress: the progress window of long loads and reductions, shown
// without blocking; its callers set the bar's range and position and the
// label's text.
#include <QDialog>

#include "ui/gui/vcl_events.h"

class QProgressBar;
class TButton;
class TLabel;

class TFormProgress : public QDialog, public TVclComponent {
    Q_OBJECT
public:
    explicit TFormProgress(QObject* owner);
    ~TFormProgress() override;

    QProgressBar* ProgressBar;
    TLabel* LabelProgress;
    TButton* BtnCancel;
};
