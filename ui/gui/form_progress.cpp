/*
 * Lays out a small window with a bar and a label and repaints each one as soon as it changes. The
 * caller shows the window and drives it through the progress methods while its own work goes on.
 */
#include "ui/gui/form_progress.h"

#include <QProgressBar>

#include "settings/localize.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_localize.h"

TFormProgress::TFormProgress(QObject* owner)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), TVclComponent(this, owner)
{
    setObjectName("FormProgress");
    setWindowTitle(QString::fromWCharArray(L"進行"));
    setFixedSize(236, 60);
    SetFont(*this, TFont{});
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setGeometry(16, 16, 200, 16);
    ProgressBar->setTextVisible(false);
    LabelProgress = new TLabel(this, this);
    LabelProgress->setObjectName("LabelProgress");
    LabelProgress->SetAlignment(taCenter);
    LabelProgress->setGeometry(16, 36, 200, 16);
    BtnCancel = new TButton(this, this);
    BtnCancel->setObjectName("BtnCancel");
    BtnCancel->SetCaption(L"\uff77\uff6c\uff9d\uff7e\uff99");  // ｷｬﾝｾﾙ
    BtnCancel->Cancel = true;
    BtnCancel->ModalResult = mrCancel;
    BtnCancel->setGeometry(80, 56, 75, 25);
    // The button reaches from y = 56 to 81 while the window is 60 high, so showing it would also
    // take a taller window.
    BtnCancel->hide();
    TWindowLocalizer window(*this);
    LocalizeForm(L"panel.txt", "Progress", window);
}

TFormProgress::~TFormProgress() = default;

void TFormProgress::SetRange(int minimum, int maximum)
{
    ProgressBar->setRange(minimum, maximum);
    ProgressBar->repaint();
}

void TFormProgress::SetPosition(int position)
{
    ProgressBar->setValue(position);
    // A caller busy with long work may not return to the event loop, so the bar is painted here
    // directly.
    ProgressBar->repaint();
}

void TFormProgress::SetText(const std::wstring& text)
{
    LabelProgress->SetCaption(text);
    LabelProgress->repaint();
}

void TFormProgress::Close()
{
    // Hiding keeps the object and its controls for the next use.
    hide();
}
