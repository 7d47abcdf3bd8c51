/*
 * A list view that draws its own rows beside a left margin and reports mouse, key and scroll
 * events through handlers. It starts with real items in a QStandardItemModel; the first SetCount
 * swaps in a model that knows only a row count, and from then on item() returns null and the owner
 * supplies the contents through OnDrawItem. Painting runs from the delegate through PaintItem,
 * which prepares the canvas, to DrawItem. The input handlers treat the margin first, then offer
 * the event to OnPreviewMessage, and only then run the base class and raise their own events.
 */
#include "ui/gui/max_list_box.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_keys.h"
#include "ui/gui/vcl_qt.h"

// Hands every row to the list's own drawing, at the list's fixed row height.
class TMaxListBoxDrawer : public QStyledItemDelegate {
public:
    explicit TMaxListBoxDrawer(TMaxListBox& list) : QStyledItemDelegate(&list), list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        list.PaintItem(*painter, option.rect, index.row(), option.state & QStyle::State_Selected,
                       option.state & QStyle::State_HasFocus);
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // The view asks for this only when it lays out its rows, which is why a new item height
        // has to force a layout.
        return QSize(list.viewport()->width(), list.GetItemHeight());
    }

private:
    TMaxListBox& list;
};

// The rows of a virtual list: a count and nothing else.
class TMaxListCount : public QAbstractListModel {
public:
    explicit TMaxListCount(QObject* parent) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows; }
    QVariant data(const QModelIndex&, int) const override { return {}; }

    void SetRows(int count)
    {
        // A model reset makes the view drop its selection and current row, so a changed count
        // loses both.
        beginResetModel();
        rows = count;
        endResetModel();
    }

private:
    int rows = 0;
};

// The view does not own its delegate; the drawer is freed because it is created as a child of the
// list. Mouse tracking is needed for move events without a pressed button. The scroll bars'
// actionTriggered signal comes from user actions and not from setValue, and it is sent before
// value() has changed.
TMaxListBox::TMaxListBox(QWidget* parent, QObject* owner)
    : QListView(parent), TVclComponent(this, owner), items(new QStandardItemModel(this))
{
    setModel(items);
    resize(121, 97);
    setItemDelegate(new TMaxListBoxDrawer(*this));
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    viewport()->setMouseTracking(true);
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
        connect(bar, &QAbstractSlider::actionTriggered, this, [this] {
            if (!wheelScrolling)
                OnScroll(this);
        });
}

void TMaxListBox::SetLeftMargin(int value)
{
    if (value == leftMargin)
        return;
    leftMargin = value;
    viewport()->update();
}

void TMaxListBox::SetMarginColor(TColor color)
{
    marginColor = color;
    viewport()->update();
}

void TMaxListBox::SetItemHeight(int value)
{
    if (value < 1 || value == itemHeight)
        return;
    itemHeight = value;
    doItemsLayout();
}

int TMaxListBox::count() const
{
    return model()->rowCount();
}

// Null for a virtual list as well as for a row out of range, so callers have to test the result.
QStandardItem* TMaxListBox::item(int row) const
{
    return virtualRows ? nullptr : items->item(row);
}

QStandardItem* TMaxListBox::addItem(const QString& text)
{
    auto* row = new QStandardItem(text);
    addItem(row);
    return row;
}

// The model takes ownership of the item.
void TMaxListBox::addItem(QStandardItem* item)
{
    items->appendRow(item);
}

void TMaxListBox::clear()
{
    if (virtualRows) {
        SetCount(0);
        return;
    }
    // Cleared before the rows go, or the view would move the current row along to a surviving
    // neighbour during the removal. A virtual list stays virtual when cleared.
    selectionModel()->clear();
    items->removeRows(0, items->rowCount());
}

// Gives -1 without a current row. Unlike GetItemIndex it does not ask whether that row is
// selected.
int TMaxListBox::currentRow() const
{
    return currentIndex().row();
}

void TMaxListBox::setCurrentRow(int row)
{
    // The selection follows the current row in the way the mode allows: single selection replaces
    // it, and no selection leaves it untouched. No OnClick is raised, as that is left to the mouse
    // and key handlers.
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::SelectCurrent;
    if (selectionMode() == SingleSelection)
        flags = QItemSelectionModel::ClearAndSelect;
    else if (selectionMode() == NoSelection)
        flags = QItemSelectionModel::NoUpdate;
    selectionModel()->setCurrentIndex(model()->index(row, 0), flags);
}

QStandardItem* TMaxListBox::currentItem() const
{
    return item(currentRow());
}

