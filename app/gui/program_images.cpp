/*
 * Paints the program's small pictures with QPainter, apart from one glyph that comes from an XPM
 * array. The functions after the anonymous namespace turn an enum value, a name or a number into a
 * call of the matching drawing routine. Header icons, margin icons and the program icon are
 * painted on first use and kept in function-local statics, so callers get references that stay
 * good until the program ends. Tool glyphs and cursors are built again on each call. Cursors and
 * painted text need Qt's GUI application object, so it has to exist before they are requested.
 */
#include "app/gui/program_images.h"

#include <array>
#include <cmath>
#include <cstring>

#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "resources/bmp_mapping_uv.xpm"
#include "tools/modelling/command_magnet_process.h"

namespace {

// A QImage made from a size and a format starts with undefined pixels, so the fill is what makes
// the ground transparent.
QImage Blank(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage DrawHeaderImage(MHeaderViewImage which)
{
    QImage image = Blank(kHeaderViewIconSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.4));
    const double c = kHeaderViewIconSize / 2.0;
    switch (which) {
    case kHeaderViewRotate:
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // This one starts at 30 degrees and runs for 300, which leaves a gap of 60 degrees on the
        // right, where the two lines form the arrow head.
        p.drawArc(QRectF(2, 2, 10, 10), 30 * 16, 300 * 16);
        p.drawLine(QPointF(11.5, 3.5), QPointF(11.5, 6.5));
        p.drawLine(QPointF(11.5, 6.5), QPointF(8.5, 6.5));
        break;
    case kHeaderViewMove:
        p.drawLine(QPointF(c, 1.5), QPointF(c, 12.5));
        p.drawLine(QPointF(1.5, c), QPointF(12.5, c));
        // Each pair is a unit direction from the centre, with y growing downwards. For {0, -1} the
        // tip is (7, 1.5) and the two barbs end at (9, 3.5) and (5, 3.5), back towards the centre;
        // the same formulas turn the barbs for the other three directions.
        for (auto [dx, dy] : {std::pair{0, -1}, {0, 1}, {-1, 0}, {1, 0}}) {
            const QPointF tip(c + dx * 5.5, c + dy * 5.5);
            p.drawLine(tip, tip + QPointF(-dy * 2 - dx * 2, -dx * 2 - dy * 2));
            p.drawLine(tip, tip + QPointF(dy * 2 - dx * 2, dx * 2 - dy * 2));
        }
        break;
    case kHeaderViewZoom:
        p.drawEllipse(QRectF(1.5, 1.5, 8, 8));
        p.drawLine(QPointF(8.5, 8.5), QPointF(12.5, 12.5));
        break;
    }
    return image;
}

// Each tool cursor is an arrow with the tool's small mark beside it.
QCursor DrawCursor(int number)
{
    constexpr int size = 32;
    QImage image = Blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    // The outline starts at the arrow's tip, (1, 1), which is also the hot spot given to QCursor
    // below; the two have to move together.
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 17);
    arrow.lineTo(5, 13);
    arrow.lineTo(8, 19);
    arrow.lineTo(10, 18);
    arrow.lineTo(7, 12);
    arrow.lineTo(12, 12);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPath(arrow);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::NoBrush);
    // The mark's square runs from 16 to 29 both ways, clear of the arrow, which reaches no further
    // right than x = 12.
    const QRectF mark(16, 16, 13, 13);
    // The case numbers are the cursor numbers that ProgramCursor lets through, so a new mark also
    // needs a higher kProgramCursorCount. A number without a case gets the bare arrow.
    switch (number) {
    case 1: p.drawRect(mark); break;
    case 2: p.drawEllipse(mark); break;
    case 3: p.drawLine(mark.center() - QPointF(6, 0), mark.center() + QPointF(6, 0));
            p.drawLine(mark.center() - QPointF(0, 6), mark.center() + QPointF(0, 6)); break;
    case 4: p.drawRect(QRectF(16, 22, 7, 7)); p.drawRect(QRectF(16, 16, 13, 13)); break;
    case 5: p.drawArc(mark, 30 * 16, 300 * 16); break;
    case 6: p.drawRect(mark); p.drawLine(mark.topLeft(), mark.bottomRight()); break;
    case 7: p.drawText(mark, Qt::AlignCenter, "UV"); break;
    case 8: p.drawPolygon(QPolygonF({QPointF(16, 29), QPointF(18, 17), QPointF(29, 16), QPointF(28, 28)})); break;
    case 9: p.drawPolygon(QPolygonF({QPointF(16, 29), QPointF(22, 16), QPointF(29, 29)})); break;
    case 10: p.drawLine(mark.topLeft(), mark.bottomRight()); p.drawLine(mark.topRight(), mark.bottomLeft()); break;
    case 11: p.setBrush(QColor(200, 60, 60)); p.drawEllipse(mark); break;
    case 12: p.drawArc(mark, 0, 180 * 16); p.drawLine(QPointF(16, 22), QPointF(16, 29));
             p.drawLine(QPointF(29, 22), QPointF(29, 29)); break;
    case 13: p.drawLine(QPointF(16, 29), QPointF(29, 16)); p.drawEllipse(QRectF(15, 27, 3, 3));
             p.drawEllipse(QRectF(27, 15, 3, 3)); break;
    case 14: p.drawLine(QPointF(16, 20), QPointF(29, 20)); p.drawLine(QPointF(29, 20), QPointF(25, 16));
             p.drawLine(QPointF(16, 26), QPointF(29, 26)); p.drawLine(QPointF(16, 26), QPointF(20, 30)); break;
    case 15: p.setBrush(QColor(150, 110, 70)); p.drawEllipse(mark); break;
    case 16: p.drawLine(QPointF(17, 29), QPointF(28, 18)); p.drawEllipse(QRectF(15, 26, 4, 4)); break;
    default: break;
    }
    // Painting ends before the pixmap is made from the image, so that no painter is still active
    // on it.
    p.end();
    return QCursor(QPixmap::fromImage(image), 1, 1);
}

