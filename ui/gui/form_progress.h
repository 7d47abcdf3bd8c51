#pragma once
// TFormProgress: the progress window of long loads and reductions, shown
// without blocking; its callers set the bar's range and position and the
// label's text, directly or through the progress interface.
#include <QDialog>

#include "platform/progress.h"
#include "ui/gui/vcl_events.h"

class QProgressBar;
class TButton;
class TLabel;

class TFormProgress : public QDialog, public TVclComponent, public MProgress {
    Q_OBJECT
public:
    explicit TFormProgress(QObject* owner);
    ~TFormProgress() override;

    // --- MProgress: each change is painted at once ---
    void SetRange(int minimum, int maximum) override;
    void SetPosition(int position) override;
    void SetText(const std::wstring& text) override;
    void Close() override;

    QProgressBar* ProgressBar;
    TLabel* LabelProgress;
    TButton* BtnCancel;
};
