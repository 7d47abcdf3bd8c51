#include "ui/gui/vcl_label.h"

TLabel::TLabel(QWidget* parent, QObject* owner) : QLabel(parent), TVclComponent(this, owner)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::SetCaption(const std::wstring& caption)
{
    setText(QString::fromStdWString(caption));
    FitSize();
}

void TLabel::SetAlignment(TAlignment value)
{
    const Qt::Alignment horizontal = value == taRightJustify ? Qt::AlignRight
                                     : value == taCenter     ? Qt::AlignHCenter
                                                             : Qt::AlignLeft;
    setAlignment(horizontal | Qt::AlignTop);
}

void TLabel::SetAutoSize(bool value)
{
    FAutoSize = value;
    FitSize();
}

void TLabel::FitSize()
{
    if (FAutoSize)
        resize(sizeHint());
}
