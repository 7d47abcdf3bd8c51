#include "app/gui/option_panel_controls.h"

#include <QBitmap>
#include <QIcon>
#include <QPixmap>

#include "ui/gui/dib_draw.h"
#include "ui/gui/vcl_font.h"

void TOptionLabel::SetAlignment(MOptionAlignment alignment)
{
    TLabel::SetAlignment(alignment == MOptionAlignment::Right    ? taRightJustify
                         : alignment == MOptionAlignment::Center ? taCenter
                                                                 : taLeftJustify);
}

TColor TOptionLabel::GetFontColor() const
{
    return FontOf(*this).Color;
}

void TOptionLabel::SetFontColor(TColor color)
{
    TFont font = FontOf(*this);
    font.Color = color;
    SetFont(*this, font);
}

void TOptionSpeedButton::SetGlyph(DibStream* glyph)
{
    const QImage image = glyph ? DibStreamImage(*glyph) : QImage();
    if (image.isNull()) {
        setIcon(QIcon());
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        return;
    }
    // As on any speed button, the colour of the bottom-left pixel is
    // transparent, so that the button's face shows whether it is down.
    QPixmap pixmap = QPixmap::fromImage(image);
    const QRgb transparent = image.pixel(0, image.height() - 1);
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(transparent, Qt::MaskInColor)));
    setIcon(QIcon(pixmap));
    setIconSize(image.size());
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}
