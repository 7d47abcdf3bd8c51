#pragma once
// TMaxListBox: an owner-drawn list box with a band at the left of every row
// (LeftMargin pixels in MarginColor) that has mouse events of its own, a
// switch for typed characters, a mouse-wheel policy and a scroll event. The
// object panel draws its visibility and lock columns in the band.
//
// Rows are drawn by DrawItem: the band first, then OnDrawItem (or the plain
// text) with the row rectangle starting at LeftMargin; Canvas is valid while
// a row is drawn. Coordinates are those of the list's client area.
//
// The list holds its rows as items, or, once SetCount is called, only their
// count (a virtual list): OnDrawItem then draws each row from its owner's
// data and only the rows that show cost anything.
#include <functional>

#include <QListView>
#include <QStandardItem>

#include "settings/localize.h"
#include "ui/gui/canvas.h"
#include "ui/gui/vcl_events.h"

enum TMaxListMouseWheel { mwEnable, mwDisable, mwOnlyOnControl };

// Bits of TOwnerDrawState.
enum : unsigned { odSelected = 1, odGrayed = 2, odDisabled = 4, odChecked = 8, odFocused = 16 };
using TOwnerDrawState = unsigned;

using TDrawItemEvent = TEvent<QObject*, int, TRect, TOwnerDrawState>;
// Sender, row index (-1 for none), button, shift, x, y.
using TMarginMouseEvent = TEvent<QObject*, int, TMouseButton, TShiftState, int, int>;
using TMarginMouseMoveEvent = TEvent<QObject*, int, TShiftState, int, int>;

class QStandardItemModel;
class TMaxListCount;

class TMaxListBox : public QListView, public TVclComponent, public MLocalizedControl {
    Q_OBJECT
public:
    explicit TMaxListBox(QWidget* parent = nullptr, QObject* owner = nullptr);

    int count() const;
    // The row's item; null outside the rows and in a virtual list.
    QStandardItem* item(int row) const;
    QStandardItem* addItem(const QString& text);
    void addItem(QStandardItem* item);
    // Every row goes, in a virtual list too.
    void clear();
    int currentRow() const;
    void setCurrentRow(int row);
    QStandardItem* currentItem() const;
    QList<QStandardItem*> selectedItems() const;
    QRect visualItemRect(const QStandardItem* item) const;
    // Makes the list virtual with this many rows. A changed count resets the
    // rows (the selection goes) and lays them out at once; the same count
    // only repaints them.
    void SetCount(int rows);

    int GetLeftMargin() const { return leftMargin; }
    void SetLeftMargin(int value);
    TColor GetMarginColor() const { return marginColor; }
    void SetMarginColor(TColor color);
    bool GetEnableKeyboard() const { return enableKeyboard; }
    void SetEnableKeyboard(bool value) { enableKeyboard = value; }
    TMaxListMouseWheel GetMouseWheel() const { return mouseWheel; }
    void SetMouseWheel(TMaxListMouseWheel value) { mouseWheel = value; }
    int GetItemHeight() const { return itemHeight; }
    void SetItemHeight(int value);

    // The selected row, -1 for none; setting it raises no event. (Qt's
    // current row may stand on a row that is not selected.)
    int GetItemIndex() const;
    void SetItemIndex(int index) { setCurrentRow(index); }
    // The row at a client point; -1 where there is none.
    int ItemAtPos(QPoint point) const;
    // The row's rectangle with its left edge at LeftMargin.
    TRect ItemRect(int index) const;

    TCanvas* Canvas() const { return drawingCanvas; }
    virtual void DrawItem(int index, TRect rect, TOwnerDrawState state);

    TDrawItemEvent OnDrawItem;
    // The user selected a row (mouse or keyboard).
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TMarginMouseEvent OnMarginMouseDown;
    TMarginMouseMoveEvent OnMarginMouseMove;
    TMarginMouseEvent OnMarginMouseUp;
    // Before the list scrolls by its scroll bars.
    TNotifyEvent OnScroll;
    // Sees the mouse and key events that reach the list's own handling
    // (outside the band); true takes the event, and the list does nothing.
    std::function<bool(QObject*, QEvent&)> OnPreviewMessage;

    MControlTextKind GetTextKind() const override { return MControlTextKind::ListBox; }
    void SetText(const std::wstring&) override {}
    void SetHint(const std::wstring& hint) override { setToolTip(QString::fromStdWString(hint)); }
    int GetItemCount() const override { return count(); }
    void SetItem(int index, const std::wstring& text) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class TMaxListBoxDrawer;
    void PaintItem(QPainter& painter, const QRect& rect, int index, bool selected, bool focused);
    bool Preview(QEvent& event);
    bool InMargin(const QMouseEvent& event) const;

    int leftMargin = 0;
    TColor marginColor = clWindow;
    bool enableKeyboard = true;
    TMaxListMouseWheel mouseWheel = mwEnable;
    int itemHeight = 16;
    QStandardItemModel* items;
    TMaxListCount* virtualRows = nullptr;
    bool marginHeld = false;
    bool wheelScrolling = false;
    TCanvas* drawingCanvas = nullptr;
};
