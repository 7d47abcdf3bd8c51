/*
 * Draws a static text that sizes itself to its caption. Changes of the caption, the font and the
 * AutoSize flag all end in FitSize, which does nothing while FAutoSize is off. Painting takes over
 * only for plain captions, moving them by GdiBaselineShift, and leaves everything else to QLabel.
 */
#include "ui/gui/vcl_label.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>

#include "ui/gui/vcl_font.h"

TLabel::TLabel(QWidget* parent, QObject* owner) : QLabel(parent), TVclComponent(this, owner)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::SetCaption(const std::wstring& caption)
{
    setText(QString::fromStdWString(caption));
    FitSize();
}

void TLabel::SetAlignment(TAlignment value)
{
    const Qt::Alignment horizontal = value == taRightJustify ? Qt::AlignRight
                                     : value == taCenter     ? Qt::AlignHCenter
                                                             : Qt::AlignLeft;
    setAlignment(horizontal | Qt::AlignTop);
}

void TLabel::SetAutoSize(bool value)
{
    FAutoSize = value;
    FitSize();
}

void TLabel::changeEvent(QEvent* event)
{
    // The base class runs first so that the size hint read by FitSize reflects the new font.
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitSize();
}

void TLabel::paintEvent(QPaintEvent* event)
{
    const bool plain = textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text()));
    // indent() is -1 by default, so only an indent set explicitly leads to QLabel's own painting.
    if (text().isEmpty() || !plain || !pixmap().isNull() || frameWidth() > 0 || margin() != 0 || indent() > 0 ||
        (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard))) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    int flags = QStyle::visualAlignment(layoutDirection(), alignment());
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    if (buddy()) {
        // Only a label with a buddy treats & as a mnemonic mark; where the style hides underlines,
        // the mark is dropped without one.
        flags |= Qt::TextShowMnemonic;
        if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
            flags |= Qt::TextHideMnemonic;
    }
    // Moved onto the baseline, the text is still clipped to the label's box.
    const QRect area = contentsRect();
    painter.setClipRect(area);
    const int shift = GdiBaselineShift(font(), text(), flags, area.height());
    style()->drawItemText(&painter, area.translated(0, shift), flags | Qt::TextDontClip, option.palette, isEnabled(),
                          text(), foregroundRole());
}

void TLabel::FitSize()
{
    if (!FAutoSize)
        return;
    // A right-justified label that has a width keeps its right edge, so that
    // it grows away from the control it labels.
    const QSize size = sizeHint();
    // At x 100 and width 40, a new width of 60 gives x 80, so the right edge stays at 140. Without
    // an earlier size there is no edge to keep, and the left one holds.
    if ((alignment() & Qt::AlignRight) && testAttribute(Qt::WA_Resized))
        setGeometry(x() + width() - size.width(), y(), size.width(), size.height());
    else
        resize(size);
}