// The wire tool's modes on a square face: the wire is drawn in red.
QImage DrawWireGlyph(int mode)
{
    constexpr int size = 20;
    QImage image = Blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The corners run clockwise from the bottom left: a bottom left, b top left, c top right, d
    // bottom right.
    const QPointF a(3, 17), b(3, 3), c(17, 3), d(17, 17);
    const QPen mesh(QColor(40, 40, 40), 1.2);
    const QPen wire(QColor(210, 30, 30), 1.6);
    p.setPen(mesh);
    // The mode is the name's index in kWireGlyphs of ToolGlyphImage, so the cases and that table
    // must keep the same order.
    switch (mode) {
    case 0:
        p.drawLine(a, d);
        p.drawLine(d, c);
        p.setPen(wire);
        p.drawLine(a, QPointF(8, 5));
        p.drawLine(c, QPointF(8, 5));
        break;
    case 1:
    case 4:
        p.drawPolygon(QPolygonF({a, b, c, d}));
        // Modes 1 and 4 share the diagonal from a to c; a solid line marks the first and a dashed
        // one the second.
        p.setPen(mode == 1 ? wire : QPen(QColor(210, 30, 30), 1.2, Qt::DashLine));
        p.drawLine(a, c);
        break;
    case 2:
        p.drawPolygon(QPolygonF({a, b, c, d}));
        p.setPen(wire);
        // The brush is set only after the square is drawn; set earlier, it would fill the whole
        // face red instead of just the dot.
        p.setBrush(QColor(210, 30, 30));
        p.drawEllipse(QPointF(10, 3), 2.2, 2.2);
        p.drawLine(QPointF(10, 3), a);
        p.drawLine(QPointF(10, 3), d);
        break;
    case 3:
        p.drawPolygon(QPolygonF({a, b, c, d}));
        // The diagonal from a to c is dashed in grey under the red one from b to d, so both ways
        // of splitting the square show.
        p.setPen(QPen(QColor(120, 120, 120), 1.0, Qt::DashLine));
        p.drawLine(a, c);
        p.setPen(wire);
        p.drawLine(b, d);
        break;
    }
    p.end();
    return image;
}

