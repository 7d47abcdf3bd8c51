#include "render/gui/rend_paint_box.h"

TRendPaintBox::TRendPaintBox(QWidget* owner) : QOpenGLWidget(owner) {}

void TRendPaintBox::paintGL()
{
    if (OnPaint)
        OnPaint(this);
}
