/*
 * Hands the control's painting on to the OnPaint handler.
 */
#include "ui/gui/vcl_paint_box.h"

TPaintBox::TPaintBox(QWidget* parent, QObject* owner) : TControlOf(parent, owner) {}

void TPaintBox::Paint(TCanvas&)
{
    OnPaint(this);
}
