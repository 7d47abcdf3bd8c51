/*
 * Converts between TFont, Qt's fonts and the settings' font description, and applies the results
 * to widgets. The sign of TFont::Height links the functions: negative is a character height, which
 * ToQFont takes as the pixel size, positive a cell height, which it has to measure. FontOf
 * produces negative heights, so its fonts skip the measuring.
 */
#include "ui/gui/vcl_font.h"

#include <algorithm>

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPalette>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include "ui/gui/font_stand_ins.h"
#include "ui/gui/vcl_qt.h"

QFont ToQFont(const TFont& font)
{
    QFont result;
    result.setFamilies(FontFamiliesFor(font.Name));
    result.setBold(font.Style & kFontStyleBold);
    result.setItalic(font.Style & kFontStyleItalic);
    result.setUnderline(font.Style & kFontStyleUnderline);
    result.setStrikeOut(font.Style & kFontStyleStrikeOut);
    if (font.Height < 0) {
        result.setPixelSize(-font.Height);
    } else if (font.Height > 0) {
        // A cell height: scale the character height until the cell fits.
        result.setPixelSize(font.Height);
        const int cell = QFontMetrics(result).height();
        // Height 20 with a measured cell of 25 gives 20 * 20 / 25 = 16 pixels; the division rounds
        // down, and max keeps the size at least 1.
        if (cell > font.Height)
            result.setPixelSize(std::max(1, font.Height * font.Height / cell));
    }
    return result;
}

TFont FontOf(const QWidget& widget)
{
    const QFont& qfont = widget.font();
    TFont font;
    font.Name = qfont.family().toStdWString();
    // pixelSize() is -1 for a font set in points; 9 points then become 9 * 96 / 72 = 12 pixels.
    if (qfont.pixelSize() > 0)
        font.Height = -qfont.pixelSize();
    else  // points at 96 dpi
        font.Height = -static_cast<int>(qfont.pointSizeF() * 96.0 / 72.0 + 0.5);
    font.Style = (qfont.bold() ? kFontStyleBold : 0) | (qfont.italic() ? kFontStyleItalic : 0) |
                 (qfont.underline() ? kFontStyleUnderline : 0) |
                 (qfont.strikeOut() ? kFontStyleStrikeOut : 0);
    font.Color = ToTColor(widget.palette().color(QPalette::Active, QPalette::WindowText));
    return font;
}

void SetFont(QWidget& widget, const TFont& font)
{
    widget.setFont(ToQFont(font));
    QPalette palette = widget.palette();
    const QColor color = ToQColor(font.Color);
    // The disabled group keeps its grey, so that a disabled control's text
    // still looks disabled in any font colour.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            palette.setColor(group, role, color);
    widget.setPalette(palette);
}

void SetFontName(QWidget& widget, const std::wstring& name)
{
    // Starts from the widget's present font, so that size and style stay.
    QFont qfont = widget.font();
    qfont.setFamilies(FontFamiliesFor(name));
    widget.setFont(qfont);
}

TFont FontFromDescription(const MFontDescription& description)
{
    TFont font;
    font.Name = description.FaceName;
    if (description.PixelHeight > 0)  // a character height
        font.Height = -description.PixelHeight;
    font.Style = description.Style;
    return font;
}

// How many pixels lower the baseline lies by the font's own metrics than in Qt's laid-out line,
// whose ascent and height can grow with fallback fonts. Centred in 30, a line of ascent 18 and
// height 22 has it at 22, a font of 14 and 18 at 20: the result is -2.
int GdiBaselineShift(const QFont& font, const QString& text, int flags, int areaHeight)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QFontMetricsF metrics(font);
    qreal qt = line.ascent();
    qreal gdi = metrics.ascent();
    if (flags & Qt::AlignVCenter) {
        qt += (areaHeight - line.height()) / 2;
        gdi += (areaHeight - metrics.height()) / 2;
    } else if (flags & Qt::AlignBottom) {
        qt = areaHeight - line.descent();
        gdi = areaHeight - metrics.descent();
    }
    return qRound(gdi - qt);
}