QList<QStandardItem*> TMaxListBox::selectedItems() const
{
    QList<QStandardItem*> selected;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        if (QStandardItem* row = item(index.row()))
            selected.append(row);
    return selected;
}

QRect TMaxListBox::visualItemRect(const QStandardItem* item) const
{
    return item ? visualRect(item->index()) : QRect();
}

void TMaxListBox::SetCount(int rows)
{
    if (!virtualRows) {
        virtualRows = new TMaxListCount(this);
        // setModel creates a new selection model but does not delete the old one, so it is fetched
        // beforehand and deleted afterwards. The switch happens once and is not undone.
        QItemSelectionModel* old = selectionModel();
        setModel(virtualRows);
        delete old;
        items->clear();
    }
    // An equal count can still mean new contents, so the rows are repainted; without a reset the
    // selection and scroll position survive.
    if (rows == virtualRows->rowCount()) {
        viewport()->update();
        return;
    }
    virtualRows->SetRows(rows);
    // The owner reads the scroll position and row rectangles right after.
    doItemsLayout();
}

// A current row that is not selected counts as none and gives -1. The input handlers compare this
// value before and after the base class runs to detect a changed selection.
int TMaxListBox::GetItemIndex() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() && selectionModel()->isSelected(current) ? current.row() : -1;
}

void TMaxListBox::SetItem(int index, const std::wstring& text)
{
    if (QStandardItem* it = item(index))
        it->setText(QString::fromStdWString(text));
}

int TMaxListBox::ItemAtPos(QPoint point) const
{
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

TRect TMaxListBox::ItemRect(int index) const
{
    const QRect r = visualRect(model()->index(index, 0));
    if (!r.isValid())
        return {};
    // The item's left and right edges are replaced by the margin and the viewport width. With a
    // margin of 20 and an item height of 16, a row at top 48 gives {20, 48, viewport width, 64}.
    // An index outside the list gives an empty rectangle.
    return {leftMargin, r.top(), viewport()->width(), r.top() + itemHeight};
}

void TMaxListBox::PaintItem(QPainter& painter, const QRect& rect, int index, bool selected, bool focused)
{
    TCanvas canvas(painter);
    canvas.Font = FontOf(*this);
    canvas.Brush.Color = ToTColor(palette().color(QPalette::Base));
    if (selected) {
        canvas.Brush.Color = clHighlight;
        canvas.Font.Color = clHighlightText;
    }
    TOwnerDrawState state = 0;
    if (selected)
        state |= odSelected;
    if (focused)
        state |= odFocused;
    if (!isEnabled())
        state |= odDisabled;
    // DrawItem finds its canvas through this pointer, which is valid only during the call, so
    // DrawItem must not be run from anywhere else.
    drawingCanvas = &canvas;
    DrawItem(index, {rect.left(), rect.top(), viewport()->width(), rect.top() + rect.height()}, state);
    drawingCanvas = nullptr;
}

void TMaxListBox::DrawItem(int index, TRect rect, TOwnerDrawState state)
{
    TCanvas& canvas = *drawingCanvas;
    // The row's brush is set aside while the margin is filled and then restored, so that the
    // margin keeps its colour on selected rows and the handler or the fill below still starts with
    // the row's background.
    const TColor brush = canvas.Brush.Color;
    canvas.Brush.Color = marginColor;
    canvas.FillRect({0, rect.Top, leftMargin, rect.Bottom});
    canvas.Brush.Color = brush;
    rect.Left = leftMargin;
    // A handler takes over the row entirely, background included; only the margin has been painted
    // for it.
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    canvas.FillRect(rect);
    if (const QStandardItem* it = item(index)) {
        TRect text{rect.Left + 2, rect.Top, rect.Right, rect.Bottom};
        canvas.DrawText(it->text().toStdWString(), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}

// True means the handler has consumed the event, and the callers then skip both the list's own
// handling and their remaining handlers. Without a handler the result is false.
bool TMaxListBox::Preview(QEvent& event)
{
    return OnPreviewMessage && OnPreviewMessage(this, event);
}

bool TMaxListBox::InMargin(const QMouseEvent& event) const
{
    return event.position().x() < leftMargin;
}

void TMaxListBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const TShiftState shift = ShiftStateOf(event->modifiers(), event->buttons());
    if (event->button() == Qt::LeftButton && InMargin(*event)) {
        // Remembered until the left button is released, so that a drag begun in the margin remains
        // a margin drag when the pointer leaves it. A margin press does not select a row.
        marginHeld = true;
        OnMarginMouseDown(this, ItemAtPos(p), mbLeft, shift, p.x(), p.y());
        return;
    }
    if (Preview(*event))
        return;
    QListView::mousePressEvent(event);
    // Raised for a press on any row, even one already selected, and before OnMouseDown; a press
    // below the last row raises only OnMouseDown.
    if (event->button() == Qt::LeftButton && ItemAtPos(p) >= 0)
        OnClick(this);
    // The list's own press handling ends here: no drag starts from a press.
    OnMouseDown(this, MouseButtonOf(event->button()), shift, p.x(), p.y());
}

// The second press of a double click arrives here instead of in mousePressEvent, so the margin and
// OnMouseDown are served here too, with ssDouble added to the shift state.
void TMaxListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const TShiftState shift = ShiftStateOf(event->modifiers(), event->buttons()) | ssDouble;
    if (event->button() == Qt::LeftButton && InMargin(*event)) {
        marginHeld = true;
        OnMarginMouseDown(this, ItemAtPos(p), mbLeft, shift, p.x(), p.y());
        return;
    }
    if (Preview(*event))
        return;
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        OnDblClick(this);
    OnMouseDown(this, MouseButtonOf(event->button()), shift, p.x(), p.y());
}

void TMaxListBox::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const TShiftState shift = ShiftStateOf(event->modifiers(), event->buttons());
    if (marginHeld || InMargin(*event)) {
        OnMarginMouseMove(this, ItemAtPos(p), shift, p.x(), p.y());
        return;
    }
    if (Preview(*event))
        return;
    // Dragging over the rows can move the selection. OnClick follows only if it did, so moves
    // within one row stay silent.
    const int before = GetItemIndex();
    QListView::mouseMoveEvent(event);
    if (GetItemIndex() != before)
        OnClick(this);
    OnMouseMove(this, shift, p.x(), p.y());
}

