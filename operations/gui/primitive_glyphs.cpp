/*
 * Paints small shaded icons of solid shapes on a transparent pixmap, choosing the strokes by
 * index. All cases share the pen and the light blue brush set up before the switch. Later strokes
 * cover earlier ones, so the order within a case decides which edges stay visible, and a case
 * drops the brush before adding lines that must not hide the fill.
 */
#include "operations/gui/primitive_glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A vertical round shape from y top to bottom: side lines and the rims.
void DrawRoundSides(QPainter& p, double left, double right, double top, double bottom)
{
    const double w = right - left;
    p.drawLine(QPointF(left, top + 2), QPointF(left, bottom - 2));
    p.drawLine(QPointF(right, top + 2), QPointF(right, bottom - 2));
    p.drawEllipse(QRectF(left, top, w, 5));
    // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock. Starting at
    // 180 and sweeping 180 draws the lower half, the visible front of the bottom rim.
    p.drawArc(QRectF(left, bottom - 5, w, 5), 180 * 16, 180 * 16);
}

} // namespace

QPixmap DrawPrimitiveGlyph(int index)
{
    QPixmap pixmap(24, 24);
    // A new pixmap has undefined content, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 96), 1.2));
    p.setBrush(QColor(160, 190, 230));
    switch (index) {
    case 0:  // plane
        p.drawPolygon(QPolygonF({QPointF(2, 17), QPointF(9, 8), QPointF(22, 8), QPointF(15, 17)}));
        break;
    case 1:  // box
    case 7: {  // rounded box
        // The two boxes differ just in the front face's corner radius; 0 gives square corners.
        const double r = index == 7 ? 3 : 0;
        p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(8, 3), QPointF(21, 3), QPointF(16, 8)}));
        p.drawPolygon(QPolygonF({QPointF(16, 8), QPointF(21, 3), QPointF(21, 16), QPointF(16, 21)}));
        p.drawRoundedRect(QRectF(3, 8, 13, 13), r, r);
        break;
    }
    case 2:  // sphere
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(3, 9, 18, 6));
        p.drawEllipse(QRectF(9, 3, 6, 18));
        break;
    case 3:  // cylinder
    case 8:  // rounded cylinder
        if (index == 8) {
            p.drawRoundedRect(QRectF(5, 3, 14, 18), 4, 4);
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(5, 5, 14, 5), 180 * 16, 180 * 16);
            p.drawArc(QRectF(5, 14, 14, 5), 180 * 16, 180 * 16);
        } else {
            p.drawRect(QRectF(5, 5, 14, 14));
            // The lid spans y 2 to 8, centred on the rectangle's top at 5, and being filled it
            // hides that edge. The arc below is centred on the bottom at 19 in the same way.
            p.drawEllipse(QRectF(5, 2, 14, 6));
            p.drawArc(QRectF(5, 16, 14, 6), 180 * 16, 180 * 16);
        }
        break;
    case 4: {  // torus
        // Both ellipses go into one path because its default odd-even fill leaves the inner one
        // open as the hole.
        QPainterPath ring;
        ring.addEllipse(QRectF(2, 6, 20, 12));
        ring.addEllipse(QRectF(8, 10, 8, 4));
        p.drawPath(ring);
        break;
    }
    case 5: {  // tube
        QPainterPath top;
        top.addEllipse(QRectF(4, 3, 16, 6));
        top.addEllipse(QRectF(8, 4.5, 8, 3));
        p.drawRect(QRectF(4, 6, 16, 13));
        p.setBrush(QColor(160, 190, 230));
        p.drawPath(top);
        // With the brush still on, the rim ellipse in DrawRoundSides would paint over the hole.
        p.setBrush(Qt::NoBrush);
        DrawRoundSides(p, 4, 20, 3, 21);
        break;
    }
    case 6:  // cone
        p.drawPolygon(QPolygonF({QPointF(12, 2), QPointF(20, 18), QPointF(4, 18)}));
        p.drawEllipse(QRectF(4, 15, 16, 6));
        break;
    // Takes 9 and also any index without a case, so an unknown code still gets a picture.
    default:  // pyramid, the clay tool's own shape
        p.drawPolygon(QPolygonF({QPointF(12, 2), QPointF(21, 17), QPointF(9, 21), QPointF(3, 15)}));
        p.setBrush(QColor(120, 150, 200));
        p.drawPolygon(QPolygonF({QPointF(12, 2), QPointF(21, 17), QPointF(9, 21)}));
        break;
    }
    return pixmap;
}
