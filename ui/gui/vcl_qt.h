#pragma once
// Conversions between the controls' colours and Qt's.
#include <QColor>

#include "ui/vcl_colors.h"

inline QColor ToQColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

inline TColor ToTColor(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}