void TMaxListBox::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const TShiftState shift = ShiftStateOf(event->modifiers(), event->buttons());
    if (event->button() == Qt::LeftButton && (marginHeld || InMargin(*event))) {
        marginHeld = false;
        OnMarginMouseUp(this, ItemAtPos(p), mbLeft, shift, p.x(), p.y());
        return;
    }
    if (Preview(*event))
        return;
    QListView::mouseReleaseEvent(event);
    OnMouseUp(this, MouseButtonOf(event->button()), shift, p.x(), p.y());
}

void TMaxListBox::keyPressEvent(QKeyEvent* event)
{
    if (Preview(*event))
        return;
    // The handler may set the key to 0 to swallow it; a key without a virtual code skips
    // OnKeyDown.
    uint16_t key = VirtualKeyOf(*event);
    if (key != 0) {
        OnKeyDown(this, key, ShiftStateOf(event->modifiers()));
        if (key == 0)
            return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text[0].unicode() >= 0x20) {
        // A typed character: the list's incremental search.
        if (!enableKeyboard)
            return;
        wchar_t ch = static_cast<wchar_t>(text[0].unicode());
        OnKeyPress(this, ch);
        // Only 0 has an effect here. Any other replacement is not passed on, as the base class
        // searches with the original event.
        if (ch == 0)
            return;
    }
    const int before = GetItemIndex();
    QListView::keyPressEvent(event);
    if (GetItemIndex() != before)
        OnClick(this);
}

void TMaxListBox::wheelEvent(QWheelEvent* event)
{
    // The event is accepted although nothing scrolls, or Qt would offer it to the parent widget.
    if (mouseWheel == mwDisable) {
        event->accept();
        return;
    }
    if (mouseWheel == mwOnlyOnControl && !rect().contains(mapFromGlobal(event->globalPosition().toPoint()))) {
        // Handed to the list while the pointer is elsewhere: the turn is the
        // form's.
        QWidget* form = window();
        // If the list is itself the window, sending the event there would lead straight back into
        // this handler.
        if (form != this) {
            // A wheel event carries a position local to its receiver, so a new one is built with
            // the position mapped to the form. The original is accepted afterwards, which keeps
            // the same turn from also travelling up through the parents.
            QWheelEvent offered(form->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                                event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(),
                                event->phase(), event->inverted());
            QCoreApplication::sendEvent(form, &offered);
        }
        event->accept();
        return;
    }
    if (Preview(*event))
        return;
    // The base class scrolls through the scroll bars, whose signal would otherwise raise OnScroll
    // for the wheel as well.
    wheelScrolling = true;
    QListView::wheelEvent(event);
    wheelScrolling = false;
}