// A falloff curve of the magnet and sculpt tools over the radius on both
// sides of the centre, filled below.
QImage DrawFalloffGlyph(int falloff)
{
    constexpr int size = 28;
    QImage image = Blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // With a size of 28 the curve spans x from 3 to 25 and stands on y = 23, and a falloff of 1
    // reaches 18 pixels up, to y = 5.
    const double left = 3, right = size - 3, base = size - 5, height = size - 10;
    QPainterPath curve;
    curve.moveTo(left, base);
    // The 41 samples run from rim to rim through the centre: i = 0 gives u = 1, i = 10 gives u =
    // 0.5, i = 20 gives u = 0 at x = 14, and i = 40 gives u = 1 again. The heights come from
    // MagnetFalloff itself, so the picture follows a change made there.
    for (int i = 0; i <= 40; ++i) {
        const double x = left + (right - left) * i / 40.0;
        const float u = float(std::fabs(2.0 * i / 40.0 - 1.0));
        curve.lineTo(x, base - height * MagnetFalloff(falloff, u));
    }
    // Coming back down to the base line keeps the filled area flat at the bottom, even when the
    // falloff is not zero at the rim.
    curve.lineTo(right, base);
    p.setPen(QPen(QColor(30, 60, 150), 1.4));
    p.setBrush(QColor(150, 175, 230));
    p.drawPath(curve);
    p.setPen(QPen(QColor(60, 60, 60), 1.0));
    p.drawLine(QPointF(left - 1, base + 0.5), QPointF(right + 1, base + 0.5));
    p.end();
    return image;
}

// Unlike the other drawings this one has an opaque grey ground. kObjectNone matches neither branch
// and stays plain grey.
QImage DrawMarginImage(MObjectMarginImage which)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(240, 240, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (which == kObjectVisible) {
        QPainterPath eye;
        // Two quadratic curves join the corners of the eye. A curve gets only halfway to its
        // control point, so the upper lid peaks at y = 4.75 and the lower one at 11.25.
        eye.moveTo(1.5, 8);
        eye.quadTo(8, 1.5, 14.5, 8);
        eye.quadTo(8, 14.5, 1.5, 8);
        p.setPen(QPen(QColor(20, 20, 20), 1.2));
        p.setBrush(Qt::white);
        p.drawPath(eye);
        p.setBrush(QColor(30, 60, 150));
        p.drawEllipse(QPointF(8, 8), 2.6, 2.6);
    } else if (which == kObjectLock) {
        p.setPen(QPen(QColor(20, 20, 20), 1.4));
        p.setBrush(Qt::NoBrush);
        // The half arc ends at y = 6, the middle of its box, and the two short lines carry it down
        // to 8. The body is painted last and starts at 7.5, so it covers their ends.
        p.drawArc(QRectF(4.5, 2, 7, 8), 0, 180 * 16);
        p.drawLine(QPointF(4.5, 6), QPointF(4.5, 8));
        p.drawLine(QPointF(11.5, 6), QPointF(11.5, 8));
        p.setBrush(QColor(200, 150, 30));
        p.drawRect(QRectF(3, 7.5, 10, 7));
    }
    return image;
}

} // namespace

