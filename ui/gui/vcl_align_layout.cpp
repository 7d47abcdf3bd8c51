/*
 * Keeps a list of child items with an alignment each and, whenever Qt sets the layout's geometry,
 * carves their strips out of one shrinking rectangle. SetAlign fills the list and invalidates the
 * layout, so that Qt runs setGeometry again; list order decides which child of equal alignment
 * lies further out.
 */
#include "ui/gui/vcl_align_layout.h"

#include <QWidget>
#include <QWidgetItem>

TAlignLayout::TAlignLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

TAlignLayout::~TAlignLayout()
{
    // The layout owns the items only; the widgets belong to their Qt parent.
    for (const Entry& entry : entries)
        delete entry.item;
}

void TAlignLayout::SetAlign(QWidget* child, TAlign align)
{
    // A child already listed keeps its place in the order and changes only its alignment.
    for (Entry& entry : entries)
        if (entry.item->widget() == child) {
            entry.align = align;
            invalidate();
            return;
        }
    addChildWidget(child);
    entries.append({new QWidgetItem(child), align});
    invalidate();
}

TAlign TAlignLayout::GetAlign(const QWidget* child) const
{
    for (const Entry& entry : entries)
        if (entry.item->widget() == child)
            return entry.align;
    return alNone;
}

void TAlignLayout::addItem(QLayoutItem* item)
{
    entries.append({item, alNone});
}

QLayoutItem* TAlignLayout::itemAt(int index) const
{
    return index >= 0 && index < entries.size() ? entries[index].item : nullptr;
}

QLayoutItem* TAlignLayout::takeAt(int index)
{
    if (index < 0 || index >= entries.size())
        return nullptr;
    return entries.takeAt(index).item;
}

int TAlignLayout::count() const
{
    return static_cast<int>(entries.size());
}

QSize TAlignLayout::sizeHint() const
{
    return minimumSize();
}

QSize TAlignLayout::minimumSize() const
{
    // Zero, so that the children never limit how small the parent can be made.
    return {0, 0};
}

void TAlignLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    QRect rest = rect;
    const auto place = [&](TAlign align) {
        for (const Entry& entry : entries) {
            QWidget* widget = entry.item->widget();
            if (entry.align != align || !widget || widget->isHidden())
                continue;
            switch (align) {
            case alTop:
                widget->setGeometry(rest.left(), rest.top(), rest.width(), widget->height());
                rest.setTop(rest.top() + widget->height());
                break;
            case alBottom:
                // QRect::bottom() is the last row inside, hence the + 1: with bottom 99 and height
                // 10 the top is 90.
                widget->setGeometry(rest.left(), rest.bottom() + 1 - widget->height(), rest.width(),
                                    widget->height());
                rest.setBottom(rest.bottom() - widget->height());
                break;
            case alLeft:
                widget->setGeometry(rest.left(), rest.top(), widget->width(), rest.height());
                rest.setLeft(rest.left() + widget->width());
                break;
            case alRight:
                widget->setGeometry(rest.right() + 1 - widget->width(), rest.top(), widget->width(),
                                    rest.height());
                rest.setRight(rest.right() - widget->width());
                break;
            case alClient:
                widget->setGeometry(rest);
                break;
            case alNone:
                break;
            }
        }
    };
    // In 200 by 100, a top strip of 20, a bottom one of 10 and a left one of 50 leave alClient 150
    // by 70 at (50, 20).
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient})
        place(align);
}
