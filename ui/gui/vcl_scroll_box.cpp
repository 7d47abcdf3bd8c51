/*
 * Maps the VCL scroll box's properties onto the policies and bars of a QScrollArea.
 */
#include "ui/gui/vcl_scroll_box.h"

#include <QScrollBar>

TScrollBox::TScrollBox(QWidget* parent, QObject* owner) : QScrollArea(parent), TVclComponent(this, owner)
{
    setWidgetResizable(false);
    verticalScrollBar()->setTracking(true);
}

// QScrollArea takes ownership and deletes the content it held before.
void TScrollBox::SetContent(QWidget* content)
{
    setWidget(content);
}

void TScrollBox::SetHorzScrollBarVisible(bool value)
{
    setHorizontalScrollBarPolicy(value ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TScrollBox::SetVertIncrement(int value)
{
    verticalScrollBar()->setSingleStep(value);
}