// Names are compared exactly, case included. A null name fails each test and ends at the null
// image, as an unknown one does.
QImage ToolGlyphImage(const char* name)
{
    static const char* const kWireGlyphs[] = {"BMP_WIRE_CREATE3", "BMP_WIRE_TO3", "BMP_WIRE_INSERT",
                                              "BMP_WIRE_SWAP3", "BMP_WIRE_TO4"};
    for (int mode = 0; mode < 5; ++mode)
        if (name && std::strcmp(name, kWireGlyphs[mode]) == 0)
            return DrawWireGlyph(mode);
    // The position in kFalloffGlyphs is passed on as the falloff number for MagnetFalloff, so the
    // order of that table matters.
    for (int falloff = 0; falloff < 4; ++falloff)
        if (name && std::strcmp(name, kFalloffGlyphs[falloff]) == 0)
            return DrawFalloffGlyph(falloff);
    // The XPM is converted so that it has the same pixel format as the painted glyphs.
    if (name && std::strcmp(name, "BMP_MAPPING_UV") == 0)
        return QImage(kBmpMappingUV).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return QImage();
}

const QImage& ObjectMarginImage(MObjectMarginImage which)
{
    // The enum value is the index, so the pictures must stand in the order of MObjectMarginImage.
    static const std::array<QImage, 3> images = {DrawMarginImage(kObjectNone), DrawMarginImage(kObjectVisible),
                                                 DrawMarginImage(kObjectLock)};
    return images[which];
}

const QImage& HeaderViewImage(MHeaderViewImage which)
{
    // Same rule as for the margin icons: the order is that of MHeaderViewImage, and a new value
    // needs its own entry here.
    static const std::array<QImage, 3> images = {DrawHeaderImage(kHeaderViewRotate),
                                                 DrawHeaderImage(kHeaderViewMove),
                                                 DrawHeaderImage(kHeaderViewZoom)};
    return images[which];
}

QCursor ProgramCursor(int number)
{
    // The standard cursors -2 (arrow) to -22 (size all), in the order of
    // the screen's cursor table; -5 and -17 have no shape of their own here.
    static const Qt::CursorShape standard[] = {
        Qt::ArrowCursor,      Qt::CrossCursor,    Qt::IBeamCursor,   Qt::SizeAllCursor,   Qt::SizeBDiagCursor,
        Qt::SizeVerCursor,    Qt::SizeFDiagCursor, Qt::SizeHorCursor, Qt::UpArrowCursor,   Qt::WaitCursor,
        Qt::DragMoveCursor,   Qt::ForbiddenCursor, Qt::SplitHCursor,  Qt::SplitVCursor,    Qt::DragCopyCursor,
        Qt::WaitCursor,       Qt::ForbiddenCursor, Qt::BusyCursor,    Qt::WhatsThisCursor, Qt::PointingHandCursor,
        Qt::SizeAllCursor,
    };
    // The table has 21 entries, one for each number from -2 to -22: -2 gives index 0, -4 gives 2
    // and -22 gives 20.
    if (number <= -2 && number >= -22)
        return QCursor(standard[-2 - number]);
    // This catches 0, -1, numbers below -22 and those above the last tool cursor.
    if (number < 1 || number > kProgramCursorCount)
        return QCursor(Qt::ArrowCursor);
    return DrawCursor(number);
}

const QImage& ProgramIcon()
{
    // The lambda is called on the spot, so the painting runs once, when the static is initialised.
    static const QImage icon = [] {
        QImage image = Blank(48);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // A shaded cube: the modeller's own mark.
        const QPointF top[] = {{24, 4}, {44, 14}, {24, 24}, {4, 14}};
        const QPointF left[] = {{4, 14}, {24, 24}, {24, 46}, {4, 36}};
        const QPointF right[] = {{24, 24}, {44, 14}, {44, 36}, {24, 46}};
        p.setPen(QPen(QColor(30, 40, 70), 1.5));
        p.setBrush(QColor(150, 190, 240));
        p.drawPolygon(top, 4);
        p.setBrush(QColor(70, 110, 190));
        p.drawPolygon(left, 4);
        p.setBrush(QColor(40, 70, 140));
        p.drawPolygon(right, 4);
        return image;
    }();
    return icon;
}
