/*
 * Paints a pane header's view icons and a raised frame round the hovered one. SetHotIcon stores
 * the code and asks for a repaint only when it changes; paintEvent then draws the frame first, so
 * that its fill does not cover the icons.
 */
#include "app/gui/pane_header_icons.h"

#include <QPainter>

#include "app/gui/program_images.h"
#include "app/pane_header.h"

namespace {

// The frame's left edge in strip coordinates.
constexpr int kStripLeft = TPaneHeaderIcons::kStripWidth;

} // namespace

TPaneHeaderIcons::TPaneHeaderIcons(QWidget* header, bool rotate) : QWidget(header), rotate(rotate)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(kStripWidth, 20);
}

void TPaneHeaderIcons::SetHotIcon(int code)
{
    if (code == hotIcon)
        return;
    hotIcon = code;
    update();
}

void TPaneHeaderIcons::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Header positions are from the frame's right edge; the strip ends there.
    const int b = HeaderIconLeft(hotIcon, kStripLeft);
    // A negative place means that no icon is framed.
    if (b >= 0) {
        const QPalette& colours = palette();
        // Both corners are included: for b = 20 the frame spans x 18 to 37 and y 1 to 18. Light
        // top and left edges with dark bottom and right ones make it look raised.
        painter.fillRect(QRect(QPoint(b - 2, 1), QPoint(b + 17, 18)), colours.color(QPalette::Button));
        painter.setPen(colours.color(QPalette::Light));
        painter.drawLine(b - 2, 1, b + 17, 1);
        painter.drawLine(b - 2, 1, b - 2, 18);
        painter.setPen(colours.color(QPalette::Dark));
        painter.drawLine(b - 2, 18, b + 17, 18);
        painter.drawLine(b + 17, 1, b + 17, 18);
    }
    painter.drawImage(HeaderIconLeft(kHeaderIconZoom, kStripLeft), 2, HeaderViewImage(kHeaderViewZoom));
    painter.drawImage(HeaderIconLeft(kHeaderIconMove, kStripLeft), 2, HeaderViewImage(kHeaderViewMove));
    if (rotate)
        painter.drawImage(HeaderIconLeft(kHeaderIconRotate, kStripLeft), 2, HeaderViewImage(kHeaderViewRotate));
}
