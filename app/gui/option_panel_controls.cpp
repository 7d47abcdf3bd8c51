#include "app/gui/option_panel_controls.h"

#include <QBitmap>
#include <QIcon>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>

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

namespace {

// Room beside a caption, so that it keeps clear of the frame.
constexpr int kCaptionAir = 2;

int TextWidth(const QWidget& widget, const QString& text)
{
    return widget.fontMetrics().size(Qt::TextShowMnemonic, text).width();
}

} // namespace

int TOptionButton::CaptionWidth() const
{
    if (text().isEmpty())
        return 0;
    QStyleOptionButton option;
    option.initFrom(this);
    const int frame = width() - style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
    return TextWidth(*this, text()) + frame + 2 * kCaptionAir;
}

int TOptionSpeedButton::CaptionWidth() const
{
    if (text().isEmpty() || toolButtonStyle() == Qt::ToolButtonIconOnly)
        return 0;
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    return TextWidth(*this, text()) + 2 * (frame + kCaptionAir);
}

int TOptionCheck::CaptionWidth() const
{
    // The box is as wide as the check is high; the caption starts 4 pixels
    // right of it.
    const std::wstring& caption = GetCaption();
    return caption.empty() ? 0 : height() + 4 + TextWidth(*this, QString::fromStdWString(caption)) + kCaptionAir;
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
